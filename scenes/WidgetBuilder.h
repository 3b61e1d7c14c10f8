#pragma once
// The pieces every screen is built from, in canvas units of the 1080 x 1920 layout: plain widgets,
// pictures, labels and buttons. Each scene builder extends it with the shapes of its own screens.
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

class Assets;
class Button;
class GameObject;
class Image;
class Scene;
class Text;

// The screens' shared colours.
inline constexpr Color kCaption = Color::Rgb(0x9fb4ff);
inline constexpr Color kGold = Color::Rgb(0xffd54a);
inline constexpr Color kPale = Color::Rgb(0xdfe6ff);

class WidgetBuilder {
public:
    WidgetBuilder(Scene& scene, const Assets& assets, Color textShadow = {0, 0, 0.08f, 0.55f})
        : scene_(scene), assets_(assets), textShadow_(textShadow) {}

    Scene& scene() const { return scene_; }
    const Assets& assets() const { return assets_; }

    GameObject& Widget(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size);
    // A picture that lets taps through to what lies beneath it.
    Image& Picture(const std::string& name, GameObject& parent, const std::string& sprite, Vec2 anchor,
                   Vec2 pos, Vec2 size);
    Text& Label(const std::string& name, GameObject& parent, const std::string& text, float fontSize,
                Vec2 anchor, Vec2 pos, Vec2 size, Color color = Color::White(),
                TextAlign align = TextAlign::Center, bool bold = true);
    // Makes `g` a button showing `sprite`, tinted while pressed.
    Button& Pressable(GameObject& g, const std::string& sprite, std::function<void()> onClick);
    // A round button carrying one icon, `iconScale` of its size.
    Button& RoundButton(const std::string& name, GameObject& parent, const std::string& icon, Vec2 anchor,
                        Vec2 pos, float size, std::function<void()> onClick, float iconScale = 0.56f);
    // A thin light line along the bottom of a bar, where it meets what lies below.
    void BottomEdge(GameObject& bar);

protected:
    Scene& scene_;
    const Assets& assets_;
    Color textShadow_;
};

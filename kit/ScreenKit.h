#pragma once
// The pieces every screen is built from, in canvas units of the 1080 x 1920 layout, drawn in one style:
// plain widgets, pictures, labels and buttons, and the shapes the screens share (a dimmed screen with its
// panel, a title ribbon, a top bar, a star in its socket). A scene builder holds one per family of screens.
#include <functional>
#include <string>

#include "kit/ScreenStyle.h"
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

class Button;
class GameObject;
class Image;
class Scene;
class Text;
class UiSprites;

// The height of the glass bar along the top of the map and the editor.
inline constexpr float kTopBarHeight = 230;

class ScreenKit {
public:
    ScreenKit(Scene& scene, const UiSprites& sprites, const ScreenStyle& style)
        : scene_(scene), sprites_(sprites), style_(style) {}

    Scene& scene() const { return scene_; }
    const ScreenStyle& style() const { return style_; }
    // The canvas's height in canvas units: 1920 on a 9:16 screen, less on a wider one.
    float CanvasHeight() const;

    GameObject& Widget(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size);
    // A picture that lets taps through to what lies beneath it.
    Image& Picture(const std::string& name, GameObject& parent, const std::string& sprite, Vec2 anchor,
                   Vec2 pos, Vec2 size);
    // A plain coloured rectangle that lets taps through.
    Image& Plate(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color);
    // The scene's backdrop picture over the whole canvas.
    Image& Background(GameObject& canvas);
    Text& Label(const std::string& name, GameObject& parent, const std::string& text, float fontSize,
                Vec2 anchor, Vec2 pos, Vec2 size, Color color = Color::White(),
                TextAlign align = TextAlign::Center, bool bold = true);

    // Makes `g` a button showing `sprite`, tinted while pressed.
    Button& Pressable(GameObject& g, const std::string& sprite, std::function<void()> onClick);
    // A round button carrying one icon.
    Button& RoundButton(const std::string& name, GameObject& parent, const std::string& icon, Vec2 anchor,
                        Vec2 pos, float size, std::function<void()> onClick);
    // The round close button in a panel's top right corner.
    Button& CloseButton(const std::string& name, GameObject& panel, std::function<void()> onClick);
    // Where a pill button's icon and caption sit, in units of the button.
    struct PillFace {
        Vec2 iconPos;  // from the left edge's middle
        float iconSize;
        Vec2 captionPos;  // from the centre
        float captionSize;
        Vec2 captionBox;
    };
    // A glossy pill button with a caption, and an icon before it when one is given.
    Button& Pill(const std::string& name, GameObject& parent, const std::string& sprite,
                 const std::string& caption, const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size,
                 const PillFace& face, std::function<void()> onClick);
    // The same, its face laid out by the style.
    Button& PillButton(const std::string& name, GameObject& parent, const std::string& sprite,
                       const std::string& caption, const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size,
                       std::function<void()> onClick);

    // A full-screen dimmed layer that takes every tap, for a screen's panels to sit on.
    GameObject& Backdrop(const std::string& name, GameObject& canvas);
    // A centred panel on `screen`, shrunk to fit short screens.
    GameObject& Panel(GameObject& screen, const std::string& name, float height);
    struct Screen {
        GameObject& root;
        GameObject& panel;
    };
    // A hidden screen: a backdrop and one panel on it, named after the screen.
    Screen HiddenScreen(const std::string& name, GameObject& canvas, float panelHeight);
    // The ribbon across a panel's top edge, and the title on it.
    Image& Ribbon(GameObject& panel, const std::string& sprite);
    Text& Title(GameObject& panel, const std::string& text, const std::string& ribbon);
    // Letters on a glossy picture (a button face, a ribbon, a coloured disc) get a dark rim of the picture's
    // own hue: white on the bright faces alone stands out by less than 4.5:1.
    static Text& Rim(Text& text, const std::string& picture);

    // A bar of dark glass with a light line along its bottom edge, placed by its anchors.
    GameObject& Bar(const std::string& name, GameObject& canvas, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                    Vec2 size, bool takesTaps);
    // A thin light line along the bottom of a bar, where it meets what lies below.
    void BottomEdge(GameObject& bar);
    // A bar of the same glass along the bottom of the canvas, `height` tall, its light line along the top;
    // it takes the taps that land on it.
    GameObject& Dock(const std::string& name, GameObject& canvas, float height);
    // An empty star socket with the full star over it, hidden until earned; returns the star.
    Image& StarSocket(const std::string& socketName, const std::string& starName, GameObject& parent,
                      Vec2 anchor, Vec2 pos, float size);

private:
    void EdgeAt(GameObject& bar, float y);  // the light line across a bar at a height share of it
    Scene& scene_;
    const UiSprites& sprites_;
    const ScreenStyle& style_;
};

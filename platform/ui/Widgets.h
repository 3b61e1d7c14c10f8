#pragma once
// Screen-space widgets. Each sits on an object with a RectTransform under a Canvas.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

class Renderer;

// Something a canvas draws into a screen rectangle.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // blocks taps from reaching widgets beneath it
    virtual void DrawInto(Renderer& renderer, Rect screen, float canvasScale) = 0;
};

class Image : public Cloneable<Image, Graphic> {
public:
    Sprite sprite;
    float fillAmount = 1;  // with `filled`, the part shown from the left
    bool filled = false;
    bool preserveAspect = false;
    void DrawInto(Renderer& renderer, Rect screen, float canvasScale) override;
};

class Text : public Cloneable<Text, Graphic> {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 60;  // canvas units
    TextAlign alignment = TextAlign::Center;
    TextVAlign verticalAlignment = TextVAlign::Middle;
    bool bold = false;
    Color shadowColor{0, 0, 0, 0};  // a drop shadow when its alpha is above 0
    // When not empty, the text is drawn once per layer instead (offsets in canvas units, up is up), each
    // layer's colour multiplied by `color`; the renderer may keep the stack as one picture.
    std::vector<TextLayer> layers;
    void DrawInto(Renderer& renderer, Rect screen, float canvasScale) override;
    // Where the drawn letters lie, shadow and layers included, for a widget placed at `screen`; an empty
    // text has no size, at the middle of its box.
    Rect DrawnBounds(Renderer& renderer, Rect screen, float canvasScale) const;
};

// A pressable widget. A finger that goes down on it belongs to it; lifting the finger over it clicks.
class Button : public Cloneable<Button> {
public:
    bool interactable = true;
    Image* targetGraphic = nullptr;  // tinted while pressed or disabled
    std::function<void()> onClick;
    float pressedTint = 0.78f;
    float disabledAlpha = 0.5f;

    void Press();  // what a completed tap does (scripts' `tap`)
    bool IsPressed() const { return pressed_; }
    void SetPressed(bool pressed) { pressed_ = pressed; }
    void Remap(const CloneMap& map) override { targetGraphic = map.Map(targetGraphic); }

private:
    bool pressed_ = false;
};

// A bar between minValue and maxValue: the fill widget's right anchor follows the value.
class Slider : public Cloneable<Slider> {
public:
    float minValue = 0;
    float maxValue = 1;
    GameObject* fill = nullptr;  // an object with a RectTransform stretched over the bar
    float value() const { return value_; }
    void SetValue(float v);
    float normalizedValue() const;
    void Remap(const CloneMap& map) override { fill = map.Map(fill); }

private:
    float value_ = 0;
};

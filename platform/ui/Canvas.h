#pragma once
// The root of a screen-space UI: it scales the 1080 x 1920 reference layout to the game's view so that the
// whole reference screen fits in it; the view's extra length, across or down, widens or heightens the
// canvas, so widgets anchored to an edge stay on that edge and the rest keep their place about the middle.
// Screen points are output pixels (top-left origin); the view is where on the output the canvas lies.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Renderer;
class Button;
class GameObject;

class Canvas : public Cloneable<Canvas> {
public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;

    // Pixels per canvas unit on a view of this size.
    float ScaleFactor(int viewW, int viewH) const;
    float ScaleFactor(const Rect& view) const {
        return ScaleFactor(static_cast<int>(view.w), static_cast<int>(view.h));
    }
    // The engine's view, or a view of w x h at the output's top-left corner.
    void Draw(Renderer& renderer);
    void Draw(Renderer& renderer, const Rect& view);
    // The topmost widget under a screen point that takes taps: an interactable button, or nullptr when
    // nothing or a non-button graphic is on top.
    Button* HitTest(Vec2 screenPoint, bool* blocked = nullptr);
    Button* HitTest(Vec2 screenPoint, const Rect& view, bool* blocked = nullptr);
    Button* HitTest(Vec2 screenPoint, int viewW, int viewH, bool* blocked = nullptr) {
        return HitTest(screenPoint, Rect{0, 0, static_cast<float>(viewW), static_cast<float>(viewH)},
                       blocked);
    }
    // The screen rectangle an object of this canvas covers, scale included.
    Rect ScreenRect(GameObject& object);
    Rect ScreenRect(GameObject& object, const Rect& view);
    Rect ScreenRect(GameObject& object, int viewW, int viewH) {
        return ScreenRect(object, Rect{0, 0, static_cast<float>(viewW), static_cast<float>(viewH)});
    }
    // Canvas-space point (reference units, bottom-left origin) to screen pixels and back.
    Vec2 CanvasToScreen(Vec2 canvasPoint, const Rect& view) const;
    Vec2 ScreenToCanvas(Vec2 screenPoint, const Rect& view) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint, int viewW, int viewH) const {
        return CanvasToScreen(canvasPoint, Rect{0, 0, static_cast<float>(viewW), static_cast<float>(viewH)});
    }
    Vec2 ScreenToCanvas(Vec2 screenPoint, int viewW, int viewH) const {
        return ScreenToCanvas(screenPoint, Rect{0, 0, static_cast<float>(viewW), static_cast<float>(viewH)});
    }
    // Every shown object of this canvas, parents before children, with its screen rectangle and the scale
    // its graphics are drawn at.
    struct Placed {
        GameObject* object;
        Rect rect;
        float scale;
    };
    std::vector<Placed> Layout();
    // The engine's view as a rectangle of output pixels.
    Rect View() const;

    void OnAttach() override;
    void OnSweep() override;
};

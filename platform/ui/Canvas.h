#pragma once
// The root of a screen-space UI: it scales the 1080 x 1920 reference layout to the real screen, blending
// between fitting the width and the height by `matchWidthOrHeight` (0 width, 1 height).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Renderer;
class Button;
class GameObject;

class Canvas : public Cloneable<Canvas> {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float ScaleFactor(int screenW, int screenH) const;
    void Draw(Renderer& renderer, int screenW, int screenH);
    // The topmost widget under a screen point that takes taps: an interactable button, or nullptr when
    // nothing or a non-button graphic is on top.
    Button* HitTest(Vec2 screenPoint, int screenW, int screenH, bool* blocked = nullptr);
    // The screen rectangle (pixels, top-left origin) an object of this canvas covers, scale included.
    Rect ScreenRect(GameObject& object, int screenW, int screenH);
    // Canvas-space point (reference units, bottom-left origin) to screen pixels and back.
    Vec2 CanvasToScreen(Vec2 canvasPoint, int screenW, int screenH) const;
    Vec2 ScreenToCanvas(Vec2 screenPoint, int screenW, int screenH) const;

    void OnAttach() override;
    void OnSweep() override;
};

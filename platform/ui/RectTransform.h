#pragma once
// Placement of a widget inside its parent's rectangle, in canvas units (the 1080 x 1920 reference screen,
// origin bottom-left, y up). Anchors are fractions of the parent; the pivot is a fraction of this rect.
// The object's Transform.localScale scales the widget and its children about the pivot (tweens use it).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class RectTransform : public Cloneable<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;  // pivot's offset from the anchor reference point
    Vec2 sizeDelta{100, 100};
    // Left out of the draw pass with its subtree (e.g. far off-screen), yet still active, laid out and
    // hit-tested as before.
    bool culled = false;

    // Convenience: a fixed-size widget anchored at one point of its parent.
    void Place(Vec2 anchor, Vec2 position, Vec2 size) {
        anchorMin = anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }
    // Stretches over the parent with margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        pivot = {0.5f, 0.5f};
        sizeDelta = {-(left + right), -(bottom + top)};
        anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
    }

    Rect ComputeRect(const Rect& parent) const {
        float x0 = parent.x + parent.w * anchorMin.x, x1 = parent.x + parent.w * anchorMax.x;
        float y0 = parent.y + parent.h * anchorMin.y, y1 = parent.y + parent.h * anchorMax.y;
        float w = (x1 - x0) + sizeDelta.x, h = (y1 - y0) + sizeDelta.y;
        // The anchored position moves the pivot from the point between the anchors that the pivot names.
        float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
        float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
        return {px - w * pivot.x, py - h * pivot.y, w, h};
    }
};

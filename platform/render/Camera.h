#pragma once
// An orthographic camera: it shows 2 x orthographicSize world units of height, centred on its object, in the
// engine's view. Screen points are output pixels with a top-left origin.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Camera : public Cloneable<Camera> {
public:
    float orthographicSize = 5;
    Color backgroundColor = Color::Rgb(0x101830);

    float aspect() const;  // width / height of the view
    float PixelsPerUnit() const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;
    float VisibleWidth() const { return orthographicSize * 2 * aspect(); }

    void OnAttach() override;
    void OnSweep() override;
};

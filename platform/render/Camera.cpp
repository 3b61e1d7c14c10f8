#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

// The camera shows the engine's view; screen points are output pixels, so a view off the output's corner
// (a letterboxed or inset one) moves them.
float Camera::aspect() const {
    const RectI v = engine().View();
    return static_cast<float>(v.w) / static_cast<float>(v.h > 0 ? v.h : 1);
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(engine().View().h) / (2.f * orthographicSize);
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const RectI v = engine().View();
    const float ppu = PixelsPerUnit();
    const Vec3 c = transform().position();
    return {c.x + (screen.x - static_cast<float>(v.x) - static_cast<float>(v.w) * 0.5f) / ppu,
            c.y - (screen.y - static_cast<float>(v.y) - static_cast<float>(v.h) * 0.5f) / ppu, c.z};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const RectI v = engine().View();
    const float ppu = PixelsPerUnit();
    const Vec3 c = transform().position();
    return {static_cast<float>(v.x) + static_cast<float>(v.w) * 0.5f + (world.x - c.x) * ppu,
            static_cast<float>(v.y) + static_cast<float>(v.h) * 0.5f - (world.y - c.y) * ppu};
}

void Camera::OnAttach() {
    scene().AddCamera(this);
}
void Camera::OnSweep() {
    scene().RemoveCamera(this);
}

#include "platform/render/Camera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

float Camera::aspect() const {
    const Engine& e = engine();
    return static_cast<float>(e.ScreenWidth()) /
           static_cast<float>(e.ScreenHeight() > 0 ? e.ScreenHeight() : 1);
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(engine().ScreenHeight()) / (2.f * orthographicSize);
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const Engine& e = engine();
    float ppu = PixelsPerUnit();
    Vec3 c = transform().position();
    return {c.x + (screen.x - e.ScreenWidth() * 0.5f) / ppu, c.y - (screen.y - e.ScreenHeight() * 0.5f) / ppu,
            c.z};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const Engine& e = engine();
    float ppu = PixelsPerUnit();
    Vec3 c = transform().position();
    return {e.ScreenWidth() * 0.5f + (world.x - c.x) * ppu, e.ScreenHeight() * 0.5f - (world.y - c.y) * ppu};
}

void Camera::OnAttach() {
    scene().AddCamera(this);
}
void Camera::OnSweep() {
    scene().RemoveCamera(this);
}

#pragma once
// Anything drawn in the world: sprites, world text, particles. Drawn after the camera clears, in order of
// sortingOrder, then creation.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Renderer;
class Camera;

struct RenderContext {
    Renderer& renderer;
    const Camera& camera;
    float pixelsPerUnit;
    Vec2 WorldToScreen(Vec3 world) const;
};

class Renderable : public Component {
public:
    int sortingOrder = 0;
    virtual void Draw(const RenderContext& ctx) = 0;
    void OnAttach() override;
    void OnSweep() override;
};

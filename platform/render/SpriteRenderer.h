#pragma once
#include "platform/render/Renderable.h"
#include "platform/render/Sprite.h"

class SpriteRenderer : public Cloneable<SpriteRenderer, Renderable> {
public:
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    void Draw(const RenderContext& ctx) override;
};

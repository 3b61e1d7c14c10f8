#include "platform/render/RenderPass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"

Vec2 RenderContext::WorldToScreen(Vec3 world) const {
    return camera.WorldToScreenPoint(world);
}

void Renderable::OnAttach() {
    scene().AddRenderable(this);
}
void Renderable::OnSweep() {
    scene().RemoveRenderable(this);
}

void SpriteRenderer::Draw(const RenderContext& ctx) {
    if (!sprite.valid()) return;
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec2 size{sprite.size.x * std::fabs(scale.x) * ctx.pixelsPerUnit,
              sprite.size.y * std::fabs(scale.y) * ctx.pixelsPerUnit};
    if (size.x < 0.5f || size.y < 0.5f) return;
    ctx.renderer.DrawSprite(sprite.texture, sprite.rect, ctx.WorldToScreen(t.position()), size, -t.rotation(),
                            color);
}

void TextMesh::Draw(const RenderContext& ctx) {
    if (text.empty()) return;
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    float px = characterSize * std::fabs(scale.y) * ctx.pixelsPerUnit;
    if (px < 2) return;
    Vec2 at = ctx.WorldToScreen(t.position());
    float width = px * 0.6f * static_cast<float>(text.size()) + px * 4;
    Rect box{at.x - width * 0.5f, at.y - px, width, px * 2};
    if (alignment == TextAlign::Left) box.x = at.x;
    if (alignment == TextAlign::Right) box.x = at.x - width;
    if (shadow) {
        // One stack, so a renderer that keeps stacks draws a popup as one picture, not two.
        const TextLayer layers[] = {{{px * 0.06f, px * 0.08f}, {0, 0, 0, 0.45f}}, {{0, 0}, {1, 1, 1, 1}}};
        ctx.renderer.DrawTextLayers(text, box, px, layers, 2, color, alignment, TextVAlign::Middle, bold);
        return;
    }
    ctx.renderer.DrawText(text, box, px, color, alignment, TextVAlign::Middle, bold);
}

namespace {
bool Visible(const Component* c) {
    const GameObject& g = c->gameObject();
    return !g.IsDestroyed() && g.activeInHierarchy();
}
}  // namespace

void DrawScenes(Engine& engine, Renderer& renderer, Scene& active, Scene& persistent) {
    Camera* camera = active.mainCamera();
    if (!camera) camera = persistent.mainCamera();
    renderer.BeginFrame(camera ? camera->backgroundColor : Color::Black());
    if (camera) {
        RenderContext ctx{renderer, *camera, camera->PixelsPerUnit()};
        std::vector<Renderable*> all;
        for (Scene* s : {&active, &persistent})
            for (Renderable* r : s->Renderables())
                if (r && Visible(r)) all.push_back(r);
        std::stable_sort(all.begin(), all.end(), [](const Renderable* a, const Renderable* b) {
            return a->sortingOrder < b->sortingOrder;
        });
        for (Renderable* r : all) r->Draw(ctx);
    }
    std::vector<Canvas*> canvases;
    for (Scene* s : {&active, &persistent})
        for (Canvas* c : s->Canvases())
            if (c && Visible(c)) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) c->Draw(renderer);
    DrawLetterbox(renderer, engine.letterboxBackdrop, {0, 0, engine.OutputWidth(), engine.OutputHeight()},
                  engine.View());
    renderer.EndFrame();
}

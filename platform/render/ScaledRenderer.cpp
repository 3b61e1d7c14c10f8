#include "platform/render/ScaledRenderer.h"

#include <algorithm>
#include <vector>

ScaledRenderer::ScaledRenderer(Renderer& out, int width, int height)
    : out_(out), w_(std::max(1, width)), h_(std::max(1, height)) {
    Fit();
}

void ScaledRenderer::Fit() {
    const float ow = static_cast<float>(out_.Width()), oh = static_cast<float>(out_.Height());
    k_ = std::min(ow / static_cast<float>(w_), oh / static_cast<float>(h_));
    if (!(k_ > 0)) k_ = 1;
    origin_ = {(ow - static_cast<float>(w_) * k_) * 0.5f, (oh - static_cast<float>(h_) * k_) * 0.5f};
}

void ScaledRenderer::BeginFrame(Color clear) {
    Fit();  // the window may have been resized since the last frame
    out_.BeginFrame(clear);
}

void ScaledRenderer::DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                                Color tint) {
    out_.DrawSprite(texture, src, {origin_.x + centre.x * k_, origin_.y + centre.y * k_},
                    {size.x * k_, size.y * k_}, degrees, tint);
}

void ScaledRenderer::FillRect(Rect screenRect, Color color) {
    out_.FillRect(Out(screenRect), color);
}

void ScaledRenderer::DrawText(std::string_view text, Rect box, float sizePx, Color color, TextAlign align,
                              TextVAlign valign, bool bold) {
    out_.DrawText(text, Out(box), sizePx * k_, color, align, valign, bold);
}

Vec2 ScaledRenderer::MeasureText(std::string_view text, float sizePx, bool bold) {
    const Vec2 size = out_.MeasureText(text, sizePx * k_, bold);
    return {size.x / k_, size.y / k_};
}

void ScaledRenderer::DrawTextLayers(std::string_view text, Rect box, float sizePx, const TextLayer* layers,
                                    int count, Color tint, TextAlign align, TextVAlign valign, bool bold) {
    std::vector<TextLayer> scaled(layers, layers + std::max(0, count));
    for (TextLayer& l : scaled) l.offset = {l.offset.x * k_, l.offset.y * k_};
    out_.DrawTextLayers(text, Out(box), sizePx * k_, scaled.data(), count, tint, align, valign, bold);
}

#pragma once
// Another renderer seen at a size of its own: what draws through it lays out and plays at that size, and its
// frames land scaled to fit and centred on the real output, the clear colour in the bands. A recorded run
// plays through one at the size it was recorded at, so it plays exactly as it did whatever the window.
#include "platform/render/Renderer.h"

class ScaledRenderer final : public Renderer {
public:
    ScaledRenderer(Renderer& out, int width, int height);

    int Width() const override { return w_; }
    int Height() const override { return h_; }
    // The scale from this renderer's pixels to the output's, and where its top left lands there.
    float Scale() const { return k_; }
    Vec2 Origin() const { return origin_; }

    TextureHandle CreateTexture(int w, int h, const uint8_t* rgba) override {
        return out_.CreateTexture(w, h, rgba);
    }
    TextureHandle CreateTextureDrawn(int w, int h,
                                     const std::function<bool(uint8_t* rgba, int pitch)>& fill) override {
        return out_.CreateTextureDrawn(w, h, fill);
    }
    bool UpdateTexture(TextureHandle texture, RectI area, const uint8_t* rgba, int pitch) override {
        return out_.UpdateTexture(texture, area, rgba, pitch);
    }
    void DestroyTexture(TextureHandle texture) override { out_.DestroyTexture(texture); }
    void BeginFrame(Color clear) override;
    void DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                    Color tint) override;
    void FillRect(Rect screenRect, Color color) override;
    void DrawText(std::string_view text, Rect box, float sizePx, Color color, TextAlign align,
                  TextVAlign valign, bool bold) override;
    Vec2 MeasureText(std::string_view text, float sizePx, bool bold) override;
    void DrawTextLayers(std::string_view text, Rect box, float sizePx, const TextLayer* layers, int count,
                        Color tint, TextAlign align, TextVAlign valign, bool bold) override;
    void EndFrame() override { out_.EndFrame(); }
    RenderStats LastFrameStats() const override { return out_.LastFrameStats(); }
    bool SaveScreenshot(const std::string& path) override { return out_.SaveScreenshot(path); }

private:
    void Fit();  // the scale and origin for the output's size now
    Rect Out(Rect r) const { return {origin_.x + r.x * k_, origin_.y + r.y * k_, r.w * k_, r.h * k_}; }

    Renderer& out_;
    int w_, h_;
    float k_ = 1;
    Vec2 origin_;
};

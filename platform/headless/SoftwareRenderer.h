#pragma once
// An off-screen renderer for the headless front end and tests: the SDL renderer drawing on a surface in
// memory, so screenshots work without a display server.
#include <map>
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/sdl/FontFiles.h"

// Never null: if SDL cannot make the surface, a NullRenderer of that size comes back (with a diagnostic
// line). Sizes below 1 are raised to 1.
std::unique_ptr<Renderer> MakeSoftwareRenderer(int w, int h);
std::unique_ptr<Renderer> MakeSoftwareRenderer(int w, int h, const FontFiles& fonts);

// An off-screen renderer whose size can change, for runs that resize the screen: each change starts a new
// renderer of the new size and uploads again every texture it was given (it keeps their pixels for that).
class ResizableRenderer final : public Renderer {
public:
    ResizableRenderer(int w, int h);
    void Resize(int w, int h);

    int Width() const override { return inner_->Width(); }
    int Height() const override { return inner_->Height(); }
    TextureHandle CreateTexture(int w, int h, const uint8_t* rgba) override;
    bool UpdateTexture(TextureHandle texture, RectI area, const uint8_t* rgba, int pitch) override;
    void DestroyTexture(TextureHandle texture) override;
    void BeginFrame(Color clear) override { inner_->BeginFrame(clear); }
    void DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                    Color tint) override;
    void FillRect(Rect screenRect, Color color) override { inner_->FillRect(screenRect, color); }
    void DrawText(std::string_view text, Rect box, float sizePx, Color color, TextAlign align,
                  TextVAlign valign, bool bold) override {
        inner_->DrawText(text, box, sizePx, color, align, valign, bold);
    }
    Vec2 MeasureText(std::string_view text, float sizePx, bool bold) override {
        return inner_->MeasureText(text, sizePx, bold);
    }
    void DrawTextLayers(std::string_view text, Rect box, float sizePx, const TextLayer* layers, int count,
                        Color tint, TextAlign align, TextVAlign valign, bool bold) override {
        inner_->DrawTextLayers(text, box, sizePx, layers, count, tint, align, valign, bold);
    }
    void EndFrame() override { inner_->EndFrame(); }
    RenderStats LastFrameStats() const override { return inner_->LastFrameStats(); }
    bool SaveScreenshot(const std::string& path) override { return inner_->SaveScreenshot(path); }

private:
    struct Kept {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        TextureHandle inner = 0;
    };
    std::unique_ptr<Renderer> inner_;
    std::map<TextureHandle, Kept> textures_;
    TextureHandle next_ = 1;
};

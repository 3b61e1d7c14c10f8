#pragma once
// What the engine needs from a graphics back end: textures from pixel buffers, screen-space quads and text.
// The engine does all camera and canvas maths; a renderer only sees pixels. Implementations: the SDL
// renderer (window or off-screen software surface) and NullRenderer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

using TextureHandle = int;  // 0 is "no texture"

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// One copy of a text in a stack of copies drawn over each other (outlines, raised faces): its offset from
// the text's box in pixels, and its colour. Earlier layers lie beneath later ones.
struct TextLayer {
    Vec2 offset;
    Color color;
};

// What the last finished frame cost: calls sent to the graphics back end (a batch of quads is one), quads
// drawn (sprites, text lines, fills) and overdraw, the pixels they cover over the pixels of the screen.
struct RenderStats {
    size_t drawCalls = 0;
    size_t quads = 0;
    double overdraw = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual int Width() const = 0;  // output size in pixels
    virtual int Height() const = 0;
    // `rgba`: w*h pixels, bytes R, G, B, A in memory order, straight (not premultiplied) alpha.
    virtual TextureHandle CreateTexture(int w, int h, const uint8_t* rgba) = 0;
    // A texture whose pixels `fill` draws (as CreateTexture takes them, `pitch` bytes a row) into memory the
    // renderer hands it, so that a picture made on the CPU is not held twice where the texture is plain
    // memory. 0 when `fill` returns false.
    virtual TextureHandle CreateTextureDrawn(int w, int h,
                                             const std::function<bool(uint8_t* rgba, int pitch)>& fill) {
        if (w <= 0 || h <= 0) return CreateTexture(w, h, nullptr);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        return fill(pixels.data(), w * 4) ? CreateTexture(w, h, pixels.data()) : 0;
    }
    // A texture of clear pixels, to be filled by UpdateTexture.
    virtual TextureHandle CreateClearTexture(int w, int h) {
        if (w <= 0 || h <= 0) return CreateTexture(w, h, nullptr);
        return CreateTexture(
            w, h, std::vector<uint8_t>(static_cast<size_t>(w) * static_cast<size_t>(h) * 4).data());
    }
    // New pixels for `area` of a texture: `rgba` is the area's first pixel, `pitch` bytes a row, as
    // CreateTexture takes them. False, the texture as it was, where the renderer cannot.
    virtual bool UpdateTexture(TextureHandle texture, RectI area, const uint8_t* rgba, int pitch) {
        (void)texture, (void)area, (void)rgba, (void)pitch;
        return false;
    }
    virtual void DestroyTexture(TextureHandle texture) = 0;
    virtual void BeginFrame(Color clear) = 0;
    // Draws `src` of `texture` centred at `centre` (pixels, top-left origin) with size `size` in pixels,
    // rotated clockwise on screen by `degrees`, colour and alpha multiplied by `tint`.
    virtual void DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                            Color tint) = 0;
    virtual void FillRect(Rect screenRect, Color color) = 0;
    // Text in DejaVu Sans at `sizePx` pixels, placed in `box` (pixels) by the alignments; one line per '\n'.
    virtual void DrawText(std::string_view text, Rect box, float sizePx, Color color, TextAlign align,
                          TextVAlign valign, bool bold) = 0;
    virtual Vec2 MeasureText(std::string_view text, float sizePx, bool bold) = 0;
    // The same text drawn once per layer, each layer's colour multiplied by `tint`. A renderer may compose
    // the stack once and keep it, so that a frame draws it as one picture.
    virtual void DrawTextLayers(std::string_view text, Rect box, float sizePx, const TextLayer* layers,
                                int count, Color tint, TextAlign align, TextVAlign valign, bool bold) {
        for (int i = 0; i < count; ++i) {
            Rect b{box.x + layers[i].offset.x, box.y + layers[i].offset.y, box.w, box.h};
            const Color& c = layers[i].color;
            DrawText(text, b, sizePx, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}, align, valign,
                     bold);
        }
    }
    virtual void EndFrame() = 0;
    virtual RenderStats LastFrameStats() const { return {}; }
    // Writes the last finished frame as a PNG; false (with a diagnostic line) when it cannot.
    virtual bool SaveScreenshot(const std::string& path) = 0;
};

// Draws nothing; used by tests and by benchmarks that measure the game without rendering.
class NullRenderer : public Renderer {
public:
    NullRenderer(int w = 1080, int h = 1920) : w_(w), h_(h) {}
    void Resize(int w, int h) { w_ = w, h_ = h; }
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    TextureHandle CreateTexture(int, int, const uint8_t*) override { return ++nextTexture_; }
    bool UpdateTexture(TextureHandle texture, RectI, const uint8_t*, int) override {
        return texture > 0 && texture <= nextTexture_;
    }
    void DestroyTexture(TextureHandle) override {}
    void BeginFrame(Color) override {}
    void DrawSprite(TextureHandle, RectI, Vec2, Vec2, float, Color) override {}
    void FillRect(Rect, Color) override {}
    void DrawText(std::string_view, Rect, float, Color, TextAlign, TextVAlign, bool) override {}
    Vec2 MeasureText(std::string_view text, float sizePx, bool) override {
        return {0.55f * sizePx * static_cast<float>(text.size()), sizePx * 1.2f};
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }

private:
    int w_, h_;
    TextureHandle nextTexture_ = 0;
};

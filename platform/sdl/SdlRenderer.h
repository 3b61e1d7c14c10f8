#pragma once
// The one SDL implementation of Renderer, shared by the window and the off-screen front ends. Only those
// front ends construct it; everything else sees Renderer. SDL types are only forward-declared here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/sdl/FontFiles.h"

struct SDL_Renderer;
struct SDL_Surface;

class SdlRenderer final : public Renderer {
public:
    // Owns `renderer`. `surface` is the off-screen target the renderer draws on (also owned), or nullptr
    // when it draws to a window, which must outlive this object.
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, FontFiles fonts = {});
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int Width() const override;
    int Height() const override;
    TextureHandle CreateTexture(int w, int h, const uint8_t* rgba) override;
    TextureHandle CreateTextureDrawn(int w, int h, const std::function<bool(uint8_t*, int)>& fill) override;
    TextureHandle CreateClearTexture(int w, int h) override;
    bool UpdateTexture(TextureHandle texture, RectI area, const uint8_t* rgba, int pitch) override;
    void DestroyTexture(TextureHandle texture) override;
    void BeginFrame(Color clear) override;
    void DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                    Color tint) override;
    void FillRect(Rect screenRect, Color color) override;
    void DrawText(std::string_view text, Rect box, float sizePx, Color color, TextAlign align,
                  TextVAlign valign, bool bold) override;
    Vec2 MeasureText(std::string_view text, float sizePx, bool bold) override;
    // A one-line stack is composed once into a texture of its own and drawn as one picture from then on.
    void DrawTextLayers(std::string_view text, Rect box, float sizePx, const TextLayer* layers, int count,
                        Color tint, TextAlign align, TextVAlign valign, bool bold) override;
    void EndFrame() override;
    // Counted whether or not the frame was sent: what drawing it costs.
    RenderStats LastFrameStats() const override;
    // Off-screen: writes the surface now. In a window the back buffer is gone after presenting, so the
    // request is kept and the next finished frame is written just before it is presented.
    bool SaveScreenshot(const std::string& path) override;

    // In a window, a frame that would draw exactly what the last one drew is not drawn or presented; the
    // screen keeps showing it. Invalidate when the window's picture was lost (exposed, resized).
    void SetSkipUnchangedFrames(bool skip);
    void Invalidate();
    uint64_t FramesSent() const;  // frames drawn and presented so far
    size_t DrawCalls() const;     // calls the last finished frame needs (LastFrameStats)
    // Neighbouring quads of one texture and blend mode sent as one batch of triangles; on by default in a
    // window, off on a surface.
    void SetBatching(bool batch);
    // Quads drawn the same frame after frame, covering at least half the screen together, are composed
    // into one picture of the screen and copied as one quad (on by default).
    void SetStillBackground(bool keep);
    // A sprite drawn at the same size other than its own in two frames is stretched once and kept at that
    // size (on by default on a surface, where every stretch goes through scratch surfaces; off in a window).
    void SetKeepStretched(bool keep);

    // Off-screen: after each frame drawn, `shown` gets the surface's pixels (ARGB8888, `pitch` bytes a row)
    // and the parts that changed since the frame before (all of it at first, after Invalidate and after a
    // resize), for a front end that copies only those out. The parts are whole pixels within the surface.
    using PartsShown = std::function<void(const uint8_t* argb, int pitch, const RectI* parts, int count)>;
    void SetPartsShown(PartsShown shown);
    // Off-screen: the surface drawn on takes a new size; the textures stay. False (and a diagnostic line)
    // when it cannot.
    bool ResizeSurface(int w, int h);

    size_t CachedTextCount() const;  // rendered lines kept as textures, for tests of the cache
    size_t CachedFontCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/os/Debug.h"
#include "platform/resources/Files.h"

namespace {
// Text textures and fonts not used for about two seconds of frames are dropped, so an animated score or a
// tweened font size cannot grow the caches without bound.
constexpr uint64_t kEvictAfterFrames = 120;
constexpr uint64_t kSweepEveryFrames = 30;
constexpr int kMaxFontPx = 1024;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp(v, 0.f, 1.f) * 255.f));
}

void LogSdlFailure(const char* what) {
    Debug::Log(std::string("renderer: ") + what + " failed: " + SDL_GetError());
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The pixel size a request maps to, or 0 when nothing should be drawn.
int FontPx(float sizePx) {
    if (!(sizePx >= 0.5f) || !std::isfinite(sizePx)) return 0;
    return std::min(kMaxFontPx, static_cast<int>(std::lround(sizePx)));
}

// Encoded in memory and written whole: stb's own file writer does not check its writes, so a full disk
// would leave a cut-short PNG and report success.
bool WriteRgbPng(const std::string& path, int w, int h, const uint8_t* rgb) {
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    std::string error;
    if (!stbi_write_png_to_func(append, &png, w, h, 3, rgb, w * 3)) {
        error = "cannot encode the picture";
    } else if (Files::WriteReplacing(path, png, error)) {
        return true;
    }
    Debug::Log("renderer: screenshot: " + error);
    return false;
}
}  // namespace

struct SdlRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // off-screen target, or nullptr for a window
    FontFiles files;
    bool ttfReady = false;

    std::unordered_map<TextureHandle, SDL_Texture*> textures;
    // Which texels of each texture are fully opaque, a bit each, kept from its upload instead of its pixels;
    // a sprite whose whole rectangle is opaque, drawn at full alpha, is copied without blending. The answer
    // for each rectangle asked about is kept: sprites come back to the same few.
    struct Opacity {
        int w = 0, h = 0;
        std::vector<bool> opaque;
        std::unordered_map<uint64_t, bool> answers;
        bool Covers(const SDL_Rect& r) {
            if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > w || r.y + r.h > h) return false;
            const uint64_t key = (static_cast<uint64_t>(r.x) << 48) ^ (static_cast<uint64_t>(r.y) << 32) ^
                                 (static_cast<uint64_t>(r.w) << 16) ^ static_cast<uint64_t>(r.h);
            auto it = answers.find(key);
            if (it != answers.end()) return it->second;
            bool all = true;
            for (int y = r.y; y < r.y + r.h && all; ++y)
                for (int x = r.x; x < r.x + r.w && all; ++x) all = opaque[static_cast<size_t>(y) * w + x];
            if (answers.size() < 4096) answers.emplace(key, all);
            return all;
        }
    };
    std::unordered_map<SDL_Texture*, Opacity> opacity;
    TextureHandle nextTexture = 1;

    // Registers a filled texture; its opacity is read from the pixels it was filled with.
    TextureHandle Keep(SDL_Texture* texture, int w, int h, const uint8_t* rgba, int pitch) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        Opacity& op = opacity[texture];
        op.w = w;
        op.h = h;
        op.opaque.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            for (int x = 0; x < w; ++x)
                op.opaque[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    row[x * 4 + 3] == 255;
        }
        TextureHandle handle = nextTexture++;
        textures[handle] = texture;
        changed = true;
        return handle;
    }
    bool warnedUnknownTexture = false;

    // A typeface file is read once and every size is opened from memory: sizes come and go with tweens.
    struct Face {
        std::vector<char> bytes;
        bool tried = false;
        bool usable = false;
    };
    Face faces[2];  // regular, bold
    struct CachedFont {
        TTF_Font* font = nullptr;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<int, CachedFont> fonts;  // key: pixel size * 2 + bold
    struct CachedLine {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, CachedLine> lines;  // key: size, style, text

    uint64_t frame = 0;
    bool inFrame = false;

    // With skipping on, a frame's drawing is kept as a list and sent only when it differs from the last
    // frame sent: a screen where nothing moves then costs no drawing at all.
    struct Command {
        SDL_Texture* texture;  // nullptr: a filled rectangle
        SDL_Rect src;
        SDL_FRect dst;
        double degrees;
        int flip;
        Uint8 r, g, b, a;
        bool opaque = false;  // copied without blending
    };
    bool skipUnchanged = false;
    bool changed = true;  // something outside the lists changed: a texture, the window
    Color clear;
    std::vector<Command> commands, sent;
    Color sentClear;
    uint64_t framesSent = 0;
    size_t lastDrawCalls = 0;

    static bool Same(const Command& x, const Command& y) {
        return x.texture == y.texture && x.src.x == y.src.x && x.src.y == y.src.y && x.src.w == y.src.w &&
               x.src.h == y.src.h && x.dst.x == y.dst.x && x.dst.y == y.dst.y && x.dst.w == y.dst.w &&
               x.dst.h == y.dst.h && x.degrees == y.degrees && x.flip == y.flip && x.r == y.r && x.g == y.g &&
               x.b == y.b && x.a == y.a && x.opaque == y.opaque;
    }

    void Issue(const Command& c) {
        if (!c.texture) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &c.dst);
            return;
        }
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        if (c.opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        if (c.degrees == 0 && c.flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer, c.texture, &c.src, &c.dst);
        } else {
            SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.degrees, nullptr,
                              static_cast<SDL_RendererFlip>(c.flip));
        }
        if (c.opaque) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    }

    void Draw(const Command& c) {
        if (skipUnchanged) {
            commands.push_back(c);
        } else {
            Issue(c);
        }
        ++drawCalls;
    }
    size_t drawCalls = 0;

    void Clear(Color color) {
        SDL_SetRenderDrawColor(renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
        SDL_RenderClear(renderer);
    }

    // True when the recorded frame must be sent: it differs from the last one sent, or cannot be trusted to.
    bool FrameDiffers() const {
        if (changed || !pendingScreenshot.empty() || !(clear == sentClear) || commands.size() != sent.size())
            return true;
        for (size_t i = 0; i < commands.size(); ++i)
            if (!Same(commands[i], sent[i])) return true;
        return false;
    }
    std::string pendingScreenshot;  // window only

    ~Impl() {
        for (auto& [key, line] : lines) SDL_DestroyTexture(line.texture);
        for (auto& [key, font] : fonts) TTF_CloseFont(font.font);
        for (auto& [handle, texture] : textures) SDL_DestroyTexture(texture);
        if (ttfReady) TTF_Quit();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    bool LoadFace(bool bold) {
        Face& face = faces[bold ? 1 : 0];
        if (face.tried) return face.usable;
        face.tried = true;
        const std::string& path = bold ? files.bold : files.regular;
        if (!ttfReady) return false;
        std::ifstream in(path, std::ios::binary);
        if (in) face.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (face.bytes.empty()) {
            Debug::Log("renderer: font file '" + path + "' is missing or unreadable; " +
                       (bold ? "bold" : "regular") + " text will not be drawn");
            return false;
        }
        face.usable = true;
        return true;
    }

    TTF_Font* Font(int px, bool bold) {
        if (px <= 0 || !LoadFace(bold)) return nullptr;
        int key = px * 2 + (bold ? 1 : 0);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            Face& face = faces[bold ? 1 : 0];
            SDL_RWops* rw = SDL_RWFromConstMem(face.bytes.data(), static_cast<int>(face.bytes.size()));
            TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
            if (!font) {
                Debug::Log(std::string("renderer: cannot open font '") + (bold ? files.bold : files.regular) +
                           "': " + SDL_GetError() + "; text in this style will not be drawn");
                face.usable = false;
                return nullptr;
            }
            it = fonts.emplace(key, CachedFont{font, frame}).first;
        }
        it->second.lastUsed = frame;
        return it->second.font;
    }

    const CachedLine* Line(std::string_view text, int px, bool bold, TTF_Font* font) {
        std::string key = std::to_string(px);
        key += bold ? 'b' : 'r';
        key.append(text);
        auto it = lines.find(key);
        if (it == lines.end()) {
            std::string line(text);
            SDL_Surface* white = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (!white) {
                LogSdlFailure("rendering text");
                return nullptr;
            }
            SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, white);
            CachedLine cached{texture, white->w, white->h, frame};
            SDL_FreeSurface(white);
            if (!texture) {
                LogSdlFailure("creating a text texture");
                return nullptr;
            }
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            it = lines.emplace(std::move(key), cached).first;
            changed = true;  // a new texture may sit where a dropped one was
        }
        it->second.lastUsed = frame;
        return &it->second;
    }

    // Draws the layers of `line` into a texture, reads it back and keeps it with straight alpha, as every
    // other texture is; `minX`, `minY`: the most negative whole-pixel offsets, where the picture starts.
    SDL_Texture* ComposeStack(const CachedLine& line, const TextLayer* layers, int count, int minX, int minY,
                              int w, int h) {
        SDL_Texture* target =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!target) {
            LogSdlFailure("creating a texture to compose text on");
            return nullptr;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        bool read = false;
        if (SDL_SetRenderTarget(renderer, target) == 0) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            for (int i = 0; i < count; ++i) {
                const Color& c = layers[i].color;
                SDL_SetTextureColorMod(line.texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
                SDL_SetTextureAlphaMod(line.texture, ToByte(c.a));
                SDL_Rect dst{static_cast<int>(std::lround(layers[i].offset.x)) - minX,
                             static_cast<int>(std::lround(layers[i].offset.y)) - minY, line.w, line.h};
                SDL_RenderCopy(renderer, line.texture, nullptr, &dst);
            }
            read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0;
        }
        SDL_SetRenderTarget(renderer, previous);
        SDL_DestroyTexture(target);
        if (!read) {
            LogSdlFailure("composing layered text");
            return nullptr;
        }
        // Blending onto a clear picture leaves colour premultiplied by coverage; undo it, so that the picture
        // blends onto the screen as its layers did.
        for (size_t i = 0; i < pixels.size(); i += 4) {
            const unsigned a = pixels[i + 3];
            if (a == 0 || a == 255) continue;
            for (size_t k = 0; k < 3; ++k)
                pixels[i + k] = static_cast<uint8_t>(std::min(255u, (pixels[i + k] * 255u + a / 2) / a));
        }
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture || SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4) != 0) {
            LogSdlFailure("keeping layered text");
            if (texture) SDL_DestroyTexture(texture);
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }

    int LineWidth(TTF_Font* font, std::string_view text) {
        if (text.empty()) return 0;
        std::string line(text);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    void Sweep() {
        for (auto it = lines.begin(); it != lines.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                changed = true;
                SDL_DestroyTexture(it->second.texture);
                it = lines.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = fonts.begin(); it != fonts.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                TTF_CloseFont(it->second.font);
                it = fonts.erase(it);
            } else {
                ++it;
            }
        }
    }

    void WritePendingScreenshot() {
        std::string path = std::move(pendingScreenshot);
        pendingScreenshot.clear();
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
            LogSdlFailure("reading the output size for a screenshot");
            return;
        }
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0) {
            LogSdlFailure("reading pixels for a screenshot");
            return;
        }
        WriteRgbPng(path, w, h, rgb.data());
    }
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, FontFiles fonts)
    : impl_(std::make_unique<Impl>()) {
    impl_->renderer = renderer;
    impl_->surface = surface;
    impl_->files = std::move(fonts);
    if (TTF_Init() == 0) {
        impl_->ttfReady = true;
    } else {
        LogSdlFailure("starting SDL_ttf (no text will be drawn)");
    }
}

SdlRenderer::~SdlRenderer() = default;

int SdlRenderer::Width() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0)
        return impl_->surface ? impl_->surface->w : 0;
    return w;
}

int SdlRenderer::Height() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0)
        return impl_->surface ? impl_->surface->h : 0;
    return h;
}

TextureHandle SdlRenderer::CreateTexture(int w, int h, const uint8_t* rgba) {
    if (w <= 0 || h <= 0 || !rgba) {
        Debug::Log("renderer: CreateTexture needs a size above zero and pixels, got " + std::to_string(w) +
                   "x" + std::to_string(h) + (rgba ? "" : " without pixels"));
        return 0;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        LogSdlFailure(("creating a " + std::to_string(w) + "x" + std::to_string(h) + " texture").c_str());
        return 0;
    }
    if (SDL_UpdateTexture(texture, nullptr, rgba, w * 4) != 0) LogSdlFailure("filling a texture");
    return impl_->Keep(texture, w, h, rgba, w * 4);
}

TextureHandle SdlRenderer::CreateTextureDrawn(int w, int h, const std::function<bool(uint8_t*, int)>& fill) {
    SDL_RendererInfo info{};
    // A GPU keeps the texture in memory of its own: there the pixels are drawn into a buffer that goes once
    // uploaded. A software texture is plain memory, and the picture is drawn straight into it.
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE) || w <= 0 ||
        h <= 0)
        return Renderer::CreateTextureDrawn(w, h, fill);
    SDL_Texture* texture =
        SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) {
        LogSdlFailure(("creating a " + std::to_string(w) + "x" + std::to_string(h) + " texture").c_str());
        return 0;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        LogSdlFailure("opening a texture to draw into");
        SDL_DestroyTexture(texture);
        return 0;
    }
    const bool drawn = fill(static_cast<uint8_t*>(pixels), pitch);
    TextureHandle handle = drawn ? impl_->Keep(texture, w, h, static_cast<const uint8_t*>(pixels), pitch) : 0;
    SDL_UnlockTexture(texture);
    if (!drawn) SDL_DestroyTexture(texture);
    return handle;
}

void SdlRenderer::DestroyTexture(TextureHandle texture) {
    auto it = impl_->textures.find(texture);
    if (it == impl_->textures.end()) return;
    impl_->opacity.erase(it->second);
    SDL_DestroyTexture(it->second);
    impl_->textures.erase(it);
    impl_->changed = true;
}

void SdlRenderer::BeginFrame(Color clear) {
    impl_->inFrame = true;
    impl_->drawCalls = 0;
    impl_->clear = clear;
    impl_->commands.clear();
    if (!impl_->skipUnchanged) impl_->Clear(clear);
}

void SdlRenderer::DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                             Color tint) {
    auto it = impl_->textures.find(texture);
    if (it == impl_->textures.end()) {
        if (texture != 0 && !impl_->warnedUnknownTexture) {
            impl_->warnedUnknownTexture = true;
            Debug::Log("renderer: DrawSprite with unknown texture " + std::to_string(texture) +
                       " (drawn as nothing; reported once)");
        }
        return;
    }
    if (tint.a <= 0.f || size.x == 0.f || size.y == 0.f) return;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(size.x) ||
        !std::isfinite(size.y)) {
        return;
    }
    SDL_Texture* tex = it->second;
    SDL_Rect source{src.x, src.y, src.w, src.h};
    if (src.w <= 0 || src.h <= 0) {
        source.x = source.y = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &source.w, &source.h);
    }
    // A negative size mirrors the sprite, the way a negative scale does in the scene.
    int flip = SDL_FLIP_NONE;
    if (size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (size.y < 0) flip |= SDL_FLIP_VERTICAL;
    float w = std::fabs(size.x), h = std::fabs(size.y);
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    if (!std::isfinite(degrees)) degrees = 0;
    const Uint8 alpha = ToByte(tint.a);
    bool opaque = false;
    if (alpha == 255 && degrees == 0.f) {
        auto op = impl_->opacity.find(tex);
        opaque = op != impl_->opacity.end() && op->second.Covers(source);
    }
    impl_->Draw(
        {tex, source, dst, degrees, flip, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), alpha, opaque});
}

void SdlRenderer::FillRect(Rect screenRect, Color color) {
    if (color.a <= 0.f || !(screenRect.w > 0.f) || !(screenRect.h > 0.f)) return;
    SDL_FRect r{screenRect.x, screenRect.y, screenRect.w, screenRect.h};
    impl_->Draw({nullptr,
                 {},
                 r,
                 0,
                 SDL_FLIP_NONE,
                 ToByte(color.r),
                 ToByte(color.g),
                 ToByte(color.b),
                 ToByte(color.a)});
}

void SdlRenderer::DrawText(std::string_view text, Rect box, float sizePx, Color color, TextAlign align,
                           TextVAlign valign, bool bold) {
    if (text.empty() || color.a <= 0.f) return;
    int px = FontPx(sizePx);
    TTF_Font* font = impl_->Font(px, bold);
    if (!font) return;
    std::vector<std::string_view> lines = SplitLines(text);
    const int skip = TTF_FontLineSkip(font);
    const int blockH = static_cast<int>(lines.size() - 1) * skip + TTF_FontHeight(font);
    float top = box.y;
    if (valign == TextVAlign::Middle) top = box.y + (box.h - static_cast<float>(blockH)) * 0.5f;
    if (valign == TextVAlign::Bottom) top = box.y + box.h - static_cast<float>(blockH);
    // Whole pixels keep glyph edges crisp.
    int y = static_cast<int>(std::lround(top));
    for (std::string_view line : lines) {
        const Impl::CachedLine* cached = line.empty() ? nullptr : impl_->Line(line, px, bold, font);
        if (cached) {
            float left = box.x;
            if (align == TextAlign::Center) left = box.x + (box.w - static_cast<float>(cached->w)) * 0.5f;
            if (align == TextAlign::Right) left = box.x + box.w - static_cast<float>(cached->w);
            SDL_FRect dst{static_cast<float>(std::lround(left)), static_cast<float>(y),
                          static_cast<float>(cached->w), static_cast<float>(cached->h)};
            impl_->Draw({cached->texture,
                         {0, 0, cached->w, cached->h},
                         dst,
                         0,
                         SDL_FLIP_NONE,
                         ToByte(color.r),
                         ToByte(color.g),
                         ToByte(color.b),
                         ToByte(color.a)});
        }
        y += skip;
    }
}

void SdlRenderer::DrawTextLayers(std::string_view text, Rect box, float sizePx, const TextLayer* layers,
                                 int count, Color tint, TextAlign align, TextVAlign valign, bool bold) {
    if (text.empty() || count <= 0 || tint.a <= 0.f) return;
    if (count == 1 || text.find('\n') != std::string_view::npos) {
        Renderer::DrawTextLayers(text, box, sizePx, layers, count, tint, align, valign, bold);
        return;
    }
    const int px = FontPx(sizePx);
    TTF_Font* font = impl_->Font(px, bold);
    if (!font) return;
    const Impl::CachedLine* line = impl_->Line(text, px, bold, font);
    if (!line) return;
    // Offsets in whole pixels, as each layer drawn alone would land.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::string key = "stack ";
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    for (int i = 0; i < count; ++i) {
        const int ox = static_cast<int>(std::lround(layers[i].offset.x));
        const int oy = static_cast<int>(std::lround(layers[i].offset.y));
        if (i == 0 || ox < minX) minX = ox;
        if (i == 0 || oy < minY) minY = oy;
        if (i == 0 || ox > maxX) maxX = ox;
        if (i == 0 || oy > maxY) maxY = oy;
        const Color& c = layers[i].color;
        key += ' ' + std::to_string(ox) + ',' + std::to_string(oy) + ',' + std::to_string(ToByte(c.r)) + ',' +
               std::to_string(ToByte(c.g)) + ',' + std::to_string(ToByte(c.b)) + ',' +
               std::to_string(ToByte(c.a));
    }
    key += '|';
    key.append(text);
    const int lineW = line->w, lineH = line->h;
    auto it = impl_->lines.find(key);
    if (it == impl_->lines.end()) {
        const int w = lineW + maxX - minX, h = lineH + maxY - minY;
        SDL_Texture* texture = impl_->ComposeStack(*line, layers, count, minX, minY, w, h);
        if (!texture) {
            Renderer::DrawTextLayers(text, box, sizePx, layers, count, tint, align, valign, bold);
            return;
        }
        it = impl_->lines.emplace(std::move(key), Impl::CachedLine{texture, w, h, impl_->frame}).first;
    }
    it->second.lastUsed = impl_->frame;
    const Impl::CachedLine& stack = it->second;
    const int blockH = TTF_FontHeight(font);
    float top = box.y;
    if (valign == TextVAlign::Middle) top = box.y + (box.h - static_cast<float>(blockH)) * 0.5f;
    if (valign == TextVAlign::Bottom) top = box.y + box.h - static_cast<float>(blockH);
    float left = box.x;
    if (align == TextAlign::Center) left = box.x + (box.w - static_cast<float>(lineW)) * 0.5f;
    if (align == TextAlign::Right) left = box.x + box.w - static_cast<float>(lineW);
    SDL_FRect dst{static_cast<float>(std::lround(left) + minX), static_cast<float>(std::lround(top) + minY),
                  static_cast<float>(stack.w), static_cast<float>(stack.h)};
    impl_->Draw({stack.texture,
                 {0, 0, stack.w, stack.h},
                 dst,
                 0,
                 SDL_FLIP_NONE,
                 ToByte(tint.r),
                 ToByte(tint.g),
                 ToByte(tint.b),
                 ToByte(tint.a)});
}

Vec2 SdlRenderer::MeasureText(std::string_view text, float sizePx, bool bold) {
    int px = FontPx(sizePx);
    if (text.empty() || px == 0) return {};
    std::vector<std::string_view> lines = SplitLines(text);
    TTF_Font* font = impl_->Font(px, bold);
    if (!font) {
        // No typeface: a rough size keeps layouts sane while nothing is drawn.
        size_t longest = 0;
        for (std::string_view line : lines) longest = std::max(longest, line.size());
        return {0.55f * static_cast<float>(px) * static_cast<float>(longest),
                1.2f * static_cast<float>(px) * static_cast<float>(lines.size())};
    }
    int widest = 0;
    for (std::string_view line : lines) widest = std::max(widest, impl_->LineWidth(font, line));
    const int blockH = static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font);
    return {static_cast<float>(widest), static_cast<float>(blockH)};
}

void SdlRenderer::EndFrame() {
    Impl& s = *impl_;
    bool send = true;
    if (s.skipUnchanged) {
        send = s.FrameDiffers();
        if (send) {
            s.Clear(s.clear);
            for (const Impl::Command& c : s.commands) s.Issue(c);
            s.sent.swap(s.commands);
            s.sentClear = s.clear;
            s.changed = false;
        }
        s.commands.clear();
    }
    if (send) {
        if (!s.pendingScreenshot.empty()) s.WritePendingScreenshot();
        SDL_RenderPresent(s.renderer);
        ++s.framesSent;
    }
    s.lastDrawCalls = s.drawCalls;
    impl_->inFrame = false;
    ++impl_->frame;
    if (impl_->frame % kSweepEveryFrames == 0) impl_->Sweep();
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
    if (path.empty()) {
        Debug::Log("renderer: SaveScreenshot needs a file name");
        return false;
    }
    SDL_Surface* surface = impl_->surface;
    if (!surface) {
        impl_->pendingScreenshot = path;
        return true;
    }
    if (impl_->inFrame) {
        Debug::Log("renderer: screenshot '" + path +
                   "' asked for during a frame; take it between EndFrame and BeginFrame");
        return false;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        LogSdlFailure("locking the frame for a screenshot");
        return false;
    }
    const int w = surface->w, h = surface->h;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    // The surface is RGBA32; a screen has no alpha, so the PNG is opaque RGB.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row =
            static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
        for (int x = 0; x < w; ++x) {
            out[x * 3 + 0] = row[x * 4 + 0];
            out[x * 3 + 1] = row[x * 4 + 1];
            out[x * 3 + 2] = row[x * 4 + 2];
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return WriteRgbPng(path, w, h, rgb.data());
}

void SdlRenderer::SetSkipUnchangedFrames(bool skip) {
    impl_->skipUnchanged = skip;
    impl_->changed = true;
}

void SdlRenderer::Invalidate() {
    impl_->changed = true;
}

uint64_t SdlRenderer::FramesSent() const {
    return impl_->framesSent;
}

size_t SdlRenderer::DrawCalls() const {
    return impl_->lastDrawCalls;
}

size_t SdlRenderer::CachedTextCount() const {
    return impl_->lines.size();
}
size_t SdlRenderer::CachedFontCount() const {
    return impl_->fonts.size();
}

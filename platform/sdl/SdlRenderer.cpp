#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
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
// Every texture, and the off-screen surface, in the one format SDL's fast blitters all take: blending,
// tinting and copying between two other formats falls to a generic per-pixel loop several times slower.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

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

// The smallest rectangle holding every pixel of a 32-bit surface that is not fully clear; empty when none.
SDL_Rect InkBounds(SDL_Surface* surface) {
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0)
        return {0, 0, surface->w, surface->h};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {0, 0, surface->w, surface->h};
    const Uint32 mask = surface->format->Amask;
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & mask) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = y;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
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

    // Registers a filled texture; its opacity is read from the pixels it was filled with (none: clear).
    TextureHandle Keep(SDL_Texture* texture, int w, int h, const uint8_t* rgba, int pitch) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        Opacity& op = opacity[texture];
        op.w = w;
        op.h = h;
        op.opaque.assign(static_cast<size_t>(w) * static_cast<size_t>(h), false);
        for (int y = 0; rgba && y < h; ++y) {
            const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            for (int x = 0; x < w; ++x)
                op.opaque[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    row[x * 4 + 3] == 255;
        }
        TextureHandle handle = nextTexture++;
        textures[handle] = texture;
        changed = true;
        fresh.push_back(texture);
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
    // A line's texture holds only its ink: the box a font gives a line is mostly clear (line gap, descent,
    // side bearings), and clear pixels cost a blend each all the same. `x`, `y`: where the ink starts in
    // that box, whose size lays the line out. A line with no ink keeps no texture.
    struct CachedLine {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
        int x = 0, y = 0;
        int boxW = 0, boxH = 0;
    };
    std::unordered_map<std::string, CachedLine> lines;  // key: size, style, text
    struct StackSize {
        int px = 0;
        uint64_t frame = 0;  // when last asked for
    };
    std::unordered_map<std::string, StackSize> stackSizes;  // key: style, text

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

    static bool Same(const Command& x, const Command& y) {
        return x.texture == y.texture && x.src.x == y.src.x && x.src.y == y.src.y && x.src.w == y.src.w &&
               x.src.h == y.src.h && x.dst.x == y.dst.x && x.dst.y == y.dst.y && x.dst.w == y.dst.w &&
               x.dst.h == y.dst.h && x.degrees == y.degrees && x.flip == y.flip && x.r == y.r && x.g == y.g &&
               x.b == y.b && x.a == y.a && x.opaque == y.opaque;
    }

    // The software renderer stretches a sprite through scratch surfaces on every copy. A sprite drawn at the
    // same size other than its own in two frames is stretched once into a texture of that size, by the same
    // stretch, and copied from then on: the same pixels, at the cost of a plain copy. Sizes that change every
    // frame (a growing burst) are left to the stretch.
    bool prescale = false;
    struct Scaled {
        SDL_Texture* texture = nullptr;  // nullptr: seen once, not made yet
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Scaled> scaled;  // key: texture, source rectangle, size
    size_t scaledPixels = 0;
    // Room for a stretched background the size of the screen, and for a million pixels of sprites.
    static constexpr size_t kMaxScaledSpritePixels = 1 << 20;
    size_t MaxScaledPixels() const {
        return kMaxScaledSpritePixels + (surface ? static_cast<size_t>(surface->w) * surface->h : 0);
    }
    static std::string ScaledKey(const Command& c, int w, int h) {
        char key[96];
        std::snprintf(key, sizeof key, "%p %d %d %d %d %d %d", static_cast<void*>(c.texture), c.src.x,
                      c.src.y, c.src.w, c.src.h, w, h);
        return key;
    }
    // Whether the quad is drawn as a plain copy or fill, the same pixels whether clipped or not. In a window
    // every quad is; on a surface a stretched or turned copy is made through scratch surfaces that a clip
    // would cut differently.
    bool ClipsExactly(const Command& c) const {
        if (!prescale || !c.texture) return true;
        if (c.degrees != 0 || c.flip != SDL_FLIP_NONE) return false;
        const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
        if (w == c.src.w && h == c.src.h) return true;
        auto it = scaled.find(ScaledKey(c, w, h));
        return it != scaled.end() && it->second.texture;
    }
    const Scaled* ScaledCopy(const Command& c) {
        if (!prescale || c.degrees != 0 || c.flip != SDL_FLIP_NONE) return nullptr;
        // The software renderer draws at the whole pixels below the float rectangle's.
        const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
        if ((w == c.src.w && h == c.src.h) || w <= 0 || h <= 0) return nullptr;
        auto [it, fresh] = scaled.try_emplace(ScaledKey(c, w, h), Scaled{nullptr, w, h, frame});
        Scaled& entry = it->second;
        if (fresh || (!entry.texture && entry.lastUsed == frame)) {
            entry.lastUsed = frame;
            return nullptr;
        }
        entry.lastUsed = frame;
        if (entry.texture) return &entry;
        const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
        if (scaledPixels + pixels > MaxScaledPixels()) return nullptr;
        SDL_Texture* texture = SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!texture) return nullptr;
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        bool made = SDL_SetRenderTarget(renderer, texture) == 0;
        if (made) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
            made = SDL_RenderCopy(renderer, c.texture, &c.src, nullptr) == 0;
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            SDL_SetRenderTarget(renderer, previous);
        }
        if (!made) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
        entry.texture = texture;
        scaledPixels += pixels;
        return &entry;
    }
    void DropScaled(const std::function<bool(const std::string&, const Scaled&)>& drop) {
        for (auto it = scaled.begin(); it != scaled.end();) {
            if (drop(it->first, it->second)) {
                if (it->second.texture) {
                    SDL_DestroyTexture(it->second.texture);
                    scaledPixels -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h);
                }
                it = scaled.erase(it);
            } else {
                ++it;
            }
        }
    }

    void Issue(const Command& c) {
        if (!c.texture) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &c.dst);
            return;
        }
        if (const Scaled* scaled = ScaledCopy(c)) {
            SDL_SetTextureColorMod(scaled->texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(scaled->texture, c.a);
            SDL_SetTextureBlendMode(scaled->texture, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_FRect dst{c.dst.x, c.dst.y, static_cast<float>(scaled->w),
                                static_cast<float>(scaled->h)};
            SDL_RenderCopyF(renderer, scaled->texture, nullptr, &dst);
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

    // Neighbours in drawing order that share a texture and a blend mode go out as one call: nothing is
    // moved past anything else, so what lies over what and how it blends stay as they were.
    bool batching = false;
    static bool Joins(const Command& x, const Command& y) {
        return x.texture == y.texture && x.opaque == y.opaque;
    }
    template <typename Run>
    void ForEachRun(const std::vector<Command>& list, size_t from, Run run) const {
        for (size_t i = from; i < list.size();) {
            size_t j = i + 1;
            if (batching)
                while (j < list.size() && Joins(list[i], list[j])) ++j;
            run(i, j);
            i = j;
        }
    }

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    void IssueBatch(const Command* first, size_t count) {
        SDL_Texture* texture = first->texture;
        float tw = 1, th = 1;
        if (texture) {
            int w = 0, h = 0;
            SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
            tw = static_cast<float>(std::max(w, 1));
            th = static_cast<float>(std::max(h, 1));
        }
        vertices.clear();
        indices.clear();
        for (const Command* c = first; c != first + count; ++c) {
            float u0 = static_cast<float>(c->src.x) / tw, u1 = static_cast<float>(c->src.x + c->src.w) / tw;
            float v0 = static_cast<float>(c->src.y) / th, v1 = static_cast<float>(c->src.y + c->src.h) / th;
            if (c->flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
            if (c->flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
            const float hw = c->dst.w * 0.5f, hh = c->dst.h * 0.5f;
            const float cx = c->dst.x + hw, cy = c->dst.y + hh;
            // Clockwise on screen, about the centre, as a rotated copy turns.
            const double radians = c->degrees * 3.14159265358979323846 / 180.0;
            const float cs = c->degrees == 0 ? 1.f : static_cast<float>(std::cos(radians));
            const float sn = c->degrees == 0 ? 0.f : static_cast<float>(std::sin(radians));
            const SDL_Color colour{c->r, c->g, c->b, c->a};
            const float corners[4][4] = {
                {-hw, -hh, u0, v0}, {hw, -hh, u1, v0}, {hw, hh, u1, v1}, {-hw, hh, u0, v1}};
            const int base = static_cast<int>(vertices.size());
            for (const auto& k : corners)
                vertices.push_back(
                    {{cx + k[0] * cs - k[1] * sn, cy + k[0] * sn + k[1] * cs}, colour, {k[2], k[3]}});
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
        if (texture) {
            // The vertices alone carry the tint.
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            SDL_SetTextureBlendMode(texture, first->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
        if (SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size())) != 0) {
            for (const Command* c = first; c != first + count; ++c) Issue(*c);
        }
        if (texture && first->opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }

    void Send(const std::vector<Command>& list, size_t from) {
        ForEachRun(list, from, [&](size_t i, size_t j) {
            if (j - i == 1) {
                Issue(list[i]);
            } else {
                IssueBatch(&list[i], j - i);
            }
        });
    }

    static double Covered(const Command& c, int screenW, int screenH) {
        const double x0 = std::max(0.0, static_cast<double>(c.dst.x));
        const double y0 = std::max(0.0, static_cast<double>(c.dst.y));
        const double x1 = std::min(static_cast<double>(screenW), static_cast<double>(c.dst.x + c.dst.w));
        const double y1 = std::min(static_cast<double>(screenH), static_cast<double>(c.dst.y + c.dst.h));
        return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0;
    }

    // The still part of a frame: quads drawn the same as in the frame before (backgrounds, walls, a brick
    // wall, a bar of the display) are composed once into a picture of the screen and copied as one opaque
    // quad until one of them changes. A still quad is taken into that picture only when nothing drawn
    // before it that moves can overlap it, so drawing the picture first and the rest over it in their order
    // gives the same pixels. Only a picture covering at least half the screen is worth its memory.
    bool baseEnabled = true;
    struct Base {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::vector<Command> commands;
        Color clear;
        uint64_t epoch = 0;
        uint64_t composedAt = 0;
        double area = 0;  // pixels its quads cover
    } base;
    uint64_t textureEpoch = 0;  // moves on when the picture cannot be trusted (the window's was lost)
    // A destroyed texture's address may come back for a new one: what was drawn with it is not still.
    std::vector<SDL_Texture*> destroyed;
    void Forget(SDL_Texture* texture) {
        destroyed.push_back(texture);
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%p ", static_cast<void*>(texture));
        DropScaled([&](const std::string& key, const Scaled&) { return key.rfind(prefix, 0) == 0; });
        for (const Command& c : base.commands)
            if (c.texture == texture) {
                ++textureEpoch;
                break;
            }
    }
    // A picture still good is grown no more often, and only by a tenth of the screen or more: a small thing
    // that stops now and then is cheaper drawn each frame than the picture made again each time it moves.
    static constexpr uint64_t kRecomposeAfterFrames = 30;
    static constexpr double kGrowBy = 0.1;
    // A quad joins the picture once it has been drawn the same for this many frames, so that something
    // pausing between moves does not have the picture made again and again.
    static constexpr uint64_t kStillFrames = 10;
    std::unordered_map<uint64_t, uint64_t> stillSince, stillBefore;  // a quad's hash: the frame it came in
    uint64_t stillEpoch = 0;
    void NoteStill() {
        stillBefore.swap(stillSince);
        stillSince.clear();
        const bool texturesKept = stillEpoch == textureEpoch;
        stillEpoch = textureEpoch;
        for (const Command& c : commands) {
            const uint64_t h = Hash(c);
            auto it = stillBefore.find(h);
            const bool reused = std::find(destroyed.begin(), destroyed.end(), c.texture) != destroyed.end() ||
                                DrawnFrom(c, drawnIntoStill);
            stillSince.emplace(h, it == stillBefore.end() || !texturesKept || reused ? frame : it->second);
        }
        destroyed.clear();
        drawnIntoStill.clear();
    }

    // Parts of textures drawn into again (UpdateTexture): what is drawn from them is not what it was. Kept
    // until the next frame sent (for the parts shown) and until the next frame's stillness is noted.
    struct DrawnInto {
        SDL_Texture* texture;
        SDL_Rect area;
    };
    std::vector<DrawnInto> drawnInto, drawnIntoStill;
    static bool DrawnFrom(const Command& c, const std::vector<DrawnInto>& list) {
        for (const DrawnInto& d : list)
            if (c.texture == d.texture && Overlap(c.src, d.area)) return true;
        return false;
    }
    void TextureDrawnInto(SDL_Texture* texture, const SDL_Rect& area) {
        drawnInto.push_back({texture, area});
        drawnIntoStill.push_back({texture, area});
        // Stretched copies of that part go, and the still picture too when it holds some of it.
        DropScaled([&](const std::string& key, const Scaled&) {
            void* source = nullptr;
            SDL_Rect src{};
            return std::sscanf(key.c_str(), "%p %d %d %d %d", &source, &src.x, &src.y, &src.w, &src.h) == 5 &&
                   source == texture && Overlap(src, area);
        });
        for (const Command& c : base.commands)
            if (c.texture == texture && Overlap(c.src, area)) {
                ++textureEpoch;
                break;
            }
    }

    // What a frame does: draw the picture (composing it first, or not), then `rest` in order.
    struct Plan {
        bool useBase = false;
        bool compose = false;
        double area = 0;  // what the quads of a picture to compose cover
        std::vector<Command> inBase, rest;
        std::vector<SDL_Rect> repair;  // composing only these parts of the picture there is, when not empty
    };

    // The pixels a quad may touch: those whose centres it covers, or the whole pixels below its corners that
    // the software renderer starts at, all within the whole pixels around it. A turned quad's box is drawn
    // by its own rounding, so it gets a pixel more all round.
    static SDL_Rect Reach(const Command& c) {
        float left = c.dst.x, top = c.dst.y, right = c.dst.x + c.dst.w, bottom = c.dst.y + c.dst.h;
        int margin = 0;
        if (c.degrees != 0) {
            const float hw = c.dst.w * 0.5f, hh = c.dst.h * 0.5f;
            const float cx = c.dst.x + hw, cy = c.dst.y + hh;
            const double radians = c.degrees * 3.14159265358979323846 / 180.0;
            const float cs = static_cast<float>(std::fabs(std::cos(radians)));
            const float sn = static_cast<float>(std::fabs(std::sin(radians)));
            const float w = hw * cs + hh * sn, h = hw * sn + hh * cs;
            left = cx - w, right = cx + w, top = cy - h, bottom = cy + h;
            margin = 1;
        }
        const int x0 = static_cast<int>(std::floor(left)) - margin,
                  y0 = static_cast<int>(std::floor(top)) - margin;
        const int x1 = static_cast<int>(std::ceil(right)) + margin,
                  y1 = static_cast<int>(std::ceil(bottom)) + margin;
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    static uint64_t Hash(const Command& c) {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        mix(reinterpret_cast<uintptr_t>(c.texture));
        for (int v : {c.src.x, c.src.y, c.src.w, c.src.h, c.flip}) mix(static_cast<uint32_t>(v));
        for (float v : {c.dst.x, c.dst.y, c.dst.w, c.dst.h}) {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            mix(bits);
        }
        uint64_t degrees;
        std::memcpy(&degrees, &c.degrees, sizeof degrees);
        mix(degrees);
        mix((static_cast<uint64_t>(c.r) << 24) | (c.g << 16) | (c.b << 8) | c.a |
            (c.opaque ? 1ull << 32 : 0));
        return h;
    }

    // Splits this frame's quads into those the picture holds, chosen by `take` in order, and the rest.
    template <typename Take>
    void Split(Take take, Plan& plan) const {
        plan.inBase.clear();
        plan.rest.clear();
        std::vector<SDL_Rect> moving;
        for (const Command& c : commands) {
            const SDL_Rect reach = Reach(c);
            bool free = true;
            for (size_t k = 0; free && k < moving.size(); ++k) free = !Overlap(reach, moving[k]);
            // Asked only of a quad that may go in, and what it says holds: `take` may count what it took.
            if (free && take(c)) {
                plan.inBase.push_back(c);
            } else {
                plan.rest.push_back(c);
                moving.push_back(reach);
            }
        }
    }

    static SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Where a picture of `before` must be drawn again to be one of `after`: the reach of every quad the two
    // do not share in the same order. Outside it the same quads touch each pixel in the same order, so the
    // pixels are already right. Empty when too much differs to be worth mending.
    static std::vector<SDL_Rect> Damage(const std::vector<Command>& before,
                                        const std::vector<Command>& after) {
        constexpr size_t kLookAhead = 32, kMostParts = 32;
        std::vector<SDL_Rect> damage;
        size_t i = 0;
        for (const Command& c : after) {
            size_t k = i;
            while (k < before.size() && k < i + kLookAhead && !Same(before[k], c)) ++k;
            if (k < before.size() && Same(before[k], c)) {
                for (; i < k; ++i) damage.push_back(Reach(before[i]));
                ++i;
            } else {
                damage.push_back(Reach(c));
            }
            if (damage.size() > kMostParts) return {};
        }
        for (; i < before.size(); ++i) damage.push_back(Reach(before[i]));
        if (damage.size() > kMostParts) return {};
        // Overlapping parts become one, so that no pixel is mended twice.
        MergeOverlaps(damage);
        return damage;
    }
    static void MergeOverlaps(std::vector<SDL_Rect>& parts) {
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t a = 0; a < parts.size() && !merged; ++a) {
                for (size_t b = a + 1; b < parts.size() && !merged; ++b) {
                    if (!Overlap(parts[a], parts[b])) continue;
                    parts[a] = Union(parts[a], parts[b]);
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                }
            }
        }
    }

    // What a front end showing the surface must copy out after this frame: the parts where it may differ
    // from the frame sent before. A texture made since then may stand where a dropped one stood, so what is
    // drawn with it counts as changed wherever it lies.
    PartsShown partsShown;
    bool wholeShown = true;
    std::vector<SDL_Texture*> fresh;  // textures made since the last frame sent
    std::vector<RectI> ChangedParts(int screenW, int screenH) const {
        const std::vector<RectI> all{{0, 0, screenW, screenH}};
        if (wholeShown || !(clear == sentClear)) return all;
        std::vector<SDL_Rect> parts = Damage(sent, commands);
        if (parts.empty()) {
            // Damage gives up past its count of parts, and says nothing for lists that match.
            bool same = sent.size() == commands.size();
            for (size_t i = 0; same && i < commands.size(); ++i) same = Same(sent[i], commands[i]);
            if (!same) return all;
        }
        for (const Command& c : commands)
            if (c.texture &&
                (std::find(fresh.begin(), fresh.end(), c.texture) != fresh.end() || DrawnFrom(c, drawnInto)))
                parts.push_back(Reach(c));
        MergeOverlaps(parts);
        std::vector<RectI> out;
        double area = 0;
        for (const SDL_Rect& r : parts) {
            const SDL_Rect in = OnScreen(r, screenW, screenH);
            if (in.w <= 0 || in.h <= 0) continue;
            out.push_back({in.x, in.y, in.w, in.h});
            area += static_cast<double>(in.w) * in.h;
        }
        // Past half the screen, one copy of it all costs less than many.
        if (area > 0.5 * screenW * screenH) return all;
        return out;
    }
    static SDL_Rect OnScreen(const SDL_Rect& r, int screenW, int screenH) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.w, screenW), y1 = std::min(r.y + r.h, screenH);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // The parts of the picture to mend instead of composing it whole, or none when that is not cheaper or
    // would not give the same pixels.
    std::vector<SDL_Rect> Repair(const std::vector<Command>& still, int screenW, int screenH) const {
        std::vector<SDL_Rect> parts = Damage(base.commands, still);
        double area = 0;
        for (SDL_Rect& r : parts) {
            r = OnScreen(r, screenW, screenH);
            area += static_cast<double>(r.w) * r.h;
        }
        if (parts.empty() || area > 0.5 * screenW * screenH) return {};
        for (const SDL_Rect& r : parts)
            for (const Command& c : still)
                if (Overlap(Reach(c), r) && !ClipsExactly(c)) return {};
        // Each part costs a fill and the batches of the quads touching it: many small parts (a burst of
        // broken bricks) would send more calls than composing the whole picture once does.
        size_t mendCalls = 0;
        std::vector<Command> touching;
        for (const SDL_Rect& r : parts) {
            touching.clear();
            for (const Command& c : still)
                if (Overlap(Reach(c), r)) touching.push_back(c);
            mendCalls += 1 + Runs(touching);
        }
        if (mendCalls > 1 + Runs(still)) return {};
        return parts;
    }
    size_t Runs(const std::vector<Command>& list) const {
        size_t runs = 0;
        ForEachRun(list, 0, [&](size_t, size_t) { ++runs; });
        return runs;
    }

    Plan PlanBase(int screenW, int screenH) const {
        Plan plan;
        if (!baseEnabled || screenW <= 0 || screenH <= 0) {
            plan.rest = commands;
            return plan;
        }
        Plan kept;
        const bool usable = base.texture && base.w == screenW && base.h == screenH &&
                            base.epoch == textureEpoch && base.clear == clear;
        bool valid = usable;
        if (valid) {
            size_t next = 0;
            Split(
                [&](const Command& c) {
                    if (next < base.commands.size() && Same(c, base.commands[next])) return ++next, true;
                    return false;
                },
                kept);
            valid = next == base.commands.size();
        }
        const bool fresh = !valid || frame - base.composedAt >= kRecomposeAfterFrames;
        if (fresh) {
            Split(
                [&](const Command& c) {
                    auto it = stillSince.find(Hash(c));
                    return it != stillSince.end() && frame - it->second >= kStillFrames;
                },
                plan);
            double area = 0;
            for (const Command& c : plan.inBase) area += Covered(c, screenW, screenH);
            const double screen = static_cast<double>(screenW) * screenH;
            if (area >= 0.5 * screen && (!valid || area >= base.area + kGrowBy * screen)) {
                plan.useBase = plan.compose = true;
                plan.area = area;
                if (usable) plan.repair = Repair(plan.inBase, screenW, screenH);
                return plan;
            }
        }
        if (valid) {
            kept.useBase = true;
            return kept;
        }
        plan = {};
        plan.rest = commands;
        return plan;
    }

    bool Compose(const std::vector<Command>& still, double area, const std::vector<SDL_Rect>& repair,
                 int screenW, int screenH) {
        if (!base.texture || base.w != screenW || base.h != screenH) {
            if (base.texture) SDL_DestroyTexture(base.texture);
            base = {};
            base.texture =
                SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_TARGET, screenW, screenH);
            if (!base.texture) {
                LogSdlFailure("creating the picture of the still background (drawing it quad by quad)");
                baseEnabled = false;
                return false;
            }
            base.w = screenW;
            base.h = screenH;
            SDL_SetTextureBlendMode(base.texture, SDL_BLENDMODE_NONE);
        }
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        if (SDL_SetRenderTarget(renderer, base.texture) != 0) {
            LogSdlFailure("drawing the still background once (drawing it quad by quad)");
            baseEnabled = false;
            return false;
        }
        if (repair.empty()) {
            Clear(clear);
            Send(still, 0);
        } else {
            std::vector<Command> touching;
            for (const SDL_Rect& part : repair) {
                SDL_RenderSetClipRect(renderer, &part);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                                       ToByte(clear.a));
                SDL_RenderFillRect(renderer, &part);
                touching.clear();
                for (const Command& c : still)
                    if (Overlap(Reach(c), part)) touching.push_back(c);
                Send(touching, 0);
            }
            SDL_RenderSetClipRect(renderer, nullptr);
        }
        base.commands = still;
        SDL_SetRenderTarget(renderer, previous);
        base.clear = clear;
        base.epoch = textureEpoch;
        base.composedAt = frame;
        base.area = area;
        return true;
    }

    // Draws the frame only within `parts`: in each, the picture kept (or the clear colour) and the quads
    // that reach it, clipped to it. False, with nothing drawn, when a part is the whole screen or a quad
    // reaching one would land otherwise clipped than whole.
    bool DrawOnly(const std::vector<RectI>& parts, const Plan& plan, int screenW, int screenH) {
        std::vector<std::vector<Command>> touching(parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            const SDL_Rect part{parts[i].x, parts[i].y, parts[i].w, parts[i].h};
            if (part.w >= screenW && part.h >= screenH) return false;
            for (const Command& c : plan.rest) {
                if (!Overlap(Reach(c), part)) continue;
                if (!ClipsExactly(c)) return false;
                touching[i].push_back(c);
            }
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            const SDL_Rect part{parts[i].x, parts[i].y, parts[i].w, parts[i].h};
            SDL_RenderSetClipRect(renderer, &part);
            if (plan.useBase) {
                SDL_RenderCopy(renderer, base.texture, &part, &part);
            } else {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                                       ToByte(clear.a));
                SDL_RenderFillRect(renderer, &part);
            }
            Send(touching[i], 0);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        return true;
    }

    RenderStats Measure(const Plan& plan, int screenW, int screenH) const {
        RenderStats stats;
        double covered = 0;
        auto add = [&](const std::vector<Command>& list) {
            stats.quads += list.size();
            for (const Command& c : list) covered += Covered(c, screenW, screenH);
            ForEachRun(list, 0, [&](size_t, size_t) { ++stats.drawCalls; });
        };
        if (plan.compose && plan.repair.empty()) add(plan.inBase);
        // Counted as Compose sends a mended part: one fill, then the quads touching it in batches.
        std::vector<Command> touching;
        for (const SDL_Rect& part : plan.repair) {
            covered += static_cast<double>(part.w) * part.h;
            ++stats.drawCalls;
            touching.clear();
            for (const Command& c : plan.inBase) {
                const SDL_Rect reach = Reach(c);
                if (!Overlap(reach, part)) continue;
                const SDL_Rect in =
                    OnScreen({std::max(reach.x, part.x), std::max(reach.y, part.y),
                              std::min(reach.x + reach.w, part.x + part.w) - std::max(reach.x, part.x),
                              std::min(reach.y + reach.h, part.y + part.h) - std::max(reach.y, part.y)},
                             screenW, screenH);
                covered += static_cast<double>(in.w) * in.h;
                ++stats.quads;
                touching.push_back(c);
            }
            ForEachRun(touching, 0, [&](size_t, size_t) { ++stats.drawCalls; });
        }
        if (plan.useBase) {
            ++stats.quads;
            ++stats.drawCalls;
            covered += static_cast<double>(screenW) * screenH;
        }
        add(plan.rest);
        if (screenW > 0 && screenH > 0) stats.overdraw = covered / (static_cast<double>(screenW) * screenH);
        return stats;
    }
    RenderStats lastStats;

    void Draw(const Command& c) { commands.push_back(c); }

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
        for (auto& [key, s] : scaled)
            if (s.texture) SDL_DestroyTexture(s.texture);
        if (base.texture) SDL_DestroyTexture(base.texture);
        for (auto& [key, line] : lines)
            if (line.texture) SDL_DestroyTexture(line.texture);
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
            CachedLine cached;
            cached.lastUsed = frame;
            cached.boxW = white->w;
            cached.boxH = white->h;
            const SDL_Rect ink = InkBounds(white);
            if (ink.w > 0 && ink.h > 0) {
                cached.x = ink.x;
                cached.y = ink.y;
                cached.w = ink.w;
                cached.h = ink.h;
                SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
                    static_cast<uint8_t*>(white->pixels) + ink.y * white->pitch +
                        ink.x * white->format->BytesPerPixel,
                    ink.w, ink.h, white->format->BitsPerPixel, white->pitch, white->format->format);
                cached.texture = part ? SDL_CreateTextureFromSurface(renderer, part) : nullptr;
                if (part) SDL_FreeSurface(part);
            }
            SDL_FreeSurface(white);
            if (cached.w > 0 && !cached.texture) {
                LogSdlFailure("creating a text texture");
                return nullptr;
            }
            if (cached.texture) SDL_SetTextureBlendMode(cached.texture, SDL_BLENDMODE_BLEND);
            if (cached.texture) fresh.push_back(cached.texture);
            it = lines.emplace(std::move(key), cached).first;
            changed = true;  // a new texture may sit where a dropped one was
        }
        it->second.lastUsed = frame;
        return &it->second;
    }

    // The white ink of a line, as Line keeps it in a texture: a surface of its own, or nullptr.
    static SDL_Surface* Ink(TTF_Font* font, std::string_view text, const CachedLine& line) {
        const std::string copy(text);
        SDL_Surface* white = TTF_RenderUTF8_Blended(font, copy.c_str(), SDL_Color{255, 255, 255, 255});
        if (!white) return nullptr;
        SDL_Surface* ink = SDL_CreateRGBSurfaceWithFormat(0, line.w, line.h, 32, kTextureFormat);
        SDL_Rect from{line.x, line.y, line.w, line.h};
        SDL_SetSurfaceBlendMode(white, SDL_BLENDMODE_NONE);
        if (ink && SDL_BlitSurface(white, &from, ink, nullptr) != 0) {
            SDL_FreeSurface(ink);
            ink = nullptr;
        }
        SDL_FreeSurface(white);
        return ink;
    }

    // Blends the layers of a line's ink onto a clear picture in memory with SDL's own blitter, the one the
    // software renderer draws with, and keeps it with straight alpha as every other texture is; `minX`,
    // `minY`: the most negative whole-pixel offsets, where the picture starts. Nothing is read back from a
    // GPU, which would stall its pipeline.
    SDL_Texture* ComposeStack(TTF_Font* font, std::string_view text, const CachedLine& line,
                              const TextLayer* layers, int count, int minX, int minY, int w, int h) {
        SDL_Surface* ink = Ink(font, text, line);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTextureFormat);
        bool drawn = ink && picture;
        if (drawn) {
            SDL_FillRect(picture, nullptr, 0);
            SDL_SetSurfaceBlendMode(ink, SDL_BLENDMODE_BLEND);
            for (int i = 0; i < count && drawn; ++i) {
                const Color& c = layers[i].color;
                SDL_SetSurfaceColorMod(ink, ToByte(c.r), ToByte(c.g), ToByte(c.b));
                SDL_SetSurfaceAlphaMod(ink, ToByte(c.a));
                SDL_Rect dst{static_cast<int>(std::lround(layers[i].offset.x)) - minX,
                             static_cast<int>(std::lround(layers[i].offset.y)) - minY, line.w, line.h};
                drawn = SDL_BlitSurface(ink, nullptr, picture, &dst) == 0;
            }
        }
        if (ink) SDL_FreeSurface(ink);
        if (!drawn) {
            if (picture) SDL_FreeSurface(picture);
            LogSdlFailure("composing layered text");
            return nullptr;
        }
        // Blending onto a clear picture leaves colour premultiplied by coverage; undo it, so that the picture
        // blends onto the screen as its layers did.
        for (int y = 0; y < h; ++y) {
            uint8_t* row =
                static_cast<uint8_t*>(picture->pixels) + static_cast<ptrdiff_t>(y) * picture->pitch;
            for (int x = 0; x < w; ++x) {
                uint32_t p;
                std::memcpy(&p, row + x * 4, 4);
                const unsigned a = p >> 24;
                if (a == 0 || a == 255) continue;
                uint32_t out = p & 0xff000000u;
                for (int shift : {0, 8, 16}) {
                    const unsigned v = (p >> shift) & 0xffu;
                    out |= std::min(255u, (v * 255u + a / 2) / a) << shift;
                }
                std::memcpy(row + x * 4, &out, 4);
            }
        }
        SDL_Texture* texture = SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture || SDL_UpdateTexture(texture, nullptr, picture->pixels, picture->pitch) != 0) {
            LogSdlFailure("keeping layered text");
            if (texture) SDL_DestroyTexture(texture);
            SDL_FreeSurface(picture);
            return nullptr;
        }
        SDL_FreeSurface(picture);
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
        DropScaled(
            [&](const std::string&, const Scaled& s) { return frame - s.lastUsed > kEvictAfterFrames; });
        for (auto it = lines.begin(); it != lines.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                changed = true;
                if (it->second.texture) {
                    Forget(it->second.texture);
                    SDL_DestroyTexture(it->second.texture);
                }
                it = lines.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(stackSizes, [&](const auto& size) { return frame - size.second.frame > 1; });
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
    // A window's renderer pays for every call; the software one draws a quad the same either way.
    impl_->batching = surface == nullptr;
    impl_->prescale = surface != nullptr;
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
    SDL_Texture* texture = SDL_CreateTexture(impl_->renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        LogSdlFailure(("creating a " + std::to_string(w) + "x" + std::to_string(h) + " texture").c_str());
        return 0;
    }
    std::vector<uint8_t> native(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, kTextureFormat, native.data(), w * 4) !=
            0 ||
        SDL_UpdateTexture(texture, nullptr, native.data(), w * 4) != 0) {
        LogSdlFailure("filling a texture");
    }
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
        SDL_CreateTexture(impl_->renderer, kTextureFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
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
    auto* bytes = static_cast<uint8_t*>(pixels);
    const bool drawn = fill(bytes, pitch);
    TextureHandle handle = drawn ? impl_->Keep(texture, w, h, bytes, pitch) : 0;
    // Drawn as RGBA, kept in the format the fast blitters take: the swizzle runs in place, pixel by pixel.
    if (drawn &&
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, bytes, pitch, kTextureFormat, bytes, pitch) != 0)
        LogSdlFailure("filling a texture");
    SDL_UnlockTexture(texture);
    if (!drawn) SDL_DestroyTexture(texture);
    return handle;
}

TextureHandle SdlRenderer::CreateClearTexture(int w, int h) {
#ifdef __EMSCRIPTEN__
    // WebGL clears every texture it makes: nothing needs sending, and the page's GPU is spared the picture.
    if (w > 0 && h > 0) {
        SDL_Texture* texture =
            SDL_CreateTexture(impl_->renderer, kTextureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture) {
            LogSdlFailure(("creating a " + std::to_string(w) + "x" + std::to_string(h) + " texture").c_str());
            return 0;
        }
        return impl_->Keep(texture, w, h, nullptr, 0);
    }
#endif
    return Renderer::CreateClearTexture(w, h);
}

bool SdlRenderer::UpdateTexture(TextureHandle handle, RectI area, const uint8_t* rgba, int pitch) {
    auto it = impl_->textures.find(handle);
    if (it == impl_->textures.end() || !rgba || area.w <= 0 || area.h <= 0 || pitch < area.w * 4)
        return false;
    auto op = impl_->opacity.find(it->second);
    if (op == impl_->opacity.end() || area.x < 0 || area.y < 0 || area.x + area.w > op->second.w ||
        area.y + area.h > op->second.h)
        return false;
    std::vector<uint8_t> native(static_cast<size_t>(area.w) * static_cast<size_t>(area.h) * 4);
    const SDL_Rect rect{area.x, area.y, area.w, area.h};
    if (SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, kTextureFormat, native.data(),
                          area.w * 4) != 0 ||
        SDL_UpdateTexture(it->second, &rect, native.data(), area.w * 4) != 0) {
        LogSdlFailure("updating a texture");
        return false;
    }
    Impl::Opacity& o = op->second;
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x)
            o.opaque[static_cast<size_t>(area.y + y) * static_cast<size_t>(o.w) +
                     static_cast<size_t>(area.x + x)] =
                rgba[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * 4 + 3] ==
                255;
    o.answers.clear();
    impl_->changed = true;
    impl_->TextureDrawnInto(it->second, rect);
    return true;
}

void SdlRenderer::DestroyTexture(TextureHandle texture) {
    auto it = impl_->textures.find(texture);
    if (it == impl_->textures.end()) return;
    impl_->opacity.erase(it->second);
    impl_->Forget(it->second);
    SDL_DestroyTexture(it->second);
    impl_->textures.erase(it);
    impl_->changed = true;
}

void SdlRenderer::BeginFrame(Color clear) {
    impl_->inFrame = true;
    impl_->clear = clear;
    impl_->commands.clear();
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
        if (cached && cached->texture) {
            float left = box.x;
            if (align == TextAlign::Center) left = box.x + (box.w - static_cast<float>(cached->boxW)) * 0.5f;
            if (align == TextAlign::Right) left = box.x + box.w - static_cast<float>(cached->boxW);
            SDL_FRect dst{static_cast<float>(std::lround(left) + cached->x),
                          static_cast<float>(y + cached->y), static_cast<float>(cached->w),
                          static_cast<float>(cached->h)};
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
    if (!line || !line->texture) return;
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
    const int lineW = line->w, lineH = line->h, inkX = line->x, inkY = line->y, boxW = line->boxW;
    auto it = impl_->lines.find(key);
    if (it == impl_->lines.end()) {
        // A text whose size changed since the frame before (a counter's pulse) is drawn layer by layer until
        // it holds a size, instead of composing a stack for every size it passes through.
        Impl::StackSize& last = impl_->stackSizes[std::string(bold ? "b" : "r").append(text)];
        const bool growing = last.frame + 1 == impl_->frame && last.px != px;
        last = {px, impl_->frame};
        if (growing) {
            Renderer::DrawTextLayers(text, box, sizePx, layers, count, tint, align, valign, bold);
            return;
        }
        const int w = lineW + maxX - minX, h = lineH + maxY - minY;
        SDL_Texture* texture = impl_->ComposeStack(font, text, *line, layers, count, minX, minY, w, h);
        if (!texture) {
            Renderer::DrawTextLayers(text, box, sizePx, layers, count, tint, align, valign, bold);
            return;
        }
        impl_->fresh.push_back(texture);
        it = impl_->lines.emplace(std::move(key), Impl::CachedLine{texture, w, h, impl_->frame}).first;
    }
    it->second.lastUsed = impl_->frame;
    const Impl::CachedLine& stack = it->second;
    const int blockH = TTF_FontHeight(font);
    float top = box.y;
    if (valign == TextVAlign::Middle) top = box.y + (box.h - static_cast<float>(blockH)) * 0.5f;
    if (valign == TextVAlign::Bottom) top = box.y + box.h - static_cast<float>(blockH);
    float left = box.x;
    if (align == TextAlign::Center) left = box.x + (box.w - static_cast<float>(boxW)) * 0.5f;
    if (align == TextAlign::Right) left = box.x + box.w - static_cast<float>(boxW);
    SDL_FRect dst{static_cast<float>(std::lround(left) + minX + inkX),
                  static_cast<float>(std::lround(top) + minY + inkY), static_cast<float>(stack.w),
                  static_cast<float>(stack.h)};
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
    const int w = Width(), h = Height();
    s.NoteStill();
    Impl::Plan plan = s.PlanBase(w, h);
    s.lastStats = s.Measure(plan, w, h);
    // Without skipping every frame is sent; with it, only one that differs from what the screen shows.
    const bool send = !s.skipUnchanged || s.FrameDiffers();
    if (send) {
        if (plan.compose && !s.Compose(plan.inBase, plan.area, plan.repair, w, h)) {
            plan.useBase = false;
            plan.rest = s.commands;
        }
        const bool shown = s.partsShown && s.surface;
        const std::vector<RectI> parts = shown ? s.ChangedParts(w, h) : std::vector<RectI>{};
        // Pixels a front end is not shown again are the same as the frame before's: not drawn again either.
        if (!shown || (!parts.empty() && !s.DrawOnly(parts, plan, w, h))) {
            if (plan.useBase) {
                SDL_Rect all{0, 0, w, h};
                SDL_RenderCopy(s.renderer, s.base.texture, &all, &all);
            } else {
                s.Clear(s.clear);
            }
            s.Send(plan.rest, 0);
        }
        if (shown) {
            if (!parts.empty())
                s.partsShown(static_cast<const uint8_t*>(s.surface->pixels), s.surface->pitch, parts.data(),
                             static_cast<int>(parts.size()));
            s.wholeShown = false;
        }
        s.fresh.clear();
        s.drawnInto.clear();
        s.sent.swap(s.commands);
        s.sentClear = s.clear;
        s.changed = false;
        if (!s.pendingScreenshot.empty()) s.WritePendingScreenshot();
        SDL_RenderPresent(s.renderer);
        ++s.framesSent;
    }
    s.commands.clear();
    s.inFrame = false;
    ++s.frame;
    if (s.frame % kSweepEveryFrames == 0) s.Sweep();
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
    // A screen has no alpha, so the PNG is opaque RGB.
    const bool read = SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                                        SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) == 0;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!read) {
        LogSdlFailure("reading the frame for a screenshot");
        return false;
    }
    return WriteRgbPng(path, w, h, rgb.data());
}

void SdlRenderer::SetSkipUnchangedFrames(bool skip) {
    impl_->skipUnchanged = skip;
    impl_->changed = true;
}

void SdlRenderer::Invalidate() {
    impl_->changed = true;
    impl_->wholeShown = true;
    ++impl_->textureEpoch;  // a lost picture may have taken the still background's with it
}

uint64_t SdlRenderer::FramesSent() const {
    return impl_->framesSent;
}

size_t SdlRenderer::DrawCalls() const {
    return impl_->lastStats.drawCalls;
}

RenderStats SdlRenderer::LastFrameStats() const {
    return impl_->lastStats;
}

void SdlRenderer::SetBatching(bool batch) {
    impl_->batching = batch;
}

void SdlRenderer::SetKeepStretched(bool keep) {
    impl_->prescale = keep;
}

void SdlRenderer::SetStillBackground(bool keep) {
    impl_->baseEnabled = keep;
}

void SdlRenderer::SetPartsShown(PartsShown shown) {
    impl_->partsShown = std::move(shown);
    impl_->wholeShown = true;
}

bool SdlRenderer::ResizeSurface(int w, int h) {
    SDL_Surface* surface = impl_->surface;
    if (!surface || w < 1 || h < 1) return false;
    if (surface->w == w && surface->h == h) return true;
    SDL_Surface* resized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
    if (!resized) {
        LogSdlFailure(("making a " + std::to_string(w) + "x" + std::to_string(h) + " picture").c_str());
        return false;
    }
    // The software renderer keeps drawing on the surface it was made with: that one object takes the new
    // pixels, and the old pixels go with the other. Freeing it forgets every blit mapped onto the old ones.
    std::swap(*surface, *resized);
    SDL_FreeSurface(resized);
    SDL_RenderSetViewport(impl_->renderer, nullptr);
    Invalidate();
    return true;
}

size_t SdlRenderer::CachedTextCount() const {
    return impl_->lines.size();
}
size_t SdlRenderer::CachedFontCount() const {
    return impl_->fonts.size();
}

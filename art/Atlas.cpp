#include "art/Atlas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "art/Paint.h"
#include "platform/os/Debug.h"

namespace {

constexpr int kPadding = 2;  // transparent pixels around every sprite, so filtering never bleeds
constexpr float kMinScale = 0.05f, kMaxScale = 4.0f;

const std::vector<art::SpriteDef>& Sprites() {
    static const std::vector<art::SpriteDef> sprites = [] {
        std::vector<art::SpriteDef> s;
        art::AddBrickSprites(s);
        art::AddPlaySprites(s);
        art::AddBonusSprites(s);
        art::AddSceneSprites(s);
        art::AddUiSprites(s);
        art::AddIconSprites(s);
        return s;
    }();
    return sprites;
}

const art::SpriteDef* FindDef(const std::string& name) {
    for (const art::SpriteDef& d : Sprites())
        if (name == d.name) return &d;
    return nullptr;
}

float SafeScale(float scale) {
    if (std::isfinite(scale) && scale >= kMinScale && scale <= kMaxScale) return scale;
    float safe = std::isfinite(scale) && scale > 0 ? std::clamp(scale, kMinScale, kMaxScale) : 1.0f;
    char line[128];
    std::snprintf(line, sizeof line, "DrawAtlas: scale %g is out of range, drawing at %g", scale, safe);
    Debug::Log(line);
    return safe;
}

struct Placed {
    const art::SpriteDef* def;
    RectI rect;
};

// Skyline packing, tallest first: each sprite goes where its top lands highest up, then furthest left, so
// small sprites fill the room beside and under the tall ones that shelves would leave empty. `width` counts
// the padding on both sides; returns the height the sprites need, padding included.
int PackInto(const std::vector<Placed*>& order, int width) {
    struct Step {
        int x, y, w;  // the skyline: from x, w wide, everything below y is taken
    };
    std::vector<Step> sky{{kPadding, kPadding, width - kPadding}};
    int height = kPadding;
    for (Placed* p : order) {
        const int w = p->rect.w + kPadding, h = p->rect.h + kPadding;
        size_t best = sky.size();
        int bestY = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            if (sky[i].x + w > width) break;
            int y = 0;
            for (size_t j = i, reach = 0; reach < static_cast<size_t>(w); ++j) {
                y = std::max(y, sky[j].y);
                reach = static_cast<size_t>(sky[j].x + sky[j].w - sky[i].x);
            }
            if (best == sky.size() || y < bestY) {
                best = i;
                bestY = y;
            }
        }
        const int x = sky[best].x;
        p->rect.x = x;
        p->rect.y = bestY;
        height = std::max(height, bestY + h);
        // The new step covers [x, x + w); the steps it covers go, one it covers in part is cut.
        std::vector<Step> next(sky.begin(), sky.begin() + static_cast<std::ptrdiff_t>(best));
        next.push_back({x, bestY + h, w});
        for (size_t j = best; j < sky.size(); ++j) {
            const int end = sky[j].x + sky[j].w;
            if (end <= x + w) continue;
            const int from = std::max(sky[j].x, x + w);
            next.push_back({from, sky[j].y, end - from});
        }
        sky.clear();
        for (const Step& step : next)
            if (!sky.empty() && sky.back().y == step.y)
                sky.back().w += step.w;
            else
                sky.push_back(step);
    }
    return height;
}

// The narrowest square-ish image that holds every sprite with the least area: the atlas is the largest
// piece of memory the game keeps. Neither side beyond 2048 at scale 1, so it fits weak GPUs' texture limit.
int Pack(std::vector<Placed>& items, int& heightOut) {
    long long area = 0;
    int widest = 0;
    for (const Placed& p : items) {
        area += static_cast<long long>(p.rect.w + kPadding) * (p.rect.h + kPadding);
        widest = std::max(widest, p.rect.w + 2 * kPadding);
    }
    std::vector<Placed*> order;
    for (Placed& p : items) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
        return a->rect.h != b->rect.h ? a->rect.h > b->rect.h : a->rect.w > b->rect.w;
    });
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area))));
    int bestW = 0, bestH = 0;
    for (int w = std::max(widest, side * 3 / 4); w <= std::max(widest, side * 3 / 2); w += 8) {
        const int h = PackInto(order, w);
        if (h > w * 3 / 2) continue;
        if (bestW == 0 || static_cast<long long>(w) * h < static_cast<long long>(bestW) * bestH) {
            bestW = w;
            bestH = h;
        }
    }
    heightOut = PackInto(order, bestW);
    return bestW;
}

}  // namespace

// cairo keeps premultiplied native-endian ARGB words; the game wants straight R,G,B,A bytes, in place.
void art::ToStraightRgba(unsigned char* data, int stride, int width, int height) {
    // 255/a in 16.16 fixed point, so the loop has no division. A premultiplied channel never exceeds its
    // alpha, so the result never exceeds 255.
    uint32_t inverse[256];
    inverse[0] = 0;
    for (uint32_t a = 1; a < 256; ++a) inverse[a] = (255u * 65536u + a / 2) / a;
    for (int y = 0; y < height; ++y) {
        uint8_t* o = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, o += 4) {
            uint32_t p;
            std::memcpy(&p, o, 4);  // the whole pixel is read before its bytes are written
            uint32_t a = p >> 24, k = inverse[a];
            o[0] = static_cast<uint8_t>((((p >> 16) & 0xff) * k + 32768) >> 16);
            o[1] = static_cast<uint8_t>((((p >> 8) & 0xff) * k + 32768) >> 16);
            o[2] = static_cast<uint8_t>(((p & 0xff) * k + 32768) >> 16);
            o[3] = static_cast<uint8_t>(a);
        }
    }
}

const art::SpriteDef* art::FindSprite(const char* name) {
    return FindDef(name);
}

RectI AtlasImage::Find(const std::string& name) const {
    auto it = rects.find(name);
    if (it != rects.end()) return it->second;
    Debug::Log("Atlas: no sprite named \"" + name + "\"");
    return {};
}

Vec2 SpriteBaseSize(const std::string& name) {
    if (const art::SpriteDef* d = FindDef(name)) return {d->w, d->h};
    Debug::Log("Atlas: no base size for unknown sprite \"" + name + "\"");
    return {};
}

std::vector<std::string> SpriteNames() {
    std::vector<std::string> names;
    for (const art::SpriteDef& d : Sprites()) names.emplace_back(d.name);
    return names;
}

namespace {

struct Layout {
    int width = 0, height = 0;
    std::vector<Placed> items;
};

Layout Lay(float scale) {
    Layout layout;
    for (const art::SpriteDef& d : Sprites()) {
        int w = std::max(1, static_cast<int>(std::lround(d.w * scale)));
        int h = std::max(1, static_cast<int>(std::lround(d.h * scale)));
        layout.items.push_back({&d, {0, 0, w, h}});
    }
    layout.width = Pack(layout.items, layout.height);
    return layout;
}

}  // namespace

AtlasImage LayOutAtlas(float scale) {
    const Layout layout = Lay(SafeScale(scale));
    AtlasImage image;
    image.width = layout.width;
    image.height = layout.height;
    for (const Placed& p : layout.items) image.rects[p.def->name] = p.rect;
    return image;
}

struct AtlasPainter::Work {
    Layout layout;
    uint8_t* pixels = nullptr;
    int pitch = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::vector<size_t> order;  // indexes into layout.items, in drawing order
    size_t firstCount = 0;      // how many of `order` were asked for first
    size_t next = 0;            // the next of `order` to draw
    bool cleared = false, failed = false;
    RectI last;

    void Close() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        cr = nullptr;
        surface = nullptr;
    }
    bool Fail() {
        failed = true;
        Close();
        return false;
    }
    bool Draw(const Placed& p) {
        cairo_save(cr);
        cairo_rectangle(cr, p.rect.x, p.rect.y, p.rect.w, p.rect.h);
        cairo_clip(cr);
        cairo_translate(cr, p.rect.x, p.rect.y);
        // Rounding makes the pixel box differ from base*scale by a fraction; stretch to fill it exactly.
        cairo_scale(cr, p.rect.w / static_cast<double>(p.def->w), p.rect.h / static_cast<double>(p.def->h));
        cairo_new_path(cr);
        p.def->draw(cr, p.def->w, p.def->h);
        cairo_restore(cr);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            Debug::Log(std::string("DrawAtlas: drawing \"") + p.def->name +
                       "\" failed: " + cairo_status_to_string(cairo_status(cr)));
            return Fail();
        }
        // No later sprite draws outside its own clip, so each one is made straight as soon as it is drawn,
        // and the padding keeps the clear's zeros.
        cairo_surface_flush(surface);
        art::ToStraightRgba(
            pixels + static_cast<size_t>(p.rect.y) * pitch + static_cast<size_t>(p.rect.x) * 4, pitch,
            p.rect.w, p.rect.h);
        cairo_surface_mark_dirty_rectangle(surface, p.rect.x, p.rect.y, p.rect.w, p.rect.h);
        last = p.rect;
        return true;
    }
};

AtlasPainter::AtlasPainter(float scale, uint8_t* pixels, int pitch, const std::vector<std::string>& first)
    : work_(std::make_unique<Work>()) {
    Work& w = *work_;
    w.layout = Lay(SafeScale(scale));
    w.pixels = pixels;
    w.pitch = pitch;
    // cairo draws the first shape on a clear image its own way: the sprite drawn first stays the first.
    std::vector<bool> taken(w.layout.items.size(), false);
    if (!taken.empty()) {
        taken[0] = true;
        w.order.push_back(0);
    }
    for (const std::string& name : first)
        for (size_t i = 0; i < w.layout.items.size(); ++i)
            if (!taken[i] && name == w.layout.items[i].def->name) {
                taken[i] = true;
                w.order.push_back(i);
            }
    const bool named = std::any_of(first.begin(), first.end(), [&](const std::string& name) {
        return std::any_of(w.layout.items.begin(), w.layout.items.end(),
                           [&](const Placed& p) { return name == p.def->name; });
    });
    w.firstCount = named ? w.order.size() : 0;
    for (size_t i = 0; i < w.layout.items.size(); ++i)
        if (!taken[i]) w.order.push_back(i);
    if (!pixels || pitch < w.layout.width * 4 || pitch % 4 != 0) {
        Debug::Log("DrawAtlas: the pixels given cannot hold a " + std::to_string(w.layout.width) + "x" +
                   std::to_string(w.layout.height) + " atlas");
        w.failed = true;
        return;
    }
    w.surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w.layout.width,
                                                    w.layout.height, pitch);
    if (cairo_surface_status(w.surface) != CAIRO_STATUS_SUCCESS) {
        char line[160];
        std::snprintf(line, sizeof line, "DrawAtlas: cannot make a %dx%d image (%s)", w.layout.width,
                      w.layout.height, cairo_status_to_string(cairo_surface_status(w.surface)));
        Debug::Log(line);
        w.Fail();
        return;
    }
    w.cr = cairo_create(w.surface);
}

AtlasPainter::~AtlasPainter() {
    work_->Close();
}

bool AtlasPainter::Step() {
    Work& w = *work_;
    if (w.failed || (w.cleared && w.next >= w.order.size())) return false;
    if (!w.cleared) {
        // Memory cairo did not make itself might hold anything; clearing it also tells cairo it is clear,
        // which changes how it draws the first shape: the pixels are then those of an image it made.
        cairo_set_operator(w.cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(w.cr);
        cairo_set_operator(w.cr, CAIRO_OPERATOR_OVER);
        w.cleared = true;
        w.last = {0, 0, w.layout.width, w.layout.height};
        if (w.order.empty()) w.Close();
        return true;
    }
    if (!w.Draw(w.layout.items[w.order[w.next++]])) return false;
    if (w.next == w.order.size()) w.Close();
    return true;
}

bool AtlasPainter::Failed() const {
    return work_->failed;
}

bool AtlasPainter::FirstDrawn() const {
    return work_->cleared && work_->next >= work_->firstCount;
}

RectI AtlasPainter::LastDrawn() const {
    return work_->last;
}

bool DrawAtlasInto(float scale, uint8_t* pixels, int pitch) {
    AtlasPainter painter(scale, pixels, pitch);
    while (painter.Step()) {
    }
    return !painter.Failed();
}

AtlasImage DrawAtlas(float scale) {
    AtlasImage image = LayOutAtlas(scale);
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    if (!DrawAtlasInto(scale, image.rgba.data(), image.width * 4)) return {};
    return image;
}

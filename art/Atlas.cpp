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

// Shelf packing, tallest first, into a roughly square image so it fits a GPU's texture limits.
int Pack(std::vector<Placed>& items, int& heightOut) {
    long long area = 0;
    int widest = 0;
    for (const Placed& p : items) {
        area += static_cast<long long>(p.rect.w + kPadding) * (p.rect.h + kPadding);
        widest = std::max(widest, p.rect.w + 2 * kPadding);
    }
    int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(area * 1.15))));
    std::vector<Placed*> order;
    for (Placed& p : items) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
        return a->rect.h != b->rect.h ? a->rect.h > b->rect.h : a->rect.w > b->rect.w;
    });
    int x = kPadding, y = kPadding, shelf = 0;
    for (Placed* p : order) {
        if (x + p->rect.w + kPadding > width) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        p->rect.x = x;
        p->rect.y = y;
        x += p->rect.w + kPadding;
        shelf = std::max(shelf, p->rect.h);
    }
    heightOut = y + shelf + kPadding;
    return width;
}

// cairo keeps premultiplied native-endian ARGB words; the game wants straight R,G,B,A bytes, in place.
void ToStraightRgba(unsigned char* data, int stride, int width, int height) {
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

}  // namespace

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

bool DrawAtlasInto(float scale, uint8_t* pixels, int pitch) {
    const Layout layout = Lay(SafeScale(scale));
    if (!pixels || pitch < layout.width * 4 || pitch % 4 != 0) {
        Debug::Log("DrawAtlas: the pixels given cannot hold a " + std::to_string(layout.width) + "x" +
                   std::to_string(layout.height) + " atlas");
        return false;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, layout.width, layout.height, pitch);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        char line[160];
        std::snprintf(line, sizeof line, "DrawAtlas: cannot make a %dx%d image (%s)", layout.width,
                      layout.height, cairo_status_to_string(cairo_surface_status(surface)));
        Debug::Log(line);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // Memory cairo did not make itself might hold anything; clearing it also tells cairo it is clear,
    // which changes how it draws the first shape: the pixels are then those of an image it made.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    bool ok = true;
    for (const Placed& p : layout.items) {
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
            ok = false;
            break;
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    ToStraightRgba(pixels, pitch, layout.width, layout.height);
    return ok;
}

AtlasImage DrawAtlas(float scale) {
    AtlasImage image = LayOutAtlas(scale);
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    if (!DrawAtlasInto(scale, image.rgba.data(), image.width * 4)) return {};
    return image;
}

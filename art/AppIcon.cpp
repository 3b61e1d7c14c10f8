#include "art/AppIcon.h"

#include <cairo.h>

#include <algorithm>
#include <string>

#include "art/Paint.h"
#include "platform/os/Debug.h"

namespace {

// A sprite of the atlas with its top-left at (x, y), `width` wide, at its own proportions.
void Place(cairo_t* cr, const char* name, double x, double y, double width) {
    const art::SpriteDef* def = art::FindSprite(name);
    if (!def) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / def->w, width / def->w);
    cairo_new_path(cr);
    def->draw(cr, def->w, def->h);
    cairo_restore(cr);
}

// The loading screen's night sky, in a 512 x 512 square.
void Sky(cairo_t* cr) {
    using namespace art;
    SetLinear(cr, 0, 0, 0, 512,
              {{0, Hex(0x0a1036)}, {0.35, Hex(0x121b60)}, {0.7, Hex(0x2e166a)}, {1, Hex(0x3c1058)}});
    cairo_paint(cr);
    Glow(cr, 512 * 0.15, 512 * 0.2, 512 * 0.6, Hex(0x2a6cff), 0.28);
    Glow(cr, 512 * 0.9, 512 * 0.62, 512 * 0.55, Hex(0xb03cff), 0.24);
}

// Two rows of bricks, the ball rising from the paddle, inside the circle of radius 205 about the middle
// (the 80 % a launcher's mask always keeps).
void Play(cairo_t* cr) {
    const char* top[] = {"brick_red", "brick_yellow", "brick_green"};
    const char* second[] = {"brick_blue", "brick_gold", "brick_purple"};
    const double brick = 96, gap = 6, left = 256 - 1.5 * brick - gap;
    for (int i = 0; i < 3; ++i) {
        Place(cr, top[i], left + i * (brick + gap), 132, brick);
        Place(cr, second[i], left + i * (brick + gap), 132 + brick / 2 + gap, brick);
    }
    Place(cr, "ball_glow", 256 - 64 + 30, 236, 128);
    Place(cr, "ball", 256 - 36 + 30, 264, 72);
    Place(cr, "paddle", 256 - 105, 364, 210);
}

}  // namespace

AtlasImage DrawAppIcon(int size, bool maskable) {
    AtlasImage image;
    if (size < 16 || size > 2048) {
        Debug::Log("DrawAppIcon: no icon of " + std::to_string(size) + " px");
        return image;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, size / 512.0, size / 512.0);
    if (!maskable) {
        // A launcher that does not mask shows the square as it is: rounded, like the game's own cards.
        art::RoundedRect(cr, 0, 0, 512, 512, 96);
        cairo_clip(cr);
    }
    Sky(cr);
    if (!maskable) {
        // Without a mask the picture may use more of the square.
        cairo_translate(cr, 256, 256);
        cairo_scale(cr, 1.18, 1.18);
        cairo_translate(cr, -256, -256);
    }
    Play(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        Debug::Log(std::string("DrawAppIcon: ") + cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        return image;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    art::ToStraightRgba(data, stride, size, size);
    image.width = image.height = size;
    image.rgba.resize(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        std::copy(data + static_cast<size_t>(y) * stride, data + static_cast<size_t>(y) * stride + size * 4,
                  image.rgba.begin() + static_cast<std::ptrdiff_t>(y) * size * 4);
    cairo_surface_destroy(surface);
    return image;
}

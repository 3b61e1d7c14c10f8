/*
 * Fills the parts of the output that the view leaves bare. The area around the view is split into
 * four bands that never overlap, and each non-empty one is painted by a single call. With a valid
 * backdrop, a band shows its own slice of one picture scaled over the whole output, so the slices
 * line up across the view; otherwise it gets a flat colour.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace {
constexpr Color kShade{0.5f, 0.52f, 0.62f, 1};  // multiplies the backdrop: darker and a little cooler
constexpr Color kPlain = Color::Rgb(0x070a1e);
}  // namespace

// Clamping the view to the output, with x1 and y1 never below x0 and y0, keeps sizes from going
// negative. The side bands take the full height, the other two just the width between them. A
// 1440x1080 view at x 240 in 1920x1080 gives two 240-wide sides and two bands of zero height.
Bands BandsAround(const RectI& output, const RectI& v) {
    const int x0 = std::clamp(v.x, output.x, output.x + output.w);
    const int x1 = std::clamp(v.x + v.w, x0, output.x + output.w);
    const int y0 = std::clamp(v.y, output.y, output.y + output.h);
    const int y1 = std::clamp(v.y + v.h, y0, output.y + output.h);
    Bands b;
    b.side[0] = {output.x, output.y, x0 - output.x, output.h};
    b.side[1] = {x1, output.y, output.x + output.w - x1, output.h};
    b.side[2] = {x0, output.y, x1 - x0, y0 - output.y};
    b.side[3] = {x0, y1, x1 - x0, output.y + output.h - y1};
    return b;
}

void DrawLetterbox(Renderer& renderer, const Sprite& backdrop, const RectI& output, const RectI& view) {
    const Bands bands = BandsAround(output, view);
    // The backdrop covers the output: scaled by the larger ratio, centred, its overflow cut.
    const float texW = static_cast<float>(backdrop.rect.w), texH = static_cast<float>(backdrop.rect.h);
    const bool picture = backdrop.valid();
    const float scale =
        picture ? std::max(static_cast<float>(output.w) / texW, static_cast<float>(output.h) / texH) : 1;
    // A 960x600 backdrop on 1920x1080 scales by 2 to 1920x1200, so offY is -60.
    const float offX = static_cast<float>(output.x) + (static_cast<float>(output.w) - texW * scale) * 0.5f;
    const float offY = static_cast<float>(output.y) + (static_cast<float>(output.h) - texH * scale) * 0.5f;
    for (const RectI& band : bands.side) {
        if (band.w <= 0 || band.h <= 0) continue;
        const Rect r{static_cast<float>(band.x), static_cast<float>(band.y), static_cast<float>(band.w),
                     static_cast<float>(band.h)};
        if (!picture) {
            renderer.FillRect(r, kPlain);
            continue;
        }
        // The texels under this band, whole ones, never outside the sprite's rectangle.
        const int sx = std::clamp(static_cast<int>(std::floor((r.x - offX) / scale)), 0, backdrop.rect.w - 1);
        const int sy = std::clamp(static_cast<int>(std::floor((r.y - offY) / scale)), 0, backdrop.rect.h - 1);
        // Starts stop one texel short of the edge, leaving room for sx + 1, so the source is never
        // empty.
        const int ex =
            std::clamp(static_cast<int>(std::ceil((r.x + r.w - offX) / scale)), sx + 1, backdrop.rect.w);
        const int ey =
            std::clamp(static_cast<int>(std::ceil((r.y + r.h - offY) / scale)), sy + 1, backdrop.rect.h);
        const RectI src{backdrop.rect.x + sx, backdrop.rect.y + sy, ex - sx, ey - sy};
        renderer.DrawSprite(backdrop.texture, src, {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {r.w, r.h}, 0,
                            kShade);
    }
}

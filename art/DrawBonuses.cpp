// Falling bonuses: each has its own colour and silhouette so it is recognised while it falls.
#include <cairo.h>

#include <cmath>

#include "art/Paint.h"

namespace art {
namespace {

// Paints the bonus pictures with cairo, each from a soft glow at the back to its symbol or
// highlights at the front. AddBonusSprites lists the painters with a 96 by 96 base size, and
// DrawAtlasInto later calls them with the origin at the sprite's corner, the scale set and drawing
// clipped to its rectangle. A painter may leave line width, caps and joins changed, because the
// cairo_restore after it puts them back. Some shapes use fixed coordinates on the 96 grid instead
// of w and h, so the listed size and those numbers must change together.
const Rgb kGold = Hex(0xffc21f);

void Star(cairo_t* cr, double w, double h) {
    Glow(cr, w / 2, h / 2, w / 2, Hex(0xffd54a), 0.6);
    FacetedStar(cr, w / 2, h / 2 + 2, w * 0.4, kGold, 3);
    Sparkle(cr, w * 0.78, h * 0.2, 11, {1, 1, 1}, 0.9);
}

void SuperStar(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    Glow(cr, cx, cy, w / 2, Hex(0xd05cff), 1);
    // A purple halo disc and rainbow rays set it apart from the plain star.
    Circle(cr, cx, cy, w * 0.4);
    // The last stop has no opacity at the disc's own radius, so the halo fades out instead of
    // ending in a hard rim.
    SetRadial(cr, cx, cy, 0, cx, cy, w * 0.4,
              {{0, Hex(0xff9cf5), 0.9},
               {0.6, Hex(0xb04cff), 0.75},
               {0.9, Hex(0x7a2ce0), 0.6},
               {1, Hex(0x7a2ce0), 0}});
    cairo_fill(cr);
    // Sixteen rays 22.5 degrees apart, the first pointing up. The hue moves by the same 22.5, so i
    // = 15 ends at 337.5 and no colour repeats.
    for (int i = 0; i < 16; ++i) {
        double a = i * kPi / 8 - kPi / 2;
        // Starting at the centre makes cairo_arc add a line out to the arc, which turns the path
        // into a wedge.
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, w / 2, a - 0.09, a + 0.09);
        cairo_close_path(cr);
        Rgb c = Hsv(i * 22.5, 0.75, 1);
        SetRadial(cr, cx, cy, w * 0.2, cx, cy, w / 2, {{0, c, 0.95}, {1, c, 0}});
        cairo_fill(cr);
    }
    FacetedStar(cr, cx, cy + 2, w * 0.44, Hex(0xffd22a), 3.5);
    Sparkle(cr, w * 0.82, h * 0.16, 13, {1, 1, 1}, 1);
    Sparkle(cr, w * 0.14, h * 0.34, 9, Hex(0xffd6ff), 0.95);
    Sparkle(cr, w * 0.8, h * 0.84, 8, Hex(0xd6f2ff), 0.9);
}

// The ball sits low, at y 61.4 of 96 with radius 19.2, which leaves the room above it for the
// flame. It is painted after the flame layers and hides their lower middle.
void FireBall(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h * 0.64, r = w * 0.2;
    Glow(cr, cx, cy - 6, w / 2, Hex(0xff6a10), 0.6);
    // The flame streams upwards, away from the direction of the fall.
    struct Layer {
        double width, top;
        Rgb c0, c1;
    };
    const Layer layers[] = {{1.0, 4, Hex(0xff4a0a), Hex(0xd81e00)},
                            {0.72, 18, Hex(0xff9a1f), Hex(0xff5a0a)},
                            {0.45, 34, Hex(0xfff0a0), Hex(0xffc21f)}};
    for (const Layer& l : layers) {
        // Half-widths come to about 25.9, 18.7 and 11.7, so each hotter layer lies inside the one
        // before and must be painted after it.
        double half = r * 1.35 * l.width;
        // The outline climbs from the ball's left side to a small side tip, dips, rises to the
        // main tip at l.top and comes down on the right. The arc from 0 to pi then runs round the
        // bottom, since y grows downwards.
        cairo_move_to(cr, cx - half, cy);
        cairo_curve_to(cr, cx - half * 1.1, cy - r * 1.6, cx - half * 0.1, cy - r * 1.3, cx - half * 0.35,
                       l.top + 10);
        cairo_curve_to(cr, cx - half * 0.05, l.top + 18, cx + half * 0.35, l.top + 8, cx + half * 0.1, l.top);
        cairo_curve_to(cr, cx + half * 0.9, l.top + 16, cx + half * 1.25, cy - r * 1.5, cx + half, cy);
        cairo_arc(cr, cx, cy, half, 0, kPi);
        cairo_close_path(cr);
        SetLinear(cr, 0, l.top, 0, cy + half, {{0, l.c0}, {1, l.c1}});
        cairo_fill(cr);
    }
    Circle(cr, cx, cy, r);
    SetRadial(cr, cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r,
              {{0, Hex(0xfffbe6)}, {0.35, Hex(0xffd84a)}, {0.75, Hex(0xff7f14)}, {1, Hex(0xc42a06)}});
    cairo_fill(cr);
    Glow(cr, cx - r * 0.35, cy - r * 0.4, r * 0.5, {1, 1, 1}, 0.9);
}

// Strokes the caller's current path twice, with the caller's caps and joins. The dark stroke is 5
// wider, so 2.5 shows on each side of the white. The second stroke clears the path, so each call
// needs a new one.
void WhiteOutlined(cairo_t* cr, Rgb outline, double width) {
    SetColor(cr, outline, 0.75);
    cairo_set_line_width(cr, width + 5);
    cairo_stroke_preserve(cr);
    SetColor(cr, {1, 1, 1});
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void LargePaddle(cairo_t* cr, double w, double h) {
    const Rgb c = Hex(0x2f8cff);
    Glow(cr, w / 2, h / 2, w / 2, Hex(0x5ab0ff), 0.55);
    GlossyDisc(cr, w / 2, h / 2 - 2, w * 0.4, c, 3);
    const Rgb edge = Darker(c, 0.55);
    // A paddle under a double-headed arrow: "wider".
    Capsule(cr, 26, 52, 44, 13);
    SetColor(cr, edge, 0.75);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    SetLinear(cr, 0, 52, 0, 65, {{0, {1, 1, 1}}, {1, Hex(0xb8e8ff)}});
    cairo_fill(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Traced twice because cairo_stroke clears the path. The white fill comes second and covers
    // the inner half of the 5-wide edge, leaving 2.5 outside.
    auto arrow = [&] {
        cairo_move_to(cr, 16, 36);
        cairo_line_to(cr, 30, 25);
        cairo_line_to(cr, 30, 32);
        cairo_line_to(cr, 66, 32);
        cairo_line_to(cr, 66, 25);
        cairo_line_to(cr, 80, 36);
        cairo_line_to(cr, 66, 47);
        cairo_line_to(cr, 66, 40);
        cairo_line_to(cr, 30, 40);
        cairo_line_to(cr, 30, 47);
        cairo_close_path(cr);
    };
    arrow();
    SetColor(cr, edge, 0.75);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    arrow();
    SetColor(cr, {1, 1, 1});
    cairo_fill(cr);
}

void Live(cairo_t* cr, double w, double h) {
    const Rgb c = Hex(0x2fc457);
    Glow(cr, w / 2, h / 2, w / 2, Hex(0x6bff8a), 0.5);
    GlossyDisc(cr, w / 2, h / 2 - 2, w * 0.4, c, 3);
    const Rgb edge = Darker(c, 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // "+5" drawn as strokes: no font is needed to draw the atlas.
    cairo_move_to(cr, 20, 46);
    cairo_line_to(cr, 38, 46);
    cairo_move_to(cr, 29, 37);
    cairo_line_to(cr, 29, 55);
    // Both bars go through one call: stroked separately, the second bar's dark rim would cut
    // across the first bar's white.
    WhiteOutlined(cr, edge, 7);
    cairo_move_to(cr, 68, 27);
    cairo_line_to(cr, 53, 27);
    cairo_line_to(cr, 51.5, 43);
    // The arc begins at about (52, 43), where the stem ends, and swings round the right side and
    // the bottom to form the bowl of the 5.
    cairo_arc(cr, 58.5, 52, 11, -2.2, 2.35);
    WhiteOutlined(cr, edge, 7);
}

void ExtraBall(cairo_t* cr, double w, double h) {
    const Rgb c = Hex(0x8a4dff);
    Glow(cr, w / 2, h / 2, w / 2, Hex(0xb47cff), 0.55);
    GlossyDisc(cr, w / 2, h / 2 - 2, w * 0.4, c, 3);
    const double bx = 44, by = 50, r = 15;
    // This disc is 2.5 larger than the ball painted over it, which leaves a dark ring.
    Circle(cr, bx, by, r + 2.5);
    SetColor(cr, Darker(c, 0.6), 0.7);
    cairo_fill(cr);
    Circle(cr, bx, by, r);
    SetRadial(cr, bx - 5, by - 6, 0, bx, by, r, {{0, {1, 1, 1}}, {0.55, Hex(0xcbeaff)}, {1, Hex(0x3f86ee)}});
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 60, 30);
    cairo_line_to(cr, 74, 30);
    cairo_move_to(cr, 67, 23);
    cairo_line_to(cr, 67, 37);
    WhiteOutlined(cr, Darker(c, 0.6), 6);
}

}  // namespace

// The sizes are in reference pixels: at scale 0.5 a sprite gets a 48 by 48 box, while its painter
// still works in 0 to 96. Names are the keys of the atlas rectangles, so each must be unique among
// all sprites.
void AddBonusSprites(std::vector<SpriteDef>& out) {
    out.push_back({"bonus_star", 96, 96, Star});
    out.push_back({"bonus_superstar", 96, 96, SuperStar});
    out.push_back({"bonus_fireball", 96, 96, FireBall});
    out.push_back({"bonus_largepaddle", 96, 96, LargePaddle});
    out.push_back({"bonus_live", 96, 96, Live});
    out.push_back({"bonus_ball", 96, 96, ExtraBall});
}

}  // namespace art

// The moving pieces: ball, paddle and the short-lived effects around them.
#include <cairo.h>

#include <cmath>

#include "art/Paint.h"

namespace art {
namespace {

// Paints the ball, paddle and effect sprites from layered gradients, working from the back layer
// to the front. AddPlaySprites lists each painter with its tile size, and the painters get that
// size as w and h; most measures derive from it, while Shard uses fixed points. Later layers cover
// earlier ones, so the order of the fills matters. The painters share no state beyond the cairo
// context, and the random flames come from a generator seeded afresh on each call.
void Ball(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = w * 0.39;
    Glow(cr, cx, cy, w / 2, Hex(0x8fdcff), 0.55);
    Circle(cr, cx, cy, r);
    // The gradient starts from a point up and to the left of the centre, which gives the ball its
    // lit side. The offset is about 0.53 r, so the point stays inside the outer circle, as it must
    // for the gradient to cover the whole disc.
    SetRadial(cr, cx - r * 0.35, cy - r * 0.4, 0, cx, cy, r,
              {{0, {1, 1, 1}},
               {0.3, Hex(0xe6f6ff)},
               {0.68, Hex(0x86c9ff)},
               {0.9, Hex(0x2f73e6)},
               {1, Hex(0x1c3f9c)}});
    cairo_fill(cr);
    // Light bounced back onto the lower rim.
    cairo_arc(cr, cx, cy, r - 1.6, kPi * 0.15, kPi * 0.85);
    // Angles grow clockwise on screen, so the arc from 27 to 153 degrees lies along the bottom.
    // Its radius is pulled in by 1.6 to keep the stroke inside the rim.
    SetColor(cr, Hex(0x9ff0ff), 0.6);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.36, cy - r * 0.42);
    cairo_rotate(cr, -kPi / 5);
    cairo_scale(cr, r * 0.36, r * 0.22);
    Circle(cr, 0, 0, 1);
    // The path outlives the restore, so the ellipse is still there to be filled.
    cairo_restore(cr);
    SetColor(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
}

void BallGlow(cairo_t* cr, double w, double h) {
    Glow(cr, w / 2, h / 2, w / 2, Hex(0x7fd4ff), 0.75);
    Glow(cr, w / 2, h / 2, w * 0.22, Hex(0xdff6ff), 0.5);
}

void FireParticle(cairo_t* cr, double w, double h) {
    const double c = w / 2;
    // Alpha reaches 0 exactly at the circle's radius, so the particle fades out with no visible
    // edge.
    SetRadial(cr, c, h / 2, 0, c, h / 2, c,
              {{0, Hex(0xfffbe0)},
               {0.2, Hex(0xffe066), 0.95},
               {0.45, Hex(0xff9a1f), 0.65},
               {0.7, Hex(0xff4d0a), 0.25},
               {1, Hex(0xc01800), 0}});
    Circle(cr, c, h / 2, c);
    cairo_fill(cr);
}

void BallFire(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = w * 0.34;
    Glow(cr, cx, cy, w / 2, Hex(0xff6a10), 0.9);
    // A flickering corona of small flames all round, so it burns the same whichever way it flies.
    Lcg rng(77);
    // Flames sit about 25.7 degrees apart with a jitter of up to 11.5 either way, so neighbours
    // never swap places. The even count lets the two colours alternate all the way round. Each
    // flame draws three random numbers, and adding a draw would change every flame after it.
    for (int i = 0; i < 14; ++i) {
        double a = i * 2 * kPi / 14 + rng.Range(-0.2, 0.2), d = r * rng.Range(0.95, 1.2);
        Glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * rng.Range(0.38, 0.55),
             i % 2 ? Hex(0xffc23a) : Hex(0xff7a1a), 0.9);
    }
    // The disc goes on after the flames and hides their inner parts, leaving only the corona.
    Circle(cr, cx, cy, r);
    SetRadial(cr, cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r,
              {{0, Hex(0xfffbe6)},
               {0.3, Hex(0xffe25a)},
               {0.65, Hex(0xff8f1a)},
               {0.9, Hex(0xe8400c)},
               {1, Hex(0xa81c00)}});
    cairo_fill(cr);
    Glow(cr, cx - r * 0.35, cy - r * 0.4, r * 0.45, {1, 1, 1}, 0.85);
}

void Paddle(cairo_t* cr, double w, double h) {
    // At 360 by 64 the body is 344 by 44. The neon strip gets w - 144 of the length, here 216, so
    // w has to stay above 144.
    const double x = 8, y = 10, pw = w - 16, ph = h - 20, capW = 54;
    const Rgb neon = Hex(0x3ce8ff), cap = Hex(0xff4fa3), capDark = Hex(0xa0104f);
    // Glowing ends spill out past the body.
    Glow(cr, x + ph * 0.45, h / 2, h * 0.55, cap, 0.6);
    Glow(cr, x + pw - ph * 0.45, h / 2, h * 0.55, cap, 0.6);
    // This capsule is 1 larger than the nominal body and the metal one 1 smaller, which leaves a
    // dark rim 2 wide.
    Capsule(cr, x - 1, y - 1, pw + 2, ph + 2);
    SetColor(cr, Hex(0x10142e));
    cairo_fill(cr);

    // Every horizontal feature runs the full length, so the game can stretch the paddle.
    Capsule(cr, x + 1, y + 1, pw - 2, ph - 2);
    SetLinear(cr, 0, y, 0, y + ph,
              {{0, Hex(0xf2f7ff)},
               {0.2, Hex(0xb5c4d8)},
               {0.48, Hex(0x51627a)},
               {0.56, Hex(0x3a475b)},
               {0.82, Hex(0x73869e)},
               {1, Hex(0xa9bbd0)}});
    cairo_fill(cr);

    // The clip trims the square cap rectangles to the capsule's round ends. A clip can only
    // shrink, so the save and restore are what lift it again before the neon is drawn.
    cairo_save(cr);
    Capsule(cr, x + 1, y + 1, pw - 2, ph - 2);
    cairo_clip(cr);
    for (int side = 0; side < 2; ++side) {
        double cx0 = side == 0 ? x : x + pw - capW;
        cairo_rectangle(cr, cx0, y, capW, ph);
        SetLinear(cr, 0, y, 0, y + ph, {{0, Lighter(cap, 0.6)}, {0.35, cap}, {0.75, capDark}, {1, cap}});
        cairo_fill(cr);
        // The seam covers the inner edge of each cap, at x = 62 and x = 298 for the registered
        // size.
        double gx = side == 0 ? x + capW : x + pw - capW;
        cairo_rectangle(cr, gx - 1.5, y, 3, ph);
        SetColor(cr, Hex(0x10142e), 0.85);
        cairo_fill(cr);
    }
    cairo_restore(cr);

    // The neon strip down the middle, with its own halo.
    const double sx = x + capW + 10, sw = pw - 2 * capW - 20, sy = h / 2 - 3, sh = 6;
    RoundedRect(cr, sx - 4, sy - 5, sw + 8, sh + 10, 8);
    SetLinear(cr, 0, sy - 5, 0, sy + sh + 5, {{0, neon, 0}, {0.5, neon, 0.55}, {1, neon, 0}});
    cairo_fill(cr);
    Capsule(cr, sx, sy, sw, sh);
    SetLinear(cr, 0, sy, 0, sy + sh, {{0, Hex(0xeaffff)}, {0.5, neon}, {1, Hex(0x12a9d6)}});
    cairo_fill(cr);

    // Gloss along the top of the whole capsule.
    Capsule(cr, x + 12, y + 3, pw - 24, ph * 0.34);
    SetLinear(cr, 0, y + 3, 0, y + 3 + ph * 0.34, {{0, {1, 1, 1}, 0.8}, {1, {1, 1, 1}, 0.05}});
    cairo_fill(cr);
    Glow(cr, x + 20, y + 9, 9, {1, 1, 1}, 0.9);
    Glow(cr, x + pw - 20, y + 9, 9, {1, 1, 1}, 0.9);
}

void Spark(cairo_t* cr, double w, double h) {
    Sparkle(cr, w / 2, h / 2, w / 2, Hex(0xfff1b8), 1);
}

void Shard(cairo_t* cr, double, double) {
    // White and light grey facets, so a tint in the brick's colour still shows its shape.
    const double pts[][2] = {{1.5, 9}, {8, 1.5}, {22.5, 4}, {19, 14.5}, {6, 14.5}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    SetColor(cr, {1, 1, 1});
    cairo_fill(cr);
    cairo_move_to(cr, 8, 1.5);
    cairo_line_to(cr, 22.5, 4);
    cairo_line_to(cr, 19, 14.5);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xc9ccd4));
    cairo_fill(cr);
    // The fills consumed the path, so the outline is built again. With a width of 1 it keeps 1
    // unit clear of the 24 by 16 tile on every side.
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x9a9fab), 0.9);
    cairo_set_line_width(cr, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Ring(cairo_t* cr, double w, double h) {
    const double c = w / 2;
    // The ring peaks at 0.87 of the radius, about 55.7 of 64. It fades slowly inwards, to nothing
    // at 0.55, and quickly outwards, to nothing at the edge.
    SetRadial(cr, c, h / 2, 0, c, h / 2, c,
              {{0, {1, 1, 1}, 0},
               {0.55, {1, 1, 1}, 0},
               {0.78, {1, 1, 1}, 0.55},
               {0.87, {1, 1, 1}, 1},
               {0.93, {1, 1, 1}, 0.45},
               {1, {1, 1, 1}, 0}});
    Circle(cr, c, h / 2, c);
    cairo_fill(cr);
}

}  // namespace

// Ball and BallFire share a tile size, but the burning ball's disc is smaller, about 21.8 in
// radius against 25, which leaves room for the flames.
void AddPlaySprites(std::vector<SpriteDef>& out) {
    out.push_back({"ball", 64, 64, Ball});
    out.push_back({"ball_glow", 128, 128, BallGlow});
    out.push_back({"fire_particle", 64, 64, FireParticle});
    out.push_back({"ball_fire", 64, 64, BallFire});
    out.push_back({"paddle", 360, 64, Paddle});
    out.push_back({"spark", 32, 32, Spark});
    out.push_back({"shard", 24, 16, Shard});
    out.push_back({"ring", 128, 128, Ring});
}

}  // namespace art

// Scenery: the play-field backdrop, its side rails and the tutorial hand.
#include <cairo.h>

#include <cmath>

#include "art/Paint.h"

namespace art {
namespace {

void BackgroundWash(cairo_t* cr, double w, double h) {
    SetLinear(cr, 0, 0, 0, h,
              {{0, Hex(0x0a1036)}, {0.35, Hex(0x121b60)}, {0.7, Hex(0x2e166a)}, {1, Hex(0x3c1058)}});
    cairo_paint(cr);
    // Nebula washes give the gradient depth.
    Glow(cr, w * 0.15, h * 0.2, w * 0.75, Hex(0x2a6cff), 0.22);
    Glow(cr, w * 0.9, h * 0.62, w * 0.7, Hex(0xb03cff), 0.2);
    Glow(cr, w * 0.4, h * 1.02, w * 0.8, Hex(0xff3c9c), 0.14);
    // Vignette pulls the eye to the middle.
    SetRadial(cr, w / 2, h * 0.45, h * 0.3, w / 2, h * 0.45, h * 0.75,
              {{0, Hex(0x05040f), 0}, {1, Hex(0x05040f), 0.45}});
    cairo_paint(cr);
}

void Bokeh(cairo_t* cr, double w, double h) {
    // Out-of-focus discs with a slightly brighter edge, from a fixed seed.
    Lcg rng(2024);
    const Rgb tints[] = {Hex(0x6fd0ff), Hex(0xb88cff), Hex(0xff7fd0), Hex(0x8fa8ff)};
    for (int i = 0; i < 34; ++i) {
        double x = rng.Range(-20, w + 20), y = rng.Range(-20, h + 20), r = rng.Range(8, 56);
        Rgb c = tints[static_cast<int>(rng.Next() * 4) % 4];
        double a = rng.Range(0.05, 0.16) * (r < 20 ? 1.4 : 1);
        SetRadial(cr, x, y, 0, x, y, r, {{0, c, a * 0.55}, {0.8, c, a * 0.75}, {0.93, c, a}, {1, c, 0}});
        Circle(cr, x, y, r);
        cairo_fill(cr);
    }
}

void Background(cairo_t* cr, double w, double h) {
    PaintSoft(cr, w, h, 6, BackgroundWash);
    PaintSoft(cr, w, h, 2, Bokeh);
    // A faint diamond lattice, like glass tiles behind the wall.
    cairo_save(cr);
    cairo_set_line_width(cr, 1);
    SetColor(cr, {0.75, 0.8, 1}, 0.05);
    const double step = 54;
    for (double d = -h * 0.5; d < w + h * 0.5; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h * 0.5, h);
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d - h * 0.5, h);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    // Tiny stars.
    Lcg rng(7);
    for (int i = 0; i < 60; ++i) {
        double x = rng.Range(0, w), y = rng.Range(0, h), r = rng.Range(0.6, 1.8);
        Circle(cr, x, y, r);
        SetColor(cr, {1, 1, 1}, rng.Range(0.15, 0.6));
        cairo_fill(cr);
    }
}

void WallSide(cairo_t* cr, double w, double h) {
    // Uniform along its length, so the rail can be stretched to any height.
    const Rgb neon = Hex(0x3ce8ff);
    cairo_rectangle(cr, 0, 0, w, h);
    SetLinear(cr, 0, 0, w, 0,
              {{0, neon, 0}, {0.2, neon, 0.12}, {0.5, neon, 0.35}, {0.8, neon, 0.12}, {1, neon, 0}});
    cairo_fill(cr);
    cairo_rectangle(cr, w * 0.25, 0, w * 0.5, h);
    SetLinear(cr, w * 0.25, 0, w * 0.75, 0,
              {{0, Hex(0x1a2140)},
               {0.25, Hex(0x5d6a8c)},
               {0.45, Hex(0xc7d2ea)},
               {0.7, Hex(0x3b4566)},
               {1, Hex(0x141a33)}});
    cairo_fill(cr);
    cairo_rectangle(cr, w / 2 - 2, 0, 4, h);
    SetLinear(cr, w / 2 - 2, 0, w / 2 + 2, 0, {{0, neon, 0.6}, {0.5, {1, 1, 1}}, {1, neon, 0.6}});
    cairo_fill(cr);
}

void HandShapes(cairo_t* cr) {
    Capsule(cr, 56, 22, 30, 100);   // index finger
    Capsule(cr, 84, 78, 26, 50);    // middle
    Capsule(cr, 106, 88, 24, 46);   // ring
    Capsule(cr, 126, 100, 20, 40);  // little
    RoundedRect(cr, 54, 100, 92, 72, 26);
    cairo_save(cr);
    cairo_translate(cr, 66, 146);
    cairo_rotate(cr, 0.94);
    Capsule(cr, -52, -15, 64, 30);  // thumb, reaching up and out from the palm
    cairo_restore(cr);
}

void TutorialFinger(cairo_t* cr, double, double) {
    const Rgb ink = Hex(0x1b2148);
    // Tap ripples around the fingertip.
    cairo_set_line_width(cr, 4);
    Circle(cr, 71, 32, 26);
    SetColor(cr, {1, 1, 1}, 0.55);
    cairo_stroke(cr);
    Circle(cr, 71, 32, 40);
    SetColor(cr, {1, 1, 1}, 0.25);
    cairo_stroke(cr);
    Glow(cr, 71, 32, 24, {1, 1, 1}, 0.5);

    // Outline every part first and fill them afterwards, so only the hand's outer edge shows.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    HandShapes(cr);
    SetColor(cr, ink, 0.9);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    HandShapes(cr);
    SetLinear(cr, 50, 0, 150, 0, {{0, {1, 1, 1}}, {0.6, Hex(0xf1f4fa)}, {1, Hex(0xcdd5e6)}});
    cairo_fill(cr);
    // Knuckle creases and the nail.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3);
    SetColor(cr, Hex(0xa3adc4));
    const double creases[][4] = {{86, 104, 86, 122}, {108, 110, 108, 128}, {128, 118, 128, 132}};
    for (const auto& c : creases) {
        cairo_move_to(cr, c[0], c[1]);
        cairo_line_to(cr, c[2], c[3]);
    }
    cairo_stroke(cr);
    RoundedRect(cr, 62, 30, 18, 20, 8);
    SetColor(cr, Hex(0xe3e8f2));
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xb4bdd0));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Sleeve cuff.
    RoundedRect(cr, 58, 166, 86, 30, 8);
    SetColor(cr, ink, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    SetLinear(cr, 0, 166, 0, 196, {{0, Hex(0x5fb0ff)}, {1, Hex(0x2a6fe0)}});
    cairo_fill(cr);
}

void White(cairo_t* cr, double, double) {
    SetColor(cr, {1, 1, 1});
    cairo_paint(cr);
}

}  // namespace

void AddSceneSprites(std::vector<SpriteDef>& out) {
    out.push_back({"background", 540, 960, Background});
    out.push_back({"wall_side", 32, 512, WallSide});
    out.push_back({"tutorial_finger", 160, 200, TutorialFinger});
    out.push_back({"white", 8, 8, White});
}

}  // namespace art

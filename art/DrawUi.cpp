// Menu and HUD pieces: buttons, panels, stars, coins and the map's level buttons.
#include <cairo.h>

#include <cmath>

#include "art/Paint.h"

namespace art {
namespace {

void PillButton(cairo_t* cr, double w, double h, Rgb c) {
    const double lip = 10, fh = h - lip - 12;
    const Rgb dark = Darker(c, 0.45);
    Capsule(cr, 5, 10, w - 10, fh + 2);
    SetColor(cr, {0.02, 0.02, 0.1}, 0.3);
    cairo_fill(cr);
    Capsule(cr, 4, 4 + lip, w - 8, fh);
    SetColor(cr, dark);
    cairo_fill(cr);
    Capsule(cr, 4, 4, w - 8, fh);
    SetLinear(cr, 0, 4, 0, 4 + fh, {{0, Lighter(c, 0.35)}, {0.5, c}, {1, Darker(c, 0.12)}});
    cairo_fill(cr);
    Capsule(cr, 7.5, 7.5, w - 15, fh - 7);
    SetLinear(cr, 0, 7, 0, 4 + fh, {{0, {1, 1, 1}, 0.55}, {0.6, {1, 1, 1}, 0.1}, {1, dark, 0.3}});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Capsule(cr, 28, 11, w - 56, fh * 0.42);
    SetLinear(cr, 0, 11, 0, 11 + fh * 0.42, {{0, {1, 1, 1}, 0.7}, {1, {1, 1, 1}, 0.06}});
    cairo_fill(cr);
    Glow(cr, 40, 20, 14, {1, 1, 1}, 0.8);
}

void RoundButton(cairo_t* cr, double w, double h) {
    GlossyDisc(cr, w / 2, h / 2 - 5, w / 2 - 6, Hex(0x2b8cff), 6);
}

void Panel(cairo_t* cr, double w, double h) {
    const double m = 10, r = 56;
    RoundedRect(cr, m - 6, m - 2, w - 2 * m + 12, h - 2 * m + 12, r + 6);
    SetColor(cr, {0, 0, 0.05}, 0.25);
    cairo_fill(cr);
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
    SetLinear(cr, 0, m, 0, h - m,
              {{0, Hex(0x232d6e), 0.94}, {0.5, Hex(0x1a1d55), 0.93}, {1, Hex(0x150f3c), 0.95}});
    cairo_fill(cr);
    // A sheen under the top edge, where the title goes.
    cairo_save(cr);
    RoundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
    cairo_clip(cr);
    SetLinear(cr, 0, m, 0, m + 170, {{0, {0.7, 0.8, 1}, 0.16}, {1, {0.7, 0.8, 1}, 0}});
    cairo_paint(cr);
    cairo_restore(cr);
    RoundedRect(cr, m + 2.5, m + 2.5, w - 2 * m - 5, h - 2 * m - 5, r - 2.5);
    SetLinear(cr, 0, m, 0, h - m,
              {{0, Hex(0xc8d8ff), 0.95}, {0.5, Hex(0x8c9cf0), 0.7}, {1, Hex(0x7a5ad8), 0.8}});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    RoundedRect(cr, m + 12, m + 12, w - 2 * m - 24, h - 2 * m - 24, r - 12);
    SetColor(cr, {1, 1, 1}, 0.08);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void StarFull(cairo_t* cr, double w, double h) {
    FacetedStar(cr, w / 2, h / 2 + 3, w * 0.43, Hex(0xffc21f), 4);
}

void StarEmpty(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2 + 3, o = w * 0.43;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StarPath(cr, cx, cy, o, o * 0.5, 5, 0);
    SetColor(cr, Hex(0x0b0e2a), 0.55);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x6d7ab0), 0.95);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The socket's inner shadow, so it reads as a slot waiting for a star.
    StarPath(cr, cx, cy + 2, o * 0.82, o * 0.41, 5, 0);
    SetColor(cr, {1, 1, 1}, 0.07);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void Coin(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2 - 2, r = w * 0.43;
    const Rgb gold = Hex(0xffc21f), light = Hex(0xfff3a8), dark = Hex(0xb36b00), edge = Hex(0x6e3a00);
    Circle(cr, cx, cy + 5, r);
    SetColor(cr, edge);
    cairo_fill(cr);
    Circle(cr, cx, cy + 3, r);
    SetColor(cr, dark);
    cairo_fill(cr);
    Circle(cr, cx, cy, r);
    SetLinear(cr, cx - r, cy - r, cx + r, cy + r, {{0, light}, {0.5, gold}, {1, dark}});
    cairo_fill(cr);
    // Recessed face inside a raised rim.
    const double f = r * 0.76;
    Circle(cr, cx, cy, f);
    SetLinear(cr, cx - f, cy - f, cx + f, cy + f, {{0, dark}, {0.5, gold}, {1, Lighter(gold, 0.4)}});
    cairo_fill(cr);
    Circle(cr, cx, cy, f - 2);
    SetRadial(cr, cx - f * 0.3, cy - f * 0.3, 0, cx, cy, f,
              {{0, Lighter(gold, 0.35)}, {0.8, gold}, {1, Darker(gold, 0.15)}});
    cairo_fill(cr);
    // Embossed star: light edge below-right, shade above-left, then the face.
    StarPath(cr, cx + 1.5, cy + 1.5, f * 0.6, f * 0.28, 5, 0);
    SetColor(cr, light, 0.9);
    cairo_fill(cr);
    StarPath(cr, cx - 1.2, cy - 1.2, f * 0.6, f * 0.28, 5, 0);
    SetColor(cr, dark, 0.9);
    cairo_fill(cr);
    StarPath(cr, cx, cy, f * 0.58, f * 0.27, 5, 0);
    SetLinear(cr, 0, cy - f * 0.6, 0, cy + f * 0.6, {{0, Lighter(gold, 0.25)}, {1, Hex(0xe89a10)}});
    cairo_fill(cr);
    // A diagonal shine across the whole coin.
    cairo_save(cr);
    Circle(cr, cx, cy, r);
    cairo_clip(cr);
    cairo_move_to(cr, cx - r * 0.2, cy - r);
    cairo_line_to(cr, cx + r * 0.15, cy - r);
    cairo_line_to(cr, cx - r * 0.85, cy + r);
    cairo_line_to(cr, cx - r * 1.2, cy + r);
    cairo_close_path(cr);
    SetColor(cr, {1, 1, 1}, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    Sparkle(cr, cx + r * 0.55, cy - r * 0.6, 12, {1, 1, 1}, 0.95);
}

void Padlock(cairo_t* cr, double cx, double top, double s, Rgb body, Rgb bodyDark, Rgb shackle) {
    // s = 1 draws it 56 wide; the shackle rises above `top` + 24*s.
    const Rgb ink = Hex(0x1b2148);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, cx - 17 * s, top + 30 * s);
    cairo_line_to(cr, cx - 17 * s, top + 18 * s);
    cairo_arc(cr, cx, top + 18 * s, 17 * s, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 17 * s, top + 30 * s);
    SetColor(cr, ink, 0.85);
    cairo_set_line_width(cr, 14 * s);
    cairo_stroke_preserve(cr);
    SetLinear(cr, cx - 20 * s, 0, cx + 20 * s, 0,
              {{0, Darker(shackle, 0.3)}, {0.35, Lighter(shackle, 0.6)}, {1, Darker(shackle, 0.4)}});
    cairo_set_line_width(cr, 8 * s);
    cairo_stroke(cr);
    const double by = top + 26 * s, bw = 56 * s, bh = 42 * s;
    RoundedRect(cr, cx - bw / 2, by, bw, bh, 9 * s);
    SetColor(cr, ink, 0.85);
    cairo_set_line_width(cr, 5 * s);
    cairo_stroke_preserve(cr);
    SetLinear(cr, 0, by, 0, by + bh, {{0, Lighter(body, 0.45)}, {0.5, body}, {1, bodyDark}});
    cairo_fill(cr);
    RoundedRect(cr, cx - bw / 2 + 5 * s, by + 3 * s, bw - 10 * s, bh * 0.32, 5 * s);
    SetColor(cr, {1, 1, 1}, 0.35);
    cairo_fill(cr);
    Circle(cr, cx, by + bh * 0.45, 6 * s);
    cairo_move_to(cr, cx - 3.5 * s, by + bh * 0.5);
    cairo_line_to(cr, cx + 3.5 * s, by + bh * 0.5);
    cairo_line_to(cr, cx + 2 * s, by + bh * 0.8);
    cairo_line_to(cr, cx - 2 * s, by + bh * 0.8);
    cairo_close_path(cr);
    SetColor(cr, ink, 0.9);
    cairo_fill(cr);
}

void Lock(cairo_t* cr, double w, double) {
    Padlock(cr, w / 2, 12, 1.15, Hex(0xffc21f), Hex(0xb36b00), Hex(0xc3ccd6));
}

// The three map buttons share one geometry so that they line up on the path whatever their state.
constexpr double kLevelR = 56;

void LevelLocked(cairo_t* cr, double w, double h) {
    GlossyDisc(cr, w / 2, h / 2 - 4, kLevelR, Hex(0x7c8598), 5);
    Padlock(cr, w / 2, h / 2 - 38, 0.95, Hex(0xaab2c2), Hex(0x5d6578), Hex(0xdde3ee));
}

void LevelOpen(cairo_t* cr, double w, double h) {
    GlossyDisc(cr, w / 2, h / 2 - 4, kLevelR, Hex(0x2f8cff), 5);
}

void LevelCurrent(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2 - 4;
    // The halo starts at the button's edge so it is bright where it shows.
    const Rgb halo = Hex(0xffb02a);
    SetRadial(cr, cx, cy + 2, kLevelR, cx, cy + 2, w / 2, {{0, halo, 0.95}, {0.45, halo, 0.4}, {1, halo, 0}});
    Circle(cr, cx, cy + 2, w / 2);
    cairo_fill(cr);
    Circle(cr, cx, cy + 2, kLevelR + 7);
    SetColor(cr, Hex(0xfff1b0), 0.95);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    GlossyDisc(cr, cx, cy, kLevelR, Hex(0xff8a14), 5);
    Sparkle(cr, cx + kLevelR * 0.8, cy - kLevelR * 0.78, 14, {1, 1, 1}, 1);
    Sparkle(cr, cx - kLevelR * 0.9, cy + kLevelR * 0.55, 10, Hex(0xfff1b0), 0.9);
}

void BarBack(cairo_t* cr, double w, double h) {
    Capsule(cr, 1.5, 1.5, w - 3, h - 3);
    SetColor(cr, Hex(0x0a0d28), 0.8);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0xa8b8ff), 0.45);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Inner shadow along the top: the fill sits in a groove.
    cairo_save(cr);
    Capsule(cr, 3, 3, w - 6, h - 6);
    cairo_clip(cr);
    SetLinear(cr, 0, 3, 0, h * 0.5, {{0, {0, 0, 0}, 0.5}, {1, {0, 0, 0}, 0}});
    cairo_paint(cr);
    cairo_restore(cr);
}

void BarFill(cairo_t* cr, double w, double h) {
    // Uniform along x: the bar is cut or stretched to the score.
    Capsule(cr, 4, 4, w - 8, h - 8);
    SetLinear(cr, 0, 4, 0, h - 4, {{0, Hex(0xfff27a)}, {0.45, Hex(0xffc21a)}, {1, Hex(0xff7a00)}});
    cairo_fill(cr);
    Capsule(cr, 12, 6, w - 24, (h - 8) * 0.38);
    SetColor(cr, {1, 1, 1}, 0.55);
    cairo_fill(cr);
}

void MapPathDot(cairo_t* cr, double w, double h) {
    Circle(cr, w / 2, h / 2 + 2, w * 0.34);
    SetColor(cr, Hex(0x0b0e2a), 0.45);
    cairo_fill(cr);
    Circle(cr, w / 2, h / 2, w * 0.32);
    SetRadial(cr, w * 0.42, h * 0.4, 0, w / 2, h / 2, w * 0.32,
              {{0, {1, 1, 1}}, {0.7, Hex(0xfff3d0)}, {1, Hex(0xe0b870)}});
    cairo_fill(cr);
}

}  // namespace

void AddUiSprites(std::vector<SpriteDef>& out) {
    out.push_back({"button_green", 420, 140,
                   [](cairo_t* cr, double w, double h) { PillButton(cr, w, h, Hex(0x3ccf4e)); }});
    out.push_back({"button_blue", 420, 140,
                   [](cairo_t* cr, double w, double h) { PillButton(cr, w, h, Hex(0x2f8cff)); }});
    out.push_back({"button_orange", 420, 140,
                   [](cairo_t* cr, double w, double h) { PillButton(cr, w, h, Hex(0xff9a1a)); }});
    out.push_back({"button_red", 420, 140,
                   [](cairo_t* cr, double w, double h) { PillButton(cr, w, h, Hex(0xf5364a)); }});
    out.push_back({"button_round", 140, 140, RoundButton});
    out.push_back({"panel", 900, 1100, Panel});
    out.push_back({"star_full", 120, 120, StarFull});
    out.push_back({"star_empty", 120, 120, StarEmpty});
    out.push_back({"coin", 96, 96, Coin});
    out.push_back({"lock", 96, 96, Lock});
    out.push_back({"level_locked", 150, 150, LevelLocked});
    out.push_back({"level_open", 150, 150, LevelOpen});
    out.push_back({"level_current", 150, 150, LevelCurrent});
    out.push_back({"bar_back", 600, 40, BarBack});
    out.push_back({"bar_fill", 600, 40, BarFill});
    out.push_back({"map_path_dot", 40, 40, MapPathDot});
}

}  // namespace art

#include "art/Paint.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace art {

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Hsv(double hueDegrees, double s, double v) {
    double h = std::fmod(hueDegrees, 360.0);
    if (h < 0) h += 360.0;
    double c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2.0) - 1)), m = v - c;
    Rgb out;
    if (h < 60)
        out = {c, x, 0};
    else if (h < 120)
        out = {x, c, 0};
    else if (h < 180)
        out = {0, c, x};
    else if (h < 240)
        out = {0, x, c};
    else if (h < 300)
        out = {x, 0, c};
    else
        out = {c, 0, x};
    return {out.r + m, out.g + m, out.b + m};
}

void SetColor(cairo_t* cr, Rgb c, double a) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

namespace {
void UsePattern(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops) cairo_pattern_add_color_stop_rgba(p, s.t, s.c.r, s.c.g, s.c.b, s.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);  // the context keeps its own reference
}
}  // namespace

void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops) {
    UsePattern(cr, cairo_pattern_create_linear(x0, y0, x1, y1), stops);
}

void SetRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops) {
    UsePattern(cr, cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1), stops);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::fmin(r, std::fmin(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void Capsule(cairo_t* cr, double x, double y, double w, double h) {
    RoundedRect(cr, x, y, w, h, std::fmin(w, h) / 2);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - kPi / 2 + i * kPi / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    // Stops follow a bell curve so the edge never shows a ring.
    SetRadial(cr, cx, cy, 0, cx, cy, r,
              {{0, c, a},
               {0.2, c, a * 0.8},
               {0.4, c, a * 0.45},
               {0.6, c, a * 0.18},
               {0.8, c, a * 0.05},
               {1, c, 0}});
    Circle(cr, cx, cy, r);
    cairo_fill(cr);
}

void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
    Glow(cr, cx, cy, r * 0.6, c, a * 0.6);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * kPi / 2);
        cairo_move_to(cr, -r, 0);
        cairo_curve_to(cr, -r * 0.2, -r * 0.08, -r * 0.08, -r * 0.08, 0, -r * 0.12);
        cairo_curve_to(cr, r * 0.08, -r * 0.08, r * 0.2, -r * 0.08, r, 0);
        cairo_curve_to(cr, r * 0.2, r * 0.08, r * 0.08, r * 0.08, 0, r * 0.12);
        cairo_curve_to(cr, -r * 0.08, r * 0.08, -r * 0.2, r * 0.08, -r, 0);
        cairo_close_path(cr);
        SetRadial(cr, 0, 0, 0, 0, 0, r, {{0, {1, 1, 1}, a}, {0.35, c, a * 0.9}, {1, c, 0}});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    Glow(cr, 0, 0, r * 0.22, {1, 1, 1}, a);
    cairo_restore(cr);
}

void FacetedStar(cairo_t* cr, double cx, double cy, double outer, Rgb base, double outline) {
    const double inner = outer * 0.5;
    const Rgb edge = Darker(Mix(base, Hex(0xb0400a), 0.45), 0.35);
    // Rounded outline first, then facets on top of it.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    StarPath(cr, cx, cy, outer, inner, 5, 0);
    SetColor(cr, edge);
    cairo_set_line_width(cr, outline * 2);
    cairo_stroke_preserve(cr);
    SetLinear(cr, cx, cy - outer, cx, cy + outer,
              {{0, Lighter(base, 0.35)}, {0.6, base}, {1, Darker(base, 0.2)}});
    cairo_fill(cr);
    // Light comes from the upper left: the facets facing it are lit, the others shaded.
    const double light = -kPi * 0.75;
    for (int i = 0; i < 10; ++i) {
        int tip = i / 2;
        double aTip = -kPi / 2 + tip * 2 * kPi / 5;
        double aIn = aTip + ((i % 2 == 0) ? -1 : 1) * kPi / 5;
        double aMid = (aTip + aIn) / 2;
        double facing = std::cos(aMid - light);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + outer * std::cos(aTip), cy + outer * std::sin(aTip));
        cairo_line_to(cr, cx + inner * std::cos(aIn), cy + inner * std::sin(aIn));
        cairo_close_path(cr);
        if (facing > 0)
            SetColor(cr, {1, 1, 1}, 0.12 + 0.28 * facing);
        else
            SetColor(cr, Darker(base, 0.5), 0.05 - 0.25 * facing);
        cairo_fill(cr);
    }
    // A glossy sheen across the upper half.
    StarPath(cr, cx, cy, outer, inner, 5, 0);
    cairo_clip(cr);
    SetLinear(cr, cx, cy - outer, cx, cy, {{0, {1, 1, 1}, 0.45}, {1, {1, 1, 1}, 0}});
    cairo_paint(cr);
    cairo_restore(cr);
}

void GlossyDisc(cairo_t* cr, double cx, double cy, double r, Rgb c, double lip) {
    const Rgb dark = Darker(c, 0.5);
    Circle(cr, cx, cy + lip + 3, r);
    SetColor(cr, {0.02, 0.02, 0.1}, 0.3);
    cairo_fill(cr);
    Circle(cr, cx, cy + lip, r);
    SetColor(cr, dark);
    cairo_fill(cr);
    // White rim, then the coloured face inside it.
    Circle(cr, cx, cy, r);
    SetLinear(cr, 0, cy - r, 0, cy + r, {{0, {1, 1, 1}}, {1, Mix(c, {1, 1, 1}, 0.55)}});
    cairo_fill(cr);
    const double f = r * 0.9;
    Circle(cr, cx, cy, f);
    SetLinear(cr, 0, cy - f, 0, cy + f, {{0, Lighter(c, 0.3)}, {0.55, c}, {1, Darker(c, 0.3)}});
    cairo_fill(cr);
    // Inner shadow under the rim keeps the face from looking flat.
    Circle(cr, cx, cy, f);
    SetRadial(cr, cx, cy + f * 0.15, f * 0.7, cx, cy, f, {{0, dark, 0}, {1, dark, 0.35}});
    cairo_fill(cr);
    // Gloss cap over the top half.
    cairo_save(cr);
    cairo_translate(cr, cx, cy - f * 0.42);
    cairo_scale(cr, f * 0.78, f * 0.5);
    Circle(cr, 0, 0, 1);
    cairo_restore(cr);
    SetLinear(cr, 0, cy - f * 0.92, 0, cy + f * 0.05, {{0, {1, 1, 1}, 0.7}, {1, {1, 1, 1}, 0.04}});
    cairo_fill(cr);
}

void PaintSoft(cairo_t* cr, double w, double h, double reduction, DrawFn fn) {
    double dw = w, dh = h;
    cairo_user_to_device_distance(cr, &dw, &dh);
    int sw = std::max(2, static_cast<int>(std::ceil(std::fabs(dw) / reduction)));
    int sh = std::max(2, static_cast<int>(std::ceil(std::fabs(dh) / reduction)));
    cairo_surface_t* small =
        cairo_surface_create_similar_image(cairo_get_target(cr), CAIRO_FORMAT_ARGB32, sw, sh);
    cairo_t* sc = cairo_create(small);
    cairo_scale(sc, sw / w, sh / h);
    fn(sc, w, h);
    cairo_destroy(sc);
    cairo_save(cr);
    cairo_scale(cr, w / sw, h / sh);
    cairo_set_source_surface(cr, small, 0, 0);
    // Padding the edge keeps the border from fading into the transparent outside.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_rectangle(cr, 0, 0, sw, sh);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(small);
}

double Lcg::Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 16777216.0;
}

}  // namespace art

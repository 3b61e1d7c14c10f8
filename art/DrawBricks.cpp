// Bricks are drawn at twice their on-screen size so they stay crisp when the wall is scaled to fit.
#include <cairo.h>

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "art/Paint.h"

namespace art {
namespace {

// The body sits a little above the bottom edge to leave room for its drop shadow.
constexpr double kX = 4, kY = 3, kW = 200, kH = 94, kR = 20;

// Three shades of one colour. The constants below fill it by position, base first, whereas Metal
// starts with its light shade.
struct Glossy {
    Rgb base, light, dark;
};

// Two overlapping translucent shapes darken towards the brick and soften the edge. They end at y
// 103 and 101 while the body ends at 97, so only a strip below it shows, still inside the 104-high
// sprite. It must be painted before the body.
void BrickShadow(cairo_t* cr) {
    RoundedRect(cr, kX + 1, kY + 6, kW - 2, kH, kR);
    SetColor(cr, {0.02, 0.02, 0.08}, 0.22);
    cairo_fill(cr);
    RoundedRect(cr, kX + 3, kY + 4, kW - 6, kH, kR);
    SetColor(cr, {0.02, 0.02, 0.08}, 0.25);
    cairo_fill(cr);
}

// Builds the brick in layers, back to front: shadow, rim, face, inner shading, gloss, glints and
// outline. Positions come from the body constants, not from the size the sprite is listed with.
void GlossyBrick(cairo_t* cr, const Glossy& c) {
    BrickShadow(cr);
    // Rim: lit along the top, in shade along the bottom, so the brick reads as bevelled.
    RoundedRect(cr, kX, kY, kW, kH, kR);
    SetLinear(cr, 0, kY, 0, kY + kH, {{0, c.light}, {0.45, c.base}, {1, c.dark}});
    cairo_fill(cr);

    // The face spans x 9 to 199 and y 8 to 91, leaving a rim of 5 at the top and sides and 6 at
    // the bottom. Its corner radius shrinks by the same 5, so the two curves stay parallel.
    const double fx = kX + 5, fy = kY + 5, fw = kW - 10, fh = kH - 11;
    RoundedRect(cr, fx, fy, fw, fh, kR - 5);
    SetLinear(cr, 0, fy, 0, fy + fh,
              {{0, Mix(c.light, c.base, 0.45)},
               {0.5, c.base},
               {0.85, Mix(c.base, c.dark, 0.35)},
               {1, Mix(c.base, c.dark, 0.6)}});
    // The path is kept because the clip below is made from it.
    cairo_fill_preserve(cr);
    // Inner shadow under the top rim and along the bottom of the face.
    cairo_save(cr);
    cairo_clip(cr);
    // Beyond its end a gradient continues with its last stop, here fully transparent. Painting the
    // whole clip therefore darkens only the top 10 units, and the next gradient only the bottom
    // 16.
    SetLinear(cr, 0, fy, 0, fy + 10, {{0, c.dark, 0.35}, {1, c.dark, 0}});
    cairo_paint(cr);
    SetLinear(cr, 0, fy + fh - 16, 0, fy + fh, {{0, c.dark, 0}, {1, c.dark, 0.45}});
    cairo_paint(cr);
    // Lifts the clip to the face; the outline drawn later lies outside it.
    cairo_restore(cr);

    // The gloss band across the top half.
    RoundedRect(cr, fx + 8, fy + 4, fw - 16, fh * 0.42, 12);
    SetLinear(cr, 0, fy + 4, 0, fy + 4 + fh * 0.42, {{0, {1, 1, 1}, 0.75}, {1, {1, 1, 1}, 0.1}});
    cairo_fill(cr);
    // A soft reflected light along the bottom rim.
    RoundedRect(cr, fx + 26, fy + fh - 7, fw - 52, 4, 2);
    SetColor(cr, {1, 1, 1}, 0.22);
    cairo_fill(cr);
    // Specular glints on the upper corners.
    Glow(cr, fx + 18, fy + 10, 12, {1, 1, 1}, 0.9);
    Glow(cr, fx + fw - 30, fy + 9, 7, {1, 1, 1}, 0.5);

    // Inset by half the line width, so the outer edge of the 1.5-wide stroke falls exactly on the
    // body's edge.
    RoundedRect(cr, kX + 0.75, kY + 0.75, kW - 1.5, kH - 1.5, kR - 0.75);
    SetColor(cr, Darker(c.dark, 0.45), 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Four shades filled by position, from light to dark; edge is the darkest and serves for outlines,
// grooves and rivet shadows.
struct Metal {
    Rgb light, mid, dark, edge;
};

// The dark disc is offset right and down, so a thin crescent of it stays visible as the shadow.
// The gradient starts up and to the left of the centre, which puts the highlight on the opposite
// side.
void Rivet(cairo_t* cr, double x, double y, double r, const Metal& m) {
    Circle(cr, x + 0.8, y + 1.2, r);
    SetColor(cr, m.edge, 0.6);
    cairo_fill(cr);
    Circle(cr, x, y, r);
    SetRadial(cr, x - r * 0.35, y - r * 0.4, 0, x, y, r,
              {{0, {1, 1, 1}}, {0.35, m.light}, {0.8, m.mid}, {1, m.dark}});
    cairo_fill(cr);
}

// Paints frame, groove, plate and rivets in that order. rivetsPerSide counts one row, and the top
// and bottom rows are equal, so 3 gives six rivets; 0 gives none.
void MetalBrick(cairo_t* cr, const Metal& m, int rivetsPerSide) {
    BrickShadow(cr);
    // Polished frame: banded like turned metal.
    RoundedRect(cr, kX, kY, kW, kH, kR);
    SetLinear(cr, 0, kY, 0, kY + kH,
              {{0, m.light}, {0.22, m.mid}, {0.5, m.dark}, {0.62, m.mid}, {0.85, m.light}, {1, m.dark}});
    cairo_fill(cr);
    RoundedRect(cr, kX + 0.75, kY + 0.75, kW - 1.5, kH - 1.5, kR - 0.75);
    SetColor(cr, m.edge, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Recessed plate: a dark groove lit on its lower lip, then the plate itself.
    const double px = kX + 16, py = kY + 14, pw = kW - 32, ph = kH - 29;
    // The plate covers x 20 to 188 and y 17 to 82. The groove is 2 larger all round and shows as a
    // thin border, dark above and light below, which makes the plate look sunken.
    RoundedRect(cr, px - 2, py - 2, pw + 4, ph + 4, 10);
    SetLinear(cr, 0, py - 2, 0, py + ph + 2, {{0, m.edge, 0.9}, {0.5, m.dark}, {1, m.light}});
    cairo_fill(cr);
    RoundedRect(cr, px, py, pw, ph, 8);
    SetLinear(cr, px, py, px + pw * 0.3, py + ph * 1.4,
              {{0, Mix(m.light, m.mid, 0.3)}, {0.45, m.mid}, {0.75, Mix(m.mid, m.dark, 0.35)}, {1, m.mid}});
    // Keeps the path for the clip, which then holds the grain, the streaks and the sheen inside
    // the plate's rounded corners.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Brushed grain: faint light and dark hairlines along the plate.
    Lcg rng(99);
    cairo_set_line_width(cr, 1);
    // Lines run from y 17.5 to 81.5 in steps of 2, 33 in all. The half-unit offset centres a
    // 1-wide line on a whole row of pixels at scale 1.
    for (double y = py + 0.5; y < py + ph; y += 2) {
        cairo_move_to(cr, px, y);
        cairo_line_to(cr, px + pw, y);
        SetColor(cr, rng.Next() < 0.5 ? Rgb{1, 1, 1} : m.edge, rng.Range(0.03, 0.12));
        cairo_stroke(cr);
    }
    // Specular streaks, kept off the centre so the plate colour reads there.
    const double streaks[][3] = {{px + 14, 22, 0.6}, {px + 44, 7, 0.35}, {px + pw - 44, 14, 0.45}};
    // Each entry is a position, a width and an opacity. The streak leans 36 units from top to
    // bottom: the first runs from x 52 to 74 at the top and from 16 to 38 at the bottom, where the
    // clip cuts it off at 20.
    for (const auto& s : streaks) {
        cairo_move_to(cr, s[0] + 18, py);
        cairo_line_to(cr, s[0] + 18 + s[1], py);
        cairo_line_to(cr, s[0] + s[1] - 18, py + ph);
        cairo_line_to(cr, s[0] - 18, py + ph);
        cairo_close_path(cr);
        SetLinear(cr, 0, py, 0, py + ph, {{0, {1, 1, 1}, s[2]}, {1, {1, 1, 1}, s[2] * 0.25}});
        cairo_fill(cr);
    }
    SetLinear(cr, 0, py, 0, py + ph * 0.45, {{0, {1, 1, 1}, 0.35}, {1, {1, 1, 1}, 0}});
    cairo_paint(cr);
    // The rivets lie on the frame, outside the plate, so the clip has to go before they are drawn.
    cairo_restore(cr);

    // Rivets along the frame say "this takes more than one hit".
    const double inset = 9;
    for (int i = 0; i < rivetsPerSide; ++i) {
        // A single rivet goes in the middle, which also avoids dividing by zero. Otherwise the row
        // runs from x 18 to 190: three rivets land at 18, 104 and 190.
        double t = rivetsPerSide == 1 ? 0.5 : static_cast<double>(i) / (rivetsPerSide - 1);
        double x = kX + 14 + t * (kW - 28);
        Rivet(cr, x, kY + inset - 1.5, 3.6, m);
        Rivet(cr, x, kY + kH - inset + 0.5, 3.6, m);
    }
    Glow(cr, kX + 26, kY + 5, 10, {1, 1, 1}, 0.8);
}

// Uses a corner radius of 10, half that of the other bricks, and the brackets below are shaped to
// match it. Grain and cracks are clipped to the face; brackets and outline come afterwards, over
// everything.
void StoneBrick(cairo_t* cr) {
    BrickShadow(cr);
    const Rgb light = Hex(0xa9aeb8), mid = Hex(0x7d838f), dark = Hex(0x4a4f59), edge = Hex(0x23262d);
    RoundedRect(cr, kX, kY, kW, kH, 10);
    SetLinear(cr, kX, kY, kX + kW * 0.25, kY + kH * 1.2, {{0, light}, {0.5, mid}, {1, dark}});
    cairo_fill(cr);

    const double fx = kX + 7, fy = kY + 7, fw = kW - 14, fh = kH - 15;
    RoundedRect(cr, fx, fy, fw, fh, 6);
    SetLinear(cr, fx, fy, fx + fw * 0.2, fy + fh * 1.3,
              {{0, Mix(light, mid, 0.5)}, {0.6, mid}, {1, Mix(mid, dark, 0.5)}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Grain: many small light and dark flecks, from a fixed seed so every run draws the same stone.
    Lcg rng(1234);
    for (int i = 0; i < 140; ++i) {
        // Each fleck takes five numbers in a fixed order: x, y, radius, light or dark, opacity. An
        // added, removed or reordered draw changes the flecks after it. Centres lie on the face,
        // and the clip trims whatever reaches past its edge.
        double x = rng.Range(fx, fx + fw), y = rng.Range(fy, fy + fh), r = rng.Range(1.2, 5.5);
        bool lit = rng.Next() < 0.45;
        Circle(cr, x, y, r);
        SetColor(cr, lit ? Rgb{1, 1, 1} : edge, rng.Range(0.05, 0.16));
        cairo_fill(cr);
    }
    // Cracks: a dark line with a lit lower lip, so they look cut into the stone.
    const double cracks[][8] = {
        {fx + 18, fy, fx + 34, fy + 22, fx + 28, fy + 38, fx + 46, fy + 56},
        {fx + fw - 8, fy + fh, fx + fw - 30, fy + fh - 20, fx + fw - 24, fy + fh - 34, fx + fw - 52,
         fy + fh - 48},
        {fx + 92, fy + fh, fx + 100, fy + fh - 16, fx + 92, fy + fh - 26, fx + 106, fy + fh - 40}};
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Each row holds four points as x, y pairs, and the first lies on the edge of the face, so the
    // crack seems to run in from the side.
    for (const auto& k : cracks) {
        for (int pass = 0; pass < 2; ++pass) {
            // The light line goes first and 1.6 lower; the dark line then covers most of it and
            // leaves a thin lit lip underneath.
            double dy = pass == 0 ? 1.6 : 0;
            cairo_move_to(cr, k[0], k[1] + dy);
            for (int j = 2; j < 8; j += 2) cairo_line_to(cr, k[j], k[j + 1] + dy);
            if (pass == 0)
                SetColor(cr, {1, 1, 1}, 0.28);
            else
                SetColor(cr, edge, 0.85);
            cairo_set_line_width(cr, pass == 0 ? 2.2 : 2.6);
            cairo_stroke(cr);
        }
    }
    // Inner bevel: light top-left, dark bottom-right.
    SetLinear(cr, 0, fy, 0, fy + 8, {{0, edge, 0.45}, {1, edge, 0}});
    // Fills the whole clip, but the gradient is transparent from 8 units down, so only a strip
    // along the top of the face darkens.
    cairo_paint(cr);
    cairo_restore(cr);

    // Iron corner brackets with bolts: this brick never breaks.
    const Rgb iron = Hex(0x3a3f48), ironLight = Hex(0x8d96a5);
    for (int corner = 0; corner < 4; ++corner) {
        // Corners count from top left, top right, bottom left to bottom right: 3 is both right and
        // bottom.
        bool right = corner % 2 == 1, bottom = corner >= 2;
        cairo_save(cr);
        // Moves the origin to the body's corner and mirrors the axes so that they point inwards,
        // letting one outline serve all four. The point (34, 12) lands at (38, 15) for corner 0
        // and at (170, 85) for corner 3. The shading is mirrored too, so the lit end always faces
        // the outer corner.
        cairo_translate(cr, right ? kX + kW : kX, bottom ? kY + kH : kY);
        cairo_scale(cr, right ? -1 : 1, bottom ? -1 : 1);
        cairo_move_to(cr, 0, 10);
        // A quarter circle from (0, 10) to (10, 0), the same curve as the body's corner, so the
        // iron follows the stone.
        cairo_arc(cr, 10, 10, 10, kPi, 1.5 * kPi);
        cairo_line_to(cr, 34, 0);
        cairo_line_to(cr, 34, 12);
        cairo_line_to(cr, 12, 12);
        cairo_line_to(cr, 12, 30);
        cairo_line_to(cr, 0, 30);
        cairo_close_path(cr);
        SetLinear(cr, 0, 0, 20, 30, {{0, ironLight}, {0.5, iron}, {1, Darker(iron, 0.3)}});
        cairo_fill_preserve(cr);
        SetColor(cr, edge);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        Circle(cr, 6.5, 6.5, 3.2);
        SetRadial(cr, 5.5, 5.5, 0, 6.5, 6.5, 3.2, {{0, {1, 1, 1}}, {0.5, ironLight}, {1, iron}});
        cairo_fill(cr);
        // Without this the next corner's move and mirroring would add to this one's.
        cairo_restore(cr);
    }
    // Drawn after the brackets, so the outline also runs round them; 9.25 is the radius of 10 less
    // the 0.75 inset.
    RoundedRect(cr, kX + 0.75, kY + 0.75, kW - 1.5, kH - 1.5, 9.25);
    SetColor(cr, edge);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The colour-blind marks: one shape per colour, white on a dark rim, so a mark reads on every brick and the
// kinds stay apart where the colours run together.
enum class Mark { circle, triangle, star, cross, square, diamond, plus, ring, hexagon };

// Only adds the shape to the current path; painting is left to DrawMark, which calls this twice.
// Shapes scale r by their own factors, so r is a nominal size and not an exact radius.
void MarkPath(cairo_t* cr, Mark mark, double cx, double cy, double r) {
    switch (mark) {
        case Mark::circle:
            Circle(cr, cx, cy, r * 0.85);
            break;
        case Mark::triangle:
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r * 1.05, cy + r * 0.8);
            cairo_line_to(cr, cx - r * 1.05, cy + r * 0.8);
            cairo_close_path(cr);
            break;
        case Mark::star:
            StarPath(cr, cx, cy + r * 0.08, r * 1.1, r * 0.48, 5, 0);
            break;
        case Mark::cross: {
            // One full bar and two stubs that start where the bar's edge ends. Two full bars would
            // overlap in the middle, and the even-odd rule would leave a hole there. With r = 32
            // the bar is 60.8 long and 23 thick.
            const double a = r * 0.95, t = r * 0.36;
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, kPi / 4);
            cairo_rectangle(cr, -a, -t, 2 * a, 2 * t);
            cairo_rectangle(cr, -t, -a, 2 * t, a - t);
            cairo_rectangle(cr, -t, t, 2 * t, a - t);
            // The path keeps its rotated position after the restore, because cairo transforms
            // points as they are added.
            cairo_restore(cr);
            break;
        }
        case Mark::square:
            RoundedRect(cr, cx - r * 0.75, cy - r * 0.75, r * 1.5, r * 1.5, 3);
            break;
        case Mark::plus: {
            const double a = r * 0.95, t = r * 0.34;
            // Split into a bar and two stubs for the same reason as the cross, here without the
            // rotation.
            cairo_rectangle(cr, cx - a, cy - t, 2 * a, 2 * t);
            cairo_rectangle(cr, cx - t, cy - a, 2 * t, a - t);
            cairo_rectangle(cr, cx - t, cy + t, 2 * t, a - t);
            break;
        }
        case Mark::ring:
            // The hole is cut by the even-odd rule set in DrawMark.
            Circle(cr, cx, cy, r * 0.9);
            // Drops the current point, so no line joins the outer circle to the inner one.
            cairo_new_sub_path(cr);
            Circle(cr, cx, cy, r * 0.45);
            break;
        case Mark::hexagon:
            for (int k = 0; k < 6; ++k) {
                // Steps of 60 degrees from angle 0 put corners at the far left and right and leave
                // the top and bottom flat.
                const double a = kPi / 3 * k;
                const double x = cx + r * 0.95 * std::cos(a), y = cy + r * 0.95 * std::sin(a);
                if (k == 0)
                    cairo_move_to(cr, x, y);
                else
                    cairo_line_to(cr, x, y);
            }
            cairo_close_path(cr);
            break;
        case Mark::diamond:
            cairo_move_to(cr, cx, cy - r * 1.1);
            cairo_line_to(cr, cx + r * 0.8, cy);
            cairo_line_to(cr, cx, cy + r * 1.1);
            cairo_line_to(cr, cx - r * 0.8, cy);
            cairo_close_path(cr);
            break;
    }
}

// Centres the mark at (104, 48), 2 above the middle of the body. It has to follow the brick's own
// painting, or the brick would cover it. The fill rule and line join stay set afterwards, until
// the atlas restores its state.
void DrawMark(cairo_t* cr, Mark mark) {
    const double cx = kX + kW / 2, cy = kY + kH / 2 - 2, r = 32;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    MarkPath(cr, mark, cx, cy + 2, r);
    SetColor(cr, {0.02, 0.02, 0.08}, 0.35);
    cairo_fill(cr);
    // The shadow's fill cleared the path, so the shape is built again, 2 units higher.
    MarkPath(cr, mark, cx, cy, r);
    SetColor(cr, {0.04, 0.05, 0.14}, 0.9);
    cairo_set_line_width(cr, 7);
    // The white fill covers the inner half of this 7-wide stroke and leaves a dark rim of 3.5
    // outside the shape. The ring gets a rim inside its hole as well.
    cairo_stroke_preserve(cr);
    SetColor(cr, {1, 1, 1}, 0.97);
    cairo_fill(cr);
}

// The painters listed below can name these constants without capturing them, because they live at
// namespace scope.
const Glossy kBlue{Hex(0x2f8cff), Hex(0x9fd0ff), Hex(0x0b3f9e)};
const Glossy kGreen{Hex(0x35cc55), Hex(0xb2f5a0), Hex(0x0d6e2a)};
const Glossy kYellow{Hex(0xffcf1f), Hex(0xfff3a6), Hex(0xc27800)};
const Glossy kRed{Hex(0xf5364a), Hex(0xffa3a3), Hex(0x8a0a24)};
const Glossy kWhite{Hex(0xe8edf5), Hex(0xffffff), Hex(0x8792a8)};
const Glossy kPurple{Hex(0x9b4dff), Hex(0xdcb8ff), Hex(0x4a1690)};
// A different constant from the kGold used for the bonuses: the unnamed namespace keeps each one
// private to its file.
const Metal kGold{Hex(0xfff1a8), Hex(0xf0b32e), Hex(0xa86608), Hex(0x5e3200)};
const Metal kSilver{Hex(0xffffff), Hex(0xc3ccd6), Hex(0x77828f), Hex(0x3c444f)};
const Metal kBronze{Hex(0xffcc99), Hex(0xc27436), Hex(0x7a3f14), Hex(0x431f06)};

// Every kind of gameplay/BrickKinds.def with a picture has a row here: its drawing and, for the kinds that
// break, the mark of its colour-blind twin. More rivets for more armour: gold takes three hits, silver two,
// bronze one.
struct BrickArt {
    const char* sprite;
    const char* marked;  // nullptr: no twin (the stone, which never breaks, keeps its iron brackets)
    void (*paint)(cairo_t*);
    Mark mark;
};

constexpr BrickArt kBrickArt[] = {
    {"brick_blue", "brick_blue_marked", [](cairo_t* cr) { GlossyBrick(cr, kBlue); }, Mark::circle},
    {"brick_green", "brick_green_marked", [](cairo_t* cr) { GlossyBrick(cr, kGreen); }, Mark::triangle},
    {"brick_yellow", "brick_yellow_marked", [](cairo_t* cr) { GlossyBrick(cr, kYellow); }, Mark::star},
    {"brick_red", "brick_red_marked", [](cairo_t* cr) { GlossyBrick(cr, kRed); }, Mark::cross},
    {"brick_white", "brick_white_marked", [](cairo_t* cr) { GlossyBrick(cr, kWhite); }, Mark::square},
    {"brick_purple", "brick_purple_marked", [](cairo_t* cr) { GlossyBrick(cr, kPurple); }, Mark::diamond},
    {"brick_silver", "brick_silver_marked", [](cairo_t* cr) { MetalBrick(cr, kSilver, 3); }, Mark::ring},
    {"brick_bronze", "brick_bronze_marked", [](cairo_t* cr) { MetalBrick(cr, kBronze, 2); }, Mark::hexagon},
    {"brick_gold", "brick_gold_marked", [](cairo_t* cr) { MetalBrick(cr, kGold, 4); }, Mark::plus},
    {"brick_block", nullptr, StoneBrick, Mark::circle},
};

// A sprite's drawing is a plain function: one of each per row, made from the row's index.
template <size_t... I>
void AddBrickArt(std::vector<SpriteDef>& out, std::index_sequence<I...>) {
    (out.push_back(
         {kBrickArt[I].sprite, 208, 104, [](cairo_t* cr, double, double) { kBrickArt[I].paint(cr); }}),
     ...);
    const auto marked = [&out](const BrickArt& a, DrawFn draw) {
        if (a.marked) out.push_back({a.marked, 208, 104, draw});
    };
    (marked(kBrickArt[I],
            [](cairo_t* cr, double, double) {
                kBrickArt[I].paint(cr);
                DrawMark(cr, kBrickArt[I].mark);
            }),
     ...);
}
}  // namespace

void AddBrickSprites(std::vector<SpriteDef>& out) {
    AddBrickArt(out, std::make_index_sequence<std::size(kBrickArt)>{});
}

}  // namespace art

// White glyphs that sit on the round buttons. Each glyph paints with the current source, so it can be drawn
// once as a soft shadow and once in white.
#include <cairo.h>

#include <cmath>

#include "art/Paint.h"

namespace art {
namespace {

using Glyph = void (*)(cairo_t* cr);

// Paints button icons on a 96 by 96 tile in two passes: the glyph 3 units lower in translucent
// navy, then again at its own place in white. The glyph functions never set a colour, and they
// rely on the round caps and joins, which are set before the save so that both passes get them.
// AddIconSprites pairs each name with an instantiation of Icon, which calls DrawIcon, which calls
// the glyph twice. Where a glyph cuts a gap, the cut made in the white pass also clears the shadow
// beneath it.
void DrawIcon(cairo_t* cr, Glyph glyph) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_save(cr);
    cairo_translate(cr, 0, 3);
    SetColor(cr, Hex(0x0a0d28), 0.3);
    glyph(cr);
    cairo_restore(cr);
    SetColor(cr, {1, 1, 1});
    glyph(cr);
}

// Cuts a gap through whatever is already drawn (both the shadow and the glyph).
void Cut(cairo_t* cr, double width) {
    // The caller builds the path first and the stroke here consumes it, so a line that is also to
    // be painted has to be built again. The save keeps the clear operator and the width from
    // leaking into the caller's later drawing.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Pause(cairo_t* cr) {
    RoundedRect(cr, 26, 22, 16, 52, 5);
    RoundedRect(cr, 54, 22, 16, 52, 5);
    cairo_fill(cr);
}

// The triangle's box is centred on x = 54, but its centroid is (34 + 34 + 74) / 3, about 47.3,
// which makes it look centred on the tile.
void Play(cairo_t* cr) {
    cairo_move_to(cr, 34, 24);
    cairo_line_to(cr, 34, 72);
    cairo_line_to(cr, 74, 48);
    cairo_close_path(cr);
    // Stroking over the fill rounds the corners and grows the shape by 4 on every side, so the
    // left edge lands at 30. The fill has to preserve the path for the stroke.
    cairo_set_line_width(cr, 8);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void Speaker(cairo_t* cr) {
    cairo_move_to(cr, 10, 36);
    cairo_line_to(cr, 26, 36);
    cairo_line_to(cr, 46, 18);
    cairo_line_to(cr, 46, 78);
    cairo_line_to(cr, 26, 60);
    cairo_line_to(cr, 10, 60);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 5);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// Both waves share a centre at the speaker's mouth and open to the right: 45 degrees either side
// of the axis for the inner one, about 51 for the outer. The outer stroke ends at 48 + 32 + 3.5 =
// 83.5, inside the tile.
void SoundOn(cairo_t* cr) {
    Speaker(cr);
    cairo_set_line_width(cr, 7);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 48, 48, 16, -kPi / 4, kPi / 4);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 48, 48, 32, -kPi / 3.5, kPi / 3.5);
    cairo_stroke(cr);
}

void SoundOff(cairo_t* cr) {
    Speaker(cr);
    // Speaker leaves its own line width of 5 behind, so the width is set again for the cross.
    cairo_set_line_width(cr, 9);
    cairo_move_to(cr, 60, 35);
    cairo_line_to(cr, 86, 61);
    cairo_move_to(cr, 86, 35);
    cairo_line_to(cr, 60, 61);
    cairo_stroke(cr);
}

void Note(cairo_t* cr) {
    for (double hx : {32.0, 68.0}) {
        double hy = hx < 50 ? 70 : 62;
        cairo_save(cr);
        cairo_translate(cr, hx, hy);
        cairo_rotate(cr, -0.35);
        cairo_scale(cr, 12, 8.5);
        Circle(cr, 0, 0, 1);
        // Restoring the matrix does not drop the path: cairo keeps points as already transformed,
        // so the tilted ellipse survives and the next head starts from a clean matrix.
        cairo_restore(cr);
    }
    cairo_fill(cr);
    cairo_set_line_width(cr, 6);
    // Each stem starts 9 right of its head's centre and 2 above it, and its top ends inside the
    // slanted beam, which hides the round cap.
    cairo_move_to(cr, 41, 68);
    cairo_line_to(cr, 41, 26);
    cairo_move_to(cr, 77, 60);
    cairo_line_to(cr, 77, 18);
    cairo_stroke(cr);
    cairo_move_to(cr, 38, 22);
    cairo_line_to(cr, 80, 12);
    cairo_line_to(cr, 80, 26);
    cairo_line_to(cr, 38, 36);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 3);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void MusicOn(cairo_t* cr) {
    Note(cr);
}

void MusicOff(cairo_t* cr) {
    Note(cr);
    cairo_move_to(cr, 14, 14);
    cairo_line_to(cr, 82, 82);
    // The gap has to be cut before the bar is painted, or it would erase the bar. At 18 wide
    // against the bar's 8 it leaves 5 clear on each side, and in the white pass it also wipes out
    // the bar's own shadow.
    Cut(cr, 18);
    cairo_move_to(cr, 14, 14);
    cairo_line_to(cr, 82, 82);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
}

void Back(cairo_t* cr) {
    cairo_set_line_width(cr, 11);
    cairo_move_to(cr, 74, 48);
    cairo_line_to(cr, 24, 48);
    cairo_move_to(cr, 44, 26);
    cairo_line_to(cr, 22, 48);
    cairo_line_to(cr, 44, 70);
    // Shaft and head go into one stroke, so where they overlap the translucent shadow is not laid
    // down twice.
    cairo_stroke(cr);
}

void Settings(cairo_t* cr) {
    const double cx = 48, cy = 48, outer = 38, inner = 29;
    const int teeth = 8;
    cairo_new_sub_path(cr);
    // Each tooth takes 45 degrees, so half is 22.5. The root spans about 16.9 degrees either side
    // of the tooth's axis and the tip about 10.1. The arc then follows the inner circle for the
    // remaining 11.25 degrees to the next root. The very first line has no current point, so cairo
    // treats it as a move.
    for (int i = 0; i < teeth; ++i) {
        double a = i * 2 * kPi / teeth;
        double half = kPi / teeth;
        // Tapered teeth: wide at the root, narrower at the tip.
        cairo_line_to(cr, cx + inner * std::cos(a - half * 0.75), cy + inner * std::sin(a - half * 0.75));
        cairo_line_to(cr, cx + outer * std::cos(a - half * 0.45), cy + outer * std::sin(a - half * 0.45));
        cairo_line_to(cr, cx + outer * std::cos(a + half * 0.45), cy + outer * std::sin(a + half * 0.45));
        cairo_line_to(cr, cx + inner * std::cos(a + half * 0.75), cy + inner * std::sin(a + half * 0.75));
        cairo_arc(cr, cx, cy, inner, a + half * 0.75, a + 2 * half - half * 0.75);
    }
    cairo_close_path(cr);
    Circle(cr, cx, cy, 12);
    // Even-odd turns the inner circle into a hole whichever way it winds. The rule is put back at
    // the end because the white pass runs without a save, and shapes such as the lid and handle in
    // Bin overlap and would show a hole under even-odd.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_width(cr, 3);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Retry(cairo_t* cr) {
    // The arc runs clockwise on screen from about -58 to 244 degrees, leaving a gap of 1 radian,
    // about 57 degrees, at the top.
    const double cx = 48, cy = 50, r = 26, a0 = -kPi / 2 + 0.55, a1 = a0 + 2 * kPi - 1.0;
    cairo_set_line_width(cr, 10);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, a0, a1);
    cairo_stroke(cr);
    // Arrowhead at the end of the arc, pointing along it.
    double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    // t is the unit tangent in the direction of travel and n the unit radius. The arc ends near
    // (36.7, 26.6), so the tip, 17 further along t, falls near (52, 19), and the base reaches 14
    // to either side along n.
    double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
    cairo_move_to(cr, ex + tx * 17, ey + ty * 17);
    cairo_line_to(cr, ex + nx * 14, ey + ny * 14);
    cairo_line_to(cr, ex - nx * 14, ey - ny * 14);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 4);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void Next(cairo_t* cr) {
    cairo_move_to(cr, 24, 26);
    cairo_line_to(cr, 24, 70);
    cairo_line_to(cr, 58, 48);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 8);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    // The stroke pushes the triangle's point from 58 to 62, which leaves a gap of 2 before the
    // bar.
    RoundedRect(cr, 64, 22, 12, 52, 4);
    cairo_fill(cr);
}

void Map(cairo_t* cr) {
    const double pts[][2] = {{14, 26}, {36, 17}, {60, 26}, {82, 17}, {82, 71}, {60, 80}, {36, 71}, {14, 80}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 4);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    // The folds stop 5 below the top edge and 4 above the bottom one, so that the cut's round caps
    // leave the outline unbroken.
    cairo_move_to(cr, 36, 22);
    cairo_line_to(cr, 36, 67);
    cairo_move_to(cr, 60, 31);
    cairo_line_to(cr, 60, 76);
    Cut(cr, 4);
}

void Close(cairo_t* cr) {
    cairo_set_line_width(cr, 13);
    cairo_move_to(cr, 28, 28);
    cairo_line_to(cr, 68, 68);
    cairo_move_to(cr, 68, 28);
    cairo_line_to(cr, 28, 68);
    cairo_stroke(cr);
}

void Video(cairo_t* cr) {
    RoundedRect(cr, 10, 28, 56, 40, 10);
    cairo_fill(cr);
    // The lens starts at x = 64, inside the body that ends at 66, so the two join without a seam.
    cairo_move_to(cr, 64, 48);
    cairo_line_to(cr, 84, 32);
    cairo_line_to(cr, 84, 64);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 5);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    // A play mark cut out of the camera body.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_move_to(cr, 31, 38);
    cairo_line_to(cr, 31, 58);
    cairo_line_to(cr, 47, 48);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A map pin: where the player has got to.
void Locate(cairo_t* cr) {
    const double cx = 48, cy = 38, r = 24;
    cairo_new_sub_path(cr);
    // The arc goes over the top from 144 to 396 degrees, and the lines to (48, 86) close it into a
    // point. Even-odd then leaves the inner circle open.
    cairo_arc(cr, cx, cy, r, kPi * 0.8, kPi * 2.2);
    cairo_line_to(cr, cx, 86);
    cairo_close_path(cr);
    Circle(cr, cx, cy, 10);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// A pencil: the editor.
void Pencil(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 48, 48);
    // The pencil is laid out upright around the origin, and the turn sends its tip from (0, 40) to
    // about (76, 76), the lower right of the tile.
    cairo_rotate(cr, -kPi / 4);
    RoundedRect(cr, -12, -36, 24, 50, 4);
    cairo_fill(cr);
    cairo_move_to(cr, -12, 20);
    cairo_line_to(cr, 12, 20);
    cairo_line_to(cr, 0, 40);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Half a turn back, the arrowhead at its start: undo. Redo is its mirror image.
void Undo(cairo_t* cr) {
    const double cx = 50, cy = 54, r = 24;
    cairo_set_line_width(cr, 10);
    cairo_new_sub_path(cr);
    // The arc sweeps 225 degrees clockwise from the leftmost point, (26, 54). The arrowhead sits
    // there pointing down, against the sweep, with its tip at (26, 72).
    cairo_arc(cr, cx, cy, r, kPi * 1.0, kPi * 2.25);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r - 16, cy - 2);
    cairo_line_to(cr, cx - r + 16, cy - 2);
    cairo_line_to(cr, cx - r, cy + 18);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 4);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

void Redo(cairo_t* cr) {
    cairo_save(cr);
    // Together the two calls map x to 96 - x, so the arrow tip moves from 26 to 70. Since y is
    // untouched, the shadow still falls downwards.
    cairo_translate(cr, 96, 0);
    cairo_scale(cr, -1, 1);
    Undo(cr);
    cairo_restore(cr);
}

// Two halves facing each other across a dashed line: mirror painting.
void Mirror(cairo_t* cr) {
    cairo_move_to(cr, 40, 22);
    cairo_line_to(cr, 40, 74);
    cairo_line_to(cr, 12, 74);
    cairo_close_path(cr);
    cairo_move_to(cr, 56, 22);
    cairo_line_to(cr, 56, 74);
    cairo_line_to(cr, 84, 74);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Gives five dashes, at y = 14, 30, 46, 62 and 78, centred on the mirror axis x = 48.
    for (double y = 14; y < 84; y += 16) RoundedRect(cr, 45, y, 6, 9, 2);
    cairo_fill(cr);
}

// A bin: clear the grid.
void Bin(cairo_t* cr) {
    RoundedRect(cr, 18, 22, 60, 10, 4);
    RoundedRect(cr, 38, 14, 20, 10, 3);
    cairo_fill(cr);
    cairo_move_to(cr, 24, 36);
    cairo_line_to(cr, 72, 36);
    cairo_line_to(cr, 66, 82);
    cairo_line_to(cr, 30, 82);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 40, 44);
    cairo_line_to(cr, 41, 74);
    cairo_move_to(cr, 56, 44);
    cairo_line_to(cr, 55, 74);
    Cut(cr, 5);
}

// A rubber: the eraser.
void Eraser(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 48, 50);
    cairo_rotate(cr, -kPi / 5);
    RoundedRect(cr, -32, -16, 64, 32, 7);
    cairo_fill(cr);
    // The line overshoots the block by 2 at both edges so that the gap severs it completely. It is
    // cut before the restore so that it turns with the block.
    cairo_move_to(cr, -6, -18);
    cairo_line_to(cr, -6, 18);
    Cut(cr, 5);
    cairo_restore(cr);
    RoundedRect(cr, 14, 80, 68, 5, 2);
    cairo_fill(cr);
}

// Taking the glyph as a template argument yields a plain function per icon with the signature a
// sprite entry takes. The size is ignored because glyph coordinates are fixed.
template <Glyph G>
void Icon(cairo_t* cr, double, double) {
    DrawIcon(cr, G);
}

}  // namespace

// Only appends entries and draws nothing. The glyphs ignore the size passed to them, so changing
// 96 here would not rescale them by itself.
void AddIconSprites(std::vector<SpriteDef>& out) {
    out.push_back({"icon_pause", 96, 96, Icon<Pause>});
    out.push_back({"icon_play", 96, 96, Icon<Play>});
    out.push_back({"icon_sound_on", 96, 96, Icon<SoundOn>});
    out.push_back({"icon_sound_off", 96, 96, Icon<SoundOff>});
    out.push_back({"icon_music_on", 96, 96, Icon<MusicOn>});
    out.push_back({"icon_music_off", 96, 96, Icon<MusicOff>});
    out.push_back({"icon_back", 96, 96, Icon<Back>});
    out.push_back({"icon_settings", 96, 96, Icon<Settings>});
    out.push_back({"icon_retry", 96, 96, Icon<Retry>});
    out.push_back({"icon_next", 96, 96, Icon<Next>});
    out.push_back({"icon_map", 96, 96, Icon<Map>});
    out.push_back({"icon_close", 96, 96, Icon<Close>});
    out.push_back({"icon_video", 96, 96, Icon<Video>});
    out.push_back({"icon_locate", 96, 96, Icon<Locate>});
    out.push_back({"icon_edit", 96, 96, Icon<Pencil>});
    out.push_back({"icon_undo", 96, 96, Icon<Undo>});
    out.push_back({"icon_redo", 96, 96, Icon<Redo>});
    out.push_back({"icon_mirror", 96, 96, Icon<Mirror>});
    out.push_back({"icon_clear", 96, 96, Icon<Bin>});
    out.push_back({"icon_eraser", 96, 96, Icon<Eraser>});
}

}  // namespace art

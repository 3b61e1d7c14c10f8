#pragma once
// Drawing helpers and the sprite table shared by the painters in art/. Internal to this folder: cairo's
// types are only named here, so nothing outside art/ ever needs its headers.
#include <cstdint>
#include <initializer_list>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace art {

constexpr double kPi = 3.14159265358979323846;  // not every C library defines M_PI

// A painter draws one sprite in reference pixels: (0,0) is the sprite's top-left, (w,h) its base size.
using DrawFn = void (*)(cairo_t* cr, double w, double h);

struct SpriteDef {
    const char* name;
    float w, h;
    DrawFn draw;
};

void AddBrickSprites(std::vector<SpriteDef>& out);
void AddPlaySprites(std::vector<SpriteDef>& out);  // ball, paddle, effects
void AddBonusSprites(std::vector<SpriteDef>& out);
void AddSceneSprites(std::vector<SpriteDef>& out);  // background, rails, tutorial hand
void AddUiSprites(std::vector<SpriteDef>& out);
void AddIconSprites(std::vector<SpriteDef>& out);

struct Rgb {
    double r = 0, g = 0, b = 0;
};
constexpr Rgb Hex(uint32_t hex) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Lighter(Rgb c, double t) {
    return Mix(c, {1, 1, 1}, t);
}
inline Rgb Darker(Rgb c, double t) {
    return Mix(c, {0, 0, 0}, t);
}
Rgb Hsv(double hueDegrees, double s, double v);

void SetColor(cairo_t* cr, Rgb c, double a = 1);

struct Stop {
    double t;
    Rgb c;
    double a = 1;
};
// Gradients as sources; the caller fills or strokes.
void SetLinear(cairo_t* cr, double x0, double y0, double x1, double y1, std::initializer_list<Stop> stops);
void SetRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               std::initializer_list<Stop> stops);

// Paths (each starts a new sub-path; none fills).
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void Capsule(cairo_t* cr, double x, double y, double w, double h);  // pill along the longer side
void Circle(cairo_t* cr, double cx, double cy, double r);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);

// A soft round light: bright core fading smoothly to nothing at radius r.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a);
// A four-pointed twinkle with a bright centre.
void Sparkle(cairo_t* cr, double cx, double cy, double r, Rgb c, double a);
// A shaded five-pointed star: each arm split into a lit and a shaded half, so it reads as faceted metal.
void FacetedStar(cairo_t* cr, double cx, double cy, double outer, Rgb base, double outline);
// A round glossy button face standing `lip` pixels proud of its base, lit from above.
void GlossyDisc(cairo_t* cr, double cx, double cy, double r, Rgb c, double lip);

// Paints `fn` through an image `reduction` times smaller than the sprite's pixels, scaled back up smoothly.
// Only for soft content (washes, halos): radial gradients cost per pixel, and these look the same drawn
// small.
void PaintSoft(cairo_t* cr, double w, double h, double reduction, DrawFn fn);

// The painter of a sprite of the atlas by its name, or nullptr: for pictures made of the game's own sprites.
const SpriteDef* FindSprite(const char* name);
// cairo's premultiplied native-endian ARGB words to straight R,G,B,A bytes, in place.
void ToStraightRgba(unsigned char* data, int stride, int width, int height);

// Deterministic pseudo-random numbers for textures, so the atlas is the same bytes every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    double Next();  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    uint32_t state_;
};

}  // namespace art

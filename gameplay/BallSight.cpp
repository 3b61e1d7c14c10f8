#include "gameplay/BallSight.h"

#include <cmath>
#include <limits>

namespace {
constexpr float kNever = std::numeric_limits<float>::infinity();
constexpr float kDegree = 3.14159265f / 180.f;

// How far along the line `from` + t `dir` it enters the box grown by `grow` on every side (0 when it
// starts inside), kNever when it misses; `face` is 0 when it enters through the left or right side, 1
// through the top or bottom, well clear of the corners, and -1 otherwise.
float Entry(Vec2 from, Vec2 dir, const SightBox& b, float grow, int& face) {
    float t0 = 0, t1 = kNever;
    float enter[2] = {-kNever, -kNever};
    face = -1;
    for (int axis = 0; axis < 2; ++axis) {
        float o = axis == 0 ? from.x : from.y, v = axis == 0 ? dir.x : dir.y;
        float c = axis == 0 ? b.centre.x : b.centre.y, h = (axis == 0 ? b.half.x : b.half.y) + grow;
        if (std::fabs(v) < 1e-7f) {
            if (std::fabs(o - c) > h) return kNever;
            continue;
        }
        float a = (c - h - o) / v, d = (c + h - o) / v;
        enter[axis] = std::fmin(a, d);
        t0 = std::fmax(t0, enter[axis]);
        t1 = std::fmin(t1, std::fmax(a, d));
        if (t0 > t1) return kNever;
    }
    if (t0 <= 0) return t0;
    // Clear of a corner: the point met lies within the side's own length, not in the grown rim.
    Vec2 at = from + dir * t0;
    if (enter[0] > enter[1] && std::fabs(at.y - b.centre.y) < b.half.y) face = 0;
    if (enter[1] > enter[0] && std::fabs(at.x - b.centre.x) < b.half.x) face = 1;
    return t0;
}

Vec2 Turned(Vec2 v, float degrees) {
    float c = std::cos(degrees * kDegree), s = std::sin(degrees * kDegree);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

int HitsAhead(Vec2 from, Vec2 dir, float radius, const std::vector<SightBox>& boxes, const SightField& field,
              int turns) {
    Vec2 p = from, d = dir.Normalized();
    // A brick grown by 0.7 of the radius holds only lines that surely touch it (0.7 times the square root
    // of two is under one, so even its corners lie within the ball's reach); a block grown by a little more
    // than the radius holds every line that might.
    const float sure = 0.7f * radius, might = radius + 0.02f;
    for (int leg = 0; leg <= turns; ++leg) {
        float nearest = kNever;
        int hits = 0;
        int face = -1;
        for (const SightBox& b : boxes) {
            int f = -1;
            float t = Entry(p, d, b, b.hits > 0 ? sure : might, f);
            if (t < nearest) {
                nearest = t;
                hits = b.hits;
                face = f;
            }
        }
        float sides = d.x > 1e-7f    ? (field.right - p.x) / d.x
                      : d.x < -1e-7f ? (field.left - p.x) / d.x
                                     : kNever;
        float ceiling = d.y > 1e-7f ? (field.top - p.y) / d.y : kNever;
        sides = std::fmax(sides, 0.f);
        ceiling = std::fmax(ceiling, 0.f);
        float wall = std::fmin(sides, ceiling);
        if (nearest <= wall) {
            if (hits > 0 || face < 0) return hits;
            // Off a block's face, from a hair before it, so the way back out does not meet it again.
            p = p + d * std::fmax(nearest - 1e-3f, 0.f);
            if (face == 0)
                d.x = -d.x;
            else
                d.y = -d.y;
            continue;
        }
        if (wall == kNever) return 0;
        p = p + d * wall;
        if (p.y < from.y) return 0;  // back down past where it started: to the paddle or the floor
        if (sides <= ceiling) d.x = -d.x;
        if (ceiling <= sides) d.y = -d.y;
    }
    return 0;
}

std::optional<Vec2> NearestLineToABrick(Vec2 from, Vec2 dir, float radius, const std::vector<SightBox>& boxes,
                                        const SightField& field, const Bend& bend) {
    const int ahead = HitsAhead(from, dir, radius, boxes, field, bend.turns);
    if (ahead == 1) return dir;
    std::optional<Vec2> best;
    if (ahead > 0) best = dir;
    int fewest = ahead > 0 ? ahead : std::numeric_limits<int>::max();
    const float flattest = std::cos(bend.steepest * kDegree) * dir.Length();
    for (int k = 1; static_cast<float>(k) * bend.step < bend.degrees && fewest > 1; ++k)
        for (float sign : {1.f, -1.f}) {
            Vec2 v = Turned(dir, sign * static_cast<float>(k) * bend.step);
            if (v.y < flattest) continue;
            int hits = HitsAhead(from, v, radius, boxes, field, bend.turns);
            if (hits > 0 && hits < fewest) {
                fewest = hits;
                best = v;
                if (hits == 1) break;
            }
        }
    return best;
}

#include "screens/StarMarks.h"

#include <algorithm>

std::array<float, 3> StarMarkPlaces(int target1, int target2, int target3, float mark) {
    mark = std::max(0.f, mark);
    std::array<float, 3> p{1 / 3.f, 2 / 3.f, 1};
    if (target3 > 0) {
        const float t3 = static_cast<float>(target3);
        p[0] = std::clamp(static_cast<float>(target1) / t3, 0.f, 1.f);
        p[1] = std::clamp(static_cast<float>(target2) / t3, 0.f, 1.f);
    }
    const float gap = 2 * mark;  // centre to centre: a mark's width clear between two marks
    const float first = mark * 0.5f;
    // A bar too short for the gaps: the marks share it evenly.
    if (first + 2 * gap > 1) return {first, (first + 1) * 0.5f, 1};
    // From the end leftwards, so a mark keeps its place unless the next one needs the room...
    p[1] = std::min(p[1], p[2] - gap);
    p[0] = std::min(p[0], p[1] - gap);
    // ...then from the start rightwards, for marks pushed off the bar's start.
    p[0] = std::max(p[0], first);
    p[1] = std::max(p[1], p[0] + gap);
    return p;
}

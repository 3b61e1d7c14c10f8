/*
 * Turns an output size and its insets into a layout rectangle by plain arithmetic: SafeArea trims
 * the output, AspectFor limits the shape of what is left, and Fit centres that shape in it.
 */
#include "platform/core/ScreenShape.h"

#include <algorithm>
#include <cmath>

namespace ScreenShape {

RectI SafeArea(int outputW, int outputH, const Insets& insets) {
    outputW = std::max(outputW, 1);
    outputH = std::max(outputH, 1);
    // Negative insets would reach outside the output; insets that overlap leave the middle pixel.
    const int left = std::clamp(insets.left, 0, outputW - 1), top = std::clamp(insets.top, 0, outputH - 1);
    // Limited by what left has already taken: width 100 with left 60 and right 70 gives right 39,
    // leaving one column.
    const int right = std::clamp(insets.right, 0, outputW - 1 - left);
    const int bottom = std::clamp(insets.bottom, 0, outputH - 1 - top);
    return {left, top, outputW - left - right, outputH - top - bottom};
}

float AspectFor(const RectI& safe) {
    const float aspect = static_cast<float>(safe.w) / static_cast<float>(std::max(safe.h, 1));
    return std::clamp(aspect, kNarrowest, kWidest);
}

RectI Fit(const RectI& safe, float aspect) {
    // Written as a negation so that NaN is caught too.
    if (!(aspect > 0) || !std::isfinite(aspect)) return safe;
    const int w = static_cast<int>(std::lround(static_cast<float>(safe.h) * aspect));
    // Full height is tried first: 1920x1080 at 0.75 gives width 810 at x 555.
    if (w <= safe.w) return {safe.x + (safe.w - w) / 2, safe.y, std::max(w, 1), safe.h};
    const int h = static_cast<int>(std::lround(static_cast<float>(safe.w) / aspect));
    return {safe.x, safe.y + (safe.h - h) / 2, safe.w, std::max(std::min(h, safe.h), 1)};
}

}  // namespace ScreenShape

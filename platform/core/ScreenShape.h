#pragma once
// Where on the output the game is laid out. The game is a portrait game: it takes the part of the output
// inside the safe area (clear of notches and rounded corners), no wider than 3:4 and no narrower than 9:21,
// centred there. A landscape window shows it at full height with the sides left to the letterbox.
#include "platform/core/Math.h"

// Pixels along each edge of the output that the system keeps for itself.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const Insets&) const = default;
};

namespace ScreenShape {

inline constexpr float kNarrowest = 9.f / 21.f;  // width / height
inline constexpr float kWidest = 3.f / 4.f;

// The output less its insets; never smaller than one pixel each way, whatever the insets say.
RectI SafeArea(int outputW, int outputH, const Insets& insets);
// The portrait shape the game takes in this safe area.
float AspectFor(const RectI& safe);
// The largest rectangle of `aspect` (width / height) that fits in `safe`, centred in it.
RectI Fit(const RectI& safe, float aspect);

}  // namespace ScreenShape

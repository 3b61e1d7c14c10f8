#pragma once
// Fitting a line of text into a box without drawing it too small to read: broken in two, and what still does
// not fit loses its middle to an ellipsis, so its start and its end (a path's file name) stay readable.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The least font size a player can read, in canvas units: 11 CSS pixels of a 360-pixel-wide phone, whose
// width is the canvas's 1080 units.
inline constexpr float kLeastTextSize = 33;

using TextWidth = std::function<float(std::string_view)>;

// One line, or two when it is wider than `room`: broken at a space or after a slash (a path has few spaces),
// where the wider half comes out narrowest. Too long for two lines, its middle goes: the first line is its
// start, the second an ellipsis and its end. `cut` says whether it had to.
std::vector<std::string> FitLines(const std::string& text, float room, const TextWidth& width,
                                  bool* cut = nullptr);
// The text itself when it fits `room`, else its start and end with an ellipsis between, as long as fits.
std::string EllipsizeMiddle(const std::string& text, float room, const TextWidth& width);

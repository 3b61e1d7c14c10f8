#pragma once
// Where the HUD's three star marks stand along the score bar, as shares of its length (0 its start, 1 its
// end). Each stands at its threshold's share of the third threshold, the third at the end; marks that would
// crowd are moved apart as little as keeps a clear gap of one mark's width between neighbours and the first
// mark whole on the bar. `mark` is a mark's width as a share of the bar. Pure, so every level's thresholds
// can be tried at every bar length.
#include <array>

std::array<float, 3> StarMarkPlaces(int target1, int target2, int target3, float mark);

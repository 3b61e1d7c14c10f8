#pragma once
// How a level's limit and star targets follow from its wall and from play: the rules the level designer
// (tools/make-levels) sets the shipped levels' numbers by, for a level made on the phone. Pure.
#include <utility>
#include <vector>

#include "levels/LevelFile.h"

struct WallFigures {
    int bricks = 0;  // to clear
    int hits = 0;    // to break all of them
    int blocks = 0;  // standing for good
    int score = 0;   // what breaking them all pays, before any bonus
};
WallFigures FiguresOf(const std::array<std::array<int, COL>, ROW>& grid);

// The counted bricks no ball can get to (row, column), as tools/make-levels' sealed_bricks finds them for the
// shipped levels. Bricks break, so the ball passes any cell but a block in the end, but only where it fits:
// it climbs a column through a gap one cell wide, moves sideways only where two rows stand open together, and
// hits a brick next to where it can be. The space under the wall is open.
std::vector<std::pair<int, int>> SealedBricks(const std::array<std::array<int, COL>, ROW>& grid);

struct LevelTargets {
    int limit = 0;
    int star1 = 0, star2 = 0, star3 = 0;
    constexpr bool operator==(const LevelTargets&) const = default;
};

// Star targets whose marks on the HUD's score bar (each at target / star 3) stand at least 12 % of the bar
// apart; star 3 grows until they fit.
LevelTargets SpreadStars(int star1, int star3);

// Numbers for a wall nobody has played yet: a contact per hit and plenty over, one star for clearing it.
LevelTargets TargetsBeforePlay(const WallFigures& wall);

// One run of the strong player, as the certification plays it: won or not, the smallest limit it was won
// under, its score.
struct StrongRun {
    bool won = false;
    int need = 0;
    int score = 0;
};
// From the strong player's runs: the limit is the worst seed's need with a margin; one star is what any win
// scores, three stars what the strong player scores in a typical run.
LevelTargets TargetsFromPlay(const WallFigures& wall, const std::vector<StrongRun>& runs);

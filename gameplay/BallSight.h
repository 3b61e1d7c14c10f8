#pragma once
// Where a ball leaving the paddle would go, by plain geometry: the line of its centre through the play
// field, turning off the side walls, the ceiling and the flat faces of blocks. The ball uses it to bend a
// rebound towards a brick when none has broken for a while (BallScript).
#include <optional>
#include <vector>

#include "platform/core/Math.h"

// A brick or a block as it stands (its own size, not grown by the ball), and the hits it takes to break
// (0: never, a block).
struct SightBox {
    Vec2 centre, half;
    int hits;
};

// Where the ball's centre turns: the inner faces of the side walls and of the ceiling, less its radius.
struct SightField {
    float left = -1e9f, right = 1e9f, top = 1e9f;
};

// The hits still needed by the brick that the ball, its centre leaving `from` along `dir`, meets before
// anything else, turning at most `turns` times off a wall or a block's face; 0 when it meets none. A brick
// counts only where the ball surely touches it, a block wherever it might; a line that meets a block near a
// corner leads nowhere (the ball's round edge would turn it who knows where).
int HitsAhead(Vec2 from, Vec2 dir, float radius, const std::vector<SightBox>& boxes, const SightField& field,
              int turns);
inline bool LeadsToABrick(Vec2 from, Vec2 dir, float radius, const std::vector<SightBox>& boxes,
                          const SightField& field, int turns) {
    return HitsAhead(from, dir, radius, boxes, field, turns) > 0;
}

// How a rebound may be bent: by less than `degrees`, never flatter than `steepest` degrees from the
// vertical, along lines of at most `turns` turns, tried `step` degrees apart.
struct Bend {
    float degrees = 30, steepest = 75, step = 0.5f;
    int turns = 2;
};

// The line within `bend` to the brick nearest to breaking, of those the ball can meet first: `dir` itself
// when it leads to one that breaks at this hit, or when no line leads to one closer to breaking; else the
// line nearest to `dir` (nearer turns first, to the left first on a tie), at `dir`'s speed. Nothing when
// no line leads to a brick.
std::optional<Vec2> NearestLineToABrick(Vec2 from, Vec2 dir, float radius, const std::vector<SightBox>& boxes,
                                        const SightField& field, const Bend& bend);

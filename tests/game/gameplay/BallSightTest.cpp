// Where a ball leaving the paddle goes: lines to bricks, straight and off the walls and blocks, and the
// nearest such line to a rebound within a bend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "gameplay/BallSight.h"

namespace {

// A phone's play field in world units: the ball's centre turns 0.12 (its radius) inside the walls.
constexpr float kRadius = 0.12f;
const SightField kField{-2.69f, 2.69f, 3.13f};
const Vec2 kFrom{0, -3.3f};  // a ball leaving the paddle's middle
constexpr Vec2 kHalf{0.28f, 0.145f};

SightBox Brick(float x, float y, int hits = 1) {
    return {{x, y}, kHalf, hits};
}
SightBox Block(float x, float y) {
    return {{x, y}, kHalf, 0};
}

float Degrees(Vec2 a, Vec2 b) {
    return std::fabs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y)) * 180.f / 3.14159265f;
}

}  // namespace

TEST(BallSight, LinesLeadToTheBrickTheyMeetFirstWithinTheirTurns) {
    struct Row {
        const char* what;
        std::vector<SightBox> boxes;
        Vec2 dir;
        int turns;
        bool leads;
    };
    // Lines aimed at a mirror image of a brick's middle meet it after the turn that image stands for.
    const Row rows[] = {
        {"straight up under a brick", {Brick(0, 2)}, {0, 1}, 0, true},
        {"a block in the way", {Block(0, 0), Brick(0, 2)}, {0, 1}, 2, false},
        {"a brick before the block", {Brick(0, -1), Block(0, 0)}, {0, 1}, 0, true},
        {"beside the line: up, off the ceiling and back down past the start",
         {Brick(1, 2)},
         {0, 1},
         3,
         false},
        {"off the ceiling, not allowed to turn", {Brick(1.8f, 2)}, {1.8f, 2 * 3.13f - 2 - kFrom.y}, 0, false},
        {"off the ceiling", {Brick(1.8f, 2)}, {1.8f, 2 * 3.13f - 2 - kFrom.y}, 1, true},
        {"off the left wall, not allowed to turn", {Brick(-2, 2)}, {2 * -2.69f + 2, 2 - kFrom.y}, 0, false},
        {"off the left wall", {Brick(-2, 2)}, {2 * -2.69f + 2, 2 - kFrom.y}, 1, true},
        {"off a block's side, not allowed to turn", {Block(1, -1), Brick(0, 1.3f)}, {0.58f, 2.3f}, 0, false},
        {"off a block's side", {Block(1, -1), Brick(0, 1.3f)}, {0.58f, 2.3f}, 1, true},
        {"at a block's corner, where the round ball turns who knows where",
         {Block(1, -1), Brick(0, 1.3f)},
         {0.58f, -1 + 0.145f + 0.07f - kFrom.y},
         3,
         false},
        {"grazing a brick's corner: no sure touch",
         {Brick(0.5f, 2)},
         {0.5f - 0.28f - 0.11f, 2 - 0.145f - kFrom.y},
         0,
         false},
        {"into the floor: nothing there", {Brick(0, 2)}, {0, -1}, 3, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(LeadsToABrick(kFrom, r.dir, kRadius, r.boxes, kField, r.turns), r.leads) << r.what;
}

TEST(BallSight, TheNearestLineWithinTheBendIsTakenAndNoneBeyondIt) {
    const Vec2 up{0, 5.3f};
    struct Row {
        const char* what;
        std::vector<SightBox> boxes;
        Bend bend;
        bool found;
    };
    // A brick 20 degrees left of straight up; one low on the right that takes 33 degrees to reach.
    const float x20 = std::tan(20.f * 3.14159265f / 180.f) * (2 - kFrom.y);
    const Row rows[] = {
        {"20 degrees off, within 30", {Brick(-x20, 2)}, {30, 75, 0.5f, 0}, true},
        {"20 degrees off, beyond 15", {Brick(-x20, 2)}, {15, 75, 0.5f, 0}, false},
        {"33 degrees off, beyond 30", {Brick(2.5f, -0.3f)}, {30, 75, 0.5f, 0}, false},
        {"33 degrees off, within 90", {Brick(2.5f, -0.3f)}, {90, 75, 0.5f, 0}, true},
        {"33 degrees off, flatter than allowed", {Brick(2.5f, -0.3f)}, {90, 30, 0.5f, 0}, false},
        {"33 degrees off, 15 off the ceiling", {Brick(2.5f, -0.3f)}, {30, 75, 0.5f, 1}, true},
        {"gold straight ahead, a plain brick 20 degrees off",
         {Brick(0, 2, 4), Brick(-x20, 2)},
         {30, 75, 0.5f, 0},
         true},
        {"gold ahead, silver 20 degrees off, and beyond it bronze",
         {Brick(0, 2, 4), Brick(-x20, 2, 3), Brick(x20, 2, 2)},
         {30, 75, 0.5f, 0},
         true},
    };
    for (const Row& r : rows) {
        std::optional<Vec2> line = NearestLineToABrick(kFrom, up, kRadius, r.boxes, kField, r.bend);
        ASSERT_EQ(line.has_value(), r.found) << r.what;
        if (!line) continue;
        EXPECT_NEAR(line->Length(), up.Length(), 1e-4) << r.what << ": the speed is kept";
        EXPECT_LT(Degrees(*line, up), r.bend.degrees) << r.what;
        int fewest = 99;
        for (const SightBox& b : r.boxes)
            if (b.hits > 0) fewest = std::min(fewest, b.hits);
        EXPECT_EQ(HitsAhead(kFrom, *line, kRadius, r.boxes, kField, r.bend.turns), fewest)
            << r.what << ": the brick nearest to breaking";
        // The nearest: a line a step nearer to the rebound leads nowhere.
        const float back =
            (Degrees(*line, up) - r.bend.step) * (line->x < 0 ? 1.f : -1.f) * 3.14159265f / 180.f;
        const Vec2 nearer{-up.y * std::sin(back), up.y * std::cos(back)};
        EXPECT_NE(HitsAhead(kFrom, nearer, kRadius, r.boxes, kField, r.bend.turns), fewest) << r.what;
    }
}

// A rebound to a brick that breaks at the hit, or to armour when nothing in reach breaks sooner, is left as
// it is.
TEST(BallSight, AReboundThatLeadsToABrickNearestToBreakingIsLeftAsItIs) {
    const Vec2 dir{0.01f, 5.f};
    const std::vector<SightBox> sets[] = {{Brick(0.3f, 2), Brick(-1, 1)},
                                          {Brick(0.3f, 2, 3), Brick(-1, 1, 3)}};
    for (const std::vector<SightBox>& boxes : sets) {
        std::optional<Vec2> line = NearestLineToABrick(kFrom, dir, kRadius, boxes, kField, Bend{});
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, dir);
    }
}

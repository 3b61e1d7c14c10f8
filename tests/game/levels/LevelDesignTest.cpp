// The designer's rules as the editor applies them give the numbers tools/make-levels gives the shipped
// levels: the tool itself is asked, over a spread of walls and plays, and every answer must match.
#include "levels/LevelDesign.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/TypeBrick.h"
#include "tests/game/LevelTool.h"

namespace {

TEST(LevelDesign, SpreadsStarsAsTheLevelToolDoes) {
    std::vector<std::pair<int, int>> asked;
    for (int star1 = 10; star1 <= 2000; star1 += 130)
        for (int star3 = 0; star3 <= 3000; star3 += 170) asked.emplace_back(star1, star3);
    std::string program = "for a, b in [";
    for (auto [a, b] : asked) program += "(" + std::to_string(a) + "," + std::to_string(b) + "),";
    program += "]:\n    print(*ml.spread(a, b))\n";
    std::istringstream answers(AskTheTool(program));
    for (auto [star1, star3] : asked) {
        LevelTargets want;
        ASSERT_TRUE(answers >> want.star1 >> want.star2 >> want.star3) << "the tool did not answer";
        EXPECT_EQ(SpreadStars(star1, star3), want) << star1 << " " << star3;
    }
}

TEST(LevelDesign, SetsTheLimitAndTargetsFromStrongPlayAsTheLevelToolDoes) {
    struct Case {
        int score;
        std::vector<StrongRun> runs;
    };
    const Case cases[] = {
        {400, {{true, 30, 900}, {true, 41, 1000}, {true, 35, 1100}, {true, 28, 950}}},
        {1250, {{true, 12, 1400}, {true, 9, 1500}}},
        {60, {{true, 3, 80}}},
        {900, {{true, 80, 1200}, {false, 200, 300}, {true, 95, 1600}}},
    };
    // The tool's rule also weighs a casual player's runs; given the strong ones again, with the lowest score,
    // they never decide, and what is left is the rule the editor applies.
    std::string program;
    for (const Case& c : cases) {
        std::string runs = "[";
        int lowest = 1 << 30;
        for (const StrongRun& r : c.runs) {
            runs += "{'won': " + std::string(r.won ? "True" : "False") +
                    ", 'need': " + std::to_string(r.need) + ", 'score': " + std::to_string(r.score) + "},";
            lowest = std::min(lowest, r.score);
        }
        runs += "]";
        program += "s = " + runs + "\nc = [dict(r, score=" + std::to_string(lowest) + ") for r in s]\n";
        program += "limit, stars = ml.calibrated(50, {'score': " + std::to_string(c.score) +
                   "}, {'strong': s, 'casual': c})\nprint(limit, *stars)\n";
    }
    std::istringstream answers(AskTheTool(program));
    for (const Case& c : cases) {
        LevelTargets want;
        ASSERT_TRUE(answers >> want.limit >> want.star1 >> want.star2 >> want.star3)
            << "the tool did not answer";
        WallFigures wall;
        wall.score = c.score;
        EXPECT_EQ(TargetsFromPlay(wall, c.runs), want) << "wall score " << c.score;
    }
}

}  // namespace

namespace {

// A wall's figures, the game's (as the editor counts them) against the designer's, over walls of every kind.
TEST(LevelDesign, CountsAWallAsTheLevelToolDoes) {
    std::vector<TypeBrick> kinds;
    for (const BrickKind& k : BrickKinds())
        if (k.code != 0) kinds.push_back(k.kind);
    std::vector<std::array<std::array<int, COL>, ROW>> walls;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::string program = "for grid in [";
    for (int w = 0; w < 40; ++w) {
        std::array<std::array<int, COL>, ROW> grid{};
        program += "[";
        for (int r = 0; r < ROW; ++r) {
            program += "[";
            for (int c = 0; c < COL; ++c) {
                // About half the cells empty, the rest any kind with a code.
                const uint32_t roll = next() >> 8;
                const bool empty = roll % 2 == 0;
                const TypeBrick kind = kinds[(roll / 2) % kinds.size()];
                grid[r][c] = empty ? 0 : FindBrickKind(kind)->code;
                program += std::string("'") + (empty ? "empty" : TypeBrickName(kind)) + "',";
            }
            program += "],";
        }
        program += "],";
        walls.push_back(grid);
    }
    program +=
        "]:\n    n = ml.numbers(50, grid)\n    print(n['bricks'], n['blocks'], n['hits'], n['score'])\n";
    std::istringstream answers(AskTheTool(program));
    for (const auto& grid : walls) {
        WallFigures want;
        ASSERT_TRUE(answers >> want.bricks >> want.blocks >> want.hits >> want.score)
            << "the tool did not answer (tools/make-levels: numbers(level, grid) gives a wall's figures)";
        const WallFigures got = FiguresOf(grid);
        EXPECT_EQ(got.bricks, want.bricks);
        EXPECT_EQ(got.blocks, want.blocks);
        EXPECT_EQ(got.hits, want.hits);
        EXPECT_EQ(got.score, want.score);
    }
}

}  // namespace

namespace {

// The reach of every brick, the game's (read by the daily level and the shipped levels' test) against the
// designer's, over walls with blocks and gapped rows of them, so that some bricks are sealed and some not.
TEST(LevelDesign, FindsSealedBricksAsTheLevelToolDoes) {
    std::vector<TypeBrick> bricks;
    TypeBrick block{};
    for (const BrickKind& k : BrickKinds()) {
        if (k.code == 0) continue;
        if (CellCountsTowardSum(k.code)) {
            bricks.push_back(k.kind);
        } else {
            block = k.kind;
        }
    }
    uint32_t seed = 777;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    std::vector<std::array<std::array<int, COL>, ROW>> walls;
    std::string program = "for grid in [";
    for (int w = 0; w < 60; ++w) {
        std::array<std::array<int, COL>, ROW> grid{};
        const uint32_t blocks = w % 3;  // in eight: none, an eighth or a quarter of the cells
        program += "[";
        for (int r = 0; r < ROW; ++r) {
            // Now and then a row of blocks with a gap or two, which the ball may or may not get through.
            const bool wall = w % 2 == 1 && next() % 3 == 0;
            const int gap = static_cast<int>(next() % COL), gap2 = static_cast<int>(next() % COL);
            program += "[";
            for (int c = 0; c < COL; ++c) {
                const uint32_t roll = next();
                const bool isBlock = wall ? c != gap && c != gap2 : roll % 8 < blocks;
                const bool empty = !isBlock && !wall && roll % 8 < blocks + 2;
                const TypeBrick kind = isBlock ? block : bricks[(roll / 8) % bricks.size()];
                grid[r][c] = empty ? 0 : FindBrickKind(kind)->code;
                program += std::string("'") + (empty ? "empty" : TypeBrickName(kind)) + "',";
            }
            program += "],";
        }
        program += "],";
        walls.push_back(grid);
    }
    program += "]:\n    print(len(ml.sealed_bricks(grid)))\n";
    std::istringstream answers(AskTheTool(program));
    int sealed = 0;
    for (const auto& grid : walls) {
        int want = 0;
        ASSERT_TRUE(answers >> want) << "the tool did not answer (tools/make-levels: sealed_bricks(grid))";
        EXPECT_EQ(SealedBricks(grid).size(), static_cast<size_t>(want)) << "wall " << &grid - walls.data();
        sealed += want > 0;
    }
    EXPECT_GT(sealed, 5) << "the walls must seal some bricks";
    EXPECT_LT(sealed, 55) << "and leave some walls open";
}

}  // namespace

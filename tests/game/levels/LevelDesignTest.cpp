// The designer's rules as the editor applies them give the numbers tools/make-levels gives the shipped
// levels: the tool itself is asked, over a spread of walls and plays, and every answer must match.
#include "levels/LevelDesign.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

// The shipped levels as a player meets them: a ball can get to every brick, the star marks stand apart, and
// a sample of levels is still won by the strong player within its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelDesign.h"
#include "levels/LevelFile.h"
#include "platform/os/Debug.h"
#include "scenes/AutoPlayer.h"

namespace {

std::filesystem::path LevelPath(int n) {
    return std::filesystem::path(REBOUND_DATA_DIR) / "levels" / (std::to_string(n) + ".txt");
}

LevelFile ReadLevel(int n) {
    std::ifstream in(LevelPath(n), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevelFile(text.str(), "Levels/" + std::to_string(n));
}

int LevelCount() {
    int n = 0;
    while (std::filesystem::exists(LevelPath(n + 1))) ++n;
    return n;
}

using Grid = std::array<std::array<int, COL>, ROW>;

// Ten-character pictures, top row first: '#' block, 'x' brick, '.' empty; rows below are empty.
Grid Draw(std::initializer_list<const char*> rows) {
    Grid g{};
    int r = 0;
    for (const char* row : rows) {
        for (int c = 0; c < COL && row[c]; ++c) g[r][c] = row[c] == '#' ? 20 : row[c] == 'x' ? 10 : 0;
        ++r;
    }
    return g;
}

TEST(LevelReach, TheBallNeedsTwoRowsToGoSidewaysAndOneColumnToClimb) {
    struct Row {
        const char* what;
        Grid grid;
        size_t unreachable;
    };
    const Row rows[] = {
        {"open wall", Draw({"xxxxxxxxxx", "xxxxxxxxxx"}), 0},
        {"one-column gap under two rows", Draw({"xxxxxxxxxx", "xxxxxxxxxx", "####.#####"}), 0},
        // Up the gap the ball hits the brick above it and its two neighbours, and can go no further.
        {"one-column gap under one row", Draw({"xxxxxxxxxx", "####.#####"}), 7},
        {"closed shield", Draw({"xxxxxxxxxx", "##########"}), 10},
        // A corridor one row high: a grid-cell path reaches the brick, a ball does not.
        {"one-row corridor", Draw({"##########", "x.........", "#########.", ".........."}), 1},
        {"two-row corridor", Draw({"##########", "x........#", ".........#", "########..", ".........."}), 0},
        {"cage entered from below", Draw({"##########", "#xxxxxxxx#", "#xxxxxxxx#", "###....###"}), 0},
    };
    for (const Row& row : rows) EXPECT_EQ(SealedBricks(row.grid).size(), row.unreachable) << row.what;
}

TEST(LevelData, FiveHundredLevelsEveryBrickWithinReachOfTheBall) {
    const int count = LevelCount();
    EXPECT_GE(count, 500);
    for (int n = 1; n <= count; ++n) {
        for (auto [r, c] : SealedBricks(ReadLevel(n).matrix))
            ADD_FAILURE() << "level " << n << ": no ball gets to the brick at " << r << "," << c;
    }
}

// Each level its own wall: no two alike, few near-twins (more than 85 % of their filled cells shared, kinds
// aside), walls that grow from a few dozen bricks to 60 and more in the last hundred, every kind in use.
TEST(LevelData, EveryLevelItsOwnWallGrowingOverTheGame) {
    const int count = LevelCount();
    ASSERT_GE(count, 100);
    std::vector<std::bitset<ROW * COL>> filled(count);
    std::vector<int> bricks(count);
    std::set<int> kinds;
    for (int n = 1; n <= count; ++n) {
        const Grid m = ReadLevel(n).matrix;
        for (int r = 0; r < ROW; ++r)
            for (int c = 0; c < COL; ++c) {
                if (m[r][c] == 0) continue;
                filled[n - 1].set(r * COL + c);
                kinds.insert(m[r][c]);
                bricks[n - 1] += CellCountsTowardSum(m[r][c]) ? 1 : 0;
            }
    }
    std::map<std::string, int> walls;
    int twinned = 0;
    for (int i = 0; i < count; ++i) {
        double closest = 0;
        for (int j = 0; j < count; ++j) {
            if (j == i) continue;
            const double both = static_cast<double>((filled[i] & filled[j]).count());
            closest = std::max(closest, both / static_cast<double>((filled[i] | filled[j]).count()));
        }
        twinned += closest > 0.85 ? 1 : 0;
        std::string rows;
        const Grid m = ReadLevel(i + 1).matrix;
        for (const auto& row : m)
            for (int code : row) rows += std::to_string(code) + ",";
        auto [at, fresh] = walls.emplace(rows, i + 1);
        EXPECT_TRUE(fresh) << "levels " << at->second << " and " << i + 1 << " have the same wall";
    }
    EXPECT_LE(twinned * 10, count) << twinned << " levels have a near-twin";

    std::vector<int> opening(bricks.begin(), bricks.begin() + 20);
    std::nth_element(opening.begin(), opening.begin() + 10, opening.end());
    EXPECT_GE(opening[10], 20) << "the first walls are too thin";
    EXPECT_LE(opening[10], 32) << "the first walls are too heavy";
    for (int n = std::max(1, count - 99); n <= count; ++n)
        if (n % 10 != 1) {
            EXPECT_GE(bricks[n - 1], 60) << "level " << n << " is thin for the last hundred";
        }
    for (int code : {10, 11, 12, 13, 14, 15, 20, 21, 22, 23})
        EXPECT_TRUE(kinds.count(code)) << "no level uses kind " << code;
}

TEST(LevelData, StarMarksStandAtLeastAnEighthOfTheBarApart) {
    // The HUD's bar runs to the third target; each mark sits at its target's share of it.
    const int count = LevelCount();
    for (int n = 1; n <= count; ++n) {
        LevelFile level = ReadLevel(n);
        ASSERT_TRUE(level.star1 && level.star2 && level.star3) << "level " << n;
        const double s3 = *level.star3;
        const double at1 = *level.star1 / s3, at2 = *level.star2 / s3;
        EXPECT_GE(at2 - at1, 0.12 - 1e-9) << "level " << n;
        EXPECT_GE(1.0 - at2, 0.12 - 1e-9) << "level " << n;
        EXPECT_GT(at1, 0) << "level " << n;
    }
}

// A few short levels spread over the range (116 between pillars of blocks), each played by the strong player
// in one of the seeds tools/certify plays: it must still clear the wall within the level's limit.
TEST(LevelCertification, ASampleOfLevelsIsStillWonByTheStrongPlayer) {
    Debug::Sink quiet = Debug::SetSink([](std::string_view) {});
    struct Sample {
        int level;
        uint64_t seed;
    };
    const Sample samples[] = {{2, 3}, {116, 4}, {281, 4}, {441, 4}};
    for (auto [level, seed] : samples) {
        if (level > LevelCount()) continue;
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        LevelRunOptions o;
        o.resourcesDir = REBOUND_DATA_DIR;
        o.level = level;
        o.seed = CertificationSeed(level, seed);
        o.style = AutoPlayer::Style::Strong;
        LevelRun run = PlayLevel(o);
        EXPECT_TRUE(run.won) << run.left << " of " << run.bricks << " bricks left after " << run.seconds
                             << " s";
        EXPECT_EQ(run.left, 0);
        EXPECT_LE(run.need, *ReadLevel(level).limit) << "won, but not within the level's limit";
        EXPECT_GT(run.lookaheads, 0);
    }
    Debug::SetSink(std::move(quiet));
}

TEST(LevelCertification, BothPlayersPlayTheSameGameForTheSameSeed) {
    Debug::Sink quiet = Debug::SetSink([](std::string_view) {});
    for (AutoPlayer::Style style : AutoPlayer::kStyles) {
        LevelRunOptions o;
        o.resourcesDir = REBOUND_DATA_DIR;
        o.level = 2;
        o.seed = 7;
        o.style = style;
        LevelRun a = PlayLevel(o), b = PlayLevel(o);
        EXPECT_EQ(a.contacts, b.contacts);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.seconds, b.seconds);
        EXPECT_EQ(a.lookaheads, b.lookaheads);
    }
    Debug::SetSink(std::move(quiet));
}

}  // namespace

// The level loader inside the running game scene: where the wall stands on a given screen, how it grows
// in, what it reads and what it stores.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/Tweens.h"
#include "tests/game/GameHarness.h"

namespace {

const char* kFullRow = "10 10 10 10 10 10 10 10 10 10";
const char* kFirstCell = "10 00 00 00 00 00 00 00 00 00";
const char* kEmptyRow = "00 00 00 00 00 00 00 00 00 00";

// Gives an empty name if the brick has no renderer, so the caller gets a failed comparison and not
// a null dereference.
std::string SpriteOf(GameObject& brick) {
    auto* r = brick.GetComponentInChildren<SpriteRenderer>(true);
    return r ? r->sprite.name : "";
}

// How far a tween of the default ease has got, from how far its value has moved (0..1).
float ProgressOf(float eased) {
    // Inverts the ease by bisection, which relies on the curve rising from 0 to 1. If the eased
    // value at the midpoint is still too small, the lower bound moves up, otherwise the upper one
    // comes down. Sixty halvings go beyond what a float can resolve.
    float lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        float mid = (lo + hi) / 2;
        (ApplyEase(kDefaultEase, mid) < eased ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

TEST(LevelGrid, BricksStandWhereTheClosedFormPutsThem) {
    struct Row {
        int width, height;
        double W;  // visible width: 2 x ortho 5 x aspect
    };
    // The widths follow from the aspect: 1080 / 1920 = 0.5625, times 10, gives 5.625. The four
    // screens range from narrow to wide, so a position that ignored the width would fail on some
    // of them.
    const Row rows[] = {{1000, 2000, 5.0}, {1080, 1920, 5.625}, {1536, 2048, 7.5}, {720, 1600, 4.5}};
    for (const Row& row : rows) {
        // Row 0 full, rows 1 and 13 only in column 0.
        std::vector<std::string> grid(14, kEmptyRow);
        grid[0] = kFullRow;
        grid[1] = grid[13] = kFirstCell;
        GameHarness h(HarnessOptions().Screen(row.width, row.height).Level(1, LevelText(grid)));
        h.RunSeconds(2);  // the wall has grown in
        const std::string at = std::to_string(row.width) + "x" + std::to_string(row.height);
        LevelsManager& lm = h.Levels();
        // Each column takes a tenth of the width, 0.096 for the brick and 0.004 for the gap, and a
        // brick is half as high as it is wide. For a width of 5 that gives 0.48, 0.24 and 0.02.
        const double W = row.W, w = W * (0.1 - 0.004), hgt = w / 2, g = W * 0.004;
        EXPECT_NEAR(lm.startX, -W / 2, 1e-5) << at;
        EXPECT_NEAR(lm.startY, 3.25, 1e-5) << at;
        Vec3 templateScale = lm.brick->transform().localScale;
        EXPECT_NEAR(templateScale.x, w, 1e-5) << at;
        EXPECT_NEAR(templateScale.y, hgt, 1e-5) << at;
        EXPECT_EQ(templateScale.z, 0.f) << at;
        // The container settles by the screen's width; the bricks move with it.
        const double containerY = (5.46 - W) * 0.1 + 0.5;
        EXPECT_NEAR(lm.parentBrick->transform().localPosition.y, containerY, 1e-5) << at;
        // How far the container ends up from a height of 0.5. At a width of 5 it settles at 0.546,
        // so every brick stands 0.046 above its grid position.
        const double moved = containerY - 0.5;

        std::vector<GameObject*> bricks = h.Tagged("Brick");
        // Ten bricks in row 0 and one each in rows 1 and 13. It stops the test here because the
        // loop below indexes the list.
        ASSERT_EQ(bricks.size(), 12u) << at;
        struct Cell {
            int r, c;
        };
        std::vector<Cell> cells;
        // Lists the cells in the order the bricks are expected back, row by row from the left, so
        // index i names the same brick in both lists.
        for (int c = 0; c < 10; ++c) cells.push_back({0, c});
        cells.push_back({1, 0});
        cells.push_back({13, 0});
        for (size_t i = 0; i < cells.size(); ++i) {
            auto [r, c] = cells[i];
            const double x = -W / 2 + (c + 0.5) * (w + g);
            // There is a gap above the first row as well, hence r + 1 gaps for r + 0.5 bricks. At
            // a width of 5, row 0 lies at 3.25 - (0.12 + 0.02) = 3.11.
            const double y = 3.25 - ((r + 0.5) * hgt + (r + 1) * g);
            Vec3 p = bricks[i]->transform().position();
            EXPECT_NEAR(p.x, x, 1e-4) << at << " row " << r << " column " << c;
            EXPECT_NEAR(p.y, y + moved, 1e-4) << at << " row " << r << " column " << c;
            EXPECT_NEAR(bricks[i]->transform().lossyScale().x, w, 1e-5) << at;
            EXPECT_NEAR(bricks[i]->transform().lossyScale().y, hgt, 1e-5) << at;
            // Starts from an impossible cell, so a lookup that leaves its outputs alone cannot
            // pass as row 0, column 0.
            int gotRow = -1, gotCol = -1;
            EXPECT_TRUE(lm.CellOf(*bricks[i], gotRow, gotCol));
            EXPECT_EQ(gotRow, r) << at;
            EXPECT_EQ(gotCol, c) << at;
        }
    }
}

// Repeats the layout check with literal numbers for a visible width of 5, so a mistake shared by
// the formula and the loader would still be caught.
TEST(LevelGrid, SpecimenValuesOnAScreenTwiceAsTallAsWide) {
    std::vector<std::string> grid(14, kEmptyRow);
    grid[0] = kFullRow;
    grid[1] = grid[13] = kFirstCell;
    GameHarness h(HarnessOptions().Screen(540, 1080).Level(1, LevelText(grid)));
    h.RunSeconds(2);
    std::vector<GameObject*> b = h.Tagged("Brick");
    ASSERT_EQ(b.size(), 12u);
    // The container sits at 0.546, so this is -0.046, and adding it to a world height gives the
    // height within the grid.
    const float before =
        0.5f - h.Levels().parentBrick->transform().localPosition.y;  // undo the container's move
    EXPECT_NEAR(b[0]->transform().position().x, -2.25, 1e-4);
    EXPECT_NEAR(b[9]->transform().position().x, 2.25, 1e-4);
    EXPECT_NEAR(b[0]->transform().position().y + before, 3.11, 1e-4);
    // Indices 10 and 11 are the single bricks of rows 1 and 13, since the ten of row 0 come first.
    // Row 13 gives 3.25 - (13.5 x 0.24 + 14 x 0.02) = -0.27.
    EXPECT_NEAR(b[10]->transform().position().y + before, 2.85, 1e-4);
    EXPECT_NEAR(b[11]->transform().position().y + before, -0.27, 1e-4);
    EXPECT_NEAR(h.Levels().parentBrick->transform().localPosition.y, 0.546, 1e-5);
    EXPECT_NEAR(b[0]->transform().lossyScale().x, 0.48, 1e-5);
    EXPECT_NEAR(b[0]->transform().lossyScale().y, 0.24, 1e-5);
}

TEST(LevelGrid, BricksGrowInOneAfterAnotherSixMillisecondsApart) {
    const int kBricks = 30;  // rows 0..2 full, in build order
    GameHarness h(HarnessOptions().Level(1, LevelText({kFullRow, kFullRow, kFullRow})));
    // After a single frame the bricks already exist but have not begun to grow, which is the state
    // checked below.
    h.RunFrames(1);
    std::vector<GameObject*> bricks = h.Tagged("Brick");
    ASSERT_EQ(static_cast<int>(bricks.size()), kBricks);
    // The template keeps its full size while its copies grow, so it serves as the measure for
    // their progress.
    const float full = h.Levels().brick->transform().localScale.x;
    for (GameObject* b : bricks)
        EXPECT_EQ(b->transform().localScale.x, 0.f) << "every brick starts at nothing";

    // 0.7 s after the opening every brick is part way through its 0.5 s growth; how far each has got
    // tells when it started.
    const int frames = 42;
    // One frame has already run, so one fewer is needed to reach the 42nd.
    h.RunFrames(frames - 1);
    std::vector<double> start;
    for (GameObject* b : bricks) {
        float eased = b->transform().localScale.x / full;
        // Both limits matter: at 0 or 1 the ease cannot be inverted to a start time, because the
        // brick may have been waiting or finished for any length of time.
        ASSERT_GT(eased, 0.f);
        ASSERT_LT(eased, 1.f);
        // Elapsed time less the part of the 0.5 s already used. A brick 40 percent through at 0.7
        // s started at 0.7 - 0.2 = 0.5 s.
        start.push_back(frames / 60.0 - 0.5 * ProgressOf(eased));
    }
    EXPECT_NEAR(start[0], 0.5, 1.0 / 60 + 1e-4) << "the first brick waits half a second (to a frame)";
    // Measured against the first brick, so the frame of uncertainty in the opening delay cancels
    // out and the tolerance can be far smaller than the 6 ms step.
    for (int k = 1; k < kBricks; ++k) EXPECT_NEAR(start[k] - start[0], 0.006 * k, 2e-4) << "brick " << k;
    // Brings the time to 1.2 s, past the end of the last brick's growth at about 1.17 s.
    h.RunSeconds(0.5);
    for (GameObject* b : bricks) EXPECT_FLOAT_EQ(b->transform().localScale.x, full);
}

TEST(LevelLoad, CellCodesPlaceBricksOfTheirKind) {
    // Codes without a kind of their own keep the template's (here: empty, with the template's picture).
    struct Cell {
        const char* code;
        std::optional<TypeBrick> kind;  // nullopt: no brick
        bool counts;
        const char* sprite;
    };
    const Cell row1[] = {
        {"10", TypeBrick::blue, true, "brick_blue"},     {"11", TypeBrick::green, true, "brick_green"},
        {"12", TypeBrick::white, true, "brick_white"},   {"13", TypeBrick::purple, true, "brick_purple"},
        {"14", TypeBrick::red, true, "brick_red"},       {"15", TypeBrick::yellow, true, "brick_yellow"},
        {"20", TypeBrick::block, false, "brick_block"},  {"21", TypeBrick::bronze, true, "brick_bronze"},
        {"22", TypeBrick::silver, true, "brick_silver"}, {"23", TypeBrick::gold, true, "brick_gold"}};
    const Cell row2[] = {{"99", std::nullopt, false, ""},
                         {"00", std::nullopt, false, ""},
                         {"16", TypeBrick::empty, true, "brick_blue"},
                         {"01", TypeBrick::empty, true, "brick_blue"},
                         {"24", TypeBrick::empty, true, "brick_blue"},
                         {"98", TypeBrick::empty, true, "brick_blue"},
                         {"-5", TypeBrick::empty, true, "brick_blue"},
                         {"  ", std::nullopt, false, ""},
                         {"19", TypeBrick::empty, true, "brick_blue"},
                         {"x7", std::nullopt, false, ""}};
    // Every code is two characters, so adding a space keeps the cells on their columns. The space
    // after the tenth falls behind the last cell and is ignored.
    auto line = [](const Cell(&cells)[10]) {
        std::string s;
        for (const Cell& c : cells) s += std::string(c.code) + " ";
        return s;
    };
    GameHarness h(HarnessOptions().Level(1, LevelText({line(row1), line(row2)})));
    h.RunFrames(1);
    std::vector<const Cell*> placed;
    int counted = 0;
    for (const auto* cells : {&row1, &row2})
        for (const Cell& c : *cells) {
            // Keeps the cells that place a brick, in build order, so they can be paired with the
            // bricks by index.
            if (c.kind) placed.push_back(&c);
            // A bool adds 0 or 1. The two rows place 16 bricks, of which 15 count, the block being
            // the exception.
            counted += c.counts;
        }
    std::vector<GameObject*> bricks = h.Tagged("Brick");
    ASSERT_EQ(bricks.size(), placed.size());
    for (size_t i = 0; i < bricks.size(); ++i) {
        EXPECT_EQ(bricks[i]->GetComponent<Block_Script>()->CurrentType, *placed[i]->kind)
            << "code " << placed[i]->code;
        EXPECT_EQ(SpriteOf(*bricks[i]), placed[i]->sprite) << "code " << placed[i]->code;
    }
    // The loader's sum and both of the game's counters must agree; they leave out the block, which
    // the game's brick list does contain.
    EXPECT_EQ(h.Levels().SumBricks, counted);
    EXPECT_EQ(h.Game().bricksNumber, counted);
    EXPECT_EQ(h.Game().startBricks, counted);
    EXPECT_EQ(h.Game().allBricks.size(), placed.size())
        << "blocks are among the bricks, though they do not count";
}

TEST(LevelLoad, SpecimenRowMakesEightBricksAndSevenToClear) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 10 99 00 20 21 22 23 15 16"})));
    // The level is built by the end of the first frame, so the kinds can be read without waiting
    // for the bricks to grow.
    h.RunFrames(1);
    std::vector<TypeBrick> kinds;
    for (GameObject* b : h.Tagged("Brick")) kinds.push_back(b->GetComponent<Block_Script>()->CurrentType);
    const std::vector<TypeBrick> expected = {TypeBrick::blue,   TypeBrick::blue,   TypeBrick::block,
                                             TypeBrick::bronze, TypeBrick::silver, TypeBrick::gold,
                                             TypeBrick::yellow, TypeBrick::empty};
    EXPECT_EQ(kinds, expected);
    // Eight bricks stand, but the block does not have to be cleared. The last brick, code 16, does
    // count although its kind is empty.
    EXPECT_EQ(h.Levels().SumBricks, 7);
}

TEST(LevelLoad, LevelZeroOpensLevelOneAndRefreshesItsLimit) {
    GameHarness h(HarnessOptions()
                      .Level(1, LevelText({kFirstCell}, 42))
                      .Level(2, LevelText({kFirstCell}, 9))
                      .Pref("CurrentLevel", 0)
                      .Pref("TargetLevel1", 7));
    h.RunFrames(1);
    // The stored 0 is replaced by 1 in the loader and in the preferences, and the old limit of 7
    // gives way to the 42 from the file.
    EXPECT_EQ(h.Levels().LevelNumber, 1);
    EXPECT_EQ(h.Levels().LimitLevel, 42);
    EXPECT_EQ(h.Prefs().GetInt("TargetLevel1"), 42);
    EXPECT_EQ(h.Prefs().GetInt("CurrentLevel"), 1);
    EXPECT_EQ(h.Prefs().GetInt("TargetLevel0", -1), -1) << "no key for a level 0";
}

TEST(LevelLoad, TheNumberAskedForWinsOverTheFilesFirstLine) {
    GameHarness h(HarnessOptions()
                      .Level(1, LevelText({kFirstCell}))
                      .Level(3, LevelText({kFirstCell}, 21, 100, 200, 300, 7))
                      .Current(3));
    h.RunFrames(1);
    // The last argument of the level text puts 7 on the file's first line, yet the level keeps
    // number 3 and stores its limit under that number.
    EXPECT_EQ(h.Levels().LevelNumber, 3);
    EXPECT_EQ(h.Prefs().GetInt("TargetLevel3"), 21);
    EXPECT_EQ(h.Prefs().GetInt("TargetLevel7", -1), -1);
}

TEST(LevelLoad, LimitKeyIsWrittenOnlyForAPositiveLimitThatDiffers) {
    struct Row {
        int fileLimit;
        std::optional<int> stored;
        std::optional<int> after;  // nullopt: the key stays absent
    };
    // A limit of 0 or below leaves the key as it was, whether 12, 7 or absent. A positive limit
    // replaces a different value even when it is lower, as 1 over 5 shows.
    const Row rows[] = {{30, std::nullopt, 30},          {30, 12, 30}, {30, 30, 30}, {1, 5, 1}, {0, 12, 12},
                        {0, std::nullopt, std::nullopt}, {-4, 7, 7}};
    HarnessOptions o;
    o.Level(1, LevelText({kFirstCell}));
    int n = 2;
    // Level 1 is only there for the scene to open with; the cases take levels 2 to 8, each with
    // the limit from its row.
    for (const Row& row : rows) o.Level(n++, LevelText({kFirstCell}, row.fileLimit));
    GameHarness h(o);
    h.RunFrames(1);
    n = 2;
    for (const Row& row : rows) {
        const std::string key = "TargetLevel" + std::to_string(n);
        // Has to be stored before the load, because the load is what compares the key with the
        // file.
        if (row.stored) h.Prefs().SetInt(key, *row.stored);
        h.Levels().LoadLevel(n);
        // The loader itself keeps the limit as the file has it, 0 and -4 included; only the stored
        // key is selective.
        EXPECT_EQ(h.Levels().LimitLevel, row.fileLimit);
        // A default that no case uses, so getting it back means the key does not exist.
        const int absent = -12345;
        EXPECT_EQ(h.Prefs().GetInt(key, absent), row.after.value_or(absent))
            << "file limit " << row.fileLimit << ", stored "
            << (row.stored ? std::to_string(*row.stored) : "nothing");
        ++n;
    }
}

TEST(LevelLoad, ALevelWithoutAReadableGridChangesNothing) {
    struct Row {
        int level;
        const char* problem;
    };
    // Four ways to have no grid: no file, no text, a header alone, and rows in which no cell
    // reads. Each must give its own message.
    const Row rows[] = {{9, "levels/9.txt is missing or cannot be read"},
                        {2, "levels/2.txt is empty"},
                        {3, "levels/3.txt has no grid rows"},
                        {4, "levels/4.txt has no readable grid row"}};
    GameHarness h(HarnessOptions()
                      .Level(1, LevelText({kFirstCell}, 42))
                      .Level(2, "")
                      .Level(3, "3\n17\n100\n200\n300\n")
                      .Level(4, "4\n17\n100\n200\n300\n?\n#!/bin/sh -e, then more of a script\n"));
    h.RunFrames(1);
    ASSERT_TRUE(h.Levels().LoadProblem().empty());
    // A copy taken while level 1 is loaded, to show that failed loads leave the grid as it was.
    const auto matrix = h.Levels().matrix;
    for (const Row& r : rows) {
        LogCapture log;
        h.Levels().LoadLevel(r.level);
        EXPECT_EQ(h.Levels().LoadProblem(), r.problem);
        EXPECT_TRUE(log.Contains("level " + std::to_string(r.level) + " cannot be played: " + r.problem))
            << log.Text();
        // Levels 3 and 4 carry a limit of 17 in good header lines, so a loader that took the
        // header before judging the grid would show 17 here.
        EXPECT_EQ(h.Levels().LimitLevel, 42) << r.level << ": the header stays as it was";
        EXPECT_EQ(h.Levels().matrix, matrix) << r.level;
        EXPECT_EQ(h.Prefs().GetInt("TargetLevel" + std::to_string(r.level), -1), -1) << r.level;
    }
    // The failed loads leave the loader usable: the next good level loads as usual.
    h.Levels().LoadLevel(1);
    EXPECT_TRUE(h.Levels().LoadProblem().empty()) << "a readable level clears the last problem";
}

TEST(LevelLoad, StarsCountEachTargetOnItsOwn) {
    struct Row {
        int t1, t2, t3, score, stars;
    };
    const Row rows[] = {{100, 200, 300, 0, 0},   {100, 200, 300, 99, 0},  {100, 200, 300, 100, 1},
                        {100, 200, 300, 299, 2}, {100, 200, 300, 300, 3}, {100, 200, 300, 5000, 3},
                        {500, 100, 900, 200, 1}, {500, 100, 900, 500, 2}, {0, 0, 0, 0, 3}};
    GameHarness h(HarnessOptions().Level(1, LevelText({kFirstCell})));
    h.RunFrames(1);
    for (const Row& r : rows) {
        // Targets and score are set directly, without reloading, so the stars must be worked out
        // from the current values on each call.
        h.Levels().TargetStar1 = r.t1;
        h.Levels().TargetStar2 = r.t2;
        h.Levels().TargetStar3 = r.t3;
        h.Game().Score = r.score;
        EXPECT_EQ(h.Levels().GetStarsLevel(), r.stars)
            << r.t1 << "/" << r.t2 << "/" << r.t3 << " with " << r.score;
    }
}

TEST(LevelLoad, OtherLevelsLimitAndTheNumberOfLevels) {
    {
        GameHarness h(HarnessOptions()
                          .Level(1, LevelText({kFirstCell}))
                          .Level(2, LevelText({kFirstCell}, 17))
                          .Level(3, "3\nabc\n"));
        h.RunFrames(1);
        EXPECT_EQ(h.Levels().GetDataLevel(2), 17);
        EXPECT_EQ(h.Levels().GetDataLevel(3), 0) << "a limit that does not parse reads 0";
        EXPECT_EQ(h.Levels().GetDataLevel(8), 0) << "no such level";
        EXPECT_EQ(h.Game().maxLevel, 3);
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(REBOUND_DATA_DIR) + "/levels"))
        files += e.path().extension() == ".txt";
    GameHarness real;
    real.RunFrames(1);
    EXPECT_EQ(real.Game().maxLevel, files);
}

TEST(LevelLoad, ASecondLoaderStaysInert) {
    GameHarness h(HarnessOptions().Level(1, LevelText({kFirstCell})));
    h.RunFrames(1);
    LevelsManager* first = &h.Levels();
    auto& second = h.Engine().activeScene().CreateObject("another").AddComponent<LevelsManager>();
    // A frame lets the second loader go through its start-up, where it could have taken over the
    // registration.
    h.RunFrames(1);
    EXPECT_EQ(LevelsManager::Instance, first);
    // Confirms that there really are two loaders; otherwise the check above would prove nothing.
    EXPECT_NE(&second, first);
    h.Engine().activeScene().Destroy(second.gameObject());
    // Another frame lets the removal run its course before the registration is looked at again.
    h.RunFrames(1);
    EXPECT_EQ(LevelsManager::Instance, first) << "removing the inert one leaves the registered one";
}

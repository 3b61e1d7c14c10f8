// The certification's runs: a level played in slices between another game's frames ends as the same run
// played at once, and the game around it keeps its own registrations throughout.
#include <gtest/gtest.h>

#include "gameplay/GameManager.h"
#include "levels/DailyLevel.h"
#include "levels/LevelsManager.h"
#include "scenes/AutoPlayer.h"
#include "services/SoundManager.h"
#include "tests/game/GameHarness.h"

namespace {

TEST(EditorCertify, ARunInSlicesIsTheRunAtOnceAndLeavesTheGameAroundItAlone) {
    GameHarness h(HarnessOptions().Current(1));
    h.RunFrames(2);
    GameManager* game = GameManager::Instance;
    LevelsManager* levels = LevelsManager::Instance;
    SoundManager* sound = SoundManager::Instance;
    ASSERT_TRUE(game && levels && sound);

    std::vector<std::string> rows(14, "00 00 00 00 00 00 00 00 00 00");
    rows[3] = "00 00 14 14 14 14 14 14 00 00";
    rows[5] = "20 00 00 00 21 21 00 00 00 20";
    LevelRunOptions o;
    o.resourcesDir = REBOUND_DATA_DIR;
    o.levelText = LevelText(rows, 40);
    o.style = AutoPlayer::Style::Strong;
    o.seed = 3;
    o.maxSeconds = 120;

    LevelRunner runner(o);
    int slices = 0;
    while (!runner.Step(7)) {
        ++slices;
        EXPECT_EQ(GameManager::Instance, game);
        EXPECT_EQ(LevelsManager::Instance, levels);
        EXPECT_EQ(SoundManager::Instance, sound);
        h.RunFrames(1);  // the game around it goes on between the slices
    }
    EXPECT_GT(slices, 10);
    const LevelRun sliced = runner.Result();
    const LevelRun whole = PlayLevel(o);
    EXPECT_TRUE(sliced.won);
    EXPECT_EQ(sliced.bricks, 8);
    EXPECT_EQ(sliced.need, whole.need);
    EXPECT_EQ(sliced.score, whole.score);
    EXPECT_EQ(sliced.contacts, whole.contacts);
    EXPECT_FLOAT_EQ(sliced.seconds, whole.seconds);
    EXPECT_EQ(GameManager::Instance, game);
    EXPECT_EQ(SoundManager::Instance, sound);
}

// The daily level's certification keeps its slices short by playing the strong player's plans a look-ahead a
// step: the runs it finds are the runs played at once, look-ahead for look-ahead.
TEST(EditorCertify, PlansPlayedALookAheadAStepFindTheSameRuns) {
    std::vector<std::string> rows(14, "00 00 00 00 00 00 00 00 00 00");
    rows[2] = "00 14 14 14 14 14 14 14 14 00";
    rows[4] = "20 00 21 21 00 00 21 21 00 20";
    const std::optional<DailyLevel> monday = DesignDaily({2027, 1, 4}, 0);
    ASSERT_TRUE(monday);
    const std::string texts[] = {LevelText(rows, 40),
                                 DailyLevelText(*monday, TargetsBeforePlay(FiguresOf(monday->grid)))};
    for (const std::string& text : texts)
        for (uint64_t seed : {1u, 2u}) {
            SCOPED_TRACE(text.substr(text.size() - 40) + " seed " + std::to_string(seed));
            LevelRunOptions o;
            o.resourcesDir = REBOUND_DATA_DIR;
            o.levelText = text;
            o.style = AutoPlayer::Style::Strong;
            o.seed = seed;
            o.maxSeconds = 120;
            const LevelRun whole = PlayLevel(o);
            o.planInSteps = true;
            LevelRunner runner(o);
            int steps = 0;
            while (!runner.Step(1)) ++steps;
            const LevelRun& stepped = runner.Result();
            EXPECT_GT(whole.lookaheads, 0);
            EXPECT_EQ(stepped.lookaheads, whole.lookaheads);
            EXPECT_GT(steps, static_cast<int>(whole.seconds * 60) + whole.lookaheads)
                << "no look-ahead a step";
            EXPECT_EQ(stepped.won, whole.won);
            EXPECT_EQ(stepped.need, whole.need);
            EXPECT_EQ(stepped.score, whole.score);
            EXPECT_EQ(stepped.contacts, whole.contacts);
            EXPECT_FLOAT_EQ(stepped.seconds, whole.seconds);
        }
}

}  // namespace

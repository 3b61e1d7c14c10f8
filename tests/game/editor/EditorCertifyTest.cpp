// The certification's runs: a level played in slices between another game's frames ends as the same run
// played at once, and the game around it keeps its own registrations throughout.
#include <gtest/gtest.h>

#include "gameplay/GameManager.h"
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

}  // namespace

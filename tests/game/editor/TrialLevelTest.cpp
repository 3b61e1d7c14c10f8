// A level played from the editor in the real game scene: it plays the text it was given, spends none of the
// boosters the shop armed, records no progress, and its win goes back where it came from.
#include "levels/TrialLevel.h"

#include <gtest/gtest.h>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Widgets.h"
#include "tests/game/GameHarness.h"

namespace {

TEST(EditorTrial, PlaysItsTextSpendsNoBoosterAndRecordsNothing) {
    GameHarness h(
        HarnessOptions().Current(3).Pref("3", 1).Pref("Paddle", 1).Pref("Fireball", 1).Pref("Limit", 1));
    std::vector<std::string> rows(14, "00 00 00 00 00 00 00 00 00 00");
    rows[13] = "00 00 00 00 14 14 00 00 00 00";  // just over the ball on the paddle: won at the first shots
    TrialLevel& trial = TrialLevel::Begin(h.Engine(), LevelText(rows, 20), "Map");
    h.Engine().scenes().LoadScene("Game");
    ASSERT_TRUE(h.Launch());
    EXPECT_EQ(h.Levels().LevelNumber, 0);
    EXPECT_TRUE(h.Levels().IsTrial());
    EXPECT_EQ(h.Levels().SumBricks, 2);
    EXPECT_FALSE(h.Game().paddleIsLarge);
    ASSERT_TRUE(h.RunUntil([&] { return h.Game().CurrentGameState == GameState::Won; }, 60 * 20));
    h.RunFrames(2);
    EXPECT_EQ(trial.ended, "Won");

    PlayerPrefs& store = h.Prefs();
    EXPECT_EQ(store.GetInt("CurrentLevel"), 3);
    EXPECT_EQ(store.GetInt("3"), 1);
    EXPECT_EQ(store.GetInt("0"), 0);
    EXPECT_EQ(store.GetInt("Paddle"), 1) << "a booster waits for a real level";
    EXPECT_EQ(store.GetInt("Fireball"), 1);
    EXPECT_EQ(store.GetInt("Limit"), 1);
    EXPECT_EQ(store.GetInt("TargetLevel0", -1), -1);

    // Its win has no next level: the button goes back to where the trial came from.
    ASSERT_TRUE(h.RunUntil([&] { return h.Find("_nextLevelButton") && h.Press("_nextLevelButton"); }, 600));
    h.RunFrames(2);
    EXPECT_EQ(h.Engine().activeScene().name(), "Map");
}

TEST(EditorTrial, EndsWithTheGameSceneHoweverThePlayerLeftIt) {
    GameHarness h(HarnessOptions().Current(1));
    std::vector<std::string> rows(14, "00 00 00 00 00 00 00 00 00 00");
    rows[13] = "00 00 00 00 14 14 00 00 00 00";
    TrialLevel::Begin(h.Engine(), LevelText(rows, 20), "Editor");
    h.Engine().scenes().LoadScene("Map");  // not through any button of the game scene
    h.RunFrames(2);
    EXPECT_EQ(TrialLevel::Playing(h.Engine()), nullptr);
    h.Engine().scenes().LoadScene("Game");
    h.RunFrames(3);
    EXPECT_FALSE(h.Levels().IsTrial());
    EXPECT_EQ(h.Levels().LevelNumber, 1) << "the shipped level, not the trial's text";
}

}  // namespace

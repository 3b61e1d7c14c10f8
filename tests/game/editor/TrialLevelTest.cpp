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
#include "screens/UiManager.h"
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

    // Its win ends on the test's own screen, whose way on goes back to where the trial came from.
    h.RunSeconds(1);
    EXPECT_TRUE(h.Hud()._trialEndCanvas->activeSelf());
    EXPECT_FALSE(h.Hud()._winCanvas->activeSelf()) << "no stars, no next level";
    EXPECT_EQ(h.Hud()._trialEndTitle->text, "TEST PASSED");
    ASSERT_TRUE(h.Press("_trialEditorButton"));
    h.RunFrames(2);
    EXPECT_EQ(h.Engine().activeScene().name(), "Map");
}

// A lost test ends on the same screen: no video and no continue, and trying again plays the test again.
TEST(EditorTrial, ALostTestOffersTryAgainOrBackOnly) {
    GameHarness h(HarnessOptions().Current(1));
    std::vector<std::string> rows(14, "00 00 00 00 00 00 00 00 00 00");
    rows[0] = "10 10 10 10 10 10 10 10 10 10";
    TrialLevel::Begin(h.Engine(), LevelText(rows, 20), "Editor");
    h.Engine().scenes().LoadScene("Game");
    ASSERT_TRUE(h.Launch());
    h.Levels().LimitLevel = -1;
    h.RunSeconds(1.5);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Lose);
    UiManager& hud = h.Hud();
    EXPECT_TRUE(hud._trialEndCanvas->activeSelf());
    EXPECT_FALSE(hud._loseCanvas->activeSelf()) << "no video, no continue";
    EXPECT_EQ(hud._trialEndTitle->text, "TEST FAILED");
    EXPECT_NE(hud._trialEndLine->text.find("Out of moves"), std::string::npos) << hud._trialEndLine->text;
    h.Press("_pauseButton");  // the bar stays under the screen: nothing to pause
    EXPECT_FALSE(hud._pauseCanvas->activeSelf());
    ASSERT_TRUE(h.Press("_trialAgainButton"));
    h.RunFrames(3);
    EXPECT_EQ(h.Engine().activeScene().name(), "Game");
    EXPECT_TRUE(h.Levels().IsTrial()) << "the same test again";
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

// The result, pause and continue screens as a player goes through them: losing, watching a video to
// continue once, trying again, winning, the rate prompt, and pausing.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "screens/UiManager.h"
#include "services/AdsManager.h"
#include "tests/game/GameHarness.h"

namespace {

const std::string kTwoBricks = LevelText({"10 00 00 00 00 00 00 00 00 10"}, 30, 300, 600, 900);

UiManager& Hud(GameHarness& h) {
    return h.Hud();
}
bool Shown(GameObject* g) {
    return g && g->activeInHierarchy();
}
SimulatedAdNetwork& Network(GameHarness& h) {
    return *SimulatedAdNetwork::Find(h.Engine());
}

int RewardEvents(GameHarness& h) {
    int n = 0;
    for (const auto& e : h.Analytics().Sent()) n += e.name == "reward_continue";
    return n;
}

// Plays until the ball is in flight, with the first video loaded, then loses by the limit.
void LoseByLimit(GameHarness& h) {
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(0.5);
    h.Levels().LimitLevel = -1;
    h.RunFrames(2);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Lose);
}

void WatchVideo(GameHarness& h, bool toTheEnd) {
    ASSERT_TRUE(Network(h).IsShowing());
    if (toTheEnd) h.RunSeconds(Network(h).settings.length + 0.1);
    ASSERT_TRUE(h.Press("AdCloseButton"));
    h.RunFrames(2);
}

TEST(ResultFlow, TheLoseScreenShowsTheLevelAndOffersAVideoOnlyWhenOneIsReady) {
    for (bool fill : {true, false}) {
        GameHarness h(HarnessOptions()
                          .Level(5, LevelText({"10 10 10 00 00 00 00 00 00 10"}, 30, 300, 600, 900, 5))
                          .Current(5));
        Network(h).settings.fill = fill;
        LoseByLimit(h);
        h.Game().bricksNumber = 3;  // as if one of four broke
        h.RunFrames(30);            // the screen is put up once, not every frame
        UiManager& hud = Hud(h);
        EXPECT_TRUE(Shown(hud._loseCanvas));
        EXPECT_EQ(hud._levelTextLose->text, "5");
        EXPECT_EQ(hud._loseScore->text, std::to_string(h.Game().Score));
        EXPECT_EQ(hud._loseTarget->text, "300");
        EXPECT_EQ(hud._loseBricks->text, "4/4") << "filled on the frame the loss began";
        EXPECT_EQ(Shown(&hud._rewardButton->gameObject()), fill);
    }
}

TEST(ResultFlow, AWatchedVideoContinuesOnceWithTheLimitRaised) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    LoseByLimit(h);
    UiManager& hud = Hud(h);
    ASSERT_TRUE(h.Press("_rewardButton"));
    EXPECT_FALSE(hud._againButton->interactable);
    WatchVideo(h, true);
    EXPECT_TRUE(Shown(hud._rewardCanvas));
    EXPECT_TRUE(Shown(hud._rewardSuccsess));
    EXPECT_FALSE(Shown(hud._rewardUnSuccsess));
    EXPECT_FALSE(Shown(hud._loseCanvas));
    EXPECT_EQ(RewardEvents(h), 1);
    ASSERT_TRUE(h.Press("_continueButton"));
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Again);
    EXPECT_EQ(h.Levels().LimitLevel, 3) << "-1 is raised to 0, then by 3";
    EXPECT_FALSE(Shown(hud._rewardCanvas));
    EXPECT_TRUE(hud._watchRewarded);
    EXPECT_FALSE(AdsManager::Instance->Result);
    ASSERT_TRUE(h.RunUntilStart());
    ASSERT_EQ(h.Tagged("Ball").size(), 1u);

    // A second loss in this opening: the video button stays as it was, and cannot be used again.
    const uint64_t scene = h.Engine().activeScene().serial();
    ASSERT_TRUE(h.Launch());
    h.Levels().LimitLevel = -1;
    h.RunSeconds(2.5);  // another video has loaded meanwhile
    EXPECT_TRUE(Shown(hud._loseCanvas));
    EXPECT_TRUE(Shown(&hud._rewardButton->gameObject()));
    EXPECT_FALSE(h.Press("_rewardButton"));
    ASSERT_TRUE(h.Press("_againButton"));
    EXPECT_NE(h.Engine().activeScene().serial(), scene) << "again reloads the game scene";
    h.RunFrames(1);
    EXPECT_EQ(h.Levels().LevelNumber, 1);
    EXPECT_FALSE(Hud(h)._watchRewarded) << "a new opening may continue again";
}

TEST(ResultFlow, ContinuingAfterTheLastBallFellKeepsTheMovesLeft) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"}, 4)));
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(2.1);
    for (GameObject* b : h.Tagged("Ball")) h.Game().FloorCollider(*b);
    h.RunFrames(2);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Lose);
    const int left = h.Levels().LimitLevel;
    ASSERT_TRUE(h.Press("_rewardButton"));
    WatchVideo(h, true);
    ASSERT_TRUE(h.Press("_continueButton"));
    EXPECT_EQ(h.Levels().LimitLevel, left + 3);
}

TEST(ResultFlow, AnUnfinishedVideoOffersOnlyTryingAgain) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    LoseByLimit(h);
    ASSERT_TRUE(h.Press("_rewardButton"));
    WatchVideo(h, false);
    UiManager& hud = Hud(h);
    EXPECT_TRUE(Shown(hud._rewardUnSuccsess));
    EXPECT_FALSE(Shown(hud._rewardSuccsess));
    const uint64_t scene = h.Engine().activeScene().serial();
    ASSERT_TRUE(h.Press("_tryAgainButton"));
    EXPECT_NE(h.Engine().activeScene().serial(), scene);
}

TEST(ResultFlow, ACloseReportedBeforeTheRewardStillGrantsTheContinue) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    Network(h).settings.closeFirst = true;
    LoseByLimit(h);
    ASSERT_TRUE(h.Press("_rewardButton"));
    WatchVideo(h, true);
    UiManager& hud = Hud(h);
    EXPECT_TRUE(Shown(hud._rewardUnSuccsess)) << "the close came first; the panels stay as it left them";
    EXPECT_EQ(RewardEvents(h), 2);
    EXPECT_TRUE(AdsManager::Instance->Result);
    ASSERT_TRUE(h.Press("_tryAgainButton"));
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Again);
}

TEST(ResultFlow, NoVideoGivesTheNotRewardedPanelAtOnce) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    LoseByLimit(h);
    UiManager& hud = Hud(h);
    Network(h).settings.fill = false;
    // The video went away after the screen came up: the button is still there, the request fails at once.
    Network(h).ShowRewardedVideo();
    h.RunFrames(2);
    hud.ShowRewarded();
    EXPECT_TRUE(Shown(hud._rewardUnSuccsess));
    EXPECT_TRUE(hud._againButton->interactable) << "the callback came, so again is free at once";
}

TEST(ResultFlow, AgainIsHeldForTwoSecondsWhileTheVideoPlays) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    LoseByLimit(h);
    UiManager& hud = Hud(h);
    ASSERT_TRUE(h.Press("_rewardButton"));
    h.RunSeconds(1.9);
    EXPECT_FALSE(hud._againButton->interactable);
    h.RunSeconds(0.2);
    EXPECT_TRUE(hud._againButton->interactable);
}

TEST(ResultFlow, AgainWithoutAVideoReloadsTheSameLevel) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks).Level(2, kTwoBricks));
    LoseByLimit(h);
    const uint64_t scene = h.Engine().activeScene().serial();
    ASSERT_TRUE(h.Press("_againButton"));
    EXPECT_NE(h.Engine().activeScene().serial(), scene);
    h.RunFrames(1);
    EXPECT_EQ(h.Prefs().GetInt("CurrentLevel"), 1);
    EXPECT_EQ(h.Levels().LevelNumber, 1);
}

void Win(GameHarness& h, int score) {
    ASSERT_TRUE(h.Launch());
    h.Game().Score = score;
    h.Game().bricksNumber = 0;
    h.RunFrames(2);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Won);
}

HarnessOptions Numbered(int count, int current) {
    HarnessOptions o;
    for (int n = 1; n <= count; ++n)
        o.Level(n, LevelText({"10 00 00 00 00 00 00 00 00 10"}, 30, 100, 200, 300, n));
    return o.Current(current);
}

TEST(ResultFlow, NextLevelOpensTheLevelTheWinMovedTo) {
    GameHarness h(Numbered(3, 1));
    Win(h, 250);
    EXPECT_TRUE(Shown(Hud(h)._winCanvas));
    ASSERT_TRUE(h.Press("_nextLevelButton"));
    h.RunFrames(1);
    EXPECT_EQ(h.Levels().LevelNumber, 2);
}

TEST(ResultFlow, RetryStepsCurrentLevelBackToTheLevelJustWon) {
    struct Row {
        int count, won, replayed;
    };
    // The last level does not move "CurrentLevel" on, so retrying it plays the one before.
    const Row rows[] = {{3, 2, 2}, {3, 3, 2}};
    for (const Row& r : rows) {
        GameHarness h(Numbered(r.count, r.won));
        Win(h, 250);
        ASSERT_TRUE(h.Press("_retryButton"));
        h.RunFrames(1);
        EXPECT_EQ(h.Levels().LevelNumber, r.replayed) << "won " << r.won;
    }
}

TEST(ResultFlow, RetryNeverGoesBelowTheFirstLevel) {
    GameHarness h(Numbered(2, 1));
    Win(h, 250);
    h.Prefs().SetInt("CurrentLevel", 1);
    ASSERT_TRUE(h.Press("_retryButton"));
    EXPECT_EQ(h.Prefs().GetInt("CurrentLevel"), 1);
}

TEST(ResultFlow, BackToTheMapOpensTheMap) {
    GameHarness h(Numbered(2, 1));
    Win(h, 250);
    ASSERT_TRUE(h.Press("_winMapButton"));
    h.RunFrames(1);
    EXPECT_EQ(h.Engine().activeScene().name(), "Map");
}

TEST(ResultFlow, TheRatePromptComesAtItsLevelsBeforeTheWinScreen) {
    struct Row {
        int level;
        int rated;
        bool prompt;
    };
    const Row rows[] = {{6, 0, true}, {26, 0, true}, {137, 0, true}, {27, 0, false}, {26, 1, false}};
    for (const Row& r : rows) {
        GameHarness h(
            HarnessOptions()
                .Level(r.level, LevelText({"10 00 00 00 00 00 00 00 00 10"}, 30, 100, 200, 300, r.level))
                .Level(r.level + 1, kTwoBricks)
                .Current(r.level)
                .Pref("rateus", r.rated));
        Win(h, 250);
        h.RunFrames(5);
        UiManager& hud = Hud(h);
        EXPECT_EQ(Shown(hud._rateUsCanvas), r.prompt) << r.level;
        EXPECT_EQ(Shown(hud._winCanvas), !r.prompt) << r.level;
        if (!r.prompt) continue;
        ASSERT_TRUE(h.Press("_closeRateButton"));
        h.RunFrames(1);
        EXPECT_FALSE(Shown(hud._rateUsCanvas));
        EXPECT_TRUE(Shown(hud._winCanvas));
        EXPECT_EQ(h.Prefs().GetInt("rateus"), 0) << "only the rate button stops the prompt for good";
    }
}

TEST(ResultFlow, TheRateButtonRecordsTheRatingAndLeadsOn) {
    GameHarness h(HarnessOptions()
                      .Level(6, LevelText({"10 00 00 00 00 00 00 00 00 10"}, 30, 100, 200, 300, 6))
                      .Level(7, kTwoBricks)
                      .Current(6));
    Win(h, 250);
    ASSERT_TRUE(h.Press("_rateButton"));
    h.RunFrames(1);
    EXPECT_EQ(h.Prefs().GetInt("rateus"), 1);
    EXPECT_TRUE(Shown(Hud(h)._winCanvas));
    bool sent = false;
    for (const auto& e : h.Analytics().Sent()) sent |= e.name == "rate_us";
    EXPECT_TRUE(sent);
}

TEST(ResultFlow, PauseHoldsTheBallAndResumeLetsItGo) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    ASSERT_TRUE(h.RunUntilStart());
    EXPECT_FALSE(h.Press("_pauseButton") && h.Game().CurrentGameState == GameState::Pause)
        << "no pause while the ball waits on the paddle";
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Start);
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(0.3);
    ASSERT_TRUE(h.Press("_pauseButton"));
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Pause);
    EXPECT_TRUE(Shown(Hud(h)._pauseCanvas));
    GameObject* ball = h.Tagged("Ball").at(0);
    const Vec3 held = ball->transform().position();
    h.RunSeconds(1);
    EXPECT_NEAR(ball->transform().position().y, held.y, 1e-3f);
    EXPECT_FALSE(h.Press("_againButton")) << "nothing of the lose screen is there";
    ASSERT_TRUE(h.Press("_resumeButton"));
    EXPECT_FALSE(Shown(Hud(h)._pauseCanvas));
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Pause) << "resume counts the player back in first";
    h.RunSeconds(1.9);
    EXPECT_NEAR(ball->transform().position().y, held.y, 1e-3f) << "the ball waits for the count";
    h.RunSeconds(0.3);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);
    h.RunSeconds(0.3);
    EXPECT_GT(std::abs(ball->transform().position().y - held.y), 0.1f);
}

}  // namespace

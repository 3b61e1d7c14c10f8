// Several rewarded videos in one run of the game, the way a player meets them: every loss of a new opening
// can be continued by a video, and a continue leaves a video for the daily bonus on the map.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/GameManager.h"
#include "keys/Keys.h"
#include "levels/LevelsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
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

SimulatedAdNetwork& Network(GameHarness& h) {
    return *SimulatedAdNetwork::Find(h.Engine());
}

bool Shown(GameObject* g) {
    return g && g->activeInHierarchy();
}

void LoseByLimit(GameHarness& h) {
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(0.5);
    h.Levels().LimitLevel = -1;
    h.RunFrames(2);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Lose);
}

// From the lose screen: the video offered, watched to its end and closed, then the continue taken.
void ContinueByVideo(GameHarness& h) {
    UiManager& hud = h.Hud();
    ASSERT_TRUE(Shown(&hud._rewardButton->gameObject())) << "a video is offered";
    ASSERT_TRUE(h.Press("_rewardButton"));
    ASSERT_TRUE(Network(h).IsShowing());
    h.RunSeconds(Network(h).settings.length + 0.1);
    ASSERT_TRUE(h.Press("AdCloseButton"));
    h.RunFrames(2);
    ASSERT_TRUE(Shown(hud._rewardSuccsess));
    ASSERT_TRUE(h.Press("_continueButton"));
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Again);
    ASSERT_TRUE(h.RunUntilStart());
}

TEST(AdVideosInOneRun, EachOpeningOfALevelContinuesByItsOwnVideo) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    h.RunSeconds(2.1);  // the first video has loaded
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        LoseByLimit(h);
        h.RunSeconds(Network(h).settings.load + 0.1);  // the video shown before has been replaced
        ContinueByVideo(h);
        EXPECT_EQ(Network(h).ShowCount(), opening);
        // The second loss of this opening has no continue left: again reloads the level.
        LoseByLimit(h);
        const uint64_t scene = h.Engine().activeScene().serial();
        ASSERT_TRUE(h.Press("_againButton"));
        ASSERT_NE(h.Engine().activeScene().serial(), scene);
        h.RunFrames(1);
    }
}

TEST(AdVideosInOneRun, ASkippedVideoStillLeavesOneForTheNextTry) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    h.RunSeconds(2.1);
    LoseByLimit(h);
    ASSERT_TRUE(h.Press("_rewardButton"));
    ASSERT_TRUE(h.Press("AdCloseButton"));  // skipped at once: no reward
    h.RunFrames(2);
    ASSERT_TRUE(Shown(h.Hud()._rewardUnSuccsess));
    ASSERT_TRUE(h.Press("_tryAgainButton"));
    h.RunFrames(1);
    LoseByLimit(h);
    EXPECT_TRUE(Shown(&h.Hud()._rewardButton->gameObject()));
    ContinueByVideo(h);
}

TEST(AdVideosInOneRun, AContinueLeavesAVideoForTheDailyBonus) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks).Level(2, kTwoBricks).Pref("Gold", 12));
    h.RunSeconds(2.1);
    LoseByLimit(h);
    ContinueByVideo(h);
    LoseByLimit(h);
    ASSERT_TRUE(h.Press("_loseMapButton"));
    h.RunFrames(2);
    ASSERT_EQ(h.Engine().activeScene().name(), "Map");
    h.RunSeconds(Network(h).settings.load + 0.1);
    ASSERT_TRUE(AdsManager::Instance && AdsManager::Instance->IsAdReady()) << "the next video has loaded";
    GameObject* panel = h.Find("_dailyBonus");
    ASSERT_NE(panel, nullptr);
    if (!panel->activeSelf()) {
        ASSERT_TRUE(h.Press("_buttonDailyBonus"));
    }
    ASSERT_TRUE(h.Press("_watchVideoButton"));
    ASSERT_TRUE(Network(h).IsShowing()) << "the claim plays a video rather than failing at once";
    ASSERT_TRUE(h.RunUntil([&] { return Keys::Get(h.Prefs(), Keys::DayKey(1)) == 1; }, 60 * 8));
    EXPECT_EQ(Keys::Get(h.Prefs(), Keys::Gold), 12 + 5);
    EXPECT_EQ(Network(h).ShowCount(), 2);
}

}  // namespace

// What stops play besides the pause button and how play comes back: the application losing focus or going
// to the background, the back key on every screen, and the count back into play.
#include "screens/PlayInterruptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "map/MapCamera.h"
#include "map/Map_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Application.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"
#include "screens/UiManager.h"
#include "tests/game/GameHarness.h"

namespace {

const std::string kTwoBricks = LevelText({"10 00 00 00 00 00 00 00 00 10"}, 30, 300, 600, 900);

bool Shown(const GameObject* g) {
    return g && g->activeInHierarchy();
}

GameObject& Ball(GameHarness& h) {
    return *h.Tagged("Ball").at(0);
}

// Ways the system takes the game away from the player, as the scene's behaviours hear them.
struct Away {
    const char* what;
    std::function<void(GameHarness&)> leave;
};
const Away kAway[] = {
    {"focus and application pause", [](GameHarness& h) { h.Engine().SetApplicationFocus(false); }},
    {"focus alone", [](GameHarness& h) { h.Engine().activeScene().DispatchApplicationFocus(false); }},
    {"application pause alone",
     [](GameHarness& h) { h.Engine().activeScene().DispatchApplicationPause(true); }},
};

TEST(PlayInterruptions, LeavingDuringPlayPausesAsThePauseButtonDoes) {
    for (const Away& away : kAway) {
        GameHarness h(HarnessOptions().Level(1, kTwoBricks));
        ASSERT_TRUE(h.Launch());
        h.RunSeconds(0.3);
        away.leave(h);
        h.RunFrames(1);
        EXPECT_EQ(h.Game().CurrentGameState, GameState::Pause) << away.what;
        EXPECT_TRUE(Shown(h.Hud()._pauseCanvas)) << away.what;
        const Vec3 held = Ball(h).transform().position();
        h.RunSeconds(3);  // looked away for three seconds
        h.Engine().SetApplicationFocus(true);
        h.RunFrames(1);
        EXPECT_EQ(h.Game().CurrentGameState, GameState::Pause) << away.what << ": coming back";
        EXPECT_TRUE(Shown(h.Hud()._pauseCanvas)) << away.what << ": the pause screen greets the player";
        EXPECT_NEAR(Ball(h).transform().position().y, held.y, 1e-3f) << away.what;
    }
}

TEST(PlayInterruptions, LeavingOutsidePlayChangesNothing) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    ASSERT_TRUE(h.RunUntilStart());
    h.Engine().SetApplicationFocus(false);
    h.RunFrames(1);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Start) << "the ball waits on the paddle anyway";
    EXPECT_FALSE(Shown(h.Hud()._pauseCanvas));
}

TEST(PlayInterruptions, ResumeCountsThreeTwoOneBeforeTheBallMoves) {
    GameHarness h(HarnessOptions().Level(1, kTwoBricks));
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(0.3);
    ASSERT_TRUE(h.Press("_pauseButton"));
    const Vec3 held = Ball(h).transform().position();
    ASSERT_TRUE(h.Press("_resumeButton"));
    GameObject* count = h.Find("_countdown");
    ASSERT_NE(count, nullptr);
    std::string seen;
    while (h.Game().CurrentGameState == GameState::Pause && seen.size() < 10) {
        if (Shown(count)) {
            const std::string& n = count->GetComponent<Text>()->text;
            if (seen.empty() || seen.back() != n.back()) seen += n;
        }
        EXPECT_NEAR(Ball(h).transform().position().y, held.y, 1e-3f) << "still counting: " << seen;
        h.RunFrames(1);
    }
    EXPECT_EQ(seen, "321");
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);
    EXPECT_FALSE(Shown(count)) << "the count leaves with the last number";
    h.RunSeconds(0.3);
    EXPECT_GT(std::abs(Ball(h).transform().position().y - held.y), 0.1f);
}

TEST(PlayInterruptions, LeavingOrPausingDuringTheCountGoesBackToThePauseScreen) {
    const Away kDuringCount[] = {
        {"focus lost", [](GameHarness& h) { h.Engine().SetApplicationFocus(false); }},
        {"the pause button", [](GameHarness& h) { ASSERT_TRUE(h.Press("_pauseButton")); }},
    };
    for (const Away& away : kDuringCount) {
        GameHarness h(HarnessOptions().Level(1, kTwoBricks));
        ASSERT_TRUE(h.Launch());
        ASSERT_TRUE(h.Press("_pauseButton"));
        ASSERT_TRUE(h.Press("_resumeButton"));
        h.RunSeconds(1);
        away.leave(h);
        h.RunSeconds(3);
        EXPECT_EQ(h.Game().CurrentGameState, GameState::Pause) << away.what << ": the count never finished";
        EXPECT_TRUE(Shown(h.Hud()._pauseCanvas)) << away.what;
        EXPECT_FALSE(Shown(h.Find("_countdown"))) << away.what;
    }
}

// The back key, screen by screen: where the player is, how they got there, and where back takes them.
TEST(BackKey, EveryScreenHasAWayBack) {
    struct Row {
        const char* where;
        std::string firstScene;
        std::function<void(GameHarness&)> reach;
        std::function<void(GameHarness&)> check;
    };
    auto state = [](GameHarness& h) { return h.Game().CurrentGameState; };
    const Row rows[] = {
        {"in play", "Game", [](GameHarness& h) { ASSERT_TRUE(h.Launch()); },
         [&](GameHarness& h) {
             EXPECT_EQ(state(h), GameState::Pause);
             EXPECT_TRUE(Shown(h.Hud()._pauseCanvas));
         }},
        {"on the pause screen", "Game",
         [](GameHarness& h) {
             ASSERT_TRUE(h.Launch());
             ASSERT_TRUE(h.Press("_pauseButton"));
         },
         [&](GameHarness& h) {
             EXPECT_FALSE(Shown(h.Hud()._pauseCanvas));
             h.RunSeconds(2.2);
             EXPECT_EQ(state(h), GameState::Playing) << "resumed, after the count";
         }},
        {"while counting back in", "Game",
         [](GameHarness& h) {
             ASSERT_TRUE(h.Launch());
             ASSERT_TRUE(h.Press("_pauseButton"));
             ASSERT_TRUE(h.Press("_resumeButton"));
         },
         [&](GameHarness& h) {
             EXPECT_TRUE(Shown(h.Hud()._pauseCanvas)) << "paused again";
             h.RunSeconds(3);
             EXPECT_EQ(state(h), GameState::Pause);
         }},
        {"on the lose screen", "Game",
         [](GameHarness& h) {
             ASSERT_TRUE(h.Launch());
             h.Levels().LimitLevel = -1;  // out of moves
             ASSERT_TRUE(h.RunUntil([&] { return Shown(h.Hud()._loseCanvas); }, 300));
         },
         [](GameHarness& h) { EXPECT_EQ(h.Engine().activeScene().name(), "Map"); }},
        {"on the map's play panel", "Map",
         [](GameHarness& h) {
             ASSERT_TRUE(h.Press("Level1"));
             ASSERT_TRUE(Shown(Map_Manager::Instance->playPanel));
         },
         [](GameHarness& h) {
             EXPECT_EQ(h.Engine().activeScene().name(), "Map");
             EXPECT_FALSE(Shown(Map_Manager::Instance->playPanel)) << "the panel closed";
         }},
        {"on the map's settings", "Map",
         [](GameHarness& h) {
             ASSERT_TRUE(h.Press("_settingsButton"));
             ASSERT_TRUE(Shown(Map_Manager::Instance->settings));
         },
         [](GameHarness& h) {
             EXPECT_EQ(h.Engine().activeScene().name(), "Map");
             EXPECT_FALSE(Shown(Map_Manager::Instance->settings));
         }},
        {"on the daily bonus", "Map",
         [](GameHarness& h) {
             ASSERT_TRUE(h.Press("_buttonDailyBonus"));
             ASSERT_TRUE(Shown(Map_Manager::Instance->mapCamera->_dailyBonusPanel));
         },
         [](GameHarness& h) {
             EXPECT_EQ(h.Engine().activeScene().name(), "Map");
             EXPECT_FALSE(Shown(Map_Manager::Instance->mapCamera->_dailyBonusPanel));
         }},
        {"in the shop", "Map",
         [](GameHarness& h) {
             ASSERT_TRUE(h.Press("_shopButton"));
             ASSERT_TRUE(Shown(Map_Manager::Instance->mapCamera->_shopPanel));
         },
         [](GameHarness& h) {
             EXPECT_EQ(h.Engine().activeScene().name(), "Map");
             EXPECT_FALSE(Shown(Map_Manager::Instance->mapCamera->_shopPanel));
         }},
        {"on the map", "Map", [](GameHarness&) {},
         [](GameHarness& h) { EXPECT_EQ(h.Engine().activeScene().name(), "Start"); }},
        {"on the title", "Start", [](GameHarness&) {},
         [](GameHarness& h) { EXPECT_TRUE(h.App().application().QuitRequested()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        HarnessOptions options = HarnessOptions().Level(1, kTwoBricks).Current(1);
        options.firstScene = row.firstScene;
        GameHarness h(options);
        h.RunSeconds(2.5);
        row.reach(h);
        EXPECT_FALSE(h.App().application().QuitRequested());
        h.Key(Key::Escape);
        h.RunFrames(1);
        row.check(h);
    }
}

}  // namespace

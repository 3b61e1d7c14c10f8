// The start scene through the game: the first-run gold, the frame rate, the map loaded behind the title and
// let in by the start button, and the rate button.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "map/Map_Manager.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"
#include "scenes/SharedObjects.h"
#include "screens/StartMenu.h"
#include "services/SoundManager.h"
#include "tests/game/GameHarness.h"

namespace {

// Options can be chained onto the result, as the first-run test does with Pref to seed the store
// before the game begins.
HarnessOptions StartOptions() {
    HarnessOptions o;
    o.firstScene = "Start";
    return o;
}

// Looks the menu up anew on each call, so a test that leaves the scene and comes back gets the new
// scene's menu, not a reference to the old one. Throwing ends the test with a message where a null
// dereference would crash the whole run.
StartMenu& Menu(GameHarness& h) {
    GameObject* g = h.Find("StartMenu");
    if (!g) throw std::logic_error("no start menu");
    return *g->GetComponent<StartMenu>();
}

Button& StartButton(GameHarness& h) {
    GameObject* g = h.Find("_startButton");
    if (!g) throw std::logic_error("no start button");
    return *g->GetComponent<Button>();
}

const std::string& Active(GameHarness& h) {
    return h.Engine().activeScene().name();
}

}  // namespace

// A newPlayer of 0 marks a first run. The grant sets the balance rather than adding to it: 0/500
// ends at 12, not 512. Afterwards newPlayer is 1, which is what stops a second grant.
TEST(Start, FirstRunGrantsTwelveGoldOnce) {
    struct Row {
        int newPlayer, gold;
        int expected;
    };
    // A returning player keeps the balance, even at 0.
    const Row rows[] = {{0, 0, 12}, {0, 500, 12}, {1, 3, 3}, {1, 0, 0}};
    for (const Row& r : rows) {
        GameHarness h(StartOptions().Pref("newPlayer", r.newPlayer).Pref("Gold", r.gold));
        h.RunFrames(1);
        EXPECT_EQ(h.Prefs().GetInt("Gold"), r.expected) << r.newPlayer << "/" << r.gold;
        EXPECT_EQ(h.Prefs().GetInt("newPlayer"), 1);
    }
}

TEST(Start, AsksForSixtyFramesAndStartsLoadingTheMap) {
    GameHarness h(StartOptions());
    // Starts from a different rate, so the 60 read below must have been set during the frame.
    h.App().application().targetFrameRate = 30;
    // Has to exist before the frame runs, or the line logged in it would be missed.
    LogCapture log;
    h.RunFrames(1);
    EXPECT_EQ(h.App().application().targetFrameRate, 60);
    EXPECT_TRUE(log.Contains("start loading"));
    ASSERT_NE(Menu(h).async, nullptr);
    EXPECT_FALSE(Menu(h).async->allowSceneActivation);
}

TEST(Start, TheMapWaitsForTheStartButton) {
    GameHarness h(StartOptions());
    // Long enough for the load to finish, so still being on the title shows that the map is held
    // back, not merely late.
    h.RunSeconds(3);
    EXPECT_EQ(Active(h), "Start");
    EXPECT_FLOAT_EQ(Menu(h).async->progress, 0.9f);  // built, held
    EXPECT_EQ(Map_Manager::Instance, nullptr);

    const int clicks = h.CountEffects("playSound");
    EXPECT_EQ(h.App().application().FullScreenAsks(), 0);
    StartButton(h).Press();
    // Asked on the tap itself: a browser grants the whole screen only shortly after the player's gesture.
    EXPECT_EQ(h.App().application().FullScreenAsks(), 1);
    h.RunFrames(1);
    EXPECT_EQ(h.CountEffects("playSound"), clicks + 1);
    EXPECT_EQ(Active(h), "Map");
    // The frame before made the switch; this one lets the new scene's first frame run before its
    // gold label is read.
    h.RunFrames(1);
    ASSERT_NE(Map_Manager::Instance, nullptr);
    // A first run reaches the map with its gold.
    EXPECT_EQ(Map_Manager::Instance->Gold->text, "12");
    EXPECT_EQ(h.Prefs().GetInt("1"), 1);
}

TEST(Start, AStartPressedWhileTheMapIsStillLoadingOpensItWhenReady) {
    GameHarness h(StartOptions());
    h.RunFrames(1);  // the load was asked for this frame; the map is built at its end
    StartMenu& menu = Menu(h);
    // Shares ownership of the operation, so it can still be read after the switch has ended the
    // menu that held it.
    std::shared_ptr<AsyncOperation> op = menu.async;
    menu.GoMap();
    EXPECT_TRUE(op->allowSceneActivation);
    EXPECT_FALSE(op->isDone);
    h.RunFrames(1);
    EXPECT_EQ(Active(h), "Map");
    EXPECT_TRUE(op->isDone);
}

// Both presses land before any frame runs. The sound plays for each, but the scene must change
// once. The serial is compared because a second load would again be named Map.
TEST(Start, TwoPressesClickTwiceAndSwitchOnce) {
    GameHarness h(StartOptions());
    h.RunFrames(2);
    const int clicks = h.CountEffects("playSound");
    StartButton(h).Press();
    StartButton(h).Press();
    h.RunFrames(1);
    EXPECT_EQ(h.CountEffects("playSound"), clicks + 2);
    ASSERT_EQ(Active(h), "Map");
    const uint64_t map = h.Engine().activeScene().serial();
    h.RunFrames(5);
    EXPECT_EQ(h.Engine().activeScene().serial(), map);
}

TEST(Start, ATapOnTheStartButtonOpensTheMap) {
    GameHarness h(StartOptions());
    h.RunFrames(2);
    // The button sits below the middle of the title screen.
    h.Tap(0.5f, 0.5f + 600.f / 1920.f);
    h.RunFrames(1);
    EXPECT_EQ(Active(h), "Map");
}

// No frame has run, so there is no load to let in yet. The early call must survive the null
// operation, and it isn't remembered: the scene stays on the title in the frames that follow.
TEST(Start, PressedBeforeTheLoadStartedNothingHappens) {
    GameHarness h(StartOptions());
    StartMenu& menu = Menu(h);
    ASSERT_EQ(menu.async, nullptr);
    menu.SwitchScene();
    h.RunFrames(3);
    EXPECT_EQ(Active(h), "Start");
}

TEST(Start, WithoutASoundObjectTheMapStillOpens) {
    GameHarness h(StartOptions());
    h.RunFrames(2);
    // The sound object lives in the persistent scene, so it is destroyed through that one; the
    // next frame lets the removal finish.
    h.Engine().persistentScene().Destroy(*h.Find("SoundManager"));
    h.RunFrames(1);
    ASSERT_EQ(SoundManager::Instance, nullptr);
    StartMenu& menu = Menu(h);
    menu.GoMap();
    h.RunFrames(1);
    EXPECT_EQ(Active(h), "Map");
}

TEST(Start, BackFromTheMapGrantsNothingAndLoadsTheMapAgain) {
    GameHarness h(StartOptions());
    h.RunFrames(2);
    StartButton(h).Press();
    h.RunFrames(2);
    // With the balance at 0, a repeated grant would show up as 12.
    h.Prefs().SetInt("Gold", 0);
    ASSERT_TRUE(FindPressableButton(*h.Find("_backButton")));
    FindPressableButton(*h.Find("_backButton"))->Press();
    h.RunFrames(2);
    ASSERT_EQ(Active(h), "Start");
    EXPECT_EQ(h.Prefs().GetInt("Gold"), 0);
    // The returning menu needs a load of its own, since the first operation was spent on the
    // earlier switch.
    ASSERT_NE(Menu(h).async, nullptr);
    StartButton(h).Press();
    h.RunFrames(2);
    EXPECT_EQ(Active(h), "Map");
}

TEST(Start, RateButtonRecordsTheRatingAndOpensTheStoreOnThePhoneAndTheProjectPageElsewhere) {
    for (const char* platform : {"Linux", "Phone"}) {
        SCOPED_TRACE(platform);
        GameHarness h(StartOptions());
        // Set before the first frame and the press, so both see the chosen platform.
        h.App().application().platform = platform;
        h.RunFrames(1);
        Button* rate = FindPressableButton(*h.Find("_rateButton"));
        ASSERT_NE(rate, nullptr);
        rate->Press();
        EXPECT_EQ(h.Prefs().GetInt("rateus"), 1);
        const auto& urls = h.App().application().OpenedURLs();
        if (std::string(platform) == "Phone") {
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0], "market://details?id=" + h.App().application().identifier);
        } else if (ProjectPage().empty()) {
            EXPECT_TRUE(urls.empty()) << "no page of ours is set: nothing opens";
        } else {
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0], ProjectPage()) << "off the phone, the project's page";
        }
        // No level loader in this scene: no event.
        for (const auto& e : h.Analytics().Sent()) EXPECT_NE(e.name, "rate_us");
    }
}

// The shipped advert network: its setting, its loading, the card it shows, and the order of its events for
// every setting that changes that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Every row lists the complete settings expected after parsing, so a key left out of the text must
// keep its default: fill on, a 2 s load, no failure, reward before close, 5 s length.
TEST(SimulatedAdSettingsTest, ParsesEveryKeyAndRejectsBadOnes) {
    struct Row {
        const char* text;
        bool ok;
        bool fill;
        float load;
        bool fail;
        bool closeFirst;
        float length;
    };
    // Times may be given in seconds, in milliseconds or without a unit: "0.5s" and "500ms" both
    // give 0.5, and "3" gives 3. A trailing comma is accepted, while an unknown key, a key without
    // a value, a negative time and a flag of 2 are rejected.
    const Row rows[] = {
        {"", true, true, 2, false, false, 5},
        {"fill=1,load=2s,fail=0,close-first=0", true, true, 2, false, false, 5},
        {"fill=0", true, false, 2, false, false, 5},
        {"load=0.5s,length=500ms", true, true, 0.5f, false, false, 0.5f},
        {"load=3", true, true, 3, false, false, 5},
        {"fail=1,close-first=1", true, true, 2, true, true, 5},
        {"close-first=true,", true, true, 2, false, true, 5},
        {"fill=2", false, true, 2, false, false, 5},
        {"load=-1s", false, true, 2, false, false, 5},
        {"load=soon", false, true, 2, false, false, 5},
        {"speed=1", false, true, 2, false, false, 5},
        {"fill", false, true, 2, false, false, 5},
    };
    for (const Row& r : rows) {
        SimulatedAdSettings s;
        std::string error;
        EXPECT_EQ(ParseSimulatedAdSettings(r.text, s, error), r.ok) << r.text;
        // The error text is filled exactly when parsing fails, so a caller can rely on either the
        // result or the text.
        EXPECT_EQ(error.empty(), r.ok) << r.text;
        // A rejected setting leaves the defaults untouched.
        EXPECT_EQ(s.fill, r.fill) << r.text;
        EXPECT_FLOAT_EQ(s.load, r.load) << r.text;
        EXPECT_EQ(s.fail, r.fail) << r.text;
        EXPECT_EQ(s.closeFirst, r.closeFirst) << r.text;
        EXPECT_FLOAT_EQ(s.length, r.length) << r.text;
    }
}

// Writes each event it hears as a word.
class Recorder : public RewardedVideoListener {
public:
    std::vector<std::string> events;
    // Kept apart from events so that the exact event lists compared below are not disturbed by a
    // network's teardown.
    bool gone = false;
    void OnAdOpened() override { events.push_back("opened"); }
    void OnAdClosed() override { events.push_back("closed"); }
    void OnAdAvailabilityChanged(bool a) override { events.push_back(a ? "available" : "unavailable"); }
    void OnAdStarted() override { events.push_back("started"); }
    void OnAdEnded() override { events.push_back("ended"); }
    // The reward name is part of the word, so expecting "rewarded Continue" also checks which
    // placement was passed.
    void OnAdRewarded(const AdPlacement& p) override { events.push_back("rewarded " + p.rewardName); }
    void OnAdShowFailed(const AdError&) override { events.push_back("failed"); }
    void OnAdClicked(const AdPlacement&) override { events.push_back("clicked"); }
    void OnNetworkGone() override { gone = true; }
};

// The recorder must outlive the engine: the network tells its listeners when it ends, at the engine's
// teardown. Bases end in reverse order, so this one, listed first, ends last.
struct HasRecorder {
    Recorder rec;
};

class SimulatedAdNetworkTest : public HasRecorder, public EngineFixture {
protected:
    // Installs a network with the given setting and subscribes the recorder before Init, so that
    // even the first availability event is heard. The network sits in the persistent scene and
    // survives the next LoadEmpty, so a test that calls this in a loop must destroy each network
    // itself.
    SimulatedAdNetwork& Make(const std::string& setting) {
        // This runs a frame, so it comes before Install; otherwise that frame would count towards
        // the load delay.
        LoadEmpty();
        SimulatedAdSettings s;
        std::string error;
        EXPECT_TRUE(ParseSimulatedAdSettings(setting, s, error)) << error;
        SimulatedAdNetwork& n = SimulatedAdNetwork::Install(engine.persistentScene(), s);
        for (AdEvent e : {AdEvent::Opened, AdEvent::Closed, AdEvent::AvailabilityChanged, AdEvent::Started,
                          AdEvent::Ended, AdEvent::Rewarded, AdEvent::ShowFailed, AdEvent::Clicked})
            n.Subscribe(e, &rec);
        n.Init("5e1d0c3a", {"rewardedvideo"});
        return n;
    }
    // Presses the button directly, without a finger. A failed ASSERT here returns only from this
    // helper, and the calling test carries on.
    void TapCardButton(const char* name) {
        GameObject* g = engine.Find(name);
        ASSERT_NE(g, nullptr) << name;
        Button* b = FindPressableButton(*g);
        ASSERT_NE(b, nullptr) << name;
        b->Press();
    }
};

TEST_F(SimulatedAdNetworkTest, LoadsAfterTheDelayAndOnlyWithFill) {
    SimulatedAdNetwork& n = Make("load=1s");
    // The two steps bracket the 1 s delay: 54 frames reach 0.9 s, and 12 more reach 1.1 s.
    StepSeconds(0.9);
    EXPECT_FALSE(n.IsRewardedVideoAvailable());
    StepSeconds(0.2);
    EXPECT_TRUE(n.IsRewardedVideoAvailable());
    EXPECT_EQ(rec.events, std::vector<std::string>{"available"});
    EXPECT_EQ(n.AppKey(), "5e1d0c3a");
}

TEST_F(SimulatedAdNetworkTest, WithoutFillNothingEverLoads) {
    SimulatedAdNetwork& n = Make("fill=0,load=0.5s");
    StepSeconds(3);
    EXPECT_FALSE(n.IsRewardedVideoAvailable());
    // Without fill the recorder hears nothing at all, not even "unavailable", because availability
    // never changes.
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(SimulatedAdNetworkTest, EventOrdersOfAWatchedVideo) {
    struct Row {
        const char* setting;
        bool closeEarly;
        std::vector<std::string> events;
    };
    // With no load delay the next video is ready in the frame after a show ends.
    const Row rows[] = {
        {"load=0s,length=1s",
         false,
         {"available", "opened", "started", "unavailable", "ended", "rewarded Continue", "closed",
          "available"}},
        {"load=0s,length=1s,close-first=1",
         false,
         {"available", "opened", "started", "unavailable", "ended", "closed", "rewarded Continue",
          "available"}},
        {"load=0s,length=1s", true, {"available", "opened", "started", "unavailable", "closed", "available"}},
        {"load=0s,fail=1", false, {"available", "failed", "unavailable", "available"}},
    };
    for (const Row& r : rows) {
        rec.events.clear();
        SimulatedAdNetwork& n = Make(r.setting);
        Step(2);
        ASSERT_TRUE(n.IsRewardedVideoAvailable()) << r.setting;
        // The rows pin down what each setting changes. A watched video gives its reward before
        // closing, and close-first swaps those two. Closing early drops both "ended" and the
        // reward, and a failing show sends "failed" and never opens.
        n.ShowRewardedVideo();
        Step(2);
        // A failing show puts up no card, so its events are already complete here and there is
        // nothing to close.
        if (!n.IsShowing()) {
            EXPECT_EQ(rec.events, r.events) << r.setting;
            continue;
        }
        EXPECT_NE(engine.Find("AdVideoCard"), nullptr);
        EXPECT_FALSE(n.IsRewardedVideoAvailable()) << "a showing video cannot be shown again";
        // 1.1 s outlasts the 1 s video, so it ends and earns the reward. Without this wait the
        // close button cuts the video short.
        if (!r.closeEarly) StepSeconds(1.1);
        TapCardButton("AdCloseButton");
        Step(2);
        EXPECT_FALSE(n.IsShowing());
        EXPECT_EQ(rec.events, r.events) << r.setting << (r.closeEarly ? " closed early" : "");
        // The network would otherwise outlive this row in the persistent scene and go on writing
        // into the shared recorder. The step after it lets the destruction happen.
        n.gameObject().scene().Destroy(n.gameObject());
        Step(1);
    }
}

// However a show ends (watched and closed, skipped, failed), the next video loads after the same delay, and
// so on for every show of the run.
TEST_F(SimulatedAdNetworkTest, EveryShowIsFollowedByTheNextVideoAfterTheLoadDelay) {
    enum End { Watched, Skipped, Failed };
    struct Row {
        const char* setting;
        End end;
        const char* lastOfAShow;  // the event that ends each show
    };
    // The last event depends on the setting: close-first puts the reward after "closed", and a
    // failed show finishes by withdrawing the video with "unavailable".
    const Row rows[] = {
        {"load=1s,length=0.5s", Watched, "closed"},
        {"load=1s,length=0.5s,close-first=1", Watched, "rewarded Continue"},
        {"load=1s,length=0.5s", Skipped, "closed"},
        {"load=1s,fail=1", Failed, "unavailable"},
    };
    for (const Row& r : rows) {
        rec.events.clear();
        SimulatedAdNetwork& n = Make(r.setting);
        StepSeconds(1.1);
        for (int show = 1; show <= 3; ++show) {
            const std::string what = std::string(r.setting) + ", show " + std::to_string(show);
            ASSERT_TRUE(n.IsRewardedVideoAvailable()) << what;
            // Clearing here drops the "available" from the load before, so the back() check after
            // the show sees only what this show sent.
            rec.events.clear();
            n.ShowRewardedVideo();
            if (r.end != Failed) {
                Step(2);
                ASSERT_TRUE(n.IsShowing()) << what;
                // 0.6 s outlasts the 0.5 s video. A skipped one is closed after only the two
                // frames above.
                if (r.end == Watched) StepSeconds(0.6);
                TapCardButton("AdCloseButton");
            }
            Step(1);
            ASSERT_FALSE(rec.events.empty()) << what;
            EXPECT_EQ(rec.events.back(), r.lastOfAShow) << what;
            EXPECT_FALSE(n.IsShowing()) << what;
            // With the frame before it, this comes to 52 frames since the show ended, short of the
            // 60 in the 1 s delay. The next 0.25 s adds 15 and passes it, so a load that came
            // early or not at all is caught.
            StepSeconds(0.85);
            EXPECT_FALSE(n.IsRewardedVideoAvailable()) << what << ": the next video takes the whole delay";
            StepSeconds(0.25);
            EXPECT_TRUE(n.IsRewardedVideoAvailable()) << what << ": the next video loaded";
            EXPECT_EQ(rec.events.back(), "available") << what;
        }
        EXPECT_EQ(n.InitCount(), 1) << r.setting << ": the network loads by itself, without a new init";
        n.gameObject().scene().Destroy(n.gameObject());
        Step(1);
    }
}

TEST_F(SimulatedAdNetworkTest, EventsArriveInTheNetworksFrameNotDuringTheCall) {
    SimulatedAdNetwork& n = Make("load=0s,length=1s");
    Step(1);
    rec.events.clear();
    // The call only records the request, and listeners are called from the network's next frame.
    // Code that shows a video can therefore finish its own changes before any event reaches it.
    n.ShowRewardedVideo();
    EXPECT_TRUE(rec.events.empty());
    Step(1);
    EXPECT_EQ(rec.events.front(), "opened");
}

TEST_F(SimulatedAdNetworkTest, APausedApplicationHoldsTheCountdown) {
    SimulatedAdNetwork& n = Make("load=0s,length=1s");
    Step(1);
    n.ShowRewardedVideo();
    // Paused before a single frame of the show has run, so the whole 1 s is still to come. Three
    // seconds would be enough to end the video three times over if the countdown kept going.
    n.SetPauseState(true);
    StepSeconds(3);
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "ended"), 0);
    n.SetPauseState(false);
    StepSeconds(1.1);
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "ended"), 1);
}

TEST_F(SimulatedAdNetworkTest, ShowingWithNothingLoadedFailsAndAClickIsReported) {
    SimulatedAdNetwork& n = Make("load=5s");
    n.ShowRewardedVideo();
    Step(1);
    // Only "failed" arrives, with no "unavailable" after it as in the fail=1 setting, because no
    // video was available to be withdrawn.
    EXPECT_EQ(rec.events, std::vector<std::string>{"failed"});
    // 5.1 s covers the full 5 s delay even when it is counted from the failed show.
    StepSeconds(5.1);
    n.ShowRewardedVideo();
    Step(1);
    TapCardButton("AdVideo");
    Step(1);
    EXPECT_EQ(rec.events.back(), "clicked");
}

TEST_F(SimulatedAdNetworkTest, SubscribingTwiceHearsOnceAndAnEndedNetworkLetsGo) {
    SimulatedAdNetwork& n = Make("load=0s");
    // Make has already subscribed this recorder to the event, so this is the duplicate. A second
    // entry would make "available" arrive twice.
    n.Subscribe(AdEvent::AvailabilityChanged, &rec);
    EXPECT_EQ(n.SubscriptionCount(AdEvent::AvailabilityChanged), 1u);
    Step(1);
    EXPECT_EQ(rec.events, std::vector<std::string>{"available"});
    n.gameObject().scene().Destroy(n.gameObject());
    Step(1);
    // OnNetworkGone is the listener's signal to drop its pointer to the network. From here on the
    // reference n must not be used either.
    EXPECT_TRUE(rec.gone);
}

}  // namespace

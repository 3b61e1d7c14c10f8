// The advert wrapper's callback contract, driven by a fake network whose events the test raises in any order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "scenes/Scenes.h"
#include "services/AdsManager.h"
#include "tests/game/GameHarness.h"

namespace {

// Stands in for the advert network so that a test decides which event arrives and when. Calls from
// the wrapper are only counted or recorded here, and showing a video raises nothing by itself: a
// request stays unanswered until the test calls Fire.
class FakeNetwork : public RewardedVideoNetwork {
public:
    bool available = true;
    int inits = 0, shows = 0;
    std::vector<bool> pauses;
    void Init(const std::string&, const std::vector<std::string>& units) override {
        ++inits;
        lastUnits = units;
    }
    bool IsRewardedVideoAvailable() const override { return available; }
    void ShowRewardedVideo() override { ++shows; }
    void SetPauseState(bool paused) override { pauses.push_back(paused); }
    // Each event carries the same fixed reward and error, so tests differ only in the kind and
    // order of events. The avail argument matters for AvailabilityChanged and is false unless
    // given.
    void Fire(AdEvent e, bool avail = false) { Raise(e, {"Continue", 1}, {7, "broken"}, avail); }
    std::vector<std::string> lastUnits;
};

class AdsManagerTest : public testing::Test {
protected:
    // The harness has already created the wrapper, attached to its own network. The wrapper is
    // unsubscribed there before the pointer is swapped, so that events of that network can't add
    // entries to calls. InitAgent then runs against the fake, and Result starts out false because
    // a leftover true would silence an early close.
    AdsManagerTest() {
        ads = AdsManager::Instance;
        ads->network->Unsubscribe(ads);
        ads->network = &fake;
        ads->InitAgent();
        ads->Result = false;
    }
    // The fake is declared after the harness and so is destroyed before it. Clearing the pointer
    // first keeps the wrapper, which lives on inside the harness, from reaching a dead network.
    ~AdsManagerTest() override {
        if (AdsManager::Instance) AdsManager::Instance->network = nullptr;
    }
    // Appends each answer to calls, so a test can check how many answers came and in what order,
    // not just the last one.
    void Request() {
        ads->ShowRewardedVideo([this](bool r) { calls.push_back(r); });
    }
    GameHarness h;
    FakeNetwork fake;
    AdsManager* ads = nullptr;
    std::vector<bool> calls;
};

TEST_F(AdsManagerTest, CallbackOrdersOfOneRequest) {
    struct Row {
        const char* what;
        std::vector<AdEvent> events;
        std::vector<bool> calls;
        bool result;
    };
    using E = AdEvent;
    // A close answers false only while no reward has been noted. With the reward first, the close
    // adds nothing and calls is {true}; with the close first, false goes out at once and the late
    // reward adds true, giving {false, true}.
    const Row rows[] = {
        {"reward then close", {E::Opened, E::Started, E::Ended, E::Rewarded, E::Closed}, {true}, true},
        {"close then reward", {E::Opened, E::Started, E::Ended, E::Closed, E::Rewarded}, {false, true}, true},
        {"closed early", {E::Opened, E::Started, E::Closed}, {false}, false},
        {"show failed", {E::ShowFailed}, {false}, false},
        {"clicked, then watched", {E::Opened, E::Clicked, E::Rewarded, E::Closed}, {true}, true},
    };
    for (const Row& r : rows) {
        calls.clear();
        // The row before may have left Result true: "close then reward" does, and without this
        // reset the close in "closed early" would give no answer.
        ads->Result = false;
        Request();
        EXPECT_TRUE(calls.empty()) << r.what << ": nothing before the network reports";
        for (AdEvent e : r.events) fake.Fire(e);
        EXPECT_EQ(calls, r.calls) << r.what;
        EXPECT_EQ(ads->Result, r.result) << r.what;
    }
}

TEST_F(AdsManagerTest, NoVideoFailsAtOnceWithoutAskingTheNetwork) {
    fake.available = false;
    EXPECT_FALSE(ads->IsAdReady());
    Request();
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(fake.shows, 0);
}

TEST_F(AdsManagerTest, AnUnusedRewardSilencesALaterEarlyClose) {
    Request();
    fake.Fire(AdEvent::Rewarded);
    fake.Fire(AdEvent::Closed);
    // Drops the true from the first request, so that whatever is found below belongs to the second
    // one.
    calls.clear();
    Request();
    fake.Fire(AdEvent::Closed);
    EXPECT_TRUE(calls.empty());
    ads->Result = false;  // the continue used it
    Request();
    fake.Fire(AdEvent::Closed);
    EXPECT_EQ(calls, std::vector<bool>{false});
}

TEST_F(AdsManagerTest, EventsGoToTheLatestRequestAndAShowWithoutCallbackKeepsIt) {
    std::vector<bool> first;
    ads->ShowRewardedVideo([&first](bool r) { first.push_back(r); });
    Request();
    ads->ShowRewardedVideos();
    // All three shows reach the network, the one without a callback included, yet only the second
    // request's callback is answered.
    EXPECT_EQ(fake.shows, 3);
    fake.Fire(AdEvent::Rewarded);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(AdsManagerTest, LostAvailabilityInitialisesAgainWithoutDoublingHandlers) {
    // The fixture has already run InitAgent, so the count is compared with its value here and not
    // with zero.
    const int before = fake.inits;
    fake.Fire(AdEvent::AvailabilityChanged, true);
    EXPECT_EQ(fake.inits, before);
    fake.Fire(AdEvent::AvailabilityChanged, false);
    fake.Fire(AdEvent::AvailabilityChanged, false);
    EXPECT_EQ(fake.inits, before + 2);
    EXPECT_EQ(fake.lastUnits, std::vector<std::string>{"rewardedvideo"});
    for (AdEvent e : {AdEvent::Opened, AdEvent::Closed, AdEvent::AvailabilityChanged, AdEvent::Started,
                      AdEvent::Ended, AdEvent::Rewarded, AdEvent::ShowFailed, AdEvent::Clicked})
        EXPECT_EQ(fake.SubscriptionCount(e), 1u);
    Request();
    fake.Fire(AdEvent::Rewarded);
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST_F(AdsManagerTest, PauseAndFocusAreForwarded) {
    ads->OnApplicationFocus(false);
    ads->OnApplicationPause(true);
    ads->OnApplicationFocus(true);
    ads->OnApplicationPause(false);
    // One entry for each call, in order: both focus changes forward false, whichever way the focus
    // went, while the pause calls forward their own argument.
    EXPECT_EQ(fake.pauses, (std::vector<bool>{false, true, false, false}));
}

TEST_F(AdsManagerTest, ASecondWrapperStaysInertAndTheFirstSurvivesSceneLoads) {
    AdsManager* first = AdsManager::Instance;
    h.Engine().scenes().LoadScene("Game");
    h.RunFrames(2);
    EXPECT_EQ(AdsManager::Instance, first);
    int wrappers = 0;
    // An object kept across loads may sit in the persistent scene and the newly loaded one in the
    // active scene, so both are searched.
    for (Scene* s : {&h.Engine().activeScene(), &h.Engine().persistentScene()})
        for (auto& g : s->Objects())
            if (g->GetComponent<AdsManager>() && !g->IsDestroyed()) ++wrappers;
    // The second wrapper is not destroyed, unlike a second sound object. That it stays inert shows
    // below, where one reward gives exactly one answer.
    EXPECT_EQ(wrappers, 2);
    Request();
    fake.Fire(AdEvent::Rewarded);
    EXPECT_EQ(calls, std::vector<bool>{true});
}

TEST(AdsManagerDefaults, TheShippedNetworkIsWiredWithTheBuildsKey) {
    // Uses no fixture, because the fixture would replace the network this test is about.
    GameHarness h;
    h.RunFrames(1);
    ASSERT_NE(AdsManager::Instance, nullptr);
    // Only the form of the key is checked, eight hexadecimal digits, so a different key of that
    // form passes too.
    EXPECT_EQ(AdsManager::Instance->appKey.size(), 8u);
    EXPECT_EQ(AdsManager::Instance->appKey.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
    EXPECT_FALSE(AdsManager::Instance->IsAdReady());
    h.RunSeconds(2.1);
    EXPECT_TRUE(AdsManager::Instance->IsAdReady());
}

}  // namespace

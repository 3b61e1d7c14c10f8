// The daily bonus and booster shop as the player meets them: a scene holding only a canvas and the two
// panels, booted through the real game (its sound object and advert wrapper survive into the scene), with
// buttons pressed the way a tap presses them.
#include "scenes/MapPanels.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keys/Keys.h"
#include "kit/Palette.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/os/Clock.h"
#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyBonus.h"
#include "progress/DailyModel.h"
#include "progress/ShopManager.h"
#include "scenes/Assets.h"
#include "scenes/GameApp.h"
#include "services/AdsManager.h"
#include "tests/game/GameHarness.h"

namespace {

// The moment at which each simulated visit begins. The game clock runs on from here as frames
// pass, so expectations on remaining time are a fraction of a second short of the stored offset.
const DateTime kNow{2026, 12, 22, 18, 30, 15};

// Text that does not parse gives -1, so a malformed stored date shows up as a hugely negative wait
// and fails the range check instead of dereferencing an empty optional.
int64_t Seconds(const std::string& text) {
    std::optional<DateTime> t = Clock::Parse(text);
    return t ? Clock::ToSeconds(*t) : -1;
}
// Builds a stored date relative to kNow, offset in seconds: At(3) is 18:30:18 on the same day, and
// a negative offset lies in the past.
std::string At(int64_t offsetFromNow) {
    return Clock::Format(Clock::FromSeconds(Clock::ToSeconds(kNow) + offsetFromNow));
}

// Chained, as the harness options are: PanelsSetup().Int("Gold", 12).Bonusday(At(3)).
struct PanelsSetup {
    // Raw key names with their values, written in the order added, so a name given twice ends with
    // the later value.
    std::vector<std::pair<std::string, int>> ints;
    std::string bonusday;  // stored when not empty
    // Handed to the harness. It matters where the panel decides by chance whether to open by
    // itself.
    uint64_t seed = 1;

    PanelsSetup& Int(std::string key, int value) {
        ints.emplace_back(std::move(key), value);
        return *this;
    }
    PanelsSetup& Bonusday(std::string text) {
        bonusday = std::move(text);
        return *this;
    }
    PanelsSetup& Seed(uint64_t s) {
        seed = s;
        return *this;
    }
};

// One visit to the map's panels. Building it writes the saved progress, sets the clock and opens
// the scene; the accessors then read the live controllers and the store. Each new object is a new
// visit with its own harness, so tests start a fresh one for each case.
class Panels {
public:
    explicit Panels(const PanelsSetup& setup) : h_(HarnessOptions().Seed(setup.seed)) {
        assets_.Load(h_.Engine(), {false, false});
        // The builder runs later, at the scene switch, and reaches assets_ through the captured
        // pointer. The Panels object must therefore stay alive and in place while the scene can
        // still be loaded.
        h_.Engine().scenes().Register("EconomyPanels", [this](Scene& scene) {
            GameObject& canvas = scene.CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            BuildDailyBonus(scene, canvas, assets_);
            BuildBoosterShop(scene, canvas, assets_);
        });
        // Progress and clock have to be in place before LoadScene, because the panels read the
        // stored keys and compare the date with the clock as they open.
        for (const auto& [key, value] : setup.ints) h_.Prefs().SetInt(key, value);
        if (!setup.bonusday.empty()) Keys::Set(h_.Prefs(), Keys::bonusday, setup.bonusday);
        h_.App().clock().Override(kNow);
        h_.Engine().scenes().LoadScene("EconomyPanels");
        h_.RunFrames(2);  // the switch, then the first frame of the panels' scene
        // Remembers how many effects the boot has already played, so that Played counts from the
        // opened scene onward.
        effectsBefore_ = h_.Effects().size();
    }

    GameHarness& h() { return h_; }
    PlayerPrefs& prefs() { return h_.Prefs(); }
    // Looked up in the active scene on each call instead of being cached, so it needs the panels'
    // scene to be the active one.
    DailyBonus& bonus() { return *FindDailyBonus(h_.Engine().activeScene()); }
    ShopManager& shop() { return *FindShopManager(h_.Engine().activeScene()); }
    // Inactive objects are found too, and the tests rely on that to check closed panels. The name
    // must exist: the failure is recorded first, but the pointer is dereferenced either way.
    GameObject& Object(const std::string& name) {
        GameObject* g = h_.Find(name);
        if (!g) ADD_FAILURE() << "no object named " << name;
        return *g;
    }
    Button& ButtonNamed(const std::string& name) { return *Object(name).GetComponent<Button>(); }
    // Presses the button itself, with no screen position involved, then runs one frame so that
    // updates driven by the frame have caught up before the caller checks anything.
    void Tap(const std::string& name) {
        ButtonNamed(name).Press();
        h_.RunFrames(1);
    }
    std::string TimeText() { return bonus()._timeText->text; }
    int Day(int k) { return Keys::Get(prefs(), Keys::DayKey(k)); }
    int Gold() { return Keys::Get(prefs(), Keys::Gold); }
    int64_t Now() { return h_.App().clock().NowSeconds(); }
    // Effects played since the scene opened.
    int Played(const std::string& clip) {
        int n = 0;
        std::vector<RecordingMixer::Played> all = h_.Effects();
        for (size_t i = effectsBefore_; i < all.size(); ++i) n += all[i].clip == clip;
        return n;
    }
    // Keeps the events whose name starts with watch_bonus: rfind with position 0 can match only at
    // the start. The variants ending in 200 and 400 pass the filter too.
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        for (const auto& e : h_.Analytics().Sent())
            if (e.name.rfind("watch_bonus", 0) == 0) names.push_back(e.name);
        return names;
    }
    // Finds the current tile by pointer and returns its number from 1, matching the day keys. 0
    // means that no tile is current.
    int CurrentIndex() {
        for (size_t i = 0; i < bonus()._days.size(); ++i)
            if (bonus()._days[i] == bonus()._currentDayBonus) return static_cast<int>(i) + 1;
        return 0;
    }

private:
    // Declared before assets_, so it is built first and destroyed last, and the engine that the
    // assets were loaded into outlives them.
    GameHarness h_;
    Assets assets_;
    size_t effectsBefore_ = 0;
};

// ---- daily bonus ----

TEST(DailyBonusPanel, FirstVisitOffersTheBonusWithoutOpeningThePanel) {
    // The braces matter: with parentheses this line would declare a function taking a function,
    // not build a Panels.
    Panels p{PanelsSetup()};
    // The first visit stores its own moment as the due date. The two frames run so far are less
    // than a second, so the text still equals kNow.
    EXPECT_EQ(Keys::Get(p.prefs(), Keys::bonusday), Clock::Format(kNow));
    EXPECT_EQ(p.TimeText(), "Get Bonus Now!");
    EXPECT_FALSE(p.Object("_dailyBonus").activeSelf());  // level 5 not won with a star
    EXPECT_TRUE(p.ButtonNamed("_watchVideoButton").interactable);
    EXPECT_TRUE(p.ButtonNamed("_buttonDailyBonus").interactable);
    EXPECT_EQ(p.CurrentIndex(), 1);
    for (DailyModel* day : p.bonus()._days) EXPECT_FALSE(day->IsShownUsed()) << day->Name;
    // The map's button opens and closes the panel.
    p.Tap("_buttonDailyBonus");
    EXPECT_TRUE(p.Object("_dailyBonus").activeSelf());
    p.Tap("closeDailyBonus");
    EXPECT_FALSE(p.Object("_dailyBonus").activeSelf());
}

// Follows the whole path of a claim: tap, advert shown, reward reported, tile paid, wait started,
// advert closed. Gold may change at the reward only, neither at the tap nor at the close.
TEST(DailyBonusPanel, AWatchedVideoPaysTheDayAndStartsTheWait) {
    Panels p(PanelsSetup().Int("Gold", 12));
    p.Tap("_buttonDailyBonus");
    p.h().RunSeconds(2.5);  // the advert network has a video by now
    ASSERT_TRUE(AdsManager::Instance && AdsManager::Instance->IsAdReady());
    p.Tap("_watchVideoButton");
    SimulatedAdNetwork* network = SimulatedAdNetwork::Find(p.h().Engine());
    ASSERT_TRUE(network && network->IsShowing());
    EXPECT_EQ(p.Gold(), 12);  // nothing until the reward
    ASSERT_TRUE(p.h().RunUntil([&] { return p.Day(1) == 1; }, 60 * 8));
    // Read at once after the day key flips, since the clock moves on with each frame and the wait
    // is measured from the claim.
    const int64_t claimedAt = p.Now();

    EXPECT_EQ(p.Gold(), 12 + 5);
    const int64_t wait = Seconds(Keys::Get(p.prefs(), Keys::bonusday)) - claimedAt;
    // One second of slack, because the whole-second clock may tick between the claim and the
    // reading above.
    EXPECT_GE(wait, 24 * 3600 - 1);
    EXPECT_LE(wait, 24 * 3600);
    EXPECT_EQ(p.Events(), std::vector<std::string>{"watch_bonus"});
    DailyModel& day1 = *p.bonus()._days[0];
    EXPECT_TRUE(day1.IsShownUsed());
    EXPECT_TRUE(day1._usedBonus->activeSelf());
    EXPECT_EQ(day1.gameObject().GetComponent<Image>()->sprite.name, day1._usedBonusImage.name);
    EXPECT_EQ(p.CurrentIndex(), 2);
    EXPECT_FALSE(p.ButtonNamed("_watchVideoButton").interactable);
    // A fraction of a second after the claim slightly less than 24 hours remain. Dropping the
    // fraction gives 23:59:59, which also keeps the text in its three-field form.
    EXPECT_EQ(p.TimeText(), "23:59:59");
    network->Close();
    p.h().RunFrames(2);
    EXPECT_EQ(p.Gold(), 17);  // the close after the reward pays nothing more
    EXPECT_EQ(p.Day(2), 0);
}

TEST(DailyBonusPanel, NoVideoPaysNothingAndLeavesTheButtonOn) {
    Panels p(PanelsSetup().Int("Gold", 12));
    ASSERT_TRUE(AdsManager::Instance);
    // The case depends on tapping before the simulated network has loaded a video. If loading
    // became instant, this line would stop the test instead of letting it check the wrong path.
    ASSERT_FALSE(AdsManager::Instance->IsAdReady());  // still loading
    LogCapture log;
    p.Tap("_watchVideoButton");
    EXPECT_TRUE(log.Contains("callback ads DailyBonus")) << log.Text();
    EXPECT_TRUE(log.Contains("FALSE"));
    EXPECT_EQ(p.Gold(), 12);
    EXPECT_EQ(p.Day(1), 0);
    // A failed attempt must not start a wait: the due date is still the one written when the scene
    // opened, so the player can try again at once.
    EXPECT_EQ(Keys::Get(p.prefs(), Keys::bonusday), Clock::Format(kNow));
    EXPECT_TRUE(p.ButtonNamed("_watchVideoButton").interactable);
    EXPECT_TRUE(p.Events().empty());
}

// Each stored offset carries one second more than the text expected. Two frames have passed, so
// 10:05:04 has become a little less and shows as 10:05:03; likewise 26 hours and one second shows
// as 26 hours flat.
TEST(DailyBonusPanel, TimeTextByStoredDate) {
    struct Row {
        std::string bonusday;
        const char* text;
        bool watchOn;
    };
    const Row rows[] = {
        {At(0), "Get Bonus Now!", true},                  // exactly due
        {At(-3 * 86400), "Get Bonus Now!", true},         // days missed: still the next tile
        {At(10 * 3600 + 5 * 60 + 4), "10:05:03", false},  // waiting; the clock is a moment past kNow
        {At(26 * 3600 + 1), "02:02:00:00", false},        // clock set back: more than a day left
        {"22.12.2026 18:30", "Get Bonus Now!", true},     // unreadable: available now
    };
    for (const Row& r : rows) {
        Panels p(PanelsSetup().Bonusday(r.bonusday));
        EXPECT_EQ(p.TimeText(), r.text) << r.bonusday;
        EXPECT_EQ(p.ButtonNamed("_watchVideoButton").interactable, r.watchOn) << r.bonusday;
    }
}

// The panel's status line words the controller's state, whatever the map's time text happens to say.
TEST(DailyBonusPanel, StatusLineWordsTheControllersState) {
    // No date is stored for this case, so the bonus is due by the clock. It still must not be
    // ready, because all seven tiles are claimed.
    PanelsSetup allClaimed;
    for (int k = 1; k <= 7; ++k) allClaimed.Int(Keys::DayKey(k).name, 1);
    struct Row {
        const char* what;
        PanelsSetup setup;
        const char* status;
        bool ready;
    };
    const Row rows[] = {
        {"due", PanelsSetup().Bonusday(At(0)), "Your bonus is ready!", true},
        {"waiting", PanelsSetup().Bonusday(At(10 * 3600 + 5 * 60 + 4)), "Next bonus in 10:05:03", false},
        {"cycle done", allClaimed, "All collected! Win Level 200 To Unlock", false},
    };
    for (const Row& r : rows) {
        Panels p(r.setup);
        Text& status = *p.Object("dailyStatus").GetComponent<Text>();
        EXPECT_EQ(p.bonus().BonusReady(), r.ready) << r.what;
        EXPECT_EQ(status.text, r.status) << r.what;
        // Gold colour and readiness must agree in both directions: a waiting or finished panel may
        // not use kGold.
        EXPECT_EQ(status.color == kGold, r.ready) << r.what;
        // A reworded time text beside the button changes nothing the panel says.
        p.bonus()._timeText->text = "Get Bonus Now!";
        p.h().RunFrames(1);
        EXPECT_EQ(status.text, r.status) << r.what << ", time text reworded";
    }
}

TEST(DailyBonusPanel, TheWaitEndsOnTheSecondAndOpensThePanelOnce) {
    // Level 5 at 2 is what permits the panel to open by itself; with a lower value the end of the
    // wait would leave it closed.
    Panels p(PanelsSetup().Int("5", 2).Bonusday(At(3)));
    // Cleared after the scene has opened, because the opening itself decides by the seed whether
    // this visit may show the panel. Without this the outcome would depend on the seed.
    p.bonus()._showedDailyOnce = false;  // this visit may open the panel by itself
    EXPECT_EQ(p.TimeText(), "00:00:02");
    // From a little under 3 seconds this leaves less than a tenth. The text already reads zero,
    // yet the bonus is not due, so the panel must stay closed until the next step crosses the end.
    p.h().RunSeconds(2.9);
    EXPECT_EQ(p.TimeText(), "00:00:00");
    EXPECT_FALSE(p.Object("_dailyBonus").activeSelf());
    p.h().RunSeconds(0.2);
    EXPECT_EQ(p.TimeText(), "Get Bonus Now!");
    EXPECT_TRUE(p.Object("_dailyBonus").activeSelf());
    EXPECT_TRUE(p.ButtonNamed("_watchVideoButton").interactable);
    p.Tap("closeDailyBonus");
    p.h().RunSeconds(1);
    EXPECT_FALSE(p.Object("_dailyBonus").activeSelf());  // once per availability
}

// Each seed is played twice with only level 5 differing: 2 is won with a star, 1 is merely
// unlocked. The seed makes the chance repeatable, so the counts are the same on every run.
TEST(DailyBonusPanel, OpensByItselfOnSomeVisitsOnlyOnceLevel5IsWon) {
    int opened = 0, openedBeforeLevel5 = 0;
    const int visits = 20;
    for (uint64_t seed = 1; seed <= visits; ++seed) {
        Panels won(PanelsSetup().Int("5", 2).Seed(seed));
        opened += won.Object("_dailyBonus").activeSelf();
        Panels notYet(PanelsSetup().Int("5", 1).Seed(seed));
        openedBeforeLevel5 += notYet.Object("_dailyBonus").activeSelf();
    }
    // The bounds are loose on purpose: at least one visit opens and at least one does not. The
    // odds can be tuned without touching the test unless they become nearly certain either way.
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, visits);
    EXPECT_EQ(openedBeforeLevel5, 0);
}

TEST(DailyBonusPanel, LastTileFinishesTheCycleUntilLevel200) {
    PanelsSetup setup;
    for (int k = 1; k <= 6; ++k) setup.Int(Keys::DayKey(k).name, 1);
    setup.Int("Gold", 1);
    Panels p(setup);
    EXPECT_EQ(p.CurrentIndex(), 7);
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(p.bonus()._days[k]->IsShownUsed());
    // Calls the reward directly, which skips the advert and keeps the case about the tiles alone.
    p.bonus().RewardCallback(true);
    p.h().RunFrames(1);
    // The seventh tile pays 25 on top of the 1 stored. With no tile left, the time text gives way
    // to the unlock message and the map button is switched off.
    EXPECT_EQ(p.Gold(), 1 + 25);
    EXPECT_FALSE(p.ButtonNamed("_buttonDailyBonus").interactable);
    EXPECT_EQ(p.TimeText(), "Win Level 200\nTo Unlock");
    EXPECT_TRUE(p.bonus().lockDailyBonus);

    // Still on the map a day later: the last tile is still current, the panel opens, and it pays again.
    p.h().App().clock().Advance(24 * 3600);
    p.h().RunFrames(1);
    EXPECT_EQ(p.TimeText(), "Win Level 200\nTo Unlock");
    EXPECT_TRUE(p.Object("_dailyBonus").activeSelf());
    // Tile 7 was claimed above, but no later tile exists to move to, so the current tile is
    // unchanged and the next reward is paid from it again: 1 + 25 + 25 = 51.
    EXPECT_EQ(p.CurrentIndex(), 7);
    p.bonus().RewardCallback(true);
    EXPECT_EQ(p.Gold(), 1 + 25 + 25);
}

// The cycle opens while the scene starts, before a tile is chosen. Were the order reversed, tile 3
// would be current, since days 1 and 2 were claimed in the old cycle.
TEST(DailyBonusPanel, Level200WonMidCycleStartsTheSecondCycleAtTheFirstTile) {
    const std::string later = At(5 * 3600);
    Panels p(PanelsSetup().Int("day1", 1).Int("day2", 1).Int("200", 2).Bonusday(later));
    EXPECT_EQ(Keys::Get(p.prefs(), Keys::bonus200), 1);
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(p.Day(k), 0) << k;
    EXPECT_EQ(p.CurrentIndex(), 1);
    EXPECT_FALSE(p.bonus()._days[0]->IsShownUsed());
    EXPECT_EQ(Keys::Get(p.prefs(), Keys::bonusday), later);
    EXPECT_EQ(p.TimeText(), "04:59:59");  // the same wait as before the cycle opened
}

TEST(DailyBonusPanel, ThirdCycleFinishedHidesTheBonusForGood) {
    // Both flags are already 1, so the levels, though won, open nothing and the seven claimed days
    // stay claimed. That makes this the end of the last cycle.
    PanelsSetup setup = PanelsSetup().Int("bonus200", 1).Int("bonus400", 1).Int("200", 4).Int("400", 4);
    for (int k = 1; k <= 7; ++k) setup.Int(Keys::DayKey(k).name, 1);
    // Must exist before the Panels object, because the line it looks for is logged while the scene
    // opens.
    LogCapture log;
    Panels p(setup);
    EXPECT_TRUE(log.Contains("Finished Daily Bonus - day7")) << log.Text();
    EXPECT_FALSE(p.Object("_buttonDailyBonus").activeSelf());
    EXPECT_FALSE(p.Object("_timeText").activeSelf());
    EXPECT_EQ(p.bonus()._currentDayBonus, nullptr);
    p.Tap("_watchVideoButton");  // no tile to pay: nothing happens
    EXPECT_EQ(p.Gold(), 0);
}

// Levels 200 and 400 are left unset, which shows that the event name follows the stored cycle
// flags and not the level results.
TEST(DailyBonusPanel, EachClaimSendsItsCyclesEvent) {
    struct Row {
        int bonus200, bonus400;
        const char* event;
    };
    const Row rows[] = {{0, 0, "watch_bonus"}, {1, 0, "watch_bonus200"}, {1, 1, "watch_bonus400"}};
    for (const Row& r : rows) {
        Panels p(PanelsSetup().Int("bonus200", r.bonus200).Int("bonus400", r.bonus400));
        p.bonus().RewardCallback(true);
        EXPECT_EQ(p.Events(), std::vector<std::string>{r.event}) << r.bonus200 << r.bonus400;
        EXPECT_EQ(p.Day(1), 1);
    }
}

// ---- booster shop ----

TEST(BoosterShop, TogglesByGold) {
    // The order here is shared by the whole table: taps index into it, and flagsBefore, flags and
    // marks use the same positions.
    const char* names[] = {"_fireballButton", "_paddleButton", "_limitButton"};
    struct Row {
        int gold;
        std::array<int, 3> flagsBefore;
        std::vector<int> taps;  // indexes into `names`
        int goldAfter;
        std::array<int, 3> flags;
        std::array<bool, 3> marks;
        // The tests tap without opening the shop first, so true here means that the shop opened
        // its own panel because the gold was short.
        bool panelShown;
        int buySounds;
    };
    // The prices behind the sums are 6 for the fireball, 3 for the paddle and 6 for the limit. 15
    // gold buys all three: 15 - 6 - 3 - 6 = 0. Handing back refunds the full price without a
    // sound, so two taps on the limit with 10 go to 4 and back to 10 with one sound. An owned
    // paddle with 2 gold gives 5, then 2 again.
    const Row rows[] = {
        {6, {0, 0, 0}, {0}, 0, {1, 0, 0}, {true, false, false}, false, 1},    // exactly enough
        {6, {0, 0, 0}, {0, 1}, 0, {1, 0, 0}, {true, false, false}, true, 1},  // then too little
        {5, {0, 0, 0}, {0}, 5, {0, 0, 0}, {false, false, false}, true, 0},
        {5, {0, 0, 0}, {2}, 5, {0, 0, 0}, {false, false, false}, true, 0},
        {5, {0, 0, 0}, {1}, 2, {0, 1, 0}, {false, true, false}, false, 1},
        {10, {0, 0, 0}, {2, 2}, 10, {0, 0, 0}, {false, false, false}, false, 1},  // bought, handed back
        {15, {0, 0, 0}, {0, 1, 2}, 0, {1, 1, 1}, {true, true, true}, false, 3},
        {0, {1, 0, 0}, {0}, 6, {0, 0, 0}, {false, false, false}, false, 0},    // bought on an earlier visit
        {2, {0, 1, 0}, {1, 1}, 2, {0, 1, 0}, {false, true, false}, false, 1},  // back, then bought again
    };
    for (const Row& r : rows) {
        Panels p(PanelsSetup()
                     .Int("Gold", r.gold)
                     .Int("Fireball", r.flagsBefore[0])
                     .Int("Paddle", r.flagsBefore[1])
                     .Int("Limit", r.flagsBefore[2]));
        std::string label = "gold " + std::to_string(r.gold) + " taps";
        for (int t : r.taps) label += std::string(" ") + names[t];
        for (int t : r.taps) p.Tap(names[t]);
        EXPECT_EQ(p.Gold(), r.goldAfter) << label;
        // Same order as names, so index i pairs a button with its stored flag.
        const Keys::IntKey* flags[] = {&Keys::Fireball, &Keys::Paddle, &Keys::Limit};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Keys::Get(p.prefs(), *flags[i]), r.flags[i]) << label << ": flag of " << names[i];
            // The mark is taken as the first child of the button. Putting another child ahead of
            // it would make this check look at the wrong object.
            GameObject& mark = p.Object(names[i]).transform().children().front()->gameObject();
            EXPECT_EQ(mark.activeSelf(), r.marks[i]) << label << ": mark of " << names[i];
        }
        EXPECT_EQ(p.Object("_shopPanel").activeSelf(), r.panelShown) << label;
        EXPECT_EQ(p.Played("buyBoostSound"), r.buySounds) << label;
    }
}

// The decision a buy returns is the one the shop acted on, so the view's flash needs no rule of its own.
TEST(BoosterShop, EachBuyReturnsItsDecision) {
    using ShopRules::Toggle;
    using Buy = Toggle (ShopManager::*)(Button*);
    struct Row {
        const char* button;
        Buy buy;
        int gold;
        int flagBefore;
        Toggle decision;
    };
    // Checks each price at its edge: exactly enough is Bought, one less is TooLittleGold. A flag
    // already set gives HandedBack even with 0 gold, so the flag is examined before the balance.
    const Row rows[] = {
        {"_fireballButton", &ShopManager::BuyFireball, 6, 0, Toggle::Bought},
        {"_fireballButton", &ShopManager::BuyFireball, 5, 0, Toggle::TooLittleGold},
        {"_fireballButton", &ShopManager::BuyFireball, 0, 1, Toggle::HandedBack},
        {"_paddleButton", &ShopManager::BuyPaddle, 3, 0, Toggle::Bought},
        {"_paddleButton", &ShopManager::BuyPaddle, 2, 0, Toggle::TooLittleGold},
        {"_limitButton", &ShopManager::BuyLimits, 5, 0, Toggle::TooLittleGold},
        {"_paddleButton", &ShopManager::BuyPaddle, 0, 1, Toggle::HandedBack},
        {"_limitButton", &ShopManager::BuyLimits, 6, 0, Toggle::Bought},
    };
    const std::map<std::string, const char*> flagOf = {
        {"_fireballButton", "Fireball"}, {"_paddleButton", "Paddle"}, {"_limitButton", "Limit"}};
    // Calls the buy method directly, not through Tap, since a press gives no return value. Each
    // row gets a new visit, so one purchase cannot affect the next.
    for (const Row& r : rows) {
        Panels p(PanelsSetup().Int("Gold", r.gold).Int(flagOf.at(r.button), r.flagBefore));
        const std::string label = std::string(r.button) + " with gold " + std::to_string(r.gold);
        EXPECT_EQ((p.shop().*r.buy)(&p.ButtonNamed(r.button)), r.decision) << label;
    }
}

TEST(BoosterShop, OpensClosesWithAClickAndStaysOpenWhenGoldIsShort) {
    Panels p(PanelsSetup().Int("Gold", 2));
    LogCapture log;
    p.Tap("_shopButton");
    EXPECT_TRUE(p.Object("_shopPanel").activeSelf());
    EXPECT_EQ(p.Played("playSound"), 1);
    p.Tap("_fireballButton");
    EXPECT_TRUE(p.Object("_shopPanel").activeSelf());
    EXPECT_EQ(p.Gold(), 2);
    EXPECT_FALSE(log.Contains("Ball buy"));
    EXPECT_EQ(p.Object("goldBalance").GetComponent<Text>()->text, "2");
    p.Tap("closeShop");
    EXPECT_FALSE(p.Object("_shopPanel").activeSelf());
    // One click for opening and one for closing. The refused purchase between them adds no click,
    // and no purchase sound either.
    EXPECT_EQ(p.Played("playSound"), 2);
    EXPECT_EQ(p.Played("buyBoostSound"), 0);
}

// Only a tap the balance cannot pay for flashes the balance red; it is back to gold within a second.
TEST(BoosterShop, TheBalanceFlashesRedWhenGoldIsShortOnly) {
    struct Row {
        const char* what;
        int gold;
        int flag;
        bool flashes;
    };
    const Row rows[] = {
        {"too little gold", 5, 0, true},
        {"bought", 20, 0, false},
        {"handed back", 0, 1, false},
    };
    for (const Row& r : rows) {
        Panels p(PanelsSetup().Int("Gold", r.gold).Int("Fireball", r.flag));
        p.Tap("_shopButton");
        const Text& balance = *p.Object("goldBalance").GetComponent<Text>();
        ASSERT_EQ(balance.color, kGold) << r.what;
        p.Tap("_fireballButton");
        // The flash is measured by the green channel, as turning gold to red lowers it. Tap has
        // already run a frame, so the threshold is a clear drop of 0.2 and not the exact flash
        // colour.
        EXPECT_EQ(balance.color.g < kGold.g - 0.2f, r.flashes) << r.what << ": green " << balance.color.g;
        p.h().RunFrames(60);
        EXPECT_NEAR(balance.color.g, kGold.g, 1e-5f) << r.what;
        EXPECT_NEAR(balance.color.b, kGold.b, 1e-5f) << r.what;
    }
}

// Too little gold is said in words on the panel for a while, then the hint comes back; closing the shop
// ends it at once.
TEST(BoosterShop, TooLittleGoldIsSaidInWords) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "left open");
        Panels p(PanelsSetup().Int("Gold", 2));
        p.Tap("_shopButton");
        const Text& hint = *p.Object("_shopHint").GetComponent<Text>();
        // A copy, taken before the refused taps, because hint refers to the live widget and its
        // text is about to change.
        const std::string rest = hint.text;
        p.Tap("_paddleButton");
        p.Tap("_fireballButton");  // a second short tap keeps the line, and what it goes back to
        EXPECT_EQ(hint.text, "Not enough gold for that booster");
        EXPECT_EQ(hint.color, kShort);
        if (close) {
            p.Tap("closeShop");
        } else {
            // Together with the next second this brackets how long the words stay: still there
            // after two seconds, gone after three.
            p.h().RunSeconds(2);
            EXPECT_EQ(hint.text, "Not enough gold for that booster");
            p.h().RunSeconds(1);
        }
        EXPECT_EQ(hint.text, rest);
        EXPECT_EQ(hint.color, kPale);
    }
    // The counterpart with enough gold: a purchase must leave the ordinary hint in place.
    Panels p(PanelsSetup().Int("Gold", 50));
    p.Tap("_shopButton");
    p.Tap("_fireballButton");
    EXPECT_EQ(p.Object("_shopHint").GetComponent<Text>()->text, "Boosters work in your next level");
}

TEST(BoosterShop, FireballPurchaseIsLogged) {
    // 20 gold less the fireball's 6 leaves 14, and the balance on the panel has to show it
    // although the shop was never opened.
    Panels p(PanelsSetup().Int("Gold", 20));
    LogCapture log;
    p.Tap("_fireballButton");
    EXPECT_TRUE(log.Contains("Ball buy")) << log.Text();
    p.h().RunFrames(1);
    EXPECT_EQ(p.Object("goldBalance").GetComponent<Text>()->text, "14");
}

}  // namespace

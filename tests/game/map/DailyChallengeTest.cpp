// The daily level's panel on the map: a design the strong player loses on a seed gives way to the date's
// next one, and the level that opens plays as the day's trial, spending no booster.
#include "map/DailyChallenge.h"

#include <gtest/gtest.h>

#include "keys/Keys.h"
#include "levels/TrialLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "tests/game/GameHarness.h"

namespace {

// A certification that has already played: every seed won, unless the level is one of those it loses.
class GivenVerdict final : public CertifyJob {
public:
    explicit GivenVerdict(bool won) : won_(won) {}
    bool Step() override { return ++steps_ >= 2; }
    float Progress() const override { return steps_ / 2.f; }
    std::vector<StrongRun> Runs() const override {
        return {{won_, 20, 900}, {won_, 22, 1000}, {true, 21, 950}, {true, 19, 980}};
    }

private:
    bool won_;
    int steps_ = 0;
};

// A level text's grid rows, after its five header lines.
std::string Wall(const std::string& text) {
    size_t at = 0;
    for (int i = 0; i < 5; ++i) at = text.find('\n', at) + 1;
    return text.substr(at);
}

TEST(DailyChallenge, ADesignLostOnASeedGivesWayToTheDatesNextOne) {
    GameHarness h(HarnessOptions().Pref("Fireball", 1));
    h.Engine().scenes().LoadScene("Map");
    h.RunFrames(2);
    DailyChallenge* daily = h.Find("DailyChallenge")->GetComponent<DailyChallenge>();
    std::vector<std::string> certified;
    const DailyDate date = daily->Date();  // the map, and its controller, go once the level opens
    const std::optional<DailyLevel> first = DesignDaily(date, 0);
    ASSERT_TRUE(first);
    daily->makeCertifyJob = [&certified, &first](const std::string& text) {
        certified.push_back(text);
        // The first design is lost on a seed: its wall is the text's, whatever targets it carries.
        const bool isFirst = Wall(text) == Wall(DailyLevelText(*first, {}));
        return std::make_unique<GivenVerdict>(!isFirst);
    };
    ASSERT_TRUE(h.Press("_dailyButton"));
    ASSERT_TRUE(h.Press("_dailyPlayButton"));
    h.RunFrames(8);
    ASSERT_EQ(certified.size(), 2u);
    const DailyToday& today = DailyToday::Of(h.Engine());
    EXPECT_EQ(today.attempt, 1);
    EXPECT_EQ(today.shape, DesignDaily(date, 1)->shape);
    // The limit follows the runs by the shipped levels' rules: the worst need and a tenth over it.
    EXPECT_EQ(today.text.substr(0, today.text.find('\n', 2) + 1), "0\n25\n");
    h.RunFrames(2);
    EXPECT_EQ(h.Engine().activeScene().name(), "Game");
    const TrialLevel* trial = TrialLevel::Playing(h.Engine());
    ASSERT_NE(trial, nullptr);
    EXPECT_EQ(trial->dailyDay, DailyDayNumber(DailyChallenge::Today(h.Engine())));
    EXPECT_EQ(Keys::Get(h.Prefs(), Keys::Fireball), 1) << "the daily level spent a booster";
}

}  // namespace

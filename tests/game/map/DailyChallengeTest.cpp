// The daily level's panel on the map: a design the strong player loses on a seed gives way to the date's
// next one, and the level that opens plays as the day's trial, spending no booster.
#include "map/DailyChallenge.h"

#include <gtest/gtest.h>

#include <sstream>

#include "keys/Keys.h"
#include "levels/TrialLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "tests/ScratchDir.h"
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

// A level certified at one start is kept in the store: the next start takes it without certifying again,
// unless what is kept is not what this game's designer makes for the day.
TEST(DailyChallenge, ASecondStartTakesTheLevelCertifiedAtTheFirst) {
    ScratchDir dir("daily-made");
    auto open = [&dir](const std::string& kept, int& jobs) {
        HarnessOptions options;
        options.dataDir = dir.Path();
        GameHarness h(options);
        if (!kept.empty()) Keys::Set(h.Prefs(), Keys::DailyMade, kept);
        h.Engine().scenes().LoadScene("Map");
        h.RunFrames(2);
        DailyChallenge* daily = h.Find("DailyChallenge")->GetComponent<DailyChallenge>();
        daily->makeCertifyJob = [&jobs](const std::string&) {
            ++jobs;
            return std::make_unique<GivenVerdict>(true);
        };
        EXPECT_TRUE(h.Press("_dailyButton"));
        h.RunFrames(4);
        return std::make_pair(DailyToday::Of(h.Engine()).text, Keys::Get(h.Prefs(), Keys::DailyMade));
    };
    int jobs = 0;
    const auto [made, kept] = open("", jobs);
    ASSERT_EQ(jobs, 1);
    ASSERT_FALSE(made.empty());
    jobs = 0;
    EXPECT_EQ(open("", jobs).first, made);
    EXPECT_EQ(jobs, 0) << "the second start certified again";

    const size_t eol = kept.find('\n');
    const std::string head = kept.substr(0, eol), text = kept.substr(eol + 1);
    std::istringstream words(head);
    std::string version, shape;
    int day = 0, attempt = 0;
    ASSERT_TRUE(words >> version >> day >> attempt >> shape) << head;
    auto with = [&text](const std::string& v, int d, int a, const std::string& s) {
        return v + " " + std::to_string(d) + " " + std::to_string(a) + " " + s + "\n" + text;
    };
    struct Row {
        const char* name;
        std::string kept;
    };
    const Row rows[] = {
        {"another designer", with("0-0", day, attempt, shape)},
        {"another day", with(version, day - 1, attempt, shape)},
        {"another design of the day", with(version, day, attempt + 1, shape)},
        {"another drawing", with(version, day, attempt, shape + "x")},
        {"a limit of none", head + "\n0\n0\n" + text.substr(text.find('\n', 2) + 1)},
        {"a wall cut short", head + "\n" + text.substr(0, text.size() / 2)},
        {"no text", head},
        {"junk", "\x01\x02 3"},
    };
    for (const Row& row : rows) {
        jobs = 0;
        EXPECT_EQ(open(row.kept, jobs).first, made) << row.name;
        EXPECT_EQ(jobs, 1) << row.name << ": taken as certified";
    }
}

}  // namespace

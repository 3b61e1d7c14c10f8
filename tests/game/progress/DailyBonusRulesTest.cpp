/*
 * Feeds the bonus rules stored keys and a moment in seconds and checks what they return and what
 * they leave in PlayerPrefs, with no scene or engine running. NextClaim decides when the bonus is
 * due, FirstUnclaimed which tile is paid, Claim pays it and sets the next date, and OpenCycles
 * resets the tiles once a milestone level is won. They communicate through the stored keys alone:
 * Gold, the day keys, bonusday, bonus200 and bonus400. The current time is passed in as an
 * argument, so results do not depend on when the tests run.
 */
#include "progress/DailyBonusRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/os/Clock.h"
#include "platform/os/Debug.h"

namespace {

// Gives the seconds of a literal date. The text must parse, because the optional is dereferenced
// without a test.
int64_t At(const char* text) {
    return Clock::ToSeconds(*Clock::Parse(text));
}

// Element i goes to tile i + 1, as tiles are numbered from 1. Tiles past the end of the vector get
// no key and read as 0, which is unclaimed.
void SetDays(PlayerPrefs& prefs, const std::vector<int>& days) {
    for (size_t i = 0; i < days.size(); ++i) Keys::Set(prefs, Keys::DayKey(static_cast<int>(i) + 1), days[i]);
}
std::vector<int> Days(const PlayerPrefs& prefs, int tiles) {
    std::vector<int> out;
    for (int k = 1; k <= tiles; ++k) out.push_back(Keys::Get(prefs, Keys::DayKey(k)));
    return out;
}

// A usable date is returned and kept however far past or future it lies; anything else is replaced
// by the current moment.
TEST(DailyBonusRules, NextClaimReadsBonusdayOrStartsNow) {
    const int64_t now = At("2026-12-22 10:00:00");
    struct Row {
        const char* stored;
        int64_t next;
        const char* storedAfter;
        // Text that cannot be read leaves a log line naming the key, while a first visit is normal
        // and stays silent.
        bool logged;
    };
    const Row rows[] = {
        {"", now, "2026-12-22 10:00:00", false},  // first visit: available at once
        {"2026-12-23 09:59:59", At("2026-12-23 09:59:59"), "2026-12-23 09:59:59", false},
        {"2026-12-21 08:00:00", At("2026-12-21 08:00:00"), "2026-12-21 08:00:00", false},  // long ago
        {"2030-01-01 00:00:00", At("2030-01-01 00:00:00"), "2030-01-01 00:00:00", false},  // clock set back
        {"tomorrow", now, "2026-12-22 10:00:00", true},
        {"23/12/2026 10:00:00", now, "2026-12-22 10:00:00", true},  // another locale's form
        {"2026-02-30 10:00:00", now, "2026-12-22 10:00:00", true},  // no such day
        {" 2026-12-23 10:00:00", now, "2026-12-22 10:00:00", true},
    };
    for (const Row& r : rows) {
        PlayerPrefs prefs("");
        Keys::Set(prefs, Keys::bonusday, r.stored);
        LogCapture log;
        EXPECT_EQ(DailyBonusRules::NextClaim(prefs, now), r.next) << r.stored;
        // The replacement has to be written back as well as returned, or an unusable text would be
        // met again on each visit and the bonus would always be due now.
        EXPECT_EQ(Keys::Get(prefs, Keys::bonusday), r.storedAfter) << r.stored;
        EXPECT_EQ(log.Contains("bonusday"), r.logged) << r.stored << ": " << log.Text();
    }
}

// A claim touches three keys: Gold goes from 12 to 12 + 8 = 20, the claimed day becomes 1, and
// bonusday moves on by 24 hours. Its neighbour, day 2, stays 0.
TEST(DailyBonusRules, ClaimPaysMarksTheDayAndWaitsExactlyADay) {
    PlayerPrefs prefs("");
    Keys::Set(prefs, Keys::Gold, 12);
    const int64_t claimedAt = At("2026-12-22 18:30:15");
    const int64_t next = DailyBonusRules::Claim(prefs, Keys::DayKey(3), 8, claimedAt);
    EXPECT_EQ(Keys::Get(prefs, Keys::Gold), 20);
    EXPECT_EQ(Keys::Get(prefs, Keys::DayKey(3)), 1);
    EXPECT_EQ(Keys::Get(prefs, Keys::DayKey(2)), 0);
    EXPECT_EQ(Keys::Get(prefs, Keys::bonusday), "2026-12-23 18:30:15");
    // The returned seconds and the stored text must name the same moment, since a caller may use
    // the return value now and the next visit reads the text.
    EXPECT_EQ(next, claimedAt + 24 * 3600);
    // What a later visit reads is the same moment.
    EXPECT_EQ(DailyBonusRules::NextClaim(prefs, claimedAt + 60), next);
    // Across a month and a year end.
    DailyBonusRules::Claim(prefs, Keys::DayKey(4), 1, At("2026-12-31 23:59:59"));
    EXPECT_EQ(Keys::Get(prefs, Keys::bonusday), "2027-01-01 23:59:59");
}

TEST(DailyBonusRules, ClaimStopsTheBalanceAtTheLargestInteger) {
    PlayerPrefs prefs("");
    // Three below the limit plus a prize of 25 would pass it by 22, and signed overflow is
    // undefined in C++, so the sum has to be capped before it is formed.
    Keys::Set(prefs, Keys::Gold, std::numeric_limits<int>::max() - 3);
    DailyBonusRules::Claim(prefs, Keys::DayKey(1), 25, At("2026-12-22 10:00:00"));
    EXPECT_EQ(Keys::Get(prefs, Keys::Gold), std::numeric_limits<int>::max());
}

// Below one day the text has three fields; from one day on a fourth leads it. That field counts
// like a day of the month starting at 1, not like whole days left: 26 hours is one day and two
// hours, shown as 02:02:00:00.
TEST(DailyBonusRules, Countdown) {
    struct Row {
        double remaining;
        const char* text;
    };
    const Row rows[] = {
        {10 * 3600 + 5 * 60 + 3.5, "10:05:03"},  // fractions dropped
        {26 * 3600, "02:02:00:00"},              // a day and two hours: day of month 2
        {24 * 3600, "02:00:00:00"},
        {24 * 3600 - 1, "23:59:59"},
        {0.999, "00:00:00"},
        {0, "00:00:00"},
        {-5, "00:00:00"},
        {31 * 86400.0, "01:00:00:00"},  // the 32nd day is February the 1st
        {std::nan(""), "00:00:00"},
    };
    for (const Row& r : rows) EXPECT_EQ(DailyBonusRules::Countdown(r.remaining), r.text) << r.remaining;
    // A clock set back by ages still gives a day-form text.
    EXPECT_EQ(DailyBonusRules::Countdown(1e300).size(), 11u);
}

// A cycle opens when its level holds 2 or more and its flag is still 0. The flag then becomes 1,
// which keeps later visits from wiping the tiles again.
TEST(DailyBonusRules, WinningLevels200And400OpensTheNextCycleOnce) {
    struct Row {
        int level200, level400, bonus200, bonus400;
        int bonus200After, bonus400After;
        // True when the seven tiles go back to 0. With both levels at 3 and both flags at 0, one
        // call sets both flags and clears the tiles.
        bool cleared;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0, 0, false}, {1, 0, 0, 0, 0, 0, false},  // unlocked but not won with a star
        {2, 0, 0, 0, 1, 0, true},  {4, 0, 1, 0, 1, 0, false},  // already opened: the running cycle stays
        {4, 1, 1, 0, 1, 0, false}, {4, 2, 1, 0, 1, 1, true},  {3, 3, 0, 0, 1, 1, true},  // both at one visit
        {4, 4, 1, 1, 1, 1, false},
    };
    for (const Row& r : rows) {
        PlayerPrefs prefs("");
        Keys::Set(prefs, Keys::LevelKey(200), r.level200);
        Keys::Set(prefs, Keys::LevelKey(400), r.level400);
        Keys::Set(prefs, Keys::bonus200, r.bonus200);
        Keys::Set(prefs, Keys::bonus400, r.bonus400);
        // Stored so that the last check can show that opening a cycle does not shorten a wait
        // already running.
        Keys::Set(prefs, Keys::bonusday, "2026-12-23 10:00:00");
        SetDays(prefs, {1, 1, 1, 0, 0, 0, 0, 1});  // the eighth key lies beyond the tiles
        // The tile count bounds the clearing: days 1 to 7 may be reset, and day 8 must keep its 1.
        DailyBonusRules::OpenCycles(prefs, 7);
        const std::string row = std::to_string(r.level200) + "/" + std::to_string(r.level400) + " " +
                                std::to_string(r.bonus200) + std::to_string(r.bonus400);
        EXPECT_EQ(Keys::Get(prefs, Keys::bonus200), r.bonus200After) << row;
        EXPECT_EQ(Keys::Get(prefs, Keys::bonus400), r.bonus400After) << row;
        const std::vector<int> expected =
            r.cleared ? std::vector<int>{0, 0, 0, 0, 0, 0, 0} : std::vector<int>{1, 1, 1, 0, 0, 0, 0};
        EXPECT_EQ(Days(prefs, 7), expected) << row;
        EXPECT_EQ(Keys::Get(prefs, Keys::DayKey(8)), 1) << row;
        EXPECT_EQ(Keys::Get(prefs, Keys::bonusday), "2026-12-23 10:00:00") << row;
    }
}

TEST(DailyBonusRules, FirstUnclaimedTile) {
    struct Row {
        std::vector<int> days;
        int tiles;
        // Tile number from 1. Since no tile is numbered 0, 0 can stand for nothing left to claim,
        // which also covers a panel with no tiles.
        int first;
    };
    const Row rows[] = {
        {{}, 7, 1},
        {{1}, 7, 2},
        {{1, 1, 1, 1, 1, 1}, 7, 7},
        {{1, 1, 1, 1, 1, 1, 1}, 7, 0},  // cycle done
        {{0, 1, 1}, 7, 1},              // in order: a gap is paid first
        {{1, 2, 1}, 7, 2},              // only 1 means claimed
        {{1, 1}, 2, 0},
        {{}, 0, 0},
    };
    for (const Row& r : rows) {
        PlayerPrefs prefs("");
        SetDays(prefs, r.days);
        EXPECT_EQ(DailyBonusRules::FirstUnclaimed(prefs, r.tiles), r.first)
            << ::testing::PrintToString(r.days);
    }
}

// The two functions look at the flags in opposite orders. The message asks for level 200 first, so
// flags 0 and 1 still say level 200, while the event looks at bonus400 first and gives
// watch_bonus400. They also differ on odd values: a bonus200 of 2 counts as opened for the message
// but not for the event, which wants exactly 1.
TEST(DailyBonusRules, CycleMessagesAndEvents) {
    struct Row {
        int bonus200, bonus400;
        const char* message;
        const char* event;
    };
    const Row rows[] = {
        {0, 0, "Win Level 200\nTo Unlock", "watch_bonus"},
        {1, 0, "Win Level 400\nTo Unlock", "watch_bonus200"},
        {1, 1, "", "watch_bonus400"},
        {0, 1, "Win Level 200\nTo Unlock", "watch_bonus400"},  // out of order: each key read as it is
        {2, 0, "Win Level 400\nTo Unlock", "watch_bonus"},
    };
    for (const Row& r : rows) {
        PlayerPrefs prefs("");
        Keys::Set(prefs, Keys::bonus200, r.bonus200);
        Keys::Set(prefs, Keys::bonus400, r.bonus400);
        EXPECT_EQ(DailyBonusRules::UnlockMessage(prefs), r.message) << r.bonus200 << r.bonus400;
        EXPECT_STREQ(DailyBonusRules::ClaimEvent(prefs), r.event) << r.bonus200 << r.bonus400;
    }
}

}  // namespace

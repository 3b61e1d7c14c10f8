#include "progress/DailyRecords.h"

#include <gtest/gtest.h>

#include <vector>

#include "keys/Keys.h"

namespace {

TEST(DailyRecords, KeepEachDaysBestAndTheStreakOfDaysInARow) {
    struct Try {
        int day, stars, score;
        int streakAfter;  // as the game shows it on that day
    };
    // A loss counts as a day played; the same day twice is one day; a day missed starts again; an older
    // day played late (a clock set back) changes nothing of the streak, which shows none on that day.
    const std::vector<Try> tries = {{100, 0, 300, 1}, {100, 2, 900, 1}, {101, 1, 400, 2}, {102, 3, 1200, 3},
                                    {104, 1, 500, 1}, {103, 2, 800, 0}, {105, 0, 0, 2}};
    PlayerPrefs prefs("");
    for (const Try& t : tries) {
        RecordDaily(prefs, t.day, t.stars, t.score);
        EXPECT_EQ(DailyStreakOn(prefs, t.day), t.streakAfter) << "day " << t.day;
    }
    const DailyRecord first = DailyRecordOf(prefs, 100);
    EXPECT_TRUE(first.played);
    EXPECT_EQ(first.stars, 2);
    EXPECT_EQ(first.score, 900);
    EXPECT_FALSE(DailyRecordOf(prefs, 99).played);
    // A worse try keeps the best.
    EXPECT_FALSE(RecordDaily(prefs, 102, 1, 100));
    EXPECT_EQ(DailyRecordOf(prefs, 102).stars, 3);
    EXPECT_EQ(DailyRecordOf(prefs, 102).score, 1200);
    // The streak stands the day after its last day, and is gone the day after that.
    EXPECT_EQ(DailyStreakOn(prefs, 106), 2);
    EXPECT_EQ(DailyStreakOn(prefs, 107), 0);
    // Nothing but the daily level's own keys.
    for (const PlayerPrefs::Entry& e : prefs.All()) EXPECT_EQ(e.key.rfind("Daily", 0), 0u) << e.key;
}

}  // namespace

#include "levels/DailyLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "levels/LevelDesign.h"

namespace {

// A short fingerprint of a wall, to hold the designs of a table of dates.
std::string Fingerprint(const DailyLevel& level) {
    uint32_t h = 2166136261u;
    for (const auto& row : level.grid)
        for (char c : LevelRowText(row)) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", h);
    return text;
}

TEST(DailyDates, AreReadAsRealCalendarDaysOnly) {
    struct Row {
        const char* text;
        bool ok;
        int weekday;  // 0 Monday
    };
    const Row rows[] = {
        {"2027-01-04", true, 0},   {"2027-01-10", true, 6},  {"2026-12-31", true, 3},
        {"2027-01-01", true, 4},   {"2028-02-29", true, 1},  {"2000-02-29", true, 1},
        {"2027-02-29", false, 0},  {"2100-02-29", false, 0}, {"2027-13-01", false, 0},
        {"2027-04-31", false, 0},  {"2027-1-4", false, 0},   {"1999-12-31", false, 0},
        {"2027-01-04x", false, 0}, {"+027-01-04", false, 0}, {"", false, 0},
    };
    for (const Row& r : rows) {
        const std::optional<DailyDate> d = ParseDailyDate(r.text);
        EXPECT_EQ(d.has_value(), r.ok) << r.text;
        if (!d) continue;
        EXPECT_EQ(DailyDateText(*d), r.text);
        EXPECT_EQ(DailyWeekday(*d), r.weekday) << r.text;
        EXPECT_EQ(DailyDateOf(DailyDayNumber(*d)), *d);
    }
    EXPECT_EQ(DailyDayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DailyDayNumber({2027, 1, 1}) - DailyDayNumber({2026, 12, 31}), 1);
    EXPECT_EQ(DailyDayNumber({2028, 3, 1}) - DailyDayNumber({2028, 2, 28}), 2);
}

TEST(DailyLevels, TheSameDateMakesTheSameWall) {
    // Held here so that a change of the designer, or a platform that rounds otherwise, shows; the browser
    // test holds the first of them in the page.
    struct Row {
        const char* date;
        const char* shape;
        const char* fingerprint;
    };
    const Row rows[] = {
        {"2027-01-04", "anchor", "5d2caf41"},           {"2027-01-05", "creatures-1-15", "1246434d"},
        {"2027-01-06", "enclosures-2-19", "59c0afa5"},  {"2027-01-07", "armour-3-14", "3672e917"},
        {"2027-01-08", "bonus-walls-4-19", "9485acc5"}, {"2027-01-09", "weaves-5-38", "19943e95"},
        {"2027-01-10", "weaves-6-35", "6bc2b923"},      {"2026-12-31", "armour-3-7", "ea9348f7"},
        {"2027-01-01", "bonus-walls-4-19", "f928064d"}, {"2028-02-28", "tetris", "143c27ed"},
        {"2028-02-29", "rings-1-3", "6a8a1f85"},        {"2028-03-01", "enclosures-2-7", "1917ee63"},
    };
    for (const Row& r : rows) {
        const std::optional<DailyLevel> level = DesignDaily(*ParseDailyDate(r.date), 0);
        ASSERT_TRUE(level) << r.date;
        EXPECT_EQ(level->shape, r.shape) << r.date;
        EXPECT_EQ(Fingerprint(*level), r.fingerprint) << r.date;
    }
}

// Two years of dates: each has a design the game can build, inside the designer's rules, and the week's
// difficulty shows in the armour.
TEST(DailyLevels, EveryDateOfTwoYearsHasADesignWithinTheRules) {
    const int first = DailyDayNumber({2027, 1, 1});
    double hits[7] = {}, count[7] = {};
    for (int day = first; day < first + 730; ++day) {
        const DailyDate date = DailyDateOf(day);
        const std::optional<DailyLevel> level = DesignDaily(date, 0);
        ASSERT_TRUE(level) << DailyDateText(date);
        const std::string text = DailyLevelText(*level, TargetsBeforePlay(FiguresOf(level->grid)));
        const LevelFile file = ParseLevelFile(text, "daily");
        ASSERT_EQ(FindLevelFault(text, file), LevelFault::none) << DailyDateText(date);
        EXPECT_EQ(LevelFormProblem(text), "") << DailyDateText(date);
        for (int r = 11; r < ROW; ++r)
            EXPECT_EQ(level->grid[r], (std::array<int, COL>{}))
                << DailyDateText(date) << " crowds the paddle";
        // The next design of the day is another wall.
        const std::optional<DailyLevel> next = DesignDaily(date, 1);
        ASSERT_TRUE(next) << DailyDateText(date);
        EXPECT_NE(next->grid, level->grid) << DailyDateText(date);
        const int w = DailyWeekday(date);
        hits[w] += FiguresOf(level->grid).hits;
        count[w] += 1;
    }
    // Each day of the week takes more hits than the day before, on the average of two years.
    for (int w = 1; w < 7; ++w)
        EXPECT_LT(hits[w - 1] / count[w - 1], hits[w] / count[w])
            << "day " << w << " is not harder than the one before";
    EXPECT_LT(hits[0] / count[0] * 2.5, hits[6] / count[6]) << "Sunday is not much harder than Monday";
}

}  // namespace

#pragma once
// The level of the day: made from the UTC date alone, by the rules the level designer (tools/make-levels)
// makes the shipped levels with, so every player gets the same wall on the same day, on any device. The
// date gives the seed of every choice (a fixed hash, integers and exactly rounded arithmetic only) and the
// week the difficulty: Monday plays like a level of the first tens, Sunday like a showpiece of the fourth
// hundred. Pure: no engine, no clock, no files.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "levels/LevelDesign.h"
#include "levels/LevelFile.h"

struct DailyDate {
    int year = 2027, month = 1, day = 1;
    constexpr bool operator==(const DailyDate&) const = default;
};
// "2027-01-04": a real calendar day of the years 2000 to 9999, nothing before or after.
std::optional<DailyDate> ParseDailyDate(std::string_view text);
std::string DailyDateText(const DailyDate& date);
int DailyDayNumber(const DailyDate& date);  // days since 1970-01-01
DailyDate DailyDateOf(int dayNumber);
int DailyWeekday(const DailyDate& date);  // 0 Monday .. 6 Sunday

// How hard a date's level is: 0 on a Monday to 1 on a Sunday; and the shipped level it plays like.
double DailyDifficulty(const DailyDate& date);
int DailyEquivalentLevel(const DailyDate& date);

struct DailyLevel {
    DailyDate date;
    int attempt = 0;    // designs before this one failed the certification
    std::string shape;  // the drawing it was made from
    std::array<std::array<int, COL>, ROW> grid{};
};

// Designs a date may try, one after another, before it gives up (it never has to in the years tested).
constexpr int kDailyAttempts = 12;
// The date's design number `attempt`: each attempt starts one drawing further on in the date's pool. nullopt
// when no drawing of the pool fits the rules (the caller tries the next attempt).
std::optional<DailyLevel> DesignDaily(const DailyDate& date, int attempt);
// The level in the shipped format with these targets.
std::string DailyLevelText(const DailyLevel& level, const LevelTargets& targets);

// Which designer made a day's level: its rules' number and a hash of its drawings, so a certified level
// kept from another designer is not taken for today's.
std::string DailyDesignerVersion();

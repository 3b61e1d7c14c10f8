#include "progress/DailyRecords.h"

#include <algorithm>

#include "keys/Keys.h"

DailyRecord DailyRecordOf(const PlayerPrefs& prefs, int day) {
    DailyRecord r;
    const int stars = Keys::Get(prefs, Keys::DailyStarsKey(day), -1);
    r.played = stars >= 0;
    r.stars = std::clamp(stars, 0, 3);
    r.score = std::max(0, Keys::Get(prefs, Keys::DailyScoreKey(day)));
    return r;
}

int DailyStreakOn(const PlayerPrefs& prefs, int today) {
    const int last = Keys::Get(prefs, Keys::DailyLastDay, -1);
    if (last < 0 || last < today - 1 || last > today) return 0;
    return std::max(0, Keys::Get(prefs, Keys::DailyStreak));
}

bool RecordDaily(PlayerPrefs& prefs, int day, int stars, int score) {
    const DailyRecord before = DailyRecordOf(prefs, day);
    const int last = Keys::Get(prefs, Keys::DailyLastDay, -1);
    const bool better = !before.played || stars > before.stars || score > before.score;
    PlayerPrefs::Transaction one(prefs);
    if (better) {
        Keys::Set(prefs, Keys::DailyStarsKey(day), std::max(before.stars, std::clamp(stars, 0, 3)));
        Keys::Set(prefs, Keys::DailyScoreKey(day), std::max(before.score, std::max(0, score)));
    }
    // An older day played late (the clock went back) neither breaks nor carries the streak.
    if (day > last) {
        const int streak = last == day - 1 ? Keys::Get(prefs, Keys::DailyStreak) + 1 : 1;
        Keys::Set(prefs, Keys::DailyStreak, streak);
        Keys::Set(prefs, Keys::DailyLastDay, day);
    }
    return better;
}

#pragma once
// The daily level's records, kept apart from the shipped levels' progress: each day's best stars and score,
// and the streak of days played in a row. Over the store through keys/; a result is saved in one commit.
#include "platform/store/PlayerPrefs.h"

struct DailyRecord {
    bool played = false;
    int stars = 0;  // best
    int score = 0;  // best
};

// `day`: days since 1970-01-01, the daily level's date.
DailyRecord DailyRecordOf(const PlayerPrefs& prefs, int day);
// Days in a row played, counted up to `today`: a streak whose last day is yesterday still stands (today can
// still carry it on); one older than that is over.
int DailyStreakOn(const PlayerPrefs& prefs, int today);
// A try of the day's level ended (won or lost: playing it carries the streak on); keeps the better stars and
// score. True when this beat the day's best.
bool RecordDaily(PlayerPrefs& prefs, int day, int stars, int score);

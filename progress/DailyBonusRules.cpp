/*
 * Keeps the bonus state in the preferences store and nothing in memory, so a function sees just
 * what the calls before it wrote. OpenCycles may clear the day keys, so FirstUnclaimed names the
 * right tile only when it runs after it; a result of 0 is the case UnlockMessage words. NextClaim
 * and Claim send the moment through its text form and return it as parsed, which callers can
 * compare with the current seconds.
 */
#include "progress/DailyBonusRules.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/os/Clock.h"
#include "platform/os/Debug.h"

namespace DailyBonusRules {

namespace {
void ClearDays(PlayerPrefs& prefs, int tiles) {
    for (int k = 1; k <= tiles; ++k) Keys::Set(prefs, Keys::DayKey(k), 0);
}
// Only a stored value of 2 or more counts; 0 and 1 leave the cycle closed.
bool WonWithStar(const PlayerPrefs& prefs, int level) {
    return Keys::Get(prefs, Keys::LevelKey(level)) >= 2;
}
}  // namespace

void OpenCycles(PlayerPrefs& prefs, int tiles) {
    if (WonWithStar(prefs, 200) && Keys::Get(prefs, Keys::bonus200) == 0) {
        // The flag is what makes this happen once: without it each call after the win would wipe
        // the days claimed since.
        Keys::Set(prefs, Keys::bonus200, 1);
        ClearDays(prefs, tiles);
    }
    // With both levels won and both flags still 0, one call runs both blocks and the third cycle
    // opens directly.
    if (WonWithStar(prefs, 400) && Keys::Get(prefs, Keys::bonus400) == 0) {
        Keys::Set(prefs, Keys::bonus400, 1);
        ClearDays(prefs, tiles);
    }
}

int FirstUnclaimed(const PlayerPrefs& prefs, int tiles) {
    for (int k = 1; k <= tiles; ++k)
        if (Keys::Get(prefs, Keys::DayKey(k)) != 1) return k;
    return 0;
}

std::string UnlockMessage(const PlayerPrefs& prefs) {
    const bool second = Keys::Get(prefs, Keys::bonus200) != 0;
    const bool third = Keys::Get(prefs, Keys::bonus400) != 0;
    if (second && third) return "";
    return second ? "Win Level 400\nTo Unlock" : "Win Level 200\nTo Unlock";
}

const char* ClaimEvent(const PlayerPrefs& prefs) {
    // The later cycle is tested first, since bonus200 is not reset when the third opens and would
    // otherwise name the wrong event.
    if (Keys::Get(prefs, Keys::bonus400) == 1) return "watch_bonus400";
    if (Keys::Get(prefs, Keys::bonus200) == 1) return "watch_bonus200";
    return "watch_bonus";
}

int64_t NextClaim(PlayerPrefs& prefs, int64_t now) {
    std::string text = Keys::Get(prefs, Keys::bonusday);
    if (!text.empty()) {
        if (std::optional<DateTime> t = Clock::Parse(text)) return Clock::ToSeconds(*t);
        Debug::Log("DailyBonus: \"bonusday\" holds \"" + text +
                   "\", which is not a date; the bonus is available now");
    }
    std::string nowText = Clock::Format(Clock::FromSeconds(now));
    Keys::Set(prefs, Keys::bonusday, nowText);
    std::optional<DateTime> back = Clock::Parse(nowText);
    return back ? Clock::ToSeconds(*back) : now;
}

int64_t Claim(PlayerPrefs& prefs, const Keys::IntKey& dayKey, int gold, int64_t now) {
    // Summed in 64 bits: 2147483647 plus 5 would overflow an int, and is stored as 2147483647.
    const int64_t balance = static_cast<int64_t>(Keys::Get(prefs, Keys::Gold)) + gold;
    const int64_t top = std::numeric_limits<int>::max();
    Keys::Set(prefs, Keys::Gold, static_cast<int>(balance > top ? top : balance));
    Keys::Set(prefs, Keys::bonusday, Clock::Format(Clock::FromSeconds(now + kWaitSeconds)));
    Keys::Set(prefs, dayKey, 1);
    // Read back, as a later visit would; what was just written always reads.
    std::optional<DateTime> next = Clock::Parse(Keys::Get(prefs, Keys::bonusday));
    return next ? Clock::ToSeconds(*next) : now + kWaitSeconds;
}

std::string Countdown(double remainingSeconds) {
    // A clock set back by centuries still gives a text, not an overflow.
    constexpr double kLongest = 1e12;
    // NaN fails the comparison with 0 and reads as 0, while positive infinity becomes the longest
    // time.
    const double r = std::isfinite(remainingSeconds) ? std::fmin(std::fmax(remainingSeconds, 0.0), kLongest)
                                                     : (remainingSeconds > 0 ? kLongest : 0.0);
    const int64_t whole = static_cast<int64_t>(r);
    // With 90061 seconds the date is 0001-01-02 01:01:01, which prints as "02:01:01:01".
    const DateTime t = Clock::FromSeconds(Clock::ToSeconds(DateTime{1, 1, 1, 0, 0, 0}) + whole);
    char text[32];
    if (whole / 86400 == 0)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", t.day, t.hour, t.minute, t.second);
    return text;
}

}  // namespace DailyBonusRules

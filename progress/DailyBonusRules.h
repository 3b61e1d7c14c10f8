#pragma once
// The daily bonus's rules over the preferences store, apart from any scene or widget. Every rule that needs
// the time is given it (seconds in local wall-clock reckoning, as Clock::NowSeconds gives them), so the date
// rules run under a fixed clock in tests.
#include <cstdint>
#include <string>

#include "keys/Keys.h"

namespace DailyBonusRules {

constexpr int64_t kWaitSeconds = 24 * 60 * 60;  // from one claim to the next

// Winning level 200 (then 400) with a star opens one more cycle, once: every day key from 1 to `tiles` is
// cleared so the new cycle starts from the first tile. "bonusday" is left alone.
void OpenCycles(PlayerPrefs& prefs, int tiles);

// The first tile (1-based) whose day key is not 1, or 0 when every tile of the cycle is claimed.
int FirstUnclaimed(const PlayerPrefs& prefs, int tiles);

// What a finished cycle leaves on the map: the unlock message while another cycle can still open, or ""
// when the third cycle is done and the bonus is gone for good.
std::string UnlockMessage(const PlayerPrefs& prefs);

// The analytics event of a claim in the cycle that is running.
const char* ClaimEvent(const PlayerPrefs& prefs);

// The moment (seconds) from which the next claim is possible, as "bonusday" holds it. An empty text (first
// visit) is set to `now`, so the bonus is available at once. A text that no longer reads back (written by
// another version, or damaged) is logged and treated the same way: the player gets the bonus now rather
// than waiting on a date nobody can read, and the key holds a readable date again.
int64_t NextClaim(PlayerPrefs& prefs, int64_t now);

// Pays `gold` (the balance stops at the largest integer rather than wrapping), writes the next claim 24 hours
// after `now` into "bonusday" and marks `dayKey` claimed. Returns the next claim as read back from the store,
// so the moment in memory equals what a later visit reads.
int64_t Claim(PlayerPrefs& prefs, const Keys::IntKey& dayKey, int gold, int64_t now);

// The countdown to the next claim: "HH:mm:ss", or "dd:HH:mm:ss" from a whole day on, where "dd" is the day
// of month of the moment that lies `remaining` after 0001-01-01 00:00:00 (whole days + 1, wrapping with the
// months). Fractions of a second are dropped; a remaining time below 0 reads as 0.
std::string Countdown(double remainingSeconds);

}  // namespace DailyBonusRules

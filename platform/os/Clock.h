#pragma once
// Local date and time. Overridable (--now) so date rules can be tested: an overridden clock starts at the
// given moment and advances with game time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime&) const = default;
};

class Clock {
public:
    Clock() = default;
    // Fixes "now" to `start`; later readings add `elapsed()` seconds as the game advances them.
    void Override(DateTime start);
    bool IsOverridden() const { return override_.has_value(); }
    void Advance(double seconds) { elapsed_ += seconds; }

    int64_t NowSeconds() const;  // seconds since the epoch, local wall-clock reckoning
    DateTime Now() const;
    // Seconds since the epoch in UTC, for what must be the same everywhere at once; a fixed "now" is read as
    // UTC.
    int64_t UtcSeconds() const;

    // "2026-12-22 10:00:00": the text form the game stores; Parse reads back what Format wrote, and also the
    // ISO form with 'T'. nullopt for anything else.
    static std::string Format(const DateTime& t);
    static std::optional<DateTime> Parse(std::string_view text);
    static int64_t ToSeconds(const DateTime& t);  // as if UTC: for differences between local times
    static DateTime FromSeconds(int64_t seconds);

private:
    std::optional<DateTime> override_;
    double elapsed_ = 0;
};

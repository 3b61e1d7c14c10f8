// Local date and time: the stored text form, calendar arithmetic and the overridable clock.
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include "tests/platform/EngineFixture.h"

namespace {

// Checks the clock from three sides: text to DateTime and back, DateTime to a count of seconds and
// back, and the current time with and without an override. The first two call static functions and
// need no engine. The override test runs on EngineFixture, where Step, StepSeconds and Frame move
// the fixture's clock along with game time. Conversions are checked as round trips with fixed
// values beside them, because two matching errors would cancel out in a round trip alone.
TEST(Clock, FormatAndParseRoundTrip) {
    const DateTime times[] = {{2026, 12, 22, 10, 0, 0},  {2024, 2, 29, 23, 59, 59},  {1970, 1, 1, 0, 0, 0},
                              {2000, 2, 29, 12, 30, 45}, {1999, 12, 31, 23, 59, 59}, {2100, 3, 1, 0, 0, 1}};
    for (const DateTime& t : times) {
        std::string text = Clock::Format(t);
        auto back = Clock::Parse(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, t) << text;
    }
    EXPECT_EQ(Clock::Format({2026, 1, 2, 3, 4, 5}), "2026-01-02 03:04:05");
    // Parse also takes the ISO 'T' between date and time, though Format writes a space.
    auto iso = Clock::Parse("2026-12-22T10:00:00");
    ASSERT_TRUE(iso.has_value());
    EXPECT_EQ(*iso, (DateTime{2026, 12, 22, 10, 0, 0}));
}

TEST(Clock, ParseRejectsEverythingElse) {
    const char* texts[] = {
        "",
        "2026-12-22",
        "2026-12-22 10:00",
        "2026-13-01 00:00:00",
        "2026-00-10 00:00:00",
        "2026-02-29 00:00:00",  // not a leap year
        "1900-02-29 00:00:00",
        "2026-04-31 00:00:00",
        "2026-12-00 00:00:00",
        "2026-12-22 24:00:00",
        "2026-12-22 10:60:00",
        "2026-12-22 10:00:60",
        "2026-12-22 10:00:00Z",
        "2026-12-22 10:00:00 ",
        " 2026-12-22 10:00:00",
        "2026-12-22x10:00:00",
        "2026/12/22 10:00:00",
        "2026-1-2 3:4:5",
        "2026-12-22 10:00: 5",
        "2026-12-22  10:00:00",
        "+2026-12-22 10:00:00",
        "2026-12-22 -1:00:00",
        "abcd-ef-gh ij:kl:mn",
        "20261222 100000",
    };
    for (const char* text : texts) EXPECT_FALSE(Clock::Parse(text).has_value()) << "'" << text << "'";
}

TEST(Clock, SecondsCountCalendarDays) {
    struct Row {
        DateTime a, b;
        int64_t seconds;
    };
    // Leap days decide most rows: 2000 divides by 400 and has 366 days, while 2100 divides by 100
    // but not by 400 and has 365.
    const Row rows[] = {
        {{2024, 2, 28, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}, 2 * 86400},
        {{2026, 2, 28, 0, 0, 0}, {2026, 3, 1, 0, 0, 0}, 86400},
        {{2026, 12, 31, 23, 59, 59}, {2027, 1, 1, 0, 0, 0}, 1},
        {{1969, 12, 31, 23, 59, 59}, {1970, 1, 1, 0, 0, 0}, 1},
        {{2000, 1, 1, 0, 0, 0}, {2001, 1, 1, 0, 0, 0}, 366 * 86400},
        {{2100, 1, 1, 0, 0, 0}, {2101, 1, 1, 0, 0, 0}, 365 * 86400},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Clock::ToSeconds(row.b) - Clock::ToSeconds(row.a), row.seconds) << Clock::Format(row.a);
        // The 1969 row is the one with a negative count, -1, so splitting seconds into days must
        // round down, not towards zero.
        EXPECT_EQ(Clock::FromSeconds(Clock::ToSeconds(row.a)), row.a) << Clock::Format(row.a);
        EXPECT_EQ(Clock::FromSeconds(Clock::ToSeconds(row.b)), row.b) << Clock::Format(row.b);
    }
    EXPECT_EQ(Clock::ToSeconds({1970, 1, 1, 0, 0, 0}), 0);
}

using OverriddenClock = EngineFixture;

TEST_F(OverriddenClock, AdvancesWithGameTime) {
    clock.Override({2026, 12, 22, 23, 59, 30});
    EXPECT_TRUE(clock.IsOverridden());
    EXPECT_EQ(clock.Now(), (DateTime{2026, 12, 22, 23, 59, 30}));
    // 59 steps of a sixtieth leave the clock just short of a second; the fraction has to be kept
    // for the next step to complete it.
    Step(59);
    EXPECT_EQ(clock.Now().second, 30) << "not a whole second yet";
    Step(1);
    EXPECT_EQ(clock.Now(), (DateTime{2026, 12, 22, 23, 59, 31}));
    StepSeconds(59);
    EXPECT_EQ(clock.Now(), (DateTime{2026, 12, 23, 0, 0, 30})) << "across midnight";
    // 30 plus 2.5 is 32.5, which reads as 32 because DateTime holds whole seconds.
    Frame(2.5f);
    EXPECT_EQ(clock.Now(), (DateTime{2026, 12, 23, 0, 0, 32})) << "a long frame counts in full";
    clock.Override({2027, 1, 1, 0, 0, 0});
    EXPECT_EQ(clock.Now(), (DateTime{2027, 1, 1, 0, 0, 0})) << "a new override starts over";
}

TEST(Clock, WithoutAnOverrideItReadsTheWallClock) {
    Clock c;
    EXPECT_FALSE(c.IsOverridden());
    // The margin of 2 below allows for the real clock ticking between the two reads, yet is far
    // under the 3600 passed to Advance.
    int64_t a = c.NowSeconds();
    c.Advance(3600);
    EXPECT_LE(c.NowSeconds() - a, 2) << "game time does not move the real clock";
    EXPECT_GT(c.Now().year, 2000);
}

}  // namespace

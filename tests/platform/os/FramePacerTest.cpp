// The window's frame cap: frames due at absolute deadlines keep the rate whatever each frame costs.
#include "platform/os/FramePacer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs `frames` frames of a simulated loop: each frame works `work` seconds, then sleeps until the pacer's
// deadline and wakes `overshoot` late, as a real sleep does. Returns the time the last frame ends.
double RunLoop(FramePacer& pacer, int frames, double work, double overshoot, double start = 0) {
    double now = start;
    for (int i = 0; i < frames; ++i) {
        now += work;
        double due = pacer.NextDeadline(now);
        if (due > now) now = due + overshoot;
    }
    return now;
}

TEST(FramePacer, HoldsTheRateWhateverAFrameCostsAndHowLateSleepWakes) {
    struct Case {
        double work, overshoot;
    } cases[] = {{0.001, 0}, {0.003, 0.0005}, {0.012, 0.002}, {0.016, 0.0004}};
    for (const Case& c : cases) {
        FramePacer pacer(1.0 / 60);
        double end = RunLoop(pacer, 600, c.work, c.overshoot);
        // 600 frames at 60 a second: ten seconds, give or take one frame's work and one late wake.
        EXPECT_NEAR(end, 10.0, 1.0 / 60) << "work " << c.work << " overshoot " << c.overshoot;
    }
}

TEST(FramePacer, AStallStartsAgainFromNowInsteadOfRushing) {
    FramePacer pacer(1.0 / 60);
    double now = RunLoop(pacer, 10, 0.002, 0);
    now += 0.5;  // a frame that took half a second, say a window being dragged
    double due = pacer.NextDeadline(now);
    EXPECT_GT(due, now) << "the frames lost in the stall are not made up in a burst";
    EXPECT_NEAR(due - now, 1.0 / 60, 1e-9);
}

TEST(FramePacer, AFrameSlightlyLateIsMadeUpByTheNext) {
    FramePacer pacer(1.0 / 60);
    double first = pacer.NextDeadline(0);
    double late = first + 0.005;  // woke 5 ms after the deadline
    double second = pacer.NextDeadline(late);
    EXPECT_NEAR(second, 2.0 / 60, 1e-9) << "the next deadline stays on the grid";
}

TEST(FramePacer, ANonPositivePeriodIsRefused) {
    FramePacer pacer(0);
    EXPECT_NEAR(pacer.period(), 1.0 / 60, 1e-12);
    pacer.SetPeriod(-1);
    EXPECT_NEAR(pacer.period(), 1.0 / 60, 1e-12);
    pacer.SetPeriod(std::numeric_limits<double>::infinity());
    EXPECT_NEAR(pacer.period(), 1.0 / 60, 1e-12);
    pacer.SetPeriod(1.0 / 30);
    EXPECT_NEAR(pacer.period(), 1.0 / 30, 1e-12);
}

}  // namespace

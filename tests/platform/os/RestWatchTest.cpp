// When a front end may stop asking for frames, and how long it may sleep; the engine's next due time, which
// bounds that sleep.
#include "platform/os/RestWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Routine.h"
#include "tests/platform/EngineFixture.h"

namespace {

struct Frame {
    bool drew, input, busy;
};

int StillFramesToRest(RestWatch& w, Frame frame, int limit = 100) {
    for (int n = 1; n <= limit; ++n) {
        w.AfterFrame(frame.drew, frame.input, frame.busy);
        if (w.Resting()) return n;
    }
    return -1;
}

TEST(RestWatch, RestsOnlyAfterHalfASecondOfStillQuietFrames) {
    struct Row {
        Frame frame;
        int framesToRest;  // -1: never
    };
    const Row rows[] = {
        {{false, false, false}, RestWatch::kStillFrames},
        {{true, false, false}, -1},  // an animation
        {{false, true, false}, -1},  // a finger held still
        {{false, false, true}, -1},  // a tween's delay, a scene switch, the music being made
    };
    for (const Row& r : rows) {
        RestWatch w;
        EXPECT_EQ(StillFramesToRest(w, r.frame), r.framesToRest)
            << r.frame.drew << r.frame.input << r.frame.busy;
    }
}

TEST(RestWatch, WakingEndsTheRestButATickOfAClockDoesNot) {
    RestWatch w;
    StillFramesToRest(w, {false, false, false});
    // A clock on screen changing once: two still frames and asleep again.
    w.AfterFrame(true, false, false);
    EXPECT_FALSE(w.Resting());
    EXPECT_EQ(StillFramesToRest(w, {false, false, false}), 2);
    // A touch wakes it fully: half a second of frames before the next rest.
    w.AfterFrame(false, true, false);
    EXPECT_EQ(StillFramesToRest(w, {false, false, false}), RestWatch::kStillFrames);
    // Something that starts moving by itself keeps it awake.
    w.AfterFrame(true, false, false);
    w.AfterFrame(true, false, false);
    EXPECT_FALSE(w.Resting());
}

TEST(RestWatch, SleepsUntilTheNextDueTimeAtMostAHeartbeat) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_DOUBLE_EQ(RestWatch::WakeIn(0.25), 0.25);
    EXPECT_DOUBLE_EQ(RestWatch::WakeIn(inf), RestWatch::kHeartbeat);
    EXPECT_DOUBLE_EQ(RestWatch::WakeIn(-1), 0);
    InputFrame f;
    EXPECT_FALSE(RestWatch::HasInput(f));
    f.pointer.present = true;  // a mouse merely there, or hovering, is nothing to act on
    EXPECT_FALSE(RestWatch::HasInput(f));
    f.keysHeld.push_back(Key::Right);
    EXPECT_TRUE(RestWatch::HasInput(f));
}

class DueTimes : public EngineFixture {};

TEST_F(DueTimes, TheNextInvokeOrTimedRoutineAndNotAPollingOne) {
    LoadEmpty();
    Probe& p = AddProbe(scene().CreateObject("Owner"), "owner", false);
    p.RegisterInvoke("Ping", [] {});
    Step();
    EXPECT_TRUE(std::isinf(engine.SecondsUntilDue()));
    // A routine that looks every frame does not keep a resting loop awake.
    p.StartCoroutine([]() -> Routine {
        while (true) co_await NextFrame{};
    }());
    Step();
    EXPECT_TRUE(std::isinf(engine.SecondsUntilDue()));
    p.Invoke("Ping", 3.0f);
    EXPECT_NEAR(engine.SecondsUntilDue(), 3.0, 1e-6);
    p.StartCoroutine([]() -> Routine { co_await WaitForSeconds{1.5f}; }());
    EXPECT_NEAR(engine.SecondsUntilDue(), 1.5, 1e-6);
    Step(30);
    EXPECT_NEAR(engine.SecondsUntilDue(), 1.0, 1e-3);
    Step(60);  // the routine is done: the invoke is next
    EXPECT_NEAR(engine.SecondsUntilDue(), 1.5, 1e-3);
    EXPECT_TRUE(engine.Settled());
}

// Work sliced over frames that draws nothing new for a while keeps the loop awake for as long as it says so.
TEST_F(DueTimes, WorkThatSaysItGoesOnKeepsTheEngineBusyThatFrame) {
    LoadEmpty();
    bool working = true;
    AddProbe(scene().CreateObject("Worker"), "worker", false).update = [&working](Probe& p) {
        if (working) p.engine().KeepBusy();
    };
    Step();
    EXPECT_FALSE(engine.Settled());
    working = false;
    Step();
    EXPECT_TRUE(engine.Settled());
}

}  // namespace

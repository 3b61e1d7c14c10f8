// Delayed calls by name: game-time due points, cancelling, and their end with their object.
#include <gtest/gtest.h>

#include "platform/os/Debug.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Adds to the engine fixture a probe with two named calls and a record of what ran and when.
class Invokes : public EngineFixture {
protected:
    // A behaviour with "Ping" and "Pong" registered; each call logs the game time it ran at.
    Probe& MakeCaller(const std::string& name = "Caller") {
        Probe& p = AddProbe(scene().CreateObject(name), name, false);
        // The callbacks hold a reference to the probe that stores them, so they are usable just as
        // long as that probe lives.
        p.RegisterInvoke("Ping", [this, &p] { Called(p, "Ping"); });
        p.RegisterInvoke("Pong", [this, &p] { Called(p, "Pong"); });
        return p;
    }
    // Adds one entry to both lists. Tests may clear one list alone, so equal indexes match only
    // while both have been cleared together.
    void Called(Probe& p, const char* what) {
        calls.push_back(p.label + "." + what);
        times.push_back(p.time().time);
    }
    std::vector<std::string> calls;
    std::vector<double> times;
};

TEST_F(Invokes, RunInTheFrameThatReachesTheirDueTime) {
    const float delays[] = {0, 1.f / 60, 0.1f, 0.25f, 0.3f, 0.5f, 0.7f, 1, 1.5f, 2, 2.2f, 3.1f};
    LoadEmpty();
    Step(7);  // not at time 0: the due point is relative to now
    for (float delay : delays) {
        Probe& p = MakeCaller();
        times.clear();
        double now = engine.time().time;
        p.Invoke("Ping", delay);
        EXPECT_TRUE(p.IsInvoking("Ping")) << delay;
        // Rounds to whole frames of 1/60 s, so that a product slightly below a whole number is not
        // cut down: 0.7 s gives 42 and 0.25 s gives 15.
        int frames = static_cast<int>(delay * 60 + 0.5f);
        // Delays of zero and of one frame both run in the first Step after scheduling, so there is
        // no earlier frame to check.
        if (frames > 1) {
            Step(frames - 1);
            EXPECT_TRUE(times.empty()) << "one frame early: delay " << delay;
        }
        Step();
        ASSERT_EQ(times.size(), 1u) << "delay " << delay;
        // The small margin absorbs rounding in the game time and in the float delay.
        EXPECT_GE(times[0] + 1e-6, now + delay) << "never early: delay " << delay;
        EXPECT_FALSE(p.IsInvoking("Ping"));
        // Removes this caller before the next delay is tried with a new one of the same name.
        scene().Destroy(p.gameObject());
    }
}

TEST_F(Invokes, ScheduledFromUpdateTheyMatchTheFrameCount) {
    LoadEmpty();
    Probe& p = MakeCaller();
    long scheduledAt = 0;
    p.update = [&](Probe& self) {
        if (self.updates != 3) return;
        scheduledAt = self.time().frameCount;
        self.Invoke("Ping", 0.5f);
        self.Invoke("Pong", 0);
    };
    long ranAt = 0, pongAt = 0;
    // Registering a name again replaces the function from MakeCaller, so these calls record frame
    // numbers instead of filling the lists.
    p.RegisterInvoke("Ping", [&] { ranAt = engine.time().frameCount; });
    p.RegisterInvoke("Pong", [&] { pongAt = engine.time().frameCount; });
    Step(60);
    EXPECT_EQ(pongAt, scheduledAt) << "no delay runs in the same frame, after Update";
    // Half a second is 30 frames: scheduled in the third update, the call runs in the 33rd, well
    // within the 60 frames stepped.
    EXPECT_EQ(ranAt, scheduledAt + 30);
}

TEST_F(Invokes, TwoSchedulingsOfOneNameBothRun) {
    LoadEmpty();
    Probe& p = MakeCaller();
    p.Invoke("Ping", 0.5f);
    // The second scheduling is due earlier than the first, so the test would notice if it replaced
    // the waiting one or had to queue behind it.
    p.Invoke("Ping", 0.25f);
    StepSeconds(0.25);
    EXPECT_EQ(CountOf(calls, "Caller.Ping"), 1);
    EXPECT_TRUE(p.IsInvoking("Ping")) << "the later one still waits";
    StepSeconds(0.25);
    EXPECT_EQ(CountOf(calls, "Caller.Ping"), 2);
    EXPECT_FALSE(p.IsInvoking("Ping"));
}

TEST_F(Invokes, CancelStopsByNameOrAll) {
    LoadEmpty();
    Probe& p = MakeCaller();
    Probe& other = MakeCaller("Other");
    p.Invoke("Ping", 0.5f);
    p.Invoke("Pong", 0.5f);
    other.Invoke("Ping", 0.5f);
    p.CancelInvoke("Ping");
    EXPECT_FALSE(p.IsInvoking("Ping"));
    EXPECT_TRUE(p.IsInvoking("Pong"));
    EXPECT_TRUE(other.IsInvoking("Ping")) << "cancelling is per behaviour";
    StepSeconds(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Caller.Pong", "Other.Ping"}));

    // The second half uses the form without a name, which must clear calls with different due
    // times.
    calls.clear();
    p.Invoke("Ping", 0.5f);
    p.Invoke("Pong", 0.75f);
    p.CancelInvoke();
    EXPECT_FALSE(p.IsInvoking("Ping"));
    EXPECT_FALSE(p.IsInvoking("Pong"));
    StepSeconds(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Invokes, ACallMayCancelOrRescheduleOthersDueInTheSameFrame) {
    LoadEmpty();
    Probe& p = MakeCaller();
    p.RegisterInvoke("Ping", [this, &p] {
        calls.push_back("Ping");
        p.CancelInvoke("Pong");
        p.Invoke("Ping", 0.5f);  // a call may schedule itself again
    });
    // Both calls are due at the same moment. The test relies on Ping, scheduled first, running
    // first and so reaching Pong before its turn.
    p.Invoke("Ping", 0.25f);
    p.Invoke("Pong", 0.25f);
    StepSeconds(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"Ping"})) << "Pong was cancelled before its turn";
    EXPECT_TRUE(p.IsInvoking("Ping"));
    // The repeat was scheduled at 0.25 s with a delay of 0.5 s, so it is due at 0.75 s, exactly
    // where this step ends.
    StepSeconds(0.5);
    EXPECT_EQ(CountOf(calls, "Ping"), 2);
}

TEST_F(Invokes, TheTimerEndsWithItsObject) {
    LoadEmpty();
    Probe& early = MakeCaller("Early");
    Probe& late = MakeCaller("Late");
    early.Invoke("Ping", 0.5f);
    late.Invoke("Ping", 0.5f);
    Step();
    scene().Destroy(early.gameObject());
    Step();  // the sweep frees it
    // Half a second is 30 frames, and both earlier Steps already counted as updates, so update 30
    // falls in the frame in which the timer is due.
    late.update = [](Probe& self) {
        // Marked in the frame its timer comes due, before the timers run.
        if (self.updates == 30) self.Destroy(self.gameObject());
    };
    StepSeconds(1);
    EXPECT_TRUE(calls.empty()) << "neither a freed nor a marked object is called";
}

TEST_F(Invokes, AnUnknownNameGivesADiagnosticLine) {
    LoadEmpty();
    Probe& p = MakeCaller("Menu");
    // Capturing starts before the call is scheduled, so the line is found whether it is written at
    // scheduling or at the due time.
    LogCapture capture;
    p.Invoke("Nope", 0.1f);
    StepSeconds(0.2);
    EXPECT_TRUE(capture.Contains("Nope")) << capture.Text();
    EXPECT_TRUE(capture.Contains("Menu")) << capture.Text();
    EXPECT_FALSE(p.IsInvoking("Nope"));
    // The direct call reports through its result whether the name was registered, without going
    // through a timer.
    EXPECT_FALSE(p.CallRegistered("Nope"));
    EXPECT_TRUE(p.CallRegistered("Ping"));
}

}  // namespace

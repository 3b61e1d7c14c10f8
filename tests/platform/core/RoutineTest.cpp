// Routines: resuming on game time and frames, ending with their behaviour.
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include "tests/platform/EngineFixture.h"

namespace {

// The public section lets the free function and the lambdas below reach the log and the frame
// stamps through a plain pointer. The fixture outlives the routines that hold it.
class Routines : public EngineFixture {
public:
    using EngineFixture::log;
    // Steps once so that the owner has started, then clears the log, so tests begin with a running
    // behaviour and no Awake or Start entries. It also loads a scene, so call it once per test.
    Probe& Owner() {
        LoadEmpty();
        Probe& p = AddProbe(scene().CreateObject("Owner"), "owner", false);
        Step();
        log.clear();
        return p;
    }
    // Logs the frame at which each step of the routine runs.
    std::vector<long> frames;
    void Mark() { frames.push_back(engine.time().frameCount); }
    Routine Child() {
        co_await NextFrame{};
        log.push_back("child resumed");
    }
};

// Records a frame stamp before its first wait and after every wait.
Routine Waits(Routines* t, std::vector<float> seconds) {
    // The list is taken by value, so it is kept in the routine's own frame. A reference to a
    // braced argument would be dangling after the first wait.
    t->Mark();
    for (float s : seconds) {
        if (s < 0)
            co_await NextFrame{};
        else
            co_await WaitForSeconds{s};
        t->Mark();
    }
}

// A guard whose end is logged: shows when a suspended routine's frame is destroyed.
struct Guard {
    std::vector<std::string>* log;
    // Runs when the routine finishes and also when its frame is destroyed during a wait.
    ~Guard() { log->push_back("routine ended"); }
};

TEST_F(Routines, ResumeAtTheFramesTheirWaitsName) {
    struct Row {
        std::vector<float> waits;  // < 0: NextFrame
        std::vector<long> after;   // frames after the start at which each step runs
    };
    const Row rows[] = {
        {{-1, -1, -1}, {0, 1, 2, 3}},   {{0.5f}, {0, 30}},
        {{1, 0.25f}, {0, 60, 75}},      {{0}, {0, 1}},  // a zero wait still yields to the next frame
        {{-1, 0.1f, -1}, {0, 1, 7, 8}}, {{2.5f}, {0, 150}},
    };
    Probe& p = Owner();
    for (const Row& row : rows) {
        frames.clear();
        long start = engine.time().frameCount;
        p.StartCoroutine(Waits(this, row.waits));
        // Longer than the longest row, which needs 150 frames. Delays turn into frames at 60 a
        // second: in {-1, 0.1, -1} the steps fall at 1, 1 + 6 = 7 and 8.
        Step(200);
        // Stops the test on a length mismatch, because the loop below indexes both lists.
        ASSERT_EQ(frames.size(), row.after.size());
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i] - start, row.after[i]) << "step " << i;
        EXPECT_EQ(p.RunningRoutines(), 0u) << "a finished routine is dropped";
    }
}

TEST_F(Routines, StartedInUpdateTheyResumeInTheRoutinePassOfLaterFrames) {
    Probe& p = Owner();
    p.update = [this, started = false](Probe& self) mutable {
        // The flag lives inside the callback and is set on the first call, so one routine is
        // started however many updates follow.
        if (std::exchange(started, true)) return;
        self.StartCoroutine([](Routines* t) -> Routine {
            t->log.push_back("began");
            co_await NextFrame{};
            t->log.push_back("resumed");
        }(this));
        log.push_back("StartCoroutine returned");
    };
    p.lateUpdate = [this](Probe&) { log.push_back("late"); };
    Step(2);
    // The first frame shows no resume although the wait began before its routine pass. In the
    // second frame the resume comes before LateUpdate.
    EXPECT_EQ(log, (std::vector<std::string>{"began", "StartCoroutine returned", "late", "resumed", "late"}));
}

TEST_F(Routines, ARoutineStopsWithItsObject) {
    Probe& p = Owner();
    GameObject& owner = p.gameObject();
    p.StartCoroutine([](Routines* t) -> Routine {
        Guard guard{&t->log};
        // The loop has no end of its own, so "routine ended" can be logged only by destroying the
        // suspended routine.
        for (;;) {
            co_await NextFrame{};
            t->log.push_back("tick");
        }
    }(this));
    Step(3);
    EXPECT_EQ(CountOf(log, "tick"), 3);
    // Update comes before the routine pass, so the object is already marked when the next tick
    // would be due.
    p.update = [](Probe& self) { self.Destroy(self.gameObject()); };
    Step();
    EXPECT_EQ(CountOf(log, "tick"), 3) << "no resume once its object is destroyed";
    EXPECT_EQ(CountOf(log, "routine ended"), 1) << "the sweep frees the routine";
    EXPECT_EQ(engine.Find("Owner"), nullptr);
    Step(5);
    EXPECT_EQ(CountOf(log, "tick"), 3);
    (void)owner;
}

TEST_F(Routines, StopAllCoroutinesEndsThemAll) {
    Probe& p = Owner();
    // A first stamp is written inside StartCoroutine and a second in the Step below, so the three
    // routines are still waiting when they are stopped.
    for (int i = 0; i < 3; ++i) p.StartCoroutine(Waits(this, {-1, -1, -1, -1}));
    Step();
    EXPECT_EQ(p.RunningRoutines(), 3u);
    size_t marks = frames.size();
    p.StopAllCoroutines();
    EXPECT_EQ(p.RunningRoutines(), 0u);
    Step(5);
    EXPECT_EQ(frames.size(), marks);
}

TEST_F(Routines, ARoutineMayStartAnotherOrStopThemAll) {
    Probe& p = Owner();
    // Starting many from inside one grows the owner's list while that one runs.
    p.StartCoroutine([](Probe* owner, Routines* t) -> Routine {
        co_await NextFrame{};
        for (int i = 0; i < 16; ++i) owner->StartCoroutine(t->Child());
        t->log.push_back("spawner done");
    }(&p, this));
    // The spawner runs in the first of these frames and its sixteen children resume in the second.
    Step(3);
    EXPECT_EQ(CountOf(log, "spawner done"), 1);
    EXPECT_EQ(CountOf(log, "child resumed"), 16);

    log.clear();
    p.StartCoroutine([](Probe* owner, Routines* t) -> Routine {
        Guard guard{&t->log};
        co_await NextFrame{};
        t->log.push_back("stopping");
        // Stops the routine that is making the call as well. It must not be resumed after its next
        // wait, and its guard must end exactly once.
        owner->StopAllCoroutines();
        t->log.push_back("after stop");
        co_await NextFrame{};
        t->log.push_back("resumed after stop");
    }(&p, this));
    p.StartCoroutine(Waits(this, {-1, -1, -1}));
    size_t marks = frames.size();
    Step(4);
    EXPECT_EQ(CountOf(log, "stopping"), 1);
    EXPECT_EQ(CountOf(log, "resumed after stop"), 0);
    EXPECT_EQ(CountOf(log, "routine ended"), 1);
    // The allowance of one covers a resume of the other routine in the frame of the stop,
    // whichever of the two is served first.
    EXPECT_LE(frames.size(), marks + 1) << "the other routine is stopped too";
    EXPECT_EQ(p.RunningRoutines(), 0u);
}

}  // namespace

// Tweens as game code starts them: from a behaviour, timed in game seconds, ending with their target.
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/EngineFixture.h"

namespace {

// The table test reaches each kind through Name, Read, From, To and Start. From and To are not
// switches: a kind added here would quietly start at 0 and end at 3 until they are changed too.
enum class Kind { Scale, Move, MoveLocal, Value };

const char* Name(Kind k) {
    switch (k) {
        case Kind::Scale:
            return "Scale";
        case Kind::Move:
            return "Move";
        case Kind::MoveLocal:
            return "MoveLocal";
        case Kind::Value:
            return "Value";
    }
    return "?";
}

// Holds a target under a parent that is off the origin, plus an owner outside that parent whose
// Update can start tweens or destroy things. Tests start a tween, step frames and read one scalar
// back.
class TweenTest : public EngineFixture {
protected:
    // Some tests call this again inside their loops to get a fresh scene for each row, so whatever
    // a tween changes, value included, has to be reset here.
    void SetUp() override {
        LoadEmpty();
        parent = &scene().CreateObject("Parent");
        // The offset makes the target's world x 1 while its local x is 0, so a mix-up of Move and
        // MoveLocal shows in the numbers.
        parent->transform().localPosition = {1, 1, 0};
        target = &scene().CreateObject("Target", parent);
        target->transform().localPosition = {0, 0, 0};
        // The owner has no parent, so it lives on when a test destroys the target's parent.
        owner = &AddProbe(scene().CreateObject("Owner"), "owner", false);
        value = 0;
        Step();
    }
    // What a tween of this kind moves from 0 to 1 of the way: one scalar read off the target.
    float Read(Kind k) const {
        const Transform& t = target->transform();
        switch (k) {
            case Kind::Scale:
                return t.localScale.x;
            case Kind::Move:
                return t.position().x;
            case Kind::MoveLocal:
                return t.localPosition.x;
            case Kind::Value:
                return value;
        }
        return 0;
    }
    // Scale starts at its usual 1, and Move at 1 because world x includes the parent's offset.
    static float From(Kind k) { return k == Kind::Scale ? 1.f : (k == Kind::Move ? 1.f : 0.f); }
    static float To(Kind k) { return k == Kind::Value ? 10.f : 3.f; }
    // The other axes get end values of their own, but Read follows x alone. The reference returned
    // lets the caller chain delay, ease, repeat and completion onto the tween.
    Tween& Start(Kind k, float seconds) {
        Tweens& tw = engine.tweens();
        switch (k) {
            case Kind::Scale:
                return tw.Scale(*target, {To(k), 2, 1}, seconds);
            case Kind::Move:
                return tw.Move(*target, {To(k), 5, 0}, seconds);
            case Kind::MoveLocal:
                return tw.MoveLocal(*target, {To(k), -1, 0}, seconds);
            case Kind::Value:
                // A value tween changes nothing on the target; its callback stores the number in
                // the fixture, where Read picks it up.
                return tw.Value(*target, 0, To(k), seconds, [this](float v) { value = v; });
        }
        return tw.Scale(*target, {}, seconds);
    }
    // Starts a tween from the owner's next Update, as game code does; returns once that frame is over.
    void StartInUpdate(std::function<void()> start) {
        // Update runs every frame, but exchange returns false only the first time, so start runs
        // once. The lambda is mutable because the flag lives in its own capture.
        owner->update = [start, done = false](Probe&) mutable {
            if (!std::exchange(done, true)) start();
        };
        Step();
        // The callers' lambdas hold references to locals of the test, so the probe must not keep
        // them after this helper returns.
        owner->update = nullptr;
    }

    GameObject* parent = nullptr;
    GameObject* target = nullptr;
    Probe* owner = nullptr;
    float value = 0;
};

TEST_F(TweenTest, ReachesItsTargetWhenItsTimeIsUp) {
    struct Row {
        float delay, seconds;
        Ease ease;
    };
    // Delays and lengths come to whole frames at 60 a second, such as 0.1 s for 6 frames and 2.2 s
    // for 132, so the frame of completion can be checked exactly.
    const Row rows[] = {
        {0, 1, Ease::Linear},       {0.5f, 1, Ease::OutQuad},  {0.25f, 0.5f, Ease::InOutSine},
        {0, 0.5f, Ease::OutBack},   {1, 2, Ease::OutBounce},   {0, 1.f / 30, Ease::InQuad},
        {0.1f, 0.3f, Ease::Linear}, {0, 2.2f, Ease::OutCubic},
    };
    for (Kind kind : {Kind::Scale, Kind::Move, Kind::MoveLocal, Kind::Value}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message()
                         << Name(kind) << " delay " << row.delay << " for " << row.seconds);
            SetUp();
            int completions = 0;
            long madeAt = 0;
            StartInUpdate([&] {
                // Read inside Update, so frames are counted from the one in which the tween is
                // made.
                madeAt = engine.time().frameCount;
                Start(kind, row.seconds).Delay(row.delay).Ease(row.ease).OnComplete([&] { ++completions; });
            });
            // Rounded rather than cut off, since a product such as 0.1f * 60 need not be exact. A
            // delay of 0.25 and a length of 0.5 give 15 and 45 frames, with half way at frame 30.
            const int delayFrames = static_cast<int>(std::lround(row.delay * 60));
            const int totalFrames = static_cast<int>(std::lround((row.delay + row.seconds) * 60));
            const int halfFrames = delayFrames + (totalFrames - delayFrames) / 2;
            // Worked out from whole frames, so an odd length would still get its true fraction: 15
            // frames would give 7/15, not 0.5.
            const float half =
                static_cast<float>(halfFrames - delayFrames) / static_cast<float>(totalFrames - delayFrames);
            EXPECT_NEAR(Read(kind), From(kind), 1e-4f) << "nothing moves in the frame it was made";
            // Each pass checks a frame and then steps, so the last frame checked is the one before
            // the end, and the step after it must bring the completion.
            while (engine.time().frameCount < madeAt + totalFrames) {
                long k = engine.time().frameCount - madeAt;
                // On the frame where the delay runs out the tween has made no progress yet, hence
                // <= and not <.
                if (k <= delayFrames) {
                    EXPECT_NEAR(Read(kind), From(kind), 1e-4f) << "waiting at frame " << k;
                }
                if (k == halfFrames) {
                    // For Scale with OutQuad half the time is 0.75 of the way, so x should be 1 +
                    // 2 * 0.75 = 2.5.
                    float expected = Lerp(From(kind), To(kind), ApplyEase(row.ease, half));
                    EXPECT_NEAR(Read(kind), expected, 1e-3f) << "half way";
                }
                EXPECT_EQ(completions, 0) << "early at frame " << k;
                Step();
            }
            EXPECT_EQ(completions, 1) << "done in the frame its time is up";
            EXPECT_FLOAT_EQ(Read(kind), To(kind));
            EXPECT_FALSE(engine.tweens().IsTweening(*target));
            // Two more seconds would expose a tween that stayed in the list and completed again.
            Step(120);
            EXPECT_EQ(completions, 1) << "completes once";
        }
    }
}

TEST_F(TweenTest, AZeroLengthTweenAppliesAtOnce) {
    // Value is left out because its callback first runs in a pass, not in the call that makes the
    // tween; it is tested below.
    for (Kind kind : {Kind::Scale, Kind::Move, Kind::MoveLocal}) {
        SCOPED_TRACE(Name(kind));
        SetUp();
        int completions = 0;
        // The end value is applied before OnComplete is even attached, so the completion has to
        // wait for a later pass or it would be lost.
        Start(kind, 0).OnComplete([&] { ++completions; });
        EXPECT_FLOAT_EQ(Read(kind), To(kind)) << "before any frame";
        Step(3);
        EXPECT_EQ(completions, 1);
        EXPECT_FLOAT_EQ(Read(kind), To(kind));
    }
    int completions = 0;
    StartInUpdate([&] { Start(Kind::Value, 0).OnComplete([&] { ++completions; }); });
    EXPECT_FLOAT_EQ(value, 10) << "a value tween gives its end value in its first pass";
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ACompletionMayChainTheNextTween) {
    std::vector<float> ends;
    Tweens& tw = engine.tweens();
    // The callback adds a tween while Tweens is finishing another, so its list has to stand
    // growing at that moment. The legs end near 0.5 s and 1 s, well within the two seconds
    // stepped.
    tw.Scale(*target, {2, 2, 2}, 0.5f).OnComplete([&] {
        ends.push_back(target->transform().localScale.x);
        tw.Scale(*target, {0.5f, 0.5f, 1}, 0.5f).OnComplete([&] {
            ends.push_back(target->transform().localScale.x);
        });
    });
    StepSeconds(2);
    EXPECT_EQ(ends, (std::vector<float>{2, 0.5f}));
    EXPECT_EQ(tw.Count(), 0u);
}

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    int completions = 0, values = 0;
    Tweens& tw = engine.tweens();
    tw.Scale(*target, {2, 2, 2}, 1).OnComplete([&] { ++completions; });
    // The target only ties this tween to a lifetime; the callback does not touch it.
    tw.Value(*target, 0, 1, 1, [&](float) { ++values; }).OnComplete([&] { ++completions; });
    StepSeconds(0.5);
    int valuesBefore = values;
    EXPECT_GT(valuesBefore, 0);
    // Destroying from Update puts the loss in the middle of a frame, and no value may follow even
    // in that same frame.
    owner->update = [this](Probe& self) { self.Destroy(*parent); };  // the target goes with its parent
    Step();
    EXPECT_EQ(values, valuesBefore) << "not even in the frame it was destroyed";
    EXPECT_EQ(tw.Count(), 0u);
    owner->update = nullptr;
    StepSeconds(1);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, ATweenEndsWithItsSceneWithoutCompleting) {
    int completions = 0;
    engine.tweens().Move(*target, {5, 5, 0}, 1).OnComplete([&] { ++completions; });
    // The tween list belongs to the engine and outlasts the scene, so Count shows whether the old
    // scene's tween was dropped.
    Load("Other", [](Scene&) {});
    StepSeconds(2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(engine.tweens().Count(), 0u);
}

TEST_F(TweenTest, CancelStopsWithoutCompletion) {
    int completions = 0;
    engine.tweens().Scale(*target, {2, 2, 2}, 1).OnComplete([&] { ++completions; });
    StepSeconds(0.5);
    EXPECT_TRUE(engine.tweens().IsTweening(*target));
    float reached = target->transform().localScale.x;
    // Takes effect at once: IsTweening is false before another frame runs, and the scale keeps the
    // value it had reached.
    engine.tweens().Cancel(*target);
    EXPECT_FALSE(engine.tweens().IsTweening(*target));
    StepSeconds(1);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(target->transform().localScale.x, reached) << "it stays where it was";
}

TEST_F(TweenTest, RepeatGoesThereAndBack) {
    int completions = 0;
    // Repeat(1) adds one leg, back to the start: scale 3 at 0.5 s, 2 at 0.75 s, and 1 with the
    // completion at 1 s.
    engine.tweens().Scale(*target, {3, 3, 1}, 0.5f).Ease(Ease::Linear).Repeat(1).OnComplete([&] {
        ++completions;
    });
    StepSeconds(0.5);
    EXPECT_NEAR(target->transform().localScale.x, 3, 1e-3f);
    EXPECT_EQ(completions, 0);
    StepSeconds(0.25);
    EXPECT_NEAR(target->transform().localScale.x, 2, 1e-3f) << "on its way back";
    StepSeconds(0.25);
    EXPECT_NEAR(target->transform().localScale.x, 1, 1e-3f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ReducedMotionCalmsBouncesAndPulsesButKeepsTheirTimes) {
    // Pictures only: what a collider's size or a body's place follows is set apart from its tween.
    for (Ease ease : {Ease::OutBack, Ease::OutBounce, Ease::OutElastic, Ease::InBack, Ease::InBounce}) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(ease));
        SetUp();
        engine.tweens().reducedMotion = true;
        int completions = 0;
        engine.tweens().Scale(*target, {3, 3, 1}, 0.5f).Ease(ease).OnComplete([&] { ++completions; });
        // Holding the previous frame's value catches a dip as well as an overshoot: an InBack that
        // first pulls below the starting 1 fails at once.
        float last = 1;
        // Thirty frames are the tween's half second. The check comes before the step, so
        // completion is allowed only in the thirtieth.
        for (int frame = 0; frame < 30; ++frame) {
            EXPECT_EQ(completions, 0) << "early at frame " << frame;
            Step();
            const float x = target->transform().localScale.x;
            EXPECT_GE(x, last - 1e-4f) << "turned back at frame " << frame;
            EXPECT_LE(x, 3 + 1e-3f) << "overshot at frame " << frame;
            last = x;
        }
        EXPECT_EQ(completions, 1) << "done in the frame its time is up";
        EXPECT_FLOAT_EQ(target->transform().localScale.x, 3);
    }
    // A pulse holds still and keeps its count of turns.
    SetUp();
    engine.tweens().reducedMotion = true;
    int completions = 0;
    // Repeat(2) makes three legs, 1.5 s in all. At 0.75 s an ordinary tween would be half way
    // back, at 2; with reduced motion it has to stay at 1.
    engine.tweens().Scale(*target, {3, 3, 1}, 0.5f).Ease(Ease::InOutSine).Repeat(2).OnComplete([&] {
        ++completions;
    });
    StepSeconds(0.75);
    EXPECT_FLOAT_EQ(target->transform().localScale.x, 1) << "held at rest";
    StepSeconds(0.75);
    EXPECT_EQ(completions, 1) << "three legs of half a second";
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    const Ease all[] = {Ease::Linear,    Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                        Ease::InOutSine, Ease::InBack, Ease::OutBack, Ease::OutBounce, Ease::OutElastic};
    for (Ease e : all) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(ApplyEase(e, 0), 0, 1e-5f);
        EXPECT_NEAR(ApplyEase(e, 1), 1, 1e-5f);
        // Progress outside 0 to 1 reads as the nearer end, so a late frame cannot carry a curve
        // beyond its final value.
        EXPECT_NEAR(ApplyEase(e, -0.5f), ApplyEase(e, 0), 1e-6f) << "clamped below";
        EXPECT_NEAR(ApplyEase(e, 1.5f), ApplyEase(e, 1), 1e-6f) << "clamped above";
    }
    struct Row {
        Ease ease;
        float at, value;
    };
    // Worked by hand from the formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OutCubic
    // at 0.5 is 1 - 0.125 = 0.875.
    const Row rows[] = {{Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},
                        {Ease::OutQuad, 0.5f, 0.75f},   {Ease::InOutQuad, 0.25f, 0.125f},
                        {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutSine, 0.5f, 0.5f}};
    for (const Row& row : rows)
        EXPECT_NEAR(ApplyEase(row.ease, row.at), row.value, 1e-4f) << static_cast<int>(row.ease);
    // Both start at 0, inside the limits tested below, so only a sampled point of the curve can
    // make them pass.
    float peak = 0, dip = 0;
    for (int i = 0; i <= 100; ++i) {
        peak = std::max(peak, ApplyEase(Ease::OutBack, i / 100.f));
        dip = std::min(dip, ApplyEase(Ease::InBack, i / 100.f));
    }
    EXPECT_GT(peak, 1.05f) << "OutBack overshoots";
    EXPECT_LT(dip, -0.05f) << "InBack pulls back first";
}

}  // namespace

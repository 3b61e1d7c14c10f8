// The behaviour life cycle and the order of one frame.
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include "platform/core/Routine.h"
#include "platform/tween/Tweens.h"
#include "tests/platform/EngineFixture.h"

namespace {

using Frames = EngineFixture;

// Where game code may create an object; the new object's Start must come after that code returns and before
// the object's first FixedUpdate and Update, wherever it was made.
enum class MadeIn { Awake, Start, FixedUpdate, Update, LateUpdate, Collision, Builder };

// Supplies the label that SCOPED_TRACE prints when a case fails. The switch has no default, so a
// compiler that warns about unhandled enumerators can point out a newly added MadeIn value.
const char* Name(MadeIn m) {
    switch (m) {
        case MadeIn::Awake:
            return "Awake";
        case MadeIn::Start:
            return "Start";
        case MadeIn::FixedUpdate:
            return "FixedUpdate";
        case MadeIn::Update:
            return "Update";
        case MadeIn::LateUpdate:
            return "LateUpdate";
        case MadeIn::Collision:
            return "Collision";
        case MadeIn::Builder:
            return "Builder";
    }
    // Reached just for a value outside the enumerators; without it such a value would run off the
    // end of a function that must return.
    return "?";
}

// Builds one new engine for each place of creation, lets a Probe there instantiate the "made"
// template once, and then compares positions in a shared log: the entry written right after
// Instantiate marks the moment the creating code goes on.
TEST_F(Frames, StartFollowsTheCreatingCodeAndPrecedesTheFirstUpdates) {
    for (MadeIn where : {MadeIn::Awake, MadeIn::Start, MadeIn::FixedUpdate, MadeIn::Update,
                         MadeIn::LateUpdate, MadeIn::Collision, MadeIn::Builder}) {
        SCOPED_TRACE(Name(where));
        // log and made are declared before the engine, so they are destroyed after it. The probes
        // and callbacks inside the engine hold pointers and references to both.
        std::vector<std::string> log;
        bool made = false;
        Engine fresh{Services()};
        fresh.scenes().Register("S", [&](Scene& s) {
            GameObject* tmpl = &s.CreateTemplate("Made");
            auto& child = tmpl->AddComponent<Probe>();
            child.label = "made";
            child.log = &log;
            // The template pointer is captured by value because the builder's local variable is
            // gone by the time a callback runs. The flag and the log live in the loop body and may
            // be captured by reference.
            auto spawn = [&log, &made, tmpl](Probe& self) {
                // Callbacks such as Update run again in later frames. Without this check the four
                // frames would make several copies, and the counts of one below would fail.
                if (made) return;
                made = true;
                self.scene().Instantiate(*tmpl, {});
                log.push_back("creator returns");
            };
            // Here the builder itself is the creating code, so the copy is made directly and no
            // Creator object is needed.
            if (where == MadeIn::Builder) {
                s.Instantiate(*tmpl, {});
                log.push_back("creator returns");
                return;
            }
            GameObject& creator = s.CreateObject("Creator");
            auto& p = creator.AddComponent<Probe>();
            // At most one of these conditions holds, so spawn hangs on a single callback and the
            // remaining ones stay as they were.
            if (where == MadeIn::Awake) p.awake = spawn;
            if (where == MadeIn::Start) p.start = spawn;
            if (where == MadeIn::FixedUpdate) p.fixedUpdate = spawn;
            if (where == MadeIn::Update) p.update = spawn;
            if (where == MadeIn::LateUpdate) p.lateUpdate = spawn;
            // A collision needs a second body. The circle's lower edge is at 0.6 - 0.2 = 0.4, and
            // the case relies on the creator's default box reaching that high, so that the two
            // touch within the four frames.
            if (where == MadeIn::Collision) {
                p.collision = [spawn](Probe& self, const Collision2D&) { spawn(self); };
                creator.AddComponent<BoxCollider2D>();
                GameObject& ball = s.CreateObject("Ball");
                ball.transform().localPosition = {0, 0.6f, 0};
                ball.AddComponent<Rigidbody2D>();
                ball.AddComponent<CircleCollider2D>().radius = 0.2f;
            }
        });
        fresh.scenes().LoadScene("S");
        for (int i = 0; i < 4; ++i) fresh.Frame(kFrame, {}, false);
        int returned = IndexOf(log, "creator returns");
        // An assertion rather than an expectation: if the creator did not run, the position is
        // meaningless and so are the comparisons that follow.
        ASSERT_GE(returned, 0);
        EXPECT_EQ(CountOf(log, "made.Awake"), 1);
        EXPECT_EQ(CountOf(log, "made.Start"), 1);
        if (where != MadeIn::Builder) {  // a scene being built is awoken once its builder returns
            EXPECT_LT(IndexOf(log, "made.Awake"), returned) << "Awake runs inside Instantiate";
        }
        // This holds for the builder case too, since its entry is written while the scene is still
        // being built, before any Start.
        EXPECT_GT(IndexOf(log, "made.Start"), returned);
        EXPECT_LT(IndexOf(log, "made.Start"), IndexOf(log, "made.FixedUpdate"));
        EXPECT_LT(IndexOf(log, "made.Start"), IndexOf(log, "made.Update"));
    }
}

// A ball is spawned from FixedUpdate already overlapping a wall, so the physics step that follows
// can report a collision at once. The log must show the ball's Start before that report.
TEST_F(Frames, AnObjectMadeInFixedUpdateStartsBeforeItsFirstPhysicsStep) {
    Load("Scene", [&](Scene& s) {
        GameObject& ball = s.CreateTemplate("Ball");
        ball.AddComponent<Rigidbody2D>();
        ball.AddComponent<CircleCollider2D>().radius = 0.25f;
        auto& p = ball.AddComponent<Probe>();
        p.label = "ball";
        p.log = &log;
        // Leaves the FixedUpdate, Update and LateUpdate entries out of the log; Awake, Start,
        // Collision and OnDestroy are still written.
        p.logFrames = false;
        GameObject& wall = s.CreateObject("Wall");
        // The wall is centred at the origin with height 1, so its top is at 0.5. The ball's lower
        // edge is at 0.6 - 0.25 = 0.35, which gives an overlap of 0.15 on arrival.
        wall.AddComponent<BoxCollider2D>().size = {4, 1};
        auto& spawner = wall.AddComponent<Probe>();
        spawner.fixedUpdate = [&ball](Probe& self) {
            // With one fixed step a frame this happens in the second of the three frames, which
            // leaves a whole frame after the spawn.
            if (self.fixedUpdates == 2) self.scene().Instantiate(ball, {0, 0.6f, 0});
        };
    });
    Step(3);
    ASSERT_EQ(CountOf(log, "ball.Collision"), 1) << "it overlaps the wall from its first step";
    EXPECT_LT(IndexOf(log, "ball.Start"), IndexOf(log, "ball.Collision"));
}

// Arranges for one event of each kind to fall into the second frame, clears the log after the
// first, and compares the whole log of that second frame. A missing, extra or misplaced pass
// therefore fails the test.
TEST_F(Frames, OneFrameRunsItsPassesInOrder) {
    // Registering just stores the builder; the Newcomer is created when the scene is switched. Its
    // Awake then closes the frame, and its Start is not expected before the next one.
    engine.scenes().Register("Next", [&](Scene& s) {
        auto& p = s.CreateObject("Newcomer").AddComponent<Probe>();
        p.label = "next";
        p.log = &log;
    });
    Load("First", [&](Scene& s) {
        GameObject& wall = s.CreateObject("Wall");
        wall.AddComponent<BoxCollider2D>().size = {4, 1};
        auto& wallProbe = wall.AddComponent<Probe>();
        wallProbe.label = "wall";
        wallProbe.log = &log;
        wallProbe.logFrames = false;
        GameObject& ball = s.CreateObject("Ball");
        ball.transform().localPosition = {0, 0.6f, 0};
        ball.AddComponent<Rigidbody2D>();
        ball.AddComponent<CircleCollider2D>().radius = 0.25f;
        // The ball overlaps the wall where it stands, so it is kept inactive until the director's
        // second FixedUpdate. Otherwise the collision would fall into the first frame and be
        // cleared with it.
        ball.SetActive(false);
        GameObject& victim = s.CreateObject("Victim");
        auto& victimProbe = victim.AddComponent<Probe>();
        victimProbe.label = "victim";
        victimProbe.log = &log;
        victimProbe.logFrames = false;

        GameObject& director = s.CreateObject("Director");
        auto& p = director.AddComponent<Probe>();
        p.label = "director";
        p.log = &log;
        // Start runs in the first frame, so a call delayed by one frame and a routine waiting for
        // the next frame both come due in the second.
        p.start = [this](Probe& self) {
            self.RegisterInvoke("Ping", [this] { log.push_back("director.Invoke"); });
            self.Invoke("Ping", EngineFixture::kFrame);
            // The log is passed as a parameter because a coroutine keeps its parameters in its own
            // frame, while captures stay in the lambda object. This lambda is a temporary that is
            // gone when the routine resumes.
            self.StartCoroutine([](std::vector<std::string>& out) -> Routine {
                co_await NextFrame{};
                out.push_back("director.Routine");
            }(log));
        };
        p.fixedUpdate = [&ball](Probe& self) {
            if (self.fixedUpdates == 2) ball.SetActive(true);
        };
        // The tween has no duration, so it completes in the tween pass of the same frame.
        // LoadScene merely requests the change: the old scene still gets its remaining passes,
        // including LateUpdate and the sweep.
        p.update = [this](Probe& self) {
            if (self.updates != 2) return;
            self.tweens().Scale(self.gameObject(), {2, 2, 2}, 0).OnComplete([this] {
                log.push_back("director.Tween");
            });
            self.engine().scenes().LoadScene("Next");
        };
        // Marking the victim in the last behaviour pass shows that the sweep follows it. Its
        // OnDestroy comes before those of the wall and the director, which end through the scene
        // change.
        p.lateUpdate = [&victim](Probe& self) {
            if (self.updates == 2) self.Destroy(victim);
        };
    });
    Step();  // Start, first fixed step and updates
    log.clear();
    Step();
    const std::vector<std::string> expected = {"director.FixedUpdate", "wall.Collision",   "director.Update",
                                               "director.Invoke",      "director.Routine", "director.Tween",
                                               "director.LateUpdate",  "victim.OnDestroy", "wall.OnDestroy",
                                               "director.OnDestroy",   "next.Awake"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Next");
}

// Runs each row on a new engine and counts the fixed steps. Game time decides the number: 50
// frames of 1/50 s make one second and so 60 steps, while a single 0.5 s frame, worth 30 steps, is
// held to five.
TEST_F(Frames, FixedStepsFollowGameTime) {
    struct Row {
        float dt;
        int frames;
        int steps;
        const char* why;
    };
    const Row rows[] = {
        {1.f / 60, 600, 600, "exactly one step in each 1/60 s frame"},
        {1.f / 30, 30, 60, "two in a 1/30 s frame"},
        {1.f / 120, 120, 60, "one every other 1/120 s frame"},
        {1.f / 50, 50, 60, "slow frames catch up"},
        {0.5f, 1, 5, "a long stall runs at most five"},
        {0.5f, 3, 15, "and does not carry the rest over"},
    };
    for (const Row& row : rows) {
        float seenFixedDelta = 0, seenDelta = 0;
        Engine fresh{Services()};
        fresh.scenes().Register("S", [](Scene& s) { s.CreateObject("Counter").AddComponent<Probe>(); });
        fresh.scenes().LoadScene("S");
        // A frame of zero length lets the requested scene take over, so that the probe can be
        // found. The exact counts below rely on this frame adding no update and no fixed step.
        fresh.Frame(0, {}, false);
        Probe* p = fresh.activeScene().Find("Counter")->GetComponent<Probe>();
        // Both callbacks read the same deltaTime field. It must show 1/60 during a fixed step and
        // the real frame length during Update, even when the number of steps is capped.
        p->fixedUpdate = [&](Probe& self) { seenFixedDelta = self.time().deltaTime; };
        p->update = [&](Probe& self) { seenDelta = self.time().deltaTime; };
        for (int i = 0; i < row.frames; ++i) fresh.Frame(row.dt, {}, false);
        EXPECT_EQ(p->fixedUpdates, row.steps) << row.why;
        EXPECT_EQ(p->updates, row.frames) << row.why;
        EXPECT_FLOAT_EQ(seenFixedDelta, 1.f / 60) << row.why;
        EXPECT_FLOAT_EQ(seenDelta, row.dt) << row.why;
    }
}

// Compares two ways of waiting: an inactive object holds back even Awake, while a disabled
// behaviour on an active object is awoken but gets neither Start nor Update.
TEST_F(Frames, InactiveAndDisabledBehavioursWait) {
    Probe* sleeper = nullptr;
    Probe* disabled = nullptr;
    Load("S", [&](Scene& s) {
        GameObject& a = s.CreateObject("Sleeper");
        a.SetActive(false);
        sleeper = &a.AddComponent<Probe>();
        sleeper->label = "sleeper";
        sleeper->log = &log;
        sleeper->logFrames = false;
        disabled = &s.CreateObject("Disabled").AddComponent<Probe>();
        disabled->label = "disabled";
        disabled->log = &log;
        disabled->logFrames = false;
        // Set inside the builder, before the scene is awoken, so that the behaviour is already
        // disabled when its Start would first be due.
        disabled->enabled = false;
    });
    Step(3);
    EXPECT_EQ(CountOf(log, "sleeper.Awake"), 0) << "an inactive object is not awoken";
    EXPECT_EQ(CountOf(log, "disabled.Awake"), 1);
    EXPECT_EQ(CountOf(log, "disabled.Start"), 0) << "a disabled behaviour does not start";
    EXPECT_EQ(disabled->updates, 0);
    sleeper->gameObject().SetActive(true);
    disabled->enabled = true;
    // Checked before the next Step: activation runs Awake inside SetActive, whereas Start waits
    // for the following frame.
    EXPECT_EQ(CountOf(log, "sleeper.Awake"), 1);
    Step();
    EXPECT_EQ(CountOf(log, "sleeper.Start"), 1);
    EXPECT_EQ(CountOf(log, "disabled.Start"), 1);
    EXPECT_EQ(sleeper->updates, 1);
    EXPECT_EQ(disabled->updates, 1);
    sleeper->gameObject().SetActive(false);
    Step();
    EXPECT_EQ(sleeper->updates, 1) << "an inactive object is not updated";
    EXPECT_EQ(CountOf(log, "sleeper.Awake"), 1) << "nor awoken twice";
}

// Uses a persistent object, an ordinary one and one that was not started, then sends a loss and a
// return of focus through the frame call.
TEST_F(Frames, LosingAndRegainingFocusReachesEveryStartedBehaviour) {
    GameObject* service = nullptr;
    Load("S", [&](Scene& s) {
        service = &s.CreateObject("Service");
        AddProbe(*service, "service", false);
        AddProbe(s.CreateObject("Local"), "local", false);
        GameObject& late = s.CreateObject("Late");
        late.SetActive(false);
        AddProbe(late, "late", false);
    });
    // Taking the service out of the scene's lifetime must not take it out of the focus messages.
    engine.DontDestroyOnLoad(*service);
    Step();
    log.clear();
    Frame(kFrame, -1);
    // One behaviour receives both of its messages before the next one is served. The inactive
    // "late" is absent because it has not started.
    EXPECT_EQ(log, (std::vector<std::string>{"service.Blur", "service.Pause", "local.Blur", "local.Pause"}));
    log.clear();
    Frame(kFrame, +1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"service.Focus", "service.Unpause", "local.Focus", "local.Unpause"}));
}

}  // namespace

// Scene switches: at the end of the frame, in the background, and the objects that survive them.
#include "platform/core/SceneManager.h"

#include <gtest/gtest.h>

#include "platform/os/Debug.h"
#include "tests/platform/EngineFixture.h"

namespace {

class Scenes : public EngineFixture {
protected:
    // A scene holding one probe named after it.
    void RegisterPlain(const std::string& name) {
        // The builder keeps its own copy of the name, because it runs later, when the scene is
        // loaded, and the caller's string may be gone by then.
        engine.scenes().Register(
            name, [this, name](Scene& s) { AddProbe(s.CreateObject(name + "Object"), name, false); });
    }
};

TEST_F(Scenes, LoadSceneSwitchesAtTheEndOfTheFrame) {
    RegisterPlain("Map");
    RegisterPlain("Game");
    engine.scenes().LoadScene("Map");
    Step(2);
    log.clear();
    Probe& map = *engine.Find("MapObject")->GetComponent<Probe>();
    std::string seenInLateUpdate;
    // The hooks stay attached after this frame, so both compare against this number to act in the
    // next frame alone. A probe that has updated N times before the Step reads N + 1 inside it,
    // since the count already includes the update in progress.
    const int next = map.updates + 1;
    map.update = [next](Probe& self) {
        if (self.updates == next) {
            EXPECT_TRUE(self.engine().scenes().LoadScene("Game"));
        }
    };
    map.lateUpdate = [&, next](Probe& self) {
        if (self.updates == next) seenInLateUpdate = self.engine().scenes().ActiveSceneName();
    };
    Step();
    EXPECT_EQ(seenInLateUpdate, "Map") << "the frame finishes in the old scene";
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Game");
    // The whole log is compared, so the order counts: the old scene ends before the new one
    // awakes. Start is absent because it comes in the following frame.
    EXPECT_EQ(log, (std::vector<std::string>{"Map.OnDestroy", "Game.Awake"}));
    EXPECT_EQ(engine.Find("MapObject"), nullptr);
    Step();
    EXPECT_EQ(log.back(), "Game.Start");
}

TEST_F(Scenes, AnUnknownNameLogsAndKeepsTheCurrentScene) {
    RegisterPlain("Map");
    engine.scenes().LoadScene("Map");
    Step(2);
    log.clear();
    LogCapture capture;
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    auto op = engine.scenes().LoadSceneAsync("Elsewhere");
    // Activation is allowed up front, so a held scene cannot be the reason why nothing changes. An
    // operation comes back even for an unknown name, but after three frames it is still not done.
    op->allowSceneActivation = true;
    Step(3);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Map");
    EXPECT_NE(engine.Find("MapObject"), nullptr);
    EXPECT_TRUE(log.empty()) << "nothing ended";
    EXPECT_TRUE(capture.Contains("'Nowhere'")) << capture.Text();
    EXPECT_TRUE(capture.Contains("'Elsewhere'")) << capture.Text();
    EXPECT_FALSE(op->isDone);
}

TEST_F(Scenes, LoadSceneAsyncBuildsAheadAndWaitsForActivation) {
    RegisterPlain("Start");
    int builds = 0;
    engine.scenes().Register("Map", [this, &builds](Scene& s) {
        ++builds;
        AddProbe(s.CreateObject("MapObject"), "Map", false);
    });
    engine.scenes().LoadScene("Start");
    Step(2);
    log.clear();
    auto op = engine.scenes().LoadSceneAsync("Map");
    EXPECT_FALSE(op->isDone);
    Step();
    EXPECT_EQ(builds, 1) << "built at the end of the frame that asked";
    // A scene that is built but not yet allowed to activate leaves progress at 0.9; it reaches 1
    // together with isDone in the frame that activates the scene.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    Step(10);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Start");
    EXPECT_EQ(engine.Find("MapObject"), nullptr) << "the waiting scene is not searched";
    EXPECT_TRUE(log.empty()) << "no Awake before activation";

    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Map");
    EXPECT_EQ(log, (std::vector<std::string>{"Start.OnDestroy", "Map.Awake"}));
    Step();
    EXPECT_EQ(log.back(), "Map.Start");
    EXPECT_EQ(builds, 1);
}

TEST_F(Scenes, AnExplicitLoadWinsOverAHeldBackgroundLoad) {
    RegisterPlain("Start");
    RegisterPlain("Map");
    RegisterPlain("Game");
    engine.scenes().LoadScene("Start");
    Step(2);
    auto op = engine.scenes().LoadSceneAsync("Map");
    Step(2);
    // Map is already built and waiting here. The explicit load takes its place, and the permission
    // given to the old operation afterwards must not bring Map back.
    engine.scenes().LoadScene("Game");
    Step(2);
    op->allowSceneActivation = true;
    Step(2);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Game");
    EXPECT_EQ(CountOf(log, "Map.Awake"), 0);
    EXPECT_EQ(CountOf(log, "Map.OnDestroy"), 0) << "a scene never awoken has nothing to end";
}

// The two services mark themselves in Awake, as services do; what follows them in the scene must still be
// awoken and started, and their own children must come along alive.
TEST_F(Scenes, DontDestroyOnLoadKeepsTheServicesAcrossSwitches) {
    int gameLoads = 0;
    // Makes a root with one child. The root leaves the scene from inside its own Awake, while the
    // scene is still awaking its other objects, and the child has to move along with it.
    auto service = [this](Scene& s, const std::string& name) {
        GameObject& root = s.CreateObject(name);
        Probe& p = AddProbe(root, name, false);
        p.awake = [](Probe& self) { self.engine().DontDestroyOnLoad(self.gameObject()); };
        AddProbe(s.CreateObject(name + "Voice", &root), name + "Voice", false);
    };
    // Plain objects stand before, between and after the services, so a walk over the scene that
    // skips a neighbour when a service moves out would miss an Awake or a Start.
    engine.scenes().Register("Start", [&, service](Scene& s) {
        AddProbe(s.CreateObject("Before"), "Before", false);
        service(s, "SoundManager");
        AddProbe(s.CreateObject("Between"), "Between", false);
        service(s, "AdsManager");
        AddProbe(s.CreateObject("After"), "After", false);
    });
    engine.scenes().Register("Game", [this, &gameLoads](Scene& s) {
        ++gameLoads;
        AddProbe(s.CreateObject("Level"), "Level", false);
    });
    engine.scenes().LoadScene("Start");
    Step(2);
    for (const char* name : {"Before", "SoundManager", "SoundManagerVoice", "Between", "AdsManager",
                             "AdsManagerVoice", "After"}) {
        EXPECT_EQ(CountOf(log, std::string(name) + ".Awake"), 1) << name;
        EXPECT_EQ(CountOf(log, std::string(name) + ".Start"), 1) << name;
    }
    Probe* sound = engine.Find("SoundManager")->GetComponent<Probe>();
    Probe* voice = engine.Find("SoundManagerVoice")->GetComponent<Probe>();
    int soundUpdates = sound->updates;

    log.clear();
    engine.scenes().LoadScene("Game");
    Step();
    engine.scenes().LoadScene("Game");
    Step(2);
    EXPECT_EQ(gameLoads, 2);
    EXPECT_EQ(CountOf(log, "Before.OnDestroy"), 1);
    EXPECT_EQ(CountOf(log, "Between.OnDestroy"), 1);
    EXPECT_EQ(CountOf(log, "After.OnDestroy"), 1);
    // Game is built twice, once for each load, but just the first Level has ended; the second
    // belongs to the running scene.
    EXPECT_EQ(CountOf(log, "Level.OnDestroy"), 1);
    for (const char* name : {"SoundManager", "SoundManagerVoice", "AdsManager", "AdsManagerVoice"}) {
        EXPECT_EQ(CountOf(log, std::string(name) + ".OnDestroy"), 0) << name;
        EXPECT_EQ(CountOf(log, std::string(name) + ".Awake"), 0) << name << " is not made again";
    }
    EXPECT_EQ(engine.Find("SoundManager"), &sound->gameObject());
    EXPECT_EQ(&sound->gameObject().scene(), &engine.persistentScene());
    EXPECT_EQ(voice->gameObject().transform().parent(), &sound->gameObject().transform());
    // One frame for the first switch and two after the second request make three: a count of 5
    // would become 8.
    EXPECT_EQ(sound->updates, soundUpdates + 3) << "it kept running through both switches";
    EXPECT_EQ(voice->updates, sound->updates);
}

TEST_F(Scenes, OnlyRootObjectsCanSurvive) {
    LoadEmpty();
    GameObject& root = scene().CreateObject("Root");
    GameObject& child = scene().CreateObject("Child", &root);
    LogCapture capture;
    engine.DontDestroyOnLoad(child);
    EXPECT_TRUE(capture.Contains("Child")) << capture.Text();
    EXPECT_EQ(&child.scene(), &scene());
}

TEST_F(Scenes, ASurvivorMarkedForDestroyIsStillSwept) {
    RegisterPlain("Game");
    LoadEmpty();
    GameObject& service = scene().CreateObject("Service");
    AddProbe(service, "Service", false);
    // Destroy comes first, so the object is already waiting to be removed when it is moved to the
    // persistent scene. The pending removal has to be honoured there, with one OnDestroy and
    // nothing left behind.
    scene().Destroy(service);
    engine.DontDestroyOnLoad(service);
    engine.scenes().LoadScene("Game");
    Step();
    EXPECT_EQ(CountOf(log, "Service.OnDestroy"), 1);
    EXPECT_EQ(engine.Find("Service"), nullptr);
    EXPECT_TRUE(engine.persistentScene().Objects().empty());
}

TEST_F(Scenes, AnOnDestroyThatMakesObjectsWhileItsSceneEndsIsSafe) {
    RegisterPlain("Map");
    Load("Game", [this](Scene& s) {
        GameObject& spark = s.CreateTemplate("Spark");
        AddProbe(spark, "spark", false);
        for (int i = 0; i < 40; ++i) {
            Probe& brick = AddProbe(s.CreateObject("Brick"), "brick", false);
            // Each brick adds an object while the scene is being torn down, so the set of objects
            // grows during the teardown. The hook holds a reference to the template, which
            // therefore has to stay alive until the last brick has ended.
            brick.destroyed = [&spark](Probe& self) {
                self.scene().Instantiate(spark, self.transform().position());
            };
        }
    });
    Step();
    engine.scenes().LoadScene("Map");
    Step(2);
    EXPECT_EQ(engine.scenes().ActiveSceneName(), "Map");
    EXPECT_EQ(CountOf(log, "brick.OnDestroy"), 40);
    // The two counts are compared with each other, not with 40: a spark need not be awoken at all,
    // but one that was must also be ended.
    EXPECT_EQ(CountOf(log, "spark.Awake"), CountOf(log, "spark.OnDestroy"))
        << "what they made ends with the scene";
    EXPECT_EQ(engine.Find("Spark"), nullptr);
}

}  // namespace

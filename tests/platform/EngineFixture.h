#pragma once
// An engine on null and recording services, stepped in frames of exactly 1/60 s, with fingers and keys fed
// as a front end would. `Probe` is a behaviour whose every callback can be scripted and logged.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputEvents.h"
#include "platform/os/Application.h"
#include "platform/os/Clock.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/ScratchDir.h"

// A scratch directory removed with its contents, with a way to put files in it.
class EngineTestDir : public ScratchDir {
public:
    EngineTestDir() : ScratchDir("engine") {}
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = std::filesystem::path(Path()) / relative;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary) << text;
    }
};

// Every callback optional; with a log, each call is written as "<label>.<Callback>".
class Probe : public Cloneable<Probe, Behaviour> {
public:
    using Hook = std::function<void(Probe&)>;
    std::string label;
    std::vector<std::string>* log = nullptr;
    bool logFrames = true;  // false: keep Update/FixedUpdate/LateUpdate out of the log
    Hook awake, start, fixedUpdate, update, lateUpdate, destroyed;
    std::function<void(Probe&, const Collision2D&)> collision;
    std::function<void(Probe&, Collider2D&)> trigger;
    int updates = 0, fixedUpdates = 0, collisions = 0, triggers = 0;

    void Awake() override { Call("Awake", awake, true); }
    void Start() override { Call("Start", start, true); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Call("FixedUpdate", fixedUpdate, logFrames);
    }
    void Update() override {
        ++updates;
        Call("Update", update, logFrames);
    }
    void LateUpdate() override { Call("LateUpdate", lateUpdate, logFrames); }
    void OnDestroy() override { Call("OnDestroy", destroyed, true); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Unpause"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++collisions;
        Note("Collision");
        if (collision) collision(*this, c);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        ++triggers;
        Note("Trigger");
        if (trigger) trigger(*this, other);
    }
    void Note(const std::string& what) const {
        if (log) log->push_back(label + "." + what);
    }

private:
    void Call(const char* what, const Hook& hook, bool write) {
        if (write) Note(what);
        if (hook) hook(*this);
    }
};

class EngineFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    Engine::Services Services(uint64_t seed = 1) {
        return {&renderer, &mixer, &prefs, &resources, &application, &analytics, &clock, seed};
    }

    // Registers `build` as `name` and runs the frame that switches to it: the scene's Awake calls have run
    // when this returns, its Start calls run at the beginning of the next frame.
    Scene& Load(const std::string& name, SceneManager::Builder build) {
        engine.scenes().Register(name, std::move(build));
        engine.scenes().LoadScene(name);
        Step();
        return engine.activeScene();
    }
    // An empty scene to build into by hand.
    Scene& LoadEmpty() {
        return Load("Empty", [](Scene&) {});
    }
    Scene& scene() { return engine.activeScene(); }

    // A probe writing into `log`; with logFrames false its per-frame calls stay out of it.
    Probe& AddProbe(GameObject& object, std::string label, bool logFrames = true) {
        auto& p = object.AddComponent<Probe>();
        p.label = std::move(label);
        p.log = &log;
        p.logFrames = logFrames;
        return p;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Frame(kFrame);
    }
    // Whole frames of 1/60 s covering `seconds`.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }

    // One frame of any length with the fingers and keys as they stand; then Began and Moved fingers become
    // Stationary, lifted ones leave and key presses end.
    void Frame(float dt, int focusChange = 0) {
        InputFrame in;
        in.focusChange = focusChange;
        in.touches = fingers_;
        in.keysDown = keysDown_;
        in.keysHeld = keysHeld_;
        engine.Frame(dt, in, true);
        keysDown_.clear();
        fingers_ = HeldAfterFrame(fingers_);
    }

    void TouchDown(int finger, Vec2 px) { SetFinger(finger, TouchPhase::Began, px); }
    void TouchMove(int finger, Vec2 px) { SetFinger(finger, TouchPhase::Moved, px); }
    void TouchUp(int finger) { SetFinger(finger, TouchPhase::Ended, std::nullopt); }
    void TouchUp(int finger, Vec2 px) { SetFinger(finger, TouchPhase::Ended, px); }
    void TouchCancel(int finger) { SetFinger(finger, TouchPhase::Canceled, std::nullopt); }
    // Finger 0 goes down at `px` for one frame and lifts there in the next.
    void Tap(Vec2 px) {
        TouchDown(0, px);
        Step();
        TouchUp(0);
        Step();
    }
    void PressKey(Key key) { keysDown_.push_back(key); }
    void HoldKey(Key key) { keysHeld_.push_back(key); }
    void ReleaseKey(Key key) { std::erase(keysHeld_, key); }

    EngineTestDir dir;
    NullRenderer renderer{1080, 1920};
    RecordingMixer mixer;
    PlayerPrefs prefs{""};
    Resources resources{dir.Path()};
    Application application;
    Analytics analytics;
    Clock clock;
    std::vector<std::string> log;  // made before the engine: objects still write into it as they end
    Engine engine{Services()};

private:
    void SetFinger(int finger, TouchPhase phase, std::optional<Vec2> px) {
        for (Touch& t : fingers_)
            if (t.fingerId == finger) {
                t.phase = phase;
                if (px) t.position = *px;
                return;
            }
        fingers_.push_back({finger, phase, px.value_or(Vec2{})});
    }
    std::vector<Touch> fingers_;
    std::vector<Key> keysDown_, keysHeld_;
};

// How often `entry` occurs in `log`, and where it first does (-1 when absent).
inline int CountOf(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}
inline int IndexOf(const std::vector<std::string>& log, const std::string& entry) {
    auto it = std::find(log.begin(), log.end(), entry);
    return it == log.end() ? -1 : static_cast<int>(it - log.begin());
}

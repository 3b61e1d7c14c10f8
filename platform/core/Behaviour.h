#pragma once
// Game logic lives in behaviours. The engine calls, in order of creation within each pass:
//   Awake      when the object becomes live and active (in Instantiate, or when its scene is built);
//   Start      once, at the first start point after the creating code returned (before the next fixed-step
//              pass or the next update pass), so it always precedes the first FixedUpdate and Update;
//   FixedUpdate, Update, LateUpdate; contact messages after each physics step; OnDestroy at the sweep.
// Invoke timers and routines belong to their behaviour and end with it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

struct Collision2D;
class Collider2D;
class GameObject;
class Input;
struct Time;
class Tweens;
class PlayerPrefs;
class Random;

class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy takes the settings, never the running state (timers, routines, the started flag).
    Behaviour(const Behaviour& other) : Component(other), enabled(other.enabled) {}
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override;

    bool enabled = true;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    // One-shot delayed calls by name. Names are registered once, usually in Awake.
    void RegisterInvoke(std::string name, std::function<void()> fn);
    void Invoke(const std::string& name, float seconds);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;
    bool CallRegistered(const std::string& name);  // false (and a diagnostic) when no such name

    void StartCoroutine(Routine routine);
    void StopAllCoroutines();
    size_t RunningRoutines() const { return routines_.size(); }
    double NextTimedWake() const;  // the earliest Routine::TimedWake of its routines

    bool IsAwake() const { return awoken_; }
    bool IsStarted() const { return started_; }

    // Shortcuts to the engine's services.
    Input& input() const;
    const Time& time() const;
    Tweens& tweens() const;
    PlayerPrefs& prefs() const;
    Random& random() const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    void Destroy(GameObject& object) const;

private:
    friend class Scene;
    friend class Engine;
    void TickRoutines(double now, long frame);
    bool awoken_ = false;
    bool started_ = false;
    bool destroyedCalled_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> invokables_;
    std::vector<Routine> routines_;
    bool tickingRoutines_ = false;
    bool stopRequested_ = false;
};

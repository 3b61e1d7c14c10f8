#include "platform/core/Behaviour.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/os/Debug.h"

Behaviour::~Behaviour() {
    if (GameObject* owner = &gameObject(); owner != nullptr && awoken_) engine().CancelInvokes(this, nullptr);
}

void Behaviour::RegisterInvoke(std::string name, std::function<void()> fn) {
    for (auto& entry : invokables_) {
        if (entry.first == name) {
            entry.second = std::move(fn);
            return;
        }
    }
    invokables_.emplace_back(std::move(name), std::move(fn));
}

bool Behaviour::CallRegistered(const std::string& name) {
    for (auto& entry : invokables_) {
        if (entry.first == name) {
            entry.second();
            return true;
        }
    }
    Debug::Log("Invoke: " + gameObject().name + " has no method named '" + name + "'");
    return false;
}

void Behaviour::Invoke(const std::string& name, float seconds) {
    engine().ScheduleInvoke(this, name, seconds);
}
void Behaviour::CancelInvoke() {
    engine().CancelInvokes(this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& name) {
    engine().CancelInvokes(this, &name);
}
bool Behaviour::IsInvoking(const std::string& name) const {
    return engine().IsInvoking(this, name);
}

void Behaviour::StartCoroutine(Routine routine) {
    Time& t = engine().time();
    routine.Begin(&t.time, &t.frameCount);
    if (!routine.Done()) routines_.push_back(std::move(routine));
}

void Behaviour::StopAllCoroutines() {
    routines_.clear();
    // A routine may call this on its own behaviour: running ones are freed after the pass, once suspended.
    if (tickingRoutines_) stopRequested_ = true;
}

double Behaviour::NextTimedWake() const {
    double next = std::numeric_limits<double>::infinity();
    for (const Routine& r : routines_) next = std::min(next, r.TimedWake());
    return next;
}

void Behaviour::TickRoutines(double now, long frame) {
    // Resume from a list of our own: a routine may start others (growing routines_) or stop them all.
    std::vector<Routine> running = std::move(routines_);
    routines_.clear();
    tickingRoutines_ = true;
    stopRequested_ = false;
    for (Routine& r : running) {
        if (stopRequested_) break;
        r.Tick(now, frame);
    }
    tickingRoutines_ = false;
    if (stopRequested_) return;
    running.erase(std::remove_if(running.begin(), running.end(), [](const Routine& r) { return r.Done(); }),
                  running.end());
    for (Routine& r : routines_) running.push_back(std::move(r));
    routines_ = std::move(running);
}

Input& Behaviour::input() const {
    return engine().input();
}
const Time& Behaviour::time() const {
    return engine().time();
}
Tweens& Behaviour::tweens() const {
    return engine().tweens();
}
PlayerPrefs& Behaviour::prefs() const {
    return engine().prefs();
}
Random& Behaviour::random() const {
    return engine().random();
}
GameObject* Behaviour::FindWithTag(std::string_view tag) const {
    return engine().FindWithTag(tag);
}
std::vector<GameObject*> Behaviour::FindGameObjectsWithTag(std::string_view tag) const {
    return engine().FindGameObjectsWithTag(tag);
}
GameObject* Behaviour::Find(std::string_view name) const {
    return engine().Find(name);
}
void Behaviour::Destroy(GameObject& object) const {
    object.scene().Destroy(object);
}

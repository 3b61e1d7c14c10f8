#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/RenderPass.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiInput.h"

Engine::Engine(const Services& services)
    : services_(services),
      input_(std::make_unique<Input>()),
      tweens_(std::make_unique<Tweens>()),
      uiInput_(std::make_unique<UiInput>()),
      random_(std::make_unique<Random>(services.seed)),
      scenes_(*this),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")),
      active_(std::make_unique<Scene>(*this, "")) {}

Engine::~Engine() {
    active_.reset();
    persistent_.reset();
}

int Engine::OutputWidth() const {
    return services_.renderer ? services_.renderer->Width() : 1080;
}
int Engine::OutputHeight() const {
    return services_.renderer ? services_.renderer->Height() : 1920;
}

RectI Engine::SafeArea() const {
    return ScreenShape::SafeArea(OutputWidth(), OutputHeight(), insets_);
}

RectI Engine::View() const {
    const RectI safe = SafeArea();
    return ScreenShape::Fit(safe, viewAspect_ > 0 ? viewAspect_ : ScreenShape::AspectFor(safe));
}

std::unique_ptr<Scene> Engine::NewScene(const std::string& name) {
    // Its builder runs next and lays it out for the shape the output has now.
    builtAspect_ = viewAspect_ = ScreenShape::AspectFor(SafeArea());
    return std::make_unique<Scene>(*this, name);
}

void Engine::ReplaceActiveScene(std::unique_ptr<Scene> next, bool alreadyBuilt) {
    activeAspect_ = viewAspect_ = builtAspect_;
    active_->DestroyAll();
    active_ = std::move(next);
    if (alreadyBuilt)
        active_->FinishBuilding();
    else
        active_->BeginBuilding();
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (&object.scene() == persistent_.get()) return;
    if (object.transform().parent()) {
        Debug::Log("DontDestroyOnLoad: '" + object.name + "' is not a root object; ignored");
        return;
    }
    object.scene().TransferTo(object, *persistent_);
}

void Engine::OnObjectEnded(GameObject& object) {
    tweens_->Forget(object);
}

void Engine::SetApplicationFocus(bool focused) {
    for (Scene* s : {persistent_.get(), active_.get()}) {
        s->DispatchApplicationFocus(focused);
        s->DispatchApplicationPause(!focused);
    }
}

double Engine::SecondsUntilDue() const {
    double next = std::min(persistent_->NextTimedWake(), active_->NextTimedWake());
    for (const Timer& t : timers_) next = std::min(next, t.due);
    return std::max(0.0, next - time_.time);
}

bool Engine::Settled() const {
    return !busy_ && tweens_->Settled() && !scenes_.SwitchPending();
}

void Engine::Frame(float dt, const InputFrame& frame, bool draw) {
    Scene* scenes[2] = {persistent_.get(), active_.get()};
    busy_ = false;
    TakeActiveShape();  // a scene built in the background last frame is not shown yet
    time_.time += dt;
    time_.frameCount += 1;
    time_.deltaTime = dt;
    if (services_.clock && services_.clock->IsOverridden()) services_.clock->Advance(dt);
    tweens_->BeginFrame();

    input_->BeginFrame(frame, dt);
    if (frame.focusChange != 0) SetApplicationFocus(frame.focusChange > 0);
    uiInput_->Process(*this);

    // Fixed steps from the accumulator; at most five a frame, so a long stall cannot spiral.
    accumulator_ += dt;
    const double fixed = time_.fixedDeltaTime;
    int steps = 0;
    while (accumulator_ + 1e-7 >= fixed && steps < 5) {
        time_.deltaTime = time_.fixedDeltaTime;
        for (Scene* s : scenes) s->RunStarts();
        for (Scene* s : scenes) s->FixedUpdate();
        for (Scene* s : scenes) s->RunStarts();  // what FixedUpdate made starts before its first step
        active_->physics().Step(time_.fixedDeltaTime);
        accumulator_ -= fixed;
        ++steps;
    }
    if (steps == 5 && accumulator_ >= fixed) accumulator_ = 0;
    time_.deltaTime = dt;

    for (Scene* s : scenes) s->RunStarts();
    for (Scene* s : scenes) s->Update();
    RunTimers();
    for (Scene* s : scenes) s->TickRoutines(time_.time, time_.frameCount);
    tweens_->Tick(dt);
    for (Scene* s : scenes) s->LateUpdate();
    for (Scene* s : scenes) s->TickFrame(dt);
    if (draw) Draw();
    for (Scene* s : scenes) s->Sweep();
    scenes_.EndOfFrame();
}

void Engine::TakeActiveShape() {
    if (followSerial_ != 0 && followSerial_ == active_->serial())
        activeAspect_ = ScreenShape::AspectFor(SafeArea());
    viewAspect_ = activeAspect_;
}

void Engine::Draw() {
    TakeActiveShape();
    if (services_.renderer) DrawScenes(*this, *services_.renderer, *active_, *persistent_);
}

void Engine::ScheduleInvoke(Behaviour* owner, const std::string& name, float seconds) {
    timers_.push_back({owner, name, time_.time + std::max(0.f, seconds), timerOrder_++});
}

void Engine::CancelInvokes(const Behaviour* owner, const std::string* name) {
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.owner == owner && (!name || t.name == *name); }),
        timers_.end());
}

bool Engine::IsInvoking(const Behaviour* owner, const std::string& name) const {
    return std::any_of(timers_.begin(), timers_.end(),
                       [&](const Timer& t) { return t.owner == owner && t.name == name; });
}

void Engine::RunTimers() {
    if (timers_.empty()) return;
    // Each due call leaves the list only when its turn comes, so an earlier call can still cancel it.
    std::vector<Timer> due;
    for (const Timer& t : timers_)
        if (t.due <= time_.time + 1e-9) due.push_back(t);
    std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Timer& d : due) {
        auto it =
            std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.order == d.order; });
        if (it == timers_.end()) continue;
        timers_.erase(it);
        if (d.owner->gameObject().IsDestroyed()) continue;
        d.owner->CallRegistered(d.name);
    }
}

GameObject* Engine::Find(std::string_view name) const {
    if (GameObject* g = active_->Find(name)) return g;
    return persistent_->Find(name);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (GameObject* g = active_->FindWithTag(tag)) return g;
    return persistent_->FindWithTag(tag);
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out = active_->FindGameObjectsWithTag(tag);
    std::vector<GameObject*> more = persistent_->FindGameObjectsWithTag(tag);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

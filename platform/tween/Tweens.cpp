/*
 * Animates the scale, position or a callback-fed number of game objects over time. The factory
 * methods all go through Add, which queues a heap-allocated tween and returns a reference so the
 * caller can adjust it further. Tick then advances the whole list, turns elapsed time into eased
 * progress and writes it out through Apply. Finished or cancelled tweens are only marked during
 * that pass and erased after it, so callbacks may add or cancel tweens while it runs. Targets are
 * held as plain pointers that Tick dereferences, so an object's tweens must be dropped before its
 * memory goes.
 */
#include "platform/tween/Tweens.h"

#include <tweeny/easing.h>
#include <cstdint>  // tweeny's easing header needs it first on GCC 12

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"

float ApplyEase(Ease ease, float t) {
    using E = tweeny::easing;
    // Only the input is clamped; the back and elastic curves still return values outside 0 to 1 on
    // purpose.
    t = Clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
            return E::linear.run(t, 0.f, 1.f);
        case Ease::InQuad:
            return E::quadraticIn.run(t, 0.f, 1.f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.f, 1.f);
        case Ease::InOutQuad:
            return E::quadraticInOut.run(t, 0.f, 1.f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.f, 1.f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.f, 1.f);
        case Ease::InBack:
            return E::backIn.run(t, 0.f, 1.f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.f, 1.f);
        case Ease::InBounce:
            return E::bounceIn.run(t, 0.f, 1.f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.f, 1.f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.f, 1.f);
    }
    return t;
}

// The returned reference survives growth of the list, because the vector moves only the owning
// pointers. It dangles once the tween finishes or is cancelled and gets erased.
Tween& Tweens::Add(Tween::Kind kind, GameObject& target, float seconds) {
    auto t = std::make_unique<Tween>();
    t->kind_ = kind;
    t->target_ = &target;
    t->duration_ = std::max(0.f, seconds);
    t->madeThisFrame_ = beforePass_;
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

Tween& Tweens::Scale(GameObject& target, Vec3 to, float seconds) {
    Tween& t = Add(Tween::Kind::Scale, target, seconds);
    t.to_ = to;
    // A zero-length tween takes effect at once, so "set to 0, then grow after a delay" reads as written.
    if (seconds <= 0) target.transform().localScale = to;
    return t;
}

Tween& Tweens::Move(GameObject& target, Vec3 worldTo, float seconds) {
    Tween& t = Add(Tween::Kind::Move, target, seconds);
    t.to_ = worldTo;
    if (seconds <= 0) target.transform().SetPosition(worldTo);
    return t;
}

Tween& Tweens::MoveLocal(GameObject& target, Vec3 localTo, float seconds) {
    Tween& t = Add(Tween::Kind::MoveLocal, target, seconds);
    t.to_ = localTo;
    if (seconds <= 0) target.transform().localPosition = localTo;
    return t;
}

// Unlike the transform tweens, a zero-length one does nothing here: the callback first runs from
// Tick.
Tween& Tweens::Value(GameObject& owner, float from, float to, float seconds,
                     std::function<void(float)> onValue) {
    Tween& t = Add(Tween::Kind::Value, owner, seconds);
    t.fromValue_ = from;
    t.toValue_ = to;
    t.onValue_ = std::move(onValue);
    return t;
}

void Tweens::Apply(Tween& t, float e) {
    Transform& tr = t.target_->transform();
    auto mix = [e](Vec3 a, Vec3 b) { return Vec3{Lerp(a.x, b.x, e), Lerp(a.y, b.y, e), Lerp(a.z, b.z, e)}; };
    switch (t.kind_) {
        case Tween::Kind::Scale:
            tr.localScale = mix(t.from_, t.to_);
            break;
        case Tween::Kind::Move:
            tr.SetPosition(mix(t.from_, t.to_));
            break;
        case Tween::Kind::MoveLocal:
            tr.localPosition = mix(t.from_, t.to_);
            break;
        case Tween::Kind::Value:
            if (t.onValue_) t.onValue_(Lerp(t.fromValue_, t.toValue_, e));
            break;
    }
}

namespace {
// Frame times summed from floats land a hair either side of a whole duration.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Tweens::Tick(float dt) {
    std::vector<std::function<void()>> completions;
    ticking_ = true;
    beforePass_ = false;
    size_t n = tweens_.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < n; ++i) {
        Tween& t = *tweens_[i];
        if (t.done_) continue;
        if (t.target_->IsDestroyed()) {
            t.done_ = true;
            continue;
        }
        // A tween made earlier in this frame starts counting from now, as Invoke and routines do.
        if (!std::exchange(t.madeThisFrame_, false)) t.elapsed_ += dt;
        if (t.elapsed_ + kTimeSlack < t.delay_) continue;
        // The starting point is read once the delay has passed, not at creation, so a delayed
        // tween continues from wherever earlier ones left the target.
        if (!t.started_) {
            t.started_ = true;
            Transform& tr = t.target_->transform();
            if (t.kind_ == Tween::Kind::Scale) t.from_ = tr.localScale;
            if (t.kind_ == Tween::Kind::Move) t.from_ = tr.position();
            if (t.kind_ == Tween::Kind::MoveLocal) t.from_ = tr.localPosition;
        }
        double active = std::max(0.0, t.elapsed_ - t.delay_);
        // A zero duration takes the 1.f branch, which also avoids dividing by zero.
        float progress = active + kTimeSlack < t.duration_
                             ? static_cast<float>(active / static_cast<double>(t.duration_))
                             : 1.f;
        const bool calm = reducedMotion;
        if (progress >= 1.f && t.repeat_ != 0) {
            // Ping-pong: swap ends and go again.
            std::swap(t.from_, t.to_);
            std::swap(t.fromValue_, t.toValue_);
            // Time past the end carries into the next leg: with delay 0.5, duration 1 and elapsed
            // 1.6, active is 1.1 and elapsed becomes 0.6.
            t.elapsed_ = t.delay_ + std::max(0.0, active - t.duration_);
            if (t.repeat_ > 0) --t.repeat_;
            if (!calm) Apply(t, ApplyEase(t.ease_, 0));
            continue;
        }
        if (progress >= 1.f) {
            // The end value bypasses the easing curve. Apply comes before the onComplete_ check
            // because a value callback may cancel its own tween, which clears that completion.
            Apply(t, 1.f);
            t.done_ = true;
            if (t.onComplete_) completions.push_back(std::move(t.onComplete_));
        } else if (!calm || t.repeat_ == 0) {
            Apply(t, ApplyEase(EaseOf(t), progress));
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::unique_ptr<Tween>& t) { return t->done_; }),
                  tweens_.end());
    ticking_ = false;
    // Completions run last, with finished tweens erased and ticking_ off, so a Cancel made from
    // one erases directly and new tweens cannot disturb the loop above.
    for (auto& fn : completions) fn();
}

::Ease Tweens::EaseOf(const Tween& t) const {
    if (!reducedMotion) return t.ease_;
    switch (t.ease_) {
        case Ease::InBack:
        case Ease::InBounce:
            return Ease::InQuad;
        case Ease::OutBack:
        case Ease::OutBounce:
        case Ease::OutElastic:
            return Ease::OutQuad;
        default:
            return t.ease_;
    }
}

// Endless tweens (repeat_ of -1) are ignored, since waiting for them would never end; a tween
// still in its delay counts as unsettled.
bool Tweens::Settled() const {
    for (const auto& t : tweens_)
        if (!t->done_ && t->repeat_ != -1) return false;
    return true;
}

void Tweens::Cancel(GameObject& target) {
    if (ticking_) {  // called from a value callback: mark now, erase after the pass
        for (auto& t : tweens_)
            if (t->target_ == &target) {
                t->done_ = true;
                // Without this, the tween whose callback is running could still queue its
                // completion when Tick resumes.
                t->onComplete_ = nullptr;
            }
        return;
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [&](const std::unique_ptr<Tween>& t) { return t->target_ == &target; }),
                  tweens_.end());
}

void Tweens::Forget(GameObject& target) {
    Cancel(target);
}

bool Tweens::IsTweening(const GameObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const std::unique_ptr<Tween>& t) { return t->target_ == &target && !t->done_; });
}

#pragma once
// Scale, move and value animations with delay, ease and a completion callback. A tween dies with its
// target object. Easing comes from tweeny's easing functions.
//   tweens().Scale(ball, {1, 1, 1}, 1.5f).Delay(0.5f).Ease(Ease::OutBounce).OnComplete([this] { ... });
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

class GameObject;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InOutSine,
    InBack,
    OutBack,
    InBounce,
    OutBounce,
    OutElastic
};
constexpr Ease kDefaultEase = Ease::OutQuad;  // what a tween uses unless told otherwise

float ApplyEase(Ease ease, float t);  // 0..1 -> eased 0..1 (may overshoot for back and elastic)

class Tween {
public:
    Tween& Delay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    Tween& Ease(::Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    Tween& Repeat(int times) {  // -1 forever, ping-pong
        repeat_ = times;
        return *this;
    }

private:
    friend class Tweens;
    enum class Kind { Scale, Move, MoveLocal, Value };
    Kind kind_ = Kind::Scale;
    GameObject* target_ = nullptr;
    Vec3 from_, to_;
    float fromValue_ = 0, toValue_ = 0;
    std::function<void(float)> onValue_;
    float duration_ = 0, delay_ = 0;
    double elapsed_ = 0;          // summed in double: 60 float frames of 1/60 s fall short of 1 s in float
    bool madeThisFrame_ = false;  // made before this frame's pass: no game time has passed for it yet
    ::Ease ease_ = kDefaultEase;
    std::function<void()> onComplete_;
    int repeat_ = 0;
    bool started_ = false, done_ = false;
};

class Tweens {
public:
    Tween& Scale(GameObject& target, Vec3 to, float seconds);
    Tween& Move(GameObject& target, Vec3 worldTo, float seconds);
    Tween& MoveLocal(GameObject& target, Vec3 localTo, float seconds);
    // Calls `onValue` with the eased value every frame; `owner` ends it when destroyed.
    Tween& Value(GameObject& owner, float from, float to, float seconds, std::function<void(float)> onValue);

    void Cancel(GameObject& target);  // no completion is called
    bool IsTweening(const GameObject& target) const;
    size_t Count() const { return tweens_.size(); }
    // No tween that ends is under way (one that waits out its delay, or has a completion to come). A pulse
    // that repeats forever does not count: while its target is shown the picture moves, and hidden it is
    // nothing to wait for.
    bool Settled() const;

    // Reduced motion: overshooting and bouncing easings play as plain ones and repeating tweens (pulses) hold
    // still, over the same times with the same completions, so nothing but the look changes.
    bool reducedMotion = false;

    void BeginFrame() { beforePass_ = true; }  // the engine's frame starts
    void Tick(float dt);                       // the engine's tween pass
    void Forget(GameObject& target);           // the target ended

private:
    Tween& Add(Tween::Kind kind, GameObject& target, float seconds);
    void Apply(Tween& t, float eased);
    ::Ease EaseOf(const Tween& t) const;
    std::vector<std::unique_ptr<Tween>> tweens_;
    bool ticking_ = false;
    bool beforePass_ = false;
};

#include "scenes/PlayerModel.h"

#include <algorithm>
#include <cmath>

namespace {
// How far ahead the finger brakes for the target it closes on, s: a thumb settles rather than stopping dead.
constexpr float kSettle = 0.02f;
// Closer than this (world units, a tenth of a millimetre on a phone) the finger is there.
constexpr float kThere = 0.002f;
// Frames the eyes keep: more than the slowest response needs.
constexpr double kKeepSeconds = 1.5;
}  // namespace

float Finger::Step(float target, float dt, float maxSpeed, float maxAccel) {
    if (dt <= 0) return x_;
    float d = target - x_;
    // The speed that still stops on the target: within the drag's limit, and no faster than braking allows.
    float want = std::min({maxSpeed, std::fabs(d) / kSettle, std::sqrt(2 * maxAccel * std::fabs(d))});
    want = d < 0 ? -want : want;
    float change = std::clamp(want - v_, -maxAccel * dt, maxAccel * dt);
    v_ = std::clamp(v_ + change, -maxSpeed, maxSpeed);
    float step = v_ * dt;
    // Arriving: it lands on the target rather than hunting round it.
    if (std::fabs(d) < kThere || (d > 0 && step >= d) || (d < 0 && step <= d)) {
        x_ = target;
        v_ = d / dt;  // the speed it really moved at, within the limit as `step` was
        return x_;
    }
    x_ += step;
    return x_;
}

void Sight::Look(double now, std::vector<SeenBall> balls) {
    frames_.push_back({now, std::move(balls)});
    while (frames_.size() > 2 && frames_[1].at <= now - kKeepSeconds) frames_.pop_front();
}

std::vector<SeenBall> Sight::Held(double now, float delay, float lo, float hi) const {
    const Frame* seen = nullptr;
    for (const Frame& f : frames_) {
        if (f.at > now - delay + 1e-6) break;
        seen = &f;
    }
    if (!seen) return {};
    auto ahead = static_cast<float>(now - seen->at);
    std::vector<SeenBall> held = seen->balls;
    for (SeenBall& b : held) {
        float x = b.pos.x + b.vel.x * ahead;
        float folded = ReflectBetween(x, lo, hi);
        // An odd number of folds turns the flight round.
        float span = hi - lo;
        if (span > 0) {
            int folds = static_cast<int>(std::floor((x - lo) / span));
            if (folds % 2 != 0) b.vel.x = -b.vel.x;
        }
        b.pos = {folded, b.pos.y + b.vel.y * ahead};
    }
    return held;
}

float ReflectBetween(float x, float lo, float hi) {
    float span = hi - lo;
    if (span <= 0) return x;
    float u = std::fmod(x - lo, 2 * span);
    if (u < 0) u += 2 * span;
    return lo + (u <= span ? u : 2 * span - u);
}

bool GoesFor(const PlayerModel::Bonuses& b, float above, float away, float there, float spare) {
    return above <= b.sight && away <= b.reach && there + b.clear < spare;
}

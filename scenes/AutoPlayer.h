#pragma once
// A simple player for demos, soaks and end-to-end tests: one finger that launches the ball, keeps the paddle
// under the lowest falling ball and goes for falling bonuses when no ball is close. It speaks only through
// touches, the same path as a real finger.
#include "platform/input/InputEvents.h"

class Engine;

class AutoPlayer {
public:
    // Adds this frame's finger to `frame` (unless the frame already carries a touch from elsewhere).
    void Fill(Engine& engine, InputFrame& frame);

private:
    bool down_ = false;
    bool lifting_ = false;
    Vec2 at_;
};

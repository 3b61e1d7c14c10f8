#pragma once
// When a front end may stop asking for frames: the picture has stood still for half a second, nothing was
// touched, pressed or typed, and the engine carries nothing that needs frames. Resting, the front end waits
// for an event or for WakeIn seconds (the next timer or timed routine, at most a heartbeat for what the game
// checks each frame, a clock on screen), then runs one frame with the whole time that passed.
#include <algorithm>

#include "platform/input/InputEvents.h"

class RestWatch {
public:
    static constexpr int kStillFrames = 30;
    static constexpr double kHeartbeat = 1.0;  // seconds

    // After each frame: whether it drew a new picture, had any input, or the game is busy (a tween, a
    // scene switch, music still being made). A frame woken from rest that draws once goes back to rest after
    // two still frames, so a clock that ticks once a second keeps the loop asleep in between.
    void AfterFrame(bool drew, bool input, bool busy) {
        if (input || busy)
            still_ = 0;
        else if (drew)
            still_ = Resting() ? kStillFrames - 2 : 0;
        else
            still_ = std::min(still_ + 1, kStillFrames);
    }
    bool Resting() const { return still_ >= kStillFrames; }
    // How long a resting loop may wait before its next frame, given the engine's SecondsUntilDue.
    static double WakeIn(double secondsUntilDue) { return std::clamp(secondsUntilDue, 0.0, kHeartbeat); }
    // Whether a frame's input is anything the game could act on.
    static bool HasInput(const InputFrame& f) {
        return !f.touches.empty() || !f.keysDown.empty() || !f.keysHeld.empty() || !f.text.empty() ||
               f.pointer.leftDown || f.quit || f.focusChange != 0 || f.resized;
    }

private:
    int still_ = 0;
};

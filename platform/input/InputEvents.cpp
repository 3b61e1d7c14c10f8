#include "platform/input/InputEvents.h"

std::vector<Touch> HeldAfterFrame(const std::vector<Touch>& touches) {
    std::vector<Touch> held;
    for (Touch t : touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.phase = TouchPhase::Stationary;
        held.push_back(t);
    }
    return held;
}

void OneFinger::Down(Vec2 at) {
    held_ = {{0, TouchPhase::Began, at}};
}

void OneFinger::Move(Vec2 to) {
    if (held_.empty()) return Down(to);
    held_[0].phase = TouchPhase::Moved;
    held_[0].position = to;
}

void OneFinger::Up() {
    if (!held_.empty()) held_[0].phase = TouchPhase::Ended;
}

void OneFinger::Cancel() {
    if (!held_.empty()) held_[0].phase = TouchPhase::Canceled;
}

void OneFinger::Fill(InputFrame& frame) const {
    frame.touches.insert(frame.touches.end(), held_.begin(), held_.end());
}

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

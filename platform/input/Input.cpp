#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Math.h"

void Input::BeginFrame(const InputFrame& frame, float dt) {
    frame_ = frame;
    // Fingers that ended last frame are no longer ours to hide, nor is a new touch that came back under the
    // same number (touch screens reuse them): a tap on a button and a quick touch elsewhere are two touches.
    captured_.erase(std::remove_if(captured_.begin(), captured_.end(),
                                   [&](int id) {
                                       return std::none_of(frame_.touches.begin(), frame_.touches.end(),
                                                           [id](const Touch& t) {
                                                               return t.fingerId == id &&
                                                                      t.phase != TouchPhase::Began;
                                                           });
                                   }),
                    captured_.end());
    Refresh();
    // The axis moves towards its raw value at 3 units a second and snaps back through zero, as a joystick.
    float raw = GetAxisRaw("Horizontal");
    const float speed = 3.f * dt;
    if (raw == 0) {
        horizontal_ =
            horizontal_ > 0 ? std::max(0.f, horizontal_ - speed) : std::min(0.f, horizontal_ + speed);
    } else {
        if (raw * horizontal_ < 0) horizontal_ = 0;
        horizontal_ = Clamp(horizontal_ + raw * speed, -1.f, 1.f);
    }
}

void Input::Refresh() {
    visible_.clear();
    for (const Touch& t : frame_.touches)
        if (std::find(captured_.begin(), captured_.end(), t.fingerId) == captured_.end())
            visible_.push_back(t);
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return Touch{};
    return visible_[index];
}

bool Input::GetKeyDown(Key key) const {
    return std::find(frame_.keysDown.begin(), frame_.keysDown.end(), key) != frame_.keysDown.end();
}

bool Input::GetKey(Key key) const {
    return std::find(frame_.keysHeld.begin(), frame_.keysHeld.end(), key) != frame_.keysHeld.end() ||
           GetKeyDown(key);
}

float Input::GetAxisRaw(std::string_view name) const {
    if (name != "Horizontal") return 0;
    float v = 0;
    if (GetKey(Key::Left) || GetKey(Key::A)) v -= 1;
    if (GetKey(Key::Right) || GetKey(Key::D)) v += 1;
    return v;
}

float Input::GetAxis(std::string_view name) const {
    return name == "Horizontal" ? horizontal_ : 0;
}

void Input::Capture(int fingerId) {
    if (std::find(captured_.begin(), captured_.end(), fingerId) == captured_.end())
        captured_.push_back(fingerId);
    Refresh();
}

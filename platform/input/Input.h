#pragma once
// This frame's input as behaviours read it. Touches that landed on an interactable widget belong to the UI
// and are hidden from the game until they end.
#include <string_view>
#include <vector>

#include "platform/input/InputEvents.h"

class Input {
public:
    void BeginFrame(const InputFrame& frame, float dt);

    int touchCount() const { return static_cast<int>(visible_.size()); }
    Touch GetTouch(int index) const;
    bool GetKeyDown(Key key) const;
    bool GetKey(Key key) const;
    // "Horizontal": arrow keys or A/D, eased towards -1..1 like a joystick axis. Unknown names read 0.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    const PointerState& pointer() const { return frame_.pointer; }
    // What was typed this frame (UTF-8); a front end sends letters only while Application::textInput is on.
    const std::string& TextTyped() const { return frame_.text; }
    bool GetMouseButton(int button) const { return button == 0 && frame_.pointer.leftDown; }

    // The UI claims a finger when it goes down on an interactable widget.
    void Capture(int fingerId);
    const std::vector<Touch>& AllTouches() const { return frame_.touches; }

private:
    void Refresh();
    InputFrame frame_;
    std::vector<Touch> visible_;
    std::vector<int> captured_;
    float horizontal_ = 0;
};

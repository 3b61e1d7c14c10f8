#pragma once
#include <string>
// Turns the input events of one frame into an InputFrame. Pure, with no SDL in it: SdlWindow feeds it
// what it polls, tests feed it directly.
//
// The mouse is touch 0 while its left button is down. Real fingers are touches 1, 2, ... : the smallest id
// not in use, kept while the finger stays down. A touch that goes down and up within one frame is reported
// as Began in that frame and Ended in the next, so a quick tap is never lost; a finger that comes down
// again before its previous Ended was reported waits for the next frame. Losing focus cancels every touch
// and releases every key, because their ups may go to another window. The pointer is absent until the mouse
// first reports: a phone has none, and a pointer at (0,0) would steer the paddle to the wall.
#include <cstdint>
#include <vector>

#include "platform/input/InputEvents.h"

class InputMapper {
public:
    void MouseDown(Vec2 px);  // left button
    void MouseUp(Vec2 px);
    void MouseMove(Vec2 px);
    // `device` and `finger` identify a finger the way the platform does; only their pairing matters.
    void FingerDown(int64_t device, int64_t finger, Vec2 px);
    void FingerMove(int64_t device, int64_t finger, Vec2 px);
    void FingerUp(int64_t device, int64_t finger, Vec2 px);
    void KeyDown(Key key);  // key repeats must be filtered out by the caller
    void KeyUp(Key key);
    void Typed(const char* utf8) { typed_ += utf8; }
    void Focus(bool gained);
    void Quit() { quit_ = true; }
    void Resized() { resized_ = true; }
    void SetPointerPresent(bool present) { pointerPresent_ = present; }

    // This frame's input; what follows belongs to the next frame.
    InputFrame Collect();

private:
    struct Source {
        bool mouse = false;
        int64_t device = 0, finger = 0;
        bool operator==(const Source&) const = default;
    };
    enum class Op { Down, Move, Up };
    struct Event {
        Op op;
        Source source;
        Vec2 position;
    };
    struct Contact {
        Source source;
        int fingerId = 0;
        Vec2 position;
        bool began = false, moved = false, ended = false, canceled = false;
    };

    void Apply(const Event& e);
    Contact* Find(const Source& source);
    int FreeFingerId() const;

    std::vector<Contact> contacts_;
    std::vector<Event> deferred_;  // events waiting for an earlier touch of the same finger to be reported
    bool held_[static_cast<int>(Key::Count)] = {};
    std::vector<Key> keysDown_;
    Vec2 pointer_;
    bool leftDown_ = false;
    bool pointerPresent_ = false;
    bool quit_ = false;
    bool resized_ = false;
    bool focused_ = true;
    bool reportedFocused_ = true;
    std::string typed_;
};

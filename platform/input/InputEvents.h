#pragma once
// What a front end reports to the engine each frame, as plain data. Positions are screen pixels with the
// origin at the top-left corner, as on a phone.
#include <string>
#include <vector>

#include "platform/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;  // pixels, top-left origin
};

// The fingers still down once a frame is over, for a front end that keeps them from frame to frame: those
// that were lifted or cancelled leave, the others are Stationary until they move again.
std::vector<Touch> HeldAfterFrame(const std::vector<Touch>& touches);

enum class Key { Space, Left, Right, Up, Down, Escape, Return, A, D, Backspace, Count };

struct PointerState {
    bool present = false;  // a mouse exists (desktop)
    Vec2 position;         // pixels, top-left origin
    bool leftDown = false;
};

// One frame of raw input from a front end. `touches` holds every finger that is on the screen or left it
// during this frame, with the phase it had at the end of the frame.
struct InputFrame {
    std::vector<Touch> touches;
    std::vector<Key> keysDown;  // keys that went down during this frame
    std::vector<Key> keysHeld;  // keys held at the end of the frame
    std::string text;           // letters typed during this frame, UTF-8, while the game asks for typing
    PointerState pointer;
    bool quit = false;     // the window was closed
    int focusChange = 0;   // +1 the application regained focus, -1 it lost it
    bool resized = false;  // the output size changed
};

// The one finger of a front end that has no touch screen (a script, a fuzzer's program): what was done to it
// since the last frame decides the phase it shows in the next.
class OneFinger {
public:
    void Down(Vec2 at);  // Began at `at`, also when it was down already
    void Move(Vec2 to);  // Moved to `to`; a finger that is up goes down there instead
    void Up();           // Ended where it is; nothing when it is up
    void Cancel();       // the system takes it away (focus lost): Canceled, without a lift
    // Adds the finger to the frame while it is down or was lifted since the last frame.
    void Fill(InputFrame& frame) const;
    // Once the frame is over: lifted, it leaves; still down, it is Stationary until it moves again.
    void AfterFrame() { held_ = HeldAfterFrame(held_); }

private:
    std::vector<Touch> held_;  // none or one, finger 0
};

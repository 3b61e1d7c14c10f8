/*
 * Folds mouse, finger, key and window events into one InputFrame per Collect call. Mouse and
 * finger events go through Apply, which updates a contact or queues the event in deferred_ while
 * an earlier touch from the same source is still to be reported. Collect reports the contacts,
 * drops the finished ones and only then replays the queue, so replayed events show up in a later
 * frame.
 */
#include "platform/sdl/InputMapper.h"

#include <algorithm>
#include <iterator>

void InputMapper::MouseDown(Vec2 px) {
    pointer_ = px;
    pointerPresent_ = true;
    leftDown_ = true;
    Apply({Op::Down, Source{true, 0, 0}, px});
}

void InputMapper::MouseUp(Vec2 px) {
    pointer_ = px;
    pointerPresent_ = true;
    leftDown_ = false;
    Apply({Op::Up, Source{true, 0, 0}, px});
}

void InputMapper::MouseMove(Vec2 px) {
    pointer_ = px;
    pointerPresent_ = true;
    Apply({Op::Move, Source{true, 0, 0}, px});
}

void InputMapper::FingerDown(int64_t device, int64_t finger, Vec2 px) {
    Apply({Op::Down, Source{false, device, finger}, px});
}

void InputMapper::FingerMove(int64_t device, int64_t finger, Vec2 px) {
    Apply({Op::Move, Source{false, device, finger}, px});
}

void InputMapper::FingerUp(int64_t device, int64_t finger, Vec2 px) {
    Apply({Op::Up, Source{false, device, finger}, px});
}

void InputMapper::KeyDown(Key key) {
    int k = static_cast<int>(key);
    // Held keys are ignored, and a key pressed twice between two Collect calls is listed once. A
    // press and release in one frame still appears in keysDown, though not in keysHeld.
    if (k < 0 || k >= static_cast<int>(Key::Count) || held_[k]) return;
    held_[k] = true;
    if (std::find(keysDown_.begin(), keysDown_.end(), key) == keysDown_.end()) keysDown_.push_back(key);
}

void InputMapper::KeyUp(Key key) {
    int k = static_cast<int>(key);
    if (k >= 0 && k < static_cast<int>(Key::Count)) held_[k] = false;
}

void InputMapper::Focus(bool gained) {
    focused_ = gained;
    if (gained) return;
    for (Contact& c : contacts_) {
        // A contact that has already ended keeps its Ended report; the others finish as Canceled.
        if (!c.ended) c.canceled = true;
    }
    deferred_.clear();
    std::fill(std::begin(held_), std::end(held_), false);
    leftDown_ = false;
}

InputMapper::Contact* InputMapper::Find(const Source& source) {
    for (Contact& c : contacts_) {
        if (c.source == source) return &c;
    }
    return nullptr;
}

// With ids 1 and 3 in use this gives 2. The mouse's 0 is never handed out, and a finished contact
// holds its id until Collect erases it.
int InputMapper::FreeFingerId() const {
    for (int id = 1;; ++id) {
        bool used = std::any_of(contacts_.begin(), contacts_.end(),
                                [id](const Contact& c) { return c.fingerId == id; });
        if (!used) return id;
    }
}

void InputMapper::Apply(const Event& e) {
    // Once one event of a finger waits, the rest of its events wait behind it, in order.
    bool waiting =
        std::any_of(deferred_.begin(), deferred_.end(), [&](const Event& d) { return d.source == e.source; });
    if (waiting) {
        deferred_.push_back(e);
        return;
    }
    Contact* c = Find(e.source);
    bool live = c && !c->ended && !c->canceled;
    switch (e.op) {
        case Op::Down:
            if (c && !live) {
                // For down, up, down in one frame, the second down waits here. The first Collect
                // reports Began and the replay queues the down again; the second reports Ended and
                // erases the contact, so the replay can start a new one, which the third reports
                // as Began.
                deferred_.push_back(e);
            } else if (live) {
                // A lost up: the finger simply moved.
                c->moved = c->moved || !(c->position == e.position);
                c->position = e.position;
            } else {
                Contact fresh;
                fresh.source = e.source;
                fresh.fingerId = e.source.mouse ? 0 : FreeFingerId();
                fresh.position = e.position;
                fresh.began = true;
                contacts_.push_back(fresh);
            }
            break;
        case Op::Move:
            if (live) {
                c->moved = c->moved || !(c->position == e.position);
                c->position = e.position;
            }
            break;
        case Op::Up:
            if (live) {
                c->position = e.position;
                c->ended = true;
            }
            break;
    }
}

InputFrame InputMapper::Collect() {
    InputFrame frame;
    for (Contact& c : contacts_) {
        // Began comes first because a contact may have begun and finished since the last call; its
        // end is then reported next time.
        TouchPhase phase = c.began      ? TouchPhase::Began
                           : c.canceled ? TouchPhase::Canceled
                           : c.ended    ? TouchPhase::Ended
                           : c.moved    ? TouchPhase::Moved
                                        : TouchPhase::Stationary;
        frame.touches.push_back(Touch{c.fingerId, phase, c.position});
    }
    // A touch that began this frame stays for one more frame to report how it finished.
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [](const Contact& c) { return !c.began && (c.ended || c.canceled); }),
                    contacts_.end());
    // Must follow the erase, which relies on began to spare touches that started and finished in
    // this frame.
    for (Contact& c : contacts_) c.began = c.moved = false;

    std::vector<Event> replay;
    // Apply may push events back onto deferred_, so the loop walks a separate list.
    replay.swap(deferred_);
    for (const Event& e : replay) Apply(e);

    frame.keysDown.swap(keysDown_);
    frame.text.swap(typed_);
    typed_.clear();
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        if (held_[k]) frame.keysHeld.push_back(static_cast<Key>(k));
    }
    frame.pointer = PointerState{pointerPresent_, pointer_, leftDown_};
    frame.quit = quit_;
    frame.resized = resized_;
    // Compared with the last reported state, so focus lost and regained between two calls gives no
    // focusChange.
    if (focused_ != reportedFocused_) frame.focusChange = focused_ ? 1 : -1;
    reportedFocused_ = focused_;
    quit_ = resized_ = false;
    return frame;
}

#pragma once
// Routines are coroutines owned by a behaviour: they run on the main thread, resume once per frame in the
// routine pass when what they wait for is due, and end with their behaviour.
//
//   Routine Blink() { while (true) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//   StartCoroutine(Blink());
#include <exception>
#include <limits>
#include <utility>

#include "platform/core/Coroutine.h"

struct WaitForSeconds {
    float seconds = 0;
};
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        double wakeTime = 0;  // game time at which the routine may resume
        bool timed = false;   // waiting for seconds, not for the next frame
        long wakeFrame = 0;   // frame from which it may resume
        double* clock = nullptr;
        long* frame = nullptr;
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds w) {
            wakeTime = (clock ? *clock : 0) + w.seconds;
            wakeFrame = (frame ? *frame : 0) + 1;
            timed = true;
            return {};
        }
        Awaiter await_transform(NextFrame) {
            wakeTime = clock ? *clock : 0;
            wakeFrame = (frame ? *frame : 0) + 1;
            timed = false;
            return {};
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Done() const { return !handle_ || handle_.done(); }
    // The game time a routine waiting for seconds resumes at; a routine that waits for the next frame only
    // polls, and gives infinity like a finished one.
    double TimedWake() const {
        if (Done() || !handle_.promise().timed) return std::numeric_limits<double>::infinity();
        return handle_.promise().wakeTime;
    }
    // Binds the routine to the engine's clock and runs it to its first wait.
    void Begin(double* clock, long* frame) {
        if (!handle_) return;
        handle_.promise().clock = clock;
        handle_.promise().frame = frame;
        handle_.resume();
    }
    // Resumes when its wait is over; returns false once finished.
    bool Tick(double now, long frame) {
        if (Done()) return false;
        auto& p = handle_.promise();
        if (now + 1e-9 >= p.wakeTime && frame >= p.wakeFrame) handle_.resume();
        return !Done();
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

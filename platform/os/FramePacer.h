#pragma once
// Paces a loop to a fixed rate by absolute deadlines: each frame is due one period after the last one was
// due, not after it ended, so the time spent drawing and the sleep's own overshoot do not add up into a
// faster or slower rate. A loop that falls more than a frame behind starts again from now instead of
// rushing to catch up.
#include <cmath>

class FramePacer {
public:
    explicit FramePacer(double period) { SetPeriod(period); }

    // A period that is not a positive, finite number (a rate of 0) keeps the one before.
    void SetPeriod(double period) {
        if (period > 0 && std::isfinite(period)) period_ = period;
    }
    double period() const { return period_; }

    // Called once a frame's work is done, at `now` seconds: the moment the next frame is due, to sleep until.
    double NextDeadline(double now) {
        if (!started_) {
            started_ = true;
            deadline_ = now;
        }
        deadline_ += period_;
        if (deadline_ < now - period_) deadline_ = now + period_;
        return deadline_;
    }

private:
    double period_ = 1.0 / 60;
    double deadline_ = 0;
    bool started_ = false;
};

#pragma once
// What the player models are made of: a finger that moves only as a thumb drags, and eyes that see the ball
// a reaction time late. Pure, so the limits can be tested without a game.
#include <deque>
#include <vector>

#include "platform/core/Math.h"

// How one model of a player plays; tools/README-levels.md says where the numbers come from.
struct PlayerModel {
    // What the eyes take in, and how late.
    struct Eyes {
        float reaction;            // s from what happens on the table to the first response to it
        float decideSpread;        // s: each response starts up to this much later again (uniform)
        float lapseChance;         // share of responses that come late, the eyes elsewhere
        float lapseMin, lapseMax;  // s a late response comes later still (uniform)
    };
    // What the thumb can do.
    struct Hand {
        float dragSpeed;             // the fastest drag, screen widths per second
        float dragAccel;             // how fast a drag gets going or stops, screen widths per second squared
        float touchDown;             // s the finger is off the glass after the lift that launches
        float launchMin, launchMax;  // s the ball waits on the paddle before the finger lifts (uniform)
    };
    // Where it sends the ball and how well it judges where the ball comes down.
    struct Aim {
        float judgeError;  // world units (one SD) the landing is misjudged per second of flight still to go
        float aimError;    // world units (one SD) where the ball meets the paddle misses the aim
        float maxLean;     // widest aim, world units from the paddle's centre
    };
    // What it makes of a falling bonus while its eyes are on the ball.
    struct Bonuses {
        float notice;  // share of the falling bonuses it notices at all, once in sight
        float sight;   // world units above the paddle within which a bonus is in sight
        float reach;   // widest it strays for one from where the paddle is needed, screen widths
        float clear;   // s kept in hand, its own response included: back under the ball this much early
    };
    const char* name;
    Eyes eyes;
    Hand hand;
    Aim aim;
    Bonuses bonuses;
};

// Whether a player goes for a falling bonus it has noticed: one `above` world units over the paddle,
// `away` screen widths from where the paddle is needed, which takes `there` s to fetch and come back from,
// with `spare` s before the ball needs the paddle.
bool GoesFor(const PlayerModel::Bonuses& b, float above, float away, float there, float spare);

// A fingertip on the glass along the paddle's axis, in world units: it speeds up, travels and brakes within
// the model's limits, so it never jumps.
class Finger {
public:
    void Place(float x) {
        x_ = x;
        v_ = 0;
    }
    // One frame towards `target`; returns where the finger is then.
    float Step(float target, float dt, float maxSpeed, float maxAccel);
    float x() const { return x_; }
    float speed() const { return v_; }

private:
    float x_ = 0, v_ = 0;
};

// A ball as the eyes hold it.
struct SeenBall {
    const void* id;
    Vec2 pos, vel;
};

// What the eyes saw, frame by frame, and what they hold a reaction time later.
class Sight {
public:
    void Look(double now, std::vector<SeenBall> balls);
    // The balls as they were `delay` ago, carried on in straight lines between the side walls (x within
    // [lo, hi]) to now: a turn off a brick or the paddle shows only once the delay has passed.
    std::vector<SeenBall> Held(double now, float delay, float lo, float hi) const;
    void Clear() { frames_.clear(); }

private:
    struct Frame {
        double at;
        std::vector<SeenBall> balls;
    };
    std::deque<Frame> frames_;
};

// Folds a free flight between the side walls back into them.
float ReflectBetween(float x, float lo, float hi);

#pragma once
// The tutorial hand of the first levels. While the ball waits on the paddle it shows the gesture, over and
// over: a finger comes down, drags sideways, and lifts away (which launches). Once the ball is in play it
// rests faint where the scene put it, so it never hides a falling bonus or the paddle's way. The game
// controller hides it from level 6 on.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class TutorialHand : public Cloneable<TutorialHand, Behaviour> {
public:
    float cycle = 2.6f;     // editor setting: seconds of one showing of the gesture, rest included
    float sweep = 0.8f;     // editor setting: world units the drag goes to each side of the rest place
    float faded = 0.22f;    // editor setting: its opacity while the ball is in play
    float liftDrop = 0.3f;  // editor setting: world units the hand sinks as it lifts

    void Start() override;
    void Update() override;

    // Where in the gesture the hand is at `t` seconds into a showing: offset from the rest place, scale and
    // opacity. Pure, so the gesture's shape can be checked.
    struct Pose {
        Vec2 offset;
        float scale;
        float alpha;
    };
    Pose At(float t) const;

private:
    Vec3 rest_;
    float clock_ = 0;
    bool showing_ = false;
};

#pragma once
// The tutorial hand of the first levels. While a fresh ball scales in (the two seconds the rules ignore
// touches) it rests still, and a ring closes in on its fingertip until a launch is possible; then it shows
// the gesture, over and over: a finger comes down, drags sideways, and lifts away (which launches). Once
// the ball is in play it leaves, so it never hides a falling bonus or the paddle's way. On level 1 a line
// says the same in words until the first launch. The game controller hides the hand from level 6 on.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class TutorialHand : public Cloneable<TutorialHand, Behaviour> {
public:
    float cycle = 2.6f;     // editor setting: seconds of one showing of the gesture, rest included
    float sweep = 0.8f;     // editor setting: world units the drag goes to each side of the rest place
    float faded = 0.5f;     // editor setting: its opacity while it waits for the ball
    float liftDrop = 0.3f;  // editor setting: world units the hand sinks as it lifts
    float wait = 2;         // editor setting: seconds from a fresh ball to a possible launch
    float ringFrom = 3;  // editor setting: the wait ring's scale when the wait begins (1: at the fingertip)
    GameObject* waitRing = nullptr;  // scene references: the ring, and level 1's words
    GameObject* words = nullptr;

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
    void Wait(float seconds);  // the ball scaling in: still, the ring closing in
    void Show(GameObject* part, bool shown);
    Vec3 rest_;
    Vec3 ringScale_;
    float clock_ = 0;
    bool showing_ = false;
    bool waiting_ = false;
    bool launched_ = false;  // the words are said until the first launch
};

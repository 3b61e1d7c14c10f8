#pragma once
// Small behaviours of the game scene: score popups, effects that go when the level is won, spinning
// decorations, falling bonuses and the floor sensor.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

// A score popup: rises and fades by fixed amounts per frame while the game is playing or over.
class TextScoreScript : public Cloneable<TextScoreScript, Behaviour> {
public:
    Vec3 targetPos;
    void Start() override;
    void Update() override;
};

// Removes its object when the level is won, or when asked.
class Destroy : public Cloneable<Destroy, Behaviour> {
public:
    float lifetime = 0;  // seconds until the effect removes itself; 0 keeps it until the win
    void Update() override;
    void DestroyObject();

private:
    float age_ = 0;
};

class RotateScript : public Cloneable<RotateScript, Behaviour> {
public:
    float speed = 90;  // degrees per second
    void Update() override;
};

// A falling bonus.
class BounusMove : public Cloneable<BounusMove, Behaviour> {
public:
    float Speed = 2.2f;  // world units per second
    void Update() override;
};

// The sensor under the paddle: whatever reaches it is handed to the game controller.
class FloorScript : public Cloneable<FloorScript, Behaviour> {
public:
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

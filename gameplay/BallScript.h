#pragma once
// Every ball: keeps its speed constant, picks the rebound off the paddle by where it hits, speeds up a
// little per paddle contact, breaks near-horizontal loops, block traps and loops through the paddle, bends
// a rebound towards a brick when none has broken for a while, holds still while paused, and hands each
// contact to the game controller.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class GameObject;
class Rigidbody2D;

class BallScript : public Cloneable<BallScript, Behaviour> {
public:
    int countHitBlock = 0;
    Vec3 velocityTemp;  // where the ball is held during a pause; zero: nothing held
    Rigidbody2D* _rigidbody = nullptr;
    int countHitPaddle = 0;
    float _speedY = 5;               // editor setting: speed in world units per second
    float _maxSpeedY = 5.5f;         // editor setting
    GameObject* fireBall = nullptr;  // editor setting: the fire trail child
    bool isFireBall = false;
    // The paddle contacts since the ball last hit a brick it can break. A contact that repeats one of them
    // (the ball and the paddle where they were, the ball coming in as it came) is a loop that a paddle held
    // still would never leave, such as a ball launched straight up under a block: its rebound is turned a
    // few degrees.
    struct PaddleContact {
        float ballX = 0, paddleX = 0;
        Vec2 velocity;
    };
    static constexpr int kLoopMemory = 4;
    PaddleContact recentContacts[kLoopMemory];
    int recentCount = 0;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void Remap(const CloneMap& map) override { fireBall = map.Map(fireBall); }

    void StartBall();
    void StartRandom();
    void StopBall();
    void TriggerForSec(bool flag);
    void SetFireBall(bool flag);
    void MoveFireBehindBall();
    Routine ChangeBrickToTigger(GameObject* brick, float time, bool flag);

private:
    bool RepeatsAContact(float ballX, float paddleX, Vec2 velocity);
    Vec2 TurnedOutOfLoop(Vec2 v);
    Vec2 BentTowardsABrick(Vec2 from, Vec2 rebound, float dry);
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
};

// The fire trail: keeps its orientation while the ball body turns.
class Fireball : public Cloneable<Fireball, Behaviour> {
public:
    GameObject* ballTrans = nullptr;  // editor setting; nothing reads it
    void Update() override;
    void Remap(const CloneMap& map) override { ballTrans = map.Map(ballTrans); }
};

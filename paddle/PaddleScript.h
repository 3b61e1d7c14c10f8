#pragma once
// The paddle: follows the first finger within the side walls (where it is, or by as much as it moves when
// the player chose the drag), switches between regular, large and extra large, and hands every contact to
// the game controller.
#include "gameplay/PaddleSizes.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/input/InputEvents.h"

class GameObject;
class BoxCollider2D;

class PaddleScript : public Cloneable<PaddleScript, Behaviour>, public PaddleSizes {
public:
    GameObject* _leftBlockTransform = nullptr;  // editor settings
    GameObject* _rightBLockTransform = nullptr;
    GameObject* paddle = nullptr;  // the visible body, scaled to change size
    Vec2 paddleXLargeSize{1.2f, 3.5f};
    Vec2 paddleLargeSize{0.8f, 3.f};
    Vec2 paddleRegularSize{0.55f, 2.6f};
    Vec2 colliderXLargeSize{2.6f, 0.2f};
    Vec2 colliderLargeSize{1.75f, 0.1f};
    Vec2 colliderRegularSize{1.2f, 0.1f};
    float Speed = 15;
    float _scaleX = 0;
    Vec3 _startPos;
    BoxCollider2D* collider = nullptr;
    // How a desktop build steers besides touch (the touch build leaves both off).
    bool pointerSteering = false;
    bool keyboardSteering = false;
    // The player's choice: the paddle moves by the finger's movement times dragSpeed, wherever the finger
    // rests, instead of following its position. The autoplayers steer by position and switch it off.
    bool relativeDrag = false;
    float dragSpeed = 1.5f;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnTriggerEnter2D(Collider2D& other) override;

    void PaddleLarge() override;
    void PaddleExtraLarge() override;
    void PaddleRegular() override;
    void MoveWithPointer();
    void MoveWithKeyboard();

private:
    void FindCollider();
    // Where the paddle heads for under a finger at world x `fingerX` in this phase of its touch.
    float TouchTarget(float fingerX, TouchPhase phase);
    float Lowest() const;  // the paddle's centre against each wall
    float Highest() const;
    // The drag: the finger's x and the paddle's target when the finger last anchored them.
    bool dragging_ = false;
    float dragFinger_ = 0, dragFrom_ = 0;
};

// Puts the side walls on the screen edges and the top block at the top of the brick grid.
class LimitScreenMove : public Cloneable<LimitScreenMove, Behaviour> {
public:
    GameObject* _leftSide = nullptr;
    GameObject* _rightSide = nullptr;
    GameObject* _topBlock = nullptr;
    void Start() override;
};

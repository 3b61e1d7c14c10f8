#include "paddle/PaddleScript.h"

#include <cstdio>
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/PlayField.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/os/Debug.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"

void PaddleScript::Awake() {
    _startPos = transform().localPosition;
    FindCollider();
}

void PaddleScript::FindCollider() {
    if (!collider) collider = gameObject().GetComponent<BoxCollider2D>();
}

void PaddleScript::Update() {
    GameManager* gm = GameManager::Instance;
    GameState state = gm ? gm->CurrentGameState : GameState::PreStart;
    if (state == GameState::Playing || state == GameState::Start) {
        Input& in = input();
        if (in.touchCount() > 0) {
            Touch t = in.GetTouch(0);
            Camera* cam = scene().mainCamera();
            if (relativeDrag && cam && t.phase == TouchPhase::Began)
                TouchTarget(cam->ScreenToWorldPoint(t.position).x, t.phase);
            if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
                if (cam) {
                    float target = TouchTarget(cam->ScreenToWorldPoint(t.position).x, t.phase);
                    Vec3 p = transform().position();
                    transform().SetPosition({Lerp(p.x, target, PlayField::kPaddleFollow),
                                             Lerp(p.y, 0, PlayField::kPaddleFollow),
                                             Lerp(p.z, 0, PlayField::kPaddleFollow)});
                }
            }
        } else {
            dragging_ = false;
            // A pointer that follows the mouse without a press would undo the drag's point: it is off then.
            if (pointerSteering && !relativeDrag) MoveWithPointer();
            if (keyboardSteering) MoveWithKeyboard();
        }
    }
    float s = collider ? collider->size.x : 0;
    _scaleX = s;
    float x = transform().position().x;
    if (_leftBlockTransform && _rightBLockTransform) {
        float lo = Lowest(), hi = Highest();
        x = x < lo ? lo : (x > hi ? hi : x);
    }
    Vec3 p = transform().localPosition;
    transform().localPosition = {x, _startPos.y, p.z};
}

float PaddleScript::Lowest() const {
    const float s = collider ? collider->size.x : 0;
    return _leftBlockTransform ? _leftBlockTransform->transform().position().x + s / 2 + PlayField::kWallHalf
                               : -1e9f;
}

float PaddleScript::Highest() const {
    const float s = collider ? collider->size.x : 0;
    return _rightBLockTransform
               ? _rightBLockTransform->transform().position().x - s / 2 - PlayField::kWallHalf
               : 1e9f;
}

float PaddleScript::TouchTarget(float fingerX, TouchPhase phase) {
    if (!relativeDrag) return fingerX;
    // A finger that comes down (or is first seen) anchors the drag where the paddle stands.
    if (!dragging_ || phase == TouchPhase::Began) {
        dragging_ = true;
        dragFinger_ = fingerX;
        dragFrom_ = transform().position().x;
    }
    const float target = dragFrom_ + (fingerX - dragFinger_) * dragSpeed;
    // Against a wall the drag anchors again, so moving back moves the paddle back at once.
    const float lo = Lowest(), hi = Highest();
    if (target < lo || target > hi) {
        dragFinger_ = fingerX;
        dragFrom_ = target < lo ? lo : hi;
        return dragFrom_;
    }
    return target;
}

void PaddleScript::MoveWithPointer() {
    const PointerState& pointer = input().pointer();
    if (!pointer.present) return;
    if (Camera* cam = scene().mainCamera()) {
        float target = cam->ScreenToWorldPoint(pointer.position).x;
        Vec3 p = transform().position();
        transform().SetPosition({Lerp(p.x, target, PlayField::kPaddleFollow),
                                 Lerp(p.y, 0, PlayField::kPaddleFollow),
                                 Lerp(p.z, 0, PlayField::kPaddleFollow)});
    }
}

void PaddleScript::MoveWithKeyboard() {
    float v = input().GetAxis("Horizontal");
    if (v == 0) return;
    if (v > 0.4f) v = 0.5f;
    if (v < -0.3f) v = -0.5f;
    Vec3 p = transform().localPosition;
    transform().localPosition = {p.x + v * Speed * time().deltaTime, p.y, p.z};
}

void PaddleScript::OnCollisionEnter2D(const Collision2D& collision) {
    if (GameManager* gm = GameManager::Instance; gm && collision.gameObject)
        gm->PaddleCollider(*collision.gameObject);
}

void PaddleScript::OnTriggerEnter2D(Collider2D& other) {
    if (GameManager* gm = GameManager::Instance) gm->PaddleCollider(other.gameObject());
}

void PaddleScript::PaddleLarge() {
    if (!paddle) return;
    float current = paddle->transform().localScale.x;
    if (current != paddleRegularSize.x) {
        Debug::Log("PaddleLarge xxxxx");
        PaddleExtraLarge();
        return;
    }
    tweens().Scale(*paddle, {paddleLargeSize.x, paddleLargeSize.y, 0}, 0.8f).Ease(Ease::OutBounce);
    FindCollider();
    if (collider) collider->SetSize(colliderLargeSize);
    char buf[96];
    std::snprintf(buf, sizeof buf, "PaddleLarge %g   %g", paddle->transform().localScale.x,
                  paddleLargeSize.x);
    Debug::Log(buf);
}

void PaddleScript::PaddleExtraLarge() {
    FindCollider();
    if (paddle)
        tweens().Scale(*paddle, {paddleXLargeSize.x, paddleXLargeSize.y, 0}, 0.8f).Ease(Ease::OutBounce);
    if (collider) collider->SetSize(colliderXLargeSize);
}

void PaddleScript::PaddleRegular() {
    if (paddle)
        tweens().Scale(*paddle, {paddleRegularSize.x, paddleRegularSize.y, 0}, 0.6f).Ease(Ease::InBounce);
    FindCollider();
    if (collider) collider->SetSize(colliderRegularSize);
}

void LimitScreenMove::Start() {
    Camera* cam = scene().mainCamera();
    double ortho = cam ? cam->orthographicSize : 5.0;
    double W = ortho * 2.0 * engine().ScreenWidth() / engine().ScreenHeight();
    float c = PlayField::kWallHalf;  // without a collider, the wall the scene builds
    if (_leftSide)
        if (auto* box = _leftSide->GetComponent<BoxCollider2D>())
            c = box->size.x * _leftSide->transform().lossyScale().x / 2;
    if (_leftSide) {
        Vec3 p = _leftSide->transform().position();
        _leftSide->transform().SetPosition({static_cast<float>(-W / 2 - c), p.y, 0});
    }
    if (_rightSide) {
        Vec3 p = _rightSide->transform().position();
        _rightSide->transform().SetPosition({static_cast<float>(W / 2 + c), p.y, 0});
    }
    if (_topBlock)
        _topBlock->transform().SetPosition({0, static_cast<float>(PlayField::kGridTop * ortho + c), 0});
    if (_leftSide && _rightSide) {
        char buf[128];
        Vec3 r = _rightSide->transform().position(), l = _leftSide->transform().position();
        std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)  (%.2f, %.2f, %.2f)", r.x, r.y, r.z, l.x, l.y,
                      l.z);
        Debug::Log(buf);
    }
}

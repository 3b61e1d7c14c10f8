#include "gameplay/BallScript.h"

#include <cstdio>
#include <string>

#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"

namespace {
std::string Format(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}
std::string Format(Vec3 v) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}
}  // namespace

Vec2 BallScript::Velocity() const {
    return _rigidbody ? _rigidbody->velocity() : Vec2{};
}
void BallScript::SetVelocity(Vec2 v) {
    if (_rigidbody) _rigidbody->SetVelocity(v);
}

void BallScript::Start() {
    _rigidbody = gameObject().GetComponent<Rigidbody2D>();
    SetVelocity({0, 0});
    isFireBall = false;
    velocityTemp = {};
}

void BallScript::FixedUpdate() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (gm->CurrentGameState == GameState::Playing) {
        if (!(velocityTemp == Vec3{})) velocityTemp = {};
        if (countHitBlock > 2)
            StartRandom();
        else
            SetVelocity(Velocity().Normalized() * _speedY);
        if (transform().parent()) transform().SetParent(nullptr, true);
        Vec2 v = Velocity();
        if (v.y >= -0.8f && v.y <= 0.8f) {
            float r = random().Range(0.9f, _speedY);
            SetVelocity({v.x, v.y >= 0 ? r : -r});
            Debug::Log("Ball velocity " + Format(Velocity()));
        }
    } else if (gm->CurrentGameState == GameState::Pause) {
        if (velocityTemp == Vec3{}) velocityTemp = transform().position();
        transform().SetPosition(velocityTemp);
        Debug::Log("Ball held at " + Format(velocityTemp));
    }
}

void BallScript::StartRandom() {
    float h = random().Range(0.2f, _speedY);
    float v = random().Range(0.2f, _speedY);
    SetVelocity({h, v});
    Debug::Log("Ball is Random Velocity  block is:" + std::to_string(countHitBlock));
    countHitBlock = 0;
}

void BallScript::StartBall() {
    SetVelocity({0, _speedY});
}
void BallScript::StopBall() {
    SetVelocity({0, 0});
}

void BallScript::TriggerForSec(bool flag) {
    if (auto* c = gameObject().GetComponent<CircleCollider2D>()) c->SetTrigger(flag);
}

void BallScript::SetFireBall(bool flag) {
    Debug::Log(fireBall && fireBall->activeSelf() ? "true" : "false");
    if (fireBall) fireBall->SetActive(flag);
    isFireBall = flag;
    Debug::Log("Fireball");
}

void BallScript::MoveFireBehindBall() {
    if (!fireBall) return;
    Vec3 p = fireBall->transform().position();
    fireBall->transform().SetPosition({p.x, p.y, p.z - 2});
}

void BallScript::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    if (other->tag == "Brick") {
        auto* block = other->GetComponent<Block_Script>();
        if (block && BrickStands(block->CurrentType)) {
            countHitBlock += 1;
            if (countHitBlock >= 3) {
                StartCoroutine(ChangeBrickToTigger(other, 0, true));
                StartCoroutine(ChangeBrickToTigger(other, 0.4f, false));
            }
        }
    }
    if (other->tag == "Paddle") {
        Vec3 from = other->transform().position(), to = transform().position();
        SetVelocity(Vec2{to.x - from.x, to.y - from.y}.Normalized() * _speedY);
        countHitBlock = 0;
        if (_speedY < _maxSpeedY) _speedY += 0.15f;
    }
    if (GameManager* gm = GameManager::Instance) gm->BallCollider(*other);
}

void BallScript::OnTriggerEnter2D(Collider2D& other) {
    if (GameManager* gm = GameManager::Instance) gm->BallCollider(other.gameObject());
}

Routine BallScript::ChangeBrickToTigger(GameObject* brick, float time, bool flag) {
    // The brick may be gone by the time the wait ends: find it again by identity among the live bricks.
    uint64_t serial = scene().serial();
    if (time <= 0)
        co_await NextFrame{};
    else
        co_await WaitForSeconds{time};
    if (scene().serial() != serial) co_return;
    for (GameObject* b : FindGameObjectsWithTag("Brick")) {
        if (b != brick) continue;
        if (auto* box = b->GetComponent<BoxCollider2D>()) box->SetTrigger(flag);
    }
}

void Fireball::Update() {
    transform().SetRotation(0);
}

#include "gameplay/BallScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gameplay/BallSight.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayField.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace {
std::string Format(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}
// How closely a paddle contact must repeat an earlier one to count as the same: a tenth of a millimetre on a
// phone, a fifth of a degree. A finger never comes back that exactly; only a loop does.
constexpr float kSameSpot = 0.01f;
constexpr float kSameVelocity = 0.02f;
// The turn that breaks a loop, degrees either way: enough to miss the same spot next time, too little for
// a player to see the aim change.
constexpr float kLoopTurnMin = 4.f, kLoopTurnMax = 10.f;

// The hunt for the last bricks. Once a while has passed without a brick broken, a paddle rebound that
// leads to no brick that breaks at this hit is bent to the nearest line to the brick nearest to breaking:
// after 8 s by less than 30 degrees, along lines of at most two turns off the walls and blocks; after 12 s
// by less than 90 degrees and three turns. Never flatter than 75 degrees from the vertical.
struct BendStep {
    float after;
    Bend bend;
};
constexpr BendStep kBendSteps[] = {{12.f, {90.f, 75.f, 0.5f, 3}}, {8.f, {30.f, 75.f, 0.5f, 2}}};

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
    recentCount = 0;
}

bool BallScript::RepeatsAContact(float ballX, float paddleX, Vec2 velocity) {
    bool repeats = false;
    for (int i = 0; i < recentCount; ++i) {
        const PaddleContact& c = recentContacts[i];
        if (std::fabs(c.ballX - ballX) <= kSameSpot && std::fabs(c.paddleX - paddleX) <= kSameSpot &&
            std::fabs(c.velocity.x - velocity.x) <= kSameVelocity &&
            std::fabs(c.velocity.y - velocity.y) <= kSameVelocity)
            repeats = true;
    }
    // The newest kLoopMemory contacts, oldest first.
    if (recentCount == kLoopMemory) {
        for (int i = 1; i < kLoopMemory; ++i) recentContacts[i - 1] = recentContacts[i];
        --recentCount;
    }
    recentContacts[recentCount++] = {ballX, paddleX, velocity};
    return repeats;
}

Vec2 BallScript::TurnedOutOfLoop(Vec2 v) {
    float degrees = random().Range(kLoopTurnMin, kLoopTurnMax);
    if (random().Range(0, 2) == 0) degrees = -degrees;
    // Towards the vertical when the rebound is already steep to the side, so it never turns flat.
    if (std::fabs(v.x) > std::fabs(v.y)) degrees = v.x > 0 ? std::fabs(degrees) : -std::fabs(degrees);
    float a = degrees * 3.14159265f / 180.f, c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 BallScript::BentTowardsABrick(Vec2 from, Vec2 rebound, float dry) {
    const Bend* bend = nullptr;
    for (const BendStep& step : kBendSteps)
        if (!bend && dry >= step.after) bend = &step.bend;
    if (!bend) return rebound;
    float radius = 0.12f;
    if (auto* circle = gameObject().GetComponent<CircleCollider2D>()) {
        Vec3 sc = transform().lossyScale();
        radius = circle->radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
    }
    std::vector<SightBox> boxes;
    for (GameObject* brick : FindGameObjectsWithTag("Brick")) {
        auto* b = brick->GetComponent<Block_Script>();
        auto* box = brick->GetComponent<BoxCollider2D>();
        if (!b || !box) continue;
        Vec3 c = brick->transform().position(), sc = brick->transform().lossyScale();
        boxes.push_back(
            {{c.x, c.y},
             {std::fabs(box->size.x * sc.x) / 2, std::fabs(box->size.y * sc.y) / 2},
             BrickStands(b->CurrentType) || b->IsExplosion ? 0 : std::max(1, HitsToBreak(b->CurrentType))});
    }
    // The walls stand with their inner faces on the screen's edges and the grid's top (LimitScreenMove).
    SightField field;
    if (Camera* camera = scene().mainCamera()) {
        field.right = camera->VisibleWidth() / 2 - radius;
        field.left = -field.right;
        field.top = static_cast<float>(PlayField::kGridTop) * camera->orthographicSize - radius;
    }
    std::optional<Vec2> line = NearestLineToABrick(from, rebound, radius, boxes, field, *bend);
    return line ? *line : rebound;
}

void BallScript::FixedUpdate() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    if (gm->CurrentGameState == GameState::Playing) {
        // Forgets the held spot, so the next pause takes the ball's new place.
        if (!(velocityTemp == Vec3{})) velocityTemp = {};
        if (countHitBlock > 2)
            StartRandom();
        else
            SetVelocity(Velocity().Normalized() * _speedY);
        if (transform().parent()) transform().SetParent(nullptr, true);
        Vec2 v = Velocity();
        // A nearly level flight could go from side to side without reaching bricks or paddle. A
        // vertical speed of 0.3 becomes one between 0.9 and `_speedY`, -0.3 the same downwards,
        // and 0 counts as up. The next step in play brings the total speed back to `_speedY`.
        if (v.y >= -0.8f && v.y <= 0.8f) {
            float r = random().Range(0.9f, _speedY);
            SetVelocity({v.x, v.y >= 0 ? r : -r});
            Debug::Log("Ball velocity " + Format(Velocity()));
        }
    } else if (gm->CurrentGameState == GameState::Pause) {
        // Taken on the first paused step and then set again on each one, so nothing can push the
        // ball away.
        if (velocityTemp == Vec3{}) velocityTemp = transform().position();
        transform().SetPosition(velocityTemp);
        Debug::Log("Ball held at " + Format(velocityTemp));
    }
}

// Both parts are positive, so the ball leaves up and to the right. Its length is random until the
// next step in play rescales it; clearing the count lets that step do so.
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
    // Shifts from the current depth, so each further call moves the trail by another 2.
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
        } else {
            recentCount = 0;
        }
    }
    if (other->tag == "Paddle") {
        Vec3 from = other->transform().position(), to = transform().position();
        Vec2 rebound = Vec2{to.x - from.x, to.y - from.y}.Normalized() * _speedY;
        if (RepeatsAContact(to.x, from.x, Velocity())) {
            rebound = TurnedOutOfLoop(rebound);
            Debug::Log("Ball in a loop through the paddle: turned to " + Format(rebound));
        }
        if (GameManager* gm = GameManager::Instance) {
            Vec2 bent = BentTowardsABrick({to.x, to.y}, rebound, gm->SecondsWithoutABrick());
            if (!(bent == rebound)) {
                rebound = bent;
                Debug::Log("Ball bent towards a brick: " + Format(rebound));
            }
        }
        SetVelocity(rebound);
        countHitBlock = 0;
        if (_speedY < _maxSpeedY) _speedY += 0.15f;
    }
    if (GameManager* gm = GameManager::Instance) gm->BallCollider(*other);
}

void BallScript::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().tag == "Brick") {  // a fire ball through a brick
        auto* brick = other.gameObject().GetComponent<Block_Script>();
        if (!brick || !BrickStands(brick->CurrentType)) recentCount = 0;
    }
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

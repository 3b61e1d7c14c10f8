/*
 * Moves and removes the scene's small short-lived objects frame by frame, and forwards floor
 * contacts to the controller. State() reads the shared GameManager::Instance on each call, so a
 * pause needs no message to these objects. With no controller it answers PreStart, in which popups
 * and bonuses hold still, while RotateScript turns on because it does not look at the state.
 */
#include "gameplay/VisualBehaviours.h"

#include "gameplay/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/TextMesh.h"

namespace {
GameState State() {
    return GameManager::Instance ? GameManager::Instance->CurrentGameState : GameState::PreStart;
}
}  // namespace

void TextScoreScript::Start() {
    Vec3 p = transform().position();
    p.y += 0.2f;
    transform().SetPosition(p);
    targetPos = {p.x, p.y + 1.5f, p.z};
}

void TextScoreScript::Update() {
    GameState s = State();
    if (s != GameState::Playing && s != GameState::Won && s != GameState::Lose) return;
    Vec3 p = transform().position();
    Vec3 d = targetPos - p;
    float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float step = 0.004f;  // per frame, not per second: the popup is timed in frames
    // The last step snaps to the target, which avoids overshooting it and dividing by a zero
    // distance.
    Vec3 next = dist <= step ? targetPos : p + d * (step / dist);
    transform().SetPosition(next);
    // Stays 0 without a TextMesh, so a popup with no text goes at once. From full alpha the fade
    // takes about 100 frames, a rise of 0.4, well before the 1.5 to targetPos is covered.
    float alpha = 0;
    if (auto* text = gameObject().GetComponentInChildren<TextMesh>()) {
        text->color.a -= 0.01f;
        alpha = text->color.a;
    }
    // A hundred float steps of 0.01 from 1 leave a residue just above 0: what no eye can see is gone.
    if (alpha <= 1e-4f || next == targetPos) Behaviour::Destroy(gameObject());
}

void Destroy::Update() {
    age_ += time().deltaTime;
    if (State() == GameState::Won || (lifetime > 0 && age_ >= lifetime)) DestroyObject();
}

void Destroy::DestroyObject() {
    // Qualified because plain Destroy names this class here.
    Behaviour::Destroy(gameObject());
}

void RotateScript::Update() {
    transform().localRotation += speed * time().deltaTime;
}

void BounusMove::Update() {
    GameState s = State();
    // In other states, a pause among them, the bonus hangs where it is.
    if (s == GameState::Playing) {
        Vec3 p = transform().localPosition;
        transform().localPosition = {p.x, p.y - Speed * time().deltaTime, p.z};
    } else if (s == GameState::Lose) {
        Behaviour::Destroy(gameObject());
    }
}

void FloorScript::OnCollisionEnter2D(const Collision2D& collision) {
    if (GameManager* gm = GameManager::Instance; gm && collision.gameObject)
        gm->FloorCollider(*collision.gameObject);
}

void FloorScript::OnTriggerEnter2D(Collider2D& other) {
    if (GameManager* gm = GameManager::Instance) gm->FloorCollider(other.gameObject());
}

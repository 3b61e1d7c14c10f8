#include "screens/TutorialHand.h"

#include <cmath>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

namespace {
float Between(float t, float from, float to) {
    return Clamp((t - from) / (to - from), 0, 1);
}
}  // namespace

void TutorialHand::Start() {
    rest_ = transform().localPosition;
    if (waitRing) ringScale_ = waitRing->transform().localScale;
}

void TutorialHand::Show(GameObject* part, bool shown) {
    if (part && part->activeSelf() != shown) part->SetActive(shown);
}

void TutorialHand::Wait(float seconds) {
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    transform().localPosition = rest_;
    transform().localScale = {1, 1, 1};
    if (sprite) sprite->color.a = faded;
    const float left = Clamp(1 - seconds / wait, 0, 1);
    const float k = 1 + (ringFrom - 1) * left;
    if (waitRing) waitRing->transform().localScale = {ringScale_.x * k, ringScale_.y * k, ringScale_.z};
}

TutorialHand::Pose TutorialHand::At(float t) const {
    // Seconds into a showing where each move ends: coming down, pressing, dragging, lifting; then a rest.
    constexpr float kDown = 0.3f, kPress = 0.45f, kDrag = 1.55f, kLift = 1.85f;
    Pose p{{-sweep, -liftDrop}, 1.1f, 0};
    if (t < kPress) {
        const float down = ApplyEase(Ease::OutQuad, Between(t, 0, kDown));
        p.offset.y = -liftDrop * (1 - down);
        p.alpha = down;
        p.scale = 1.1f - 0.1f * down - 0.1f * Between(t, kDown, kPress);
    } else if (t < kDrag) {
        p.offset = {-sweep + 2 * sweep * ApplyEase(Ease::InOutSine, Between(t, kPress, kDrag)), 0};
        p.scale = 0.9f;
        p.alpha = 1;
    } else if (t < kLift) {
        const float up = Between(t, kDrag, kLift);
        p.offset = {sweep, -liftDrop * up};
        p.scale = 0.9f + 0.2f * up;
        p.alpha = 1 - up;
    } else {
        p.offset = {sweep, -liftDrop};
    }
    return p;
}

void TutorialHand::Update() {
    GameManager* gm = GameManager::Instance;
    const GameState state = gm ? gm->CurrentGameState : GameState::Start;
    const bool scalingIn = state == GameState::PreStart || state == GameState::Again;
    const bool ready = state == GameState::Start;
    if (state == GameState::Playing) launched_ = true;
    LevelsManager* levels = LevelsManager::Instance;
    Show(words, (scalingIn || ready) && !launched_ && levels && levels->LevelNumber == 1);
    Show(waitRing, scalingIn);
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (scalingIn) {
        if (!waiting_) clock_ = 0;
        waiting_ = true, showing_ = false;
        Wait(clock_);
        clock_ += time().deltaTime;
        return;
    }
    waiting_ = false;
    if (!ready) {
        showing_ = false;
        transform().localPosition = rest_;
        transform().localScale = {1, 1, 1};
        if (sprite) sprite->color.a = 0;
        return;
    }
    // Each time the ball is ready on the paddle the gesture starts from its beginning.
    if (!showing_) clock_ = 0;
    showing_ = true;
    const Pose p = At(std::fmod(clock_, cycle));
    clock_ += time().deltaTime;
    transform().localPosition = {rest_.x + p.offset.x, rest_.y + p.offset.y, rest_.z};
    transform().localScale = {p.scale, p.scale, 1};
    if (sprite) sprite->color.a = p.alpha;
}

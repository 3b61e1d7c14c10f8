#include "gameplay/Block_Script.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

int Block_Script::CountBricks = 0;

void Block_Script::Start() {
    renderer_ = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    collider_ = gameObject().GetComponent<BoxCollider2D>();
    const BrickKind* kind = FindBrickKind(CurrentType);
    if (!kind || kind->picture == BrickPicture::none) return;
    Show(PictureOf(CurrentType));
    if (BrickStepsDown(CurrentType)) _liveCount = HitsToBreak(CurrentType) - 1;
}

const Sprite& Block_Script::PictureOf(TypeBrick type) const {
    return pictures[static_cast<size_t>(type)];
}

void Block_Script::Show(const Sprite& sprite) {
    if (renderer_) renderer_->sprite = sprite;
}

int Block_Script::DrawColor(int colours) {
    return random().Range(0, colours);
}

const Sprite& Block_Script::RandomColor() {
    std::array<const Sprite*, kBrickKindCount> colours{};
    int count = 0;
    for (const BrickKind& k : BrickKinds())
        if (k.colour >= 0) {
            colours[static_cast<size_t>(k.colour)] = &PictureOf(k.kind);
            ++count;
        }
    return *colours[static_cast<size_t>(DrawColor(count))];
}

void Block_Script::LateUpdate() {
    if (!_isAnimate || !collider_) return;
    // Tweens run before this, so the next physics step sees the new scale and the size that undoes it.
    Vec3 s = transform().localScale;
    if (s.x == 0 || s.y == 0) return;
    collider_->SetSize(
        {unsquashedSize_.x * unsquashedScale_.x / s.x, unsquashedSize_.y * unsquashedScale_.y / s.y});
}

void Block_Script::HitMe() {
    Vec3 full = transform().localScale;
    if (!_isAnimate) {
        _isAnimate = true;
        unsquashedScale_ = full;
        if (collider_) unsquashedSize_ = collider_->size;
        GameObject* self = &gameObject();
        tweens().Scale(*self, full * 0.6f, 0.2f).OnComplete([this, self, full] {
            tweens().Scale(*self, full, 0.2f).OnComplete([this] {
                _isAnimate = false;
                if (collider_) collider_->SetSize(unsquashedSize_);
            });
        });
    }
    if (!BrickStepsDown(CurrentType)) return;
    const TypeBrick next = FindBrickKind(CurrentType)->after;
    const BrickKind* lesser = FindBrickKind(next);
    Show(lesser && lesser->picture != BrickPicture::none ? PictureOf(next) : RandomColor());
    CurrentType = next;
    _liveCount -= 1;
}

void Block_Script::PlayAnimation() {
    count += 1;
    IsExplosion = true;
    Debug::Log("PlayAnimation " + std::to_string(count));
    if (!explostionPrefab) return;
    float s = transform().localScale.x;
    GameObject& effect = scene().Instantiate(*explostionPrefab, transform().position());
    effect.transform().localScale = {s / 2.2f, s / 2.2f, 0};
}

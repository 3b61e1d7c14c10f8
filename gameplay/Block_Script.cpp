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
    switch (CurrentType) {
        case TypeBrick::blue:
            Show(blue);
            break;
        case TypeBrick::green:
            Show(green);
            break;
        case TypeBrick::yellow:
            Show(yellow);
            break;
        case TypeBrick::red:
            Show(red);
            break;
        case TypeBrick::white:
            Show(white);
            break;
        case TypeBrick::purple:
            Show(purple);
            break;
        case TypeBrick::block:
            Show(block);
            break;
        case TypeBrick::silver:
            Show(silver);
            _liveCount = 2;
            break;
        case TypeBrick::bronze:
            Show(bronze);
            _liveCount = 1;
            break;
        case TypeBrick::gold:
            Show(gold);
            _liveCount = 3;
            break;
        case TypeBrick::empty:
        case TypeBrick::other:
            break;
    }
}

void Block_Script::Show(const Sprite& sprite) {
    if (renderer_) renderer_->sprite = sprite;
}

int Block_Script::DrawColor() {
    return random().Range(0, 6);
}

const Sprite& Block_Script::RandomColor() {
    const Sprite* colours[] = {&blue, &green, &red, &yellow, &white, &purple};
    return *colours[DrawColor()];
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
    switch (CurrentType) {
        case TypeBrick::silver:
            Show(bronze);
            CurrentType = TypeBrick::bronze;
            break;
        case TypeBrick::gold:
            Show(silver);
            CurrentType = TypeBrick::silver;
            break;
        case TypeBrick::bronze:
            Show(RandomColor());
            CurrentType = TypeBrick::other;
            break;
        default:
            return;
    }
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

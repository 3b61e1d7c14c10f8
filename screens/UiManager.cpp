#include "screens/UiManager.h"

#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "services/SoundManager.h"

void UiManager::Update() {
    LevelsManager* levels = LevelsManager::Instance;
    GameManager* gm = GameManager::Instance;
    if (!levels || !levels->isReady) return;
    if (_level) _level->text = "Level " + std::to_string(levels->LevelNumber);
    if (_limit) {
        std::string shown = std::to_string(levels->LimitLevel < 0 ? 0 : levels->LimitLevel);
        if (_limit->text != shown) {
            _limit->text = shown;
            if (levels->LimitLevel <= 5 && shownLimit_ != levels->LimitLevel) AnimationToLimit();
        }
        shownLimit_ = levels->LimitLevel;
    }
    if (_score && gm) _score->text = std::to_string(gm->Score);
}

void UiManager::AnimationToLimit() {
    if (!_limit) return;
    GameObject& g = _limit->gameObject();
    tweens().Cancel(g);
    tweens().Scale(g, {0.75f, 0.75f, 1}, 0.15f).OnComplete([this, &g] {
        tweens().Scale(g, {0.5f, 0.5f, 1}, 0.25f);
    });
}

Vec3 UiManager::WorldPointOf(Text* text) const {
    Camera* cam = scene().mainCamera();
    if (!text || !cam) return {};
    // The text's screen centre, taken back into the world.
    for (Transform* t = &text->transform(); t; t = t->parent()) {
        if (auto* canvas = t->gameObject().GetComponent<Canvas>()) {
            Rect r = canvas->ScreenRect(text->gameObject(), engine().ScreenWidth(), engine().ScreenHeight());
            return cam->ScreenToWorldPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        }
    }
    return {};
}

void UiManager::CollectBonus(GameObject& bonus) {
    Vec3 scale = bonus.transform().localScale;
    Text* target = nullptr;
    if (bonus.tag == "Star" || bonus.tag == "SuperStar") target = _score;
    else if (bonus.tag == "Live") target = _limit;
    else return;
    Vec3 to = WorldPointOf(target);
    to.z = bonus.transform().localPosition.z;
    GameObject* b = &bonus;
    tweens().MoveLocal(bonus, to, 0.8f).OnComplete([this, b] { Arrive(b); });
    tweens().Scale(bonus, scale * 1.5f, 0.4f).OnComplete([this, b, scale] {
        tweens().Scale(*b, scale * 0.5f, 0.35f);
    });
}

void UiManager::Arrive(GameObject* bonus) {
    if (bonus->tag == "Live") {
        if (LevelsManager* levels = LevelsManager::Instance) levels->LimitLevel += 5;
        AnimationToLimit();
        Destroy(*bonus);
        if (auto* s = SoundManager::Instance) s->BonusSound();
        if (movesParticles) movesParticles->Play();
        return;
    }
    Destroy(*bonus);
    if (auto* s = SoundManager::Instance) s->BonusSound();
    if (scoreParticles) scoreParticles->Play();
}

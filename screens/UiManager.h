#pragma once
// The game scene's head-up display: level, limit and score, and the flight of caught bonuses into it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class GameObject;
class Text;
class ParticleSystem;

class UiManager : public Cloneable<UiManager, Behaviour> {
public:
    Text* _level = nullptr;  // editor settings: the HUD's texts
    Text* _limit = nullptr;
    Text* _score = nullptr;
    ParticleSystem* scoreParticles = nullptr;
    ParticleSystem* movesParticles = nullptr;

    void Update() override;
    void CollectBonus(GameObject& bonus);
    void AnimationToLimit();

private:
    Vec3 WorldPointOf(Text* text) const;
    void Arrive(GameObject* bonus);
    int shownLimit_ = -1000000;
};

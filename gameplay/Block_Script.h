#pragma once
// Every brick of the wall: shows the picture of its kind, carries the armour of the metal kinds (one layer
// per hit, stepping gold -> silver -> bronze -> a colour), squashes when armour is hit, and spawns the
// explosion when it breaks. What a contact does is decided by GameManager::BallCollider.
#include "gameplay/TypeBrick.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

class GameObject;
class SpriteRenderer;

class Block_Script : public Cloneable<Block_Script, Behaviour> {
public:
    int _liveCount = 0;
    // Editor settings: the picture of each kind, and the explosion effect.
    Sprite blue, green, white, red, purple, yellow, silver, bronze, gold, block;
    GameObject* explostionPrefab = nullptr;
    int count = 0;
    static int CountBricks;  // shared counter nothing in the game reads
    TypeBrick CurrentType = TypeBrick::empty;
    bool IsExplosion = false;

    void Start() override;
    void HitMe();
    void PlayAnimation();
    const Sprite& RandomColor();

private:
    void Show(const Sprite& sprite);
    int DrawColor();
    SpriteRenderer* renderer_ = nullptr;
    bool _isAnimate = false;
};

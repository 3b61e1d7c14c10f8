#pragma once
// Every brick of the wall: shows the picture of its kind, carries the armour of the metal kinds (one layer
// per hit, stepping gold -> silver -> bronze -> a colour), squashes when armour is hit, and spawns the
// explosion when it breaks. What a contact does is decided by GameManager::BallCollider.
//
// The squash is the picture's: the collider keeps its size in the world while the scale runs down and back,
// so a ball in the gap between squashed bricks is never squeezed when they grow back around it.
#include <array>

#include "gameplay/TypeBrick.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

class BoxCollider2D;
class GameObject;
class SpriteRenderer;

class Block_Script : public Cloneable<Block_Script, Behaviour> {
public:
    int _liveCount = 0;
    // Editor settings: the picture of each kind (by TypeBrick; none for the kinds without one), and the
    // explosion effect.
    std::array<Sprite, kBrickKindCount> pictures;
    GameObject* explostionPrefab = nullptr;
    int count = 0;
    static int CountBricks;  // shared counter nothing in the game reads
    TypeBrick CurrentType = TypeBrick::empty;
    bool IsExplosion = false;

    void Start() override;
    void LateUpdate() override;  // holds the collider's world size while a squash runs
    void HitMe();
    void PlayAnimation();
    const Sprite& RandomColor();

private:
    void Show(const Sprite& sprite);
    const Sprite& PictureOf(TypeBrick type) const;
    int DrawColor(int colours);
    SpriteRenderer* renderer_ = nullptr;
    bool _isAnimate = false;
    BoxCollider2D* collider_ = nullptr;
    Vec2 unsquashedSize_;  // the collider's size at the full scale of the running squash
    Vec3 unsquashedScale_;
};

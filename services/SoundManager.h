#pragma once
// The game's one sound object: short effects on one source, music on another, and the two persistent
// switches. The first one made registers itself and survives every scene change; later ones remove
// themselves at once.
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

class SoundManager : public Cloneable<SoundManager, Behaviour> {
public:
    static SoundManager* Instance;

    AudioClip playSound, paddleSound, breakSound, bonusSound, buyBoostSound, star1, star2, star3, loseSound;
    bool _soundEfxOnOff = true;
    AudioSource* _audio = nullptr;       // music
    AudioSource* _audioSound = nullptr;  // effects

    void Awake() override;
    void OnDestroy() override;
    void Remap(const CloneMap& map) override {
        _audio = map.Map(_audio);
        _audioSound = map.Map(_audioSound);
    }

    void PlaySound();
    // A tap's click, when the game has its sound object.
    static void Click() {
        if (Instance) Instance->PlaySound();
    }
    void PaddleSound();
    void BrickSound();
    void BonusSound();
    void PlayLoseSound();
    void PlayBuyBoost();
    void PlayStar1();
    void PlayStar2();
    void PlayStar3();
    bool SoundOnOff();
    bool MusicOnOff();

private:
    void Effect(const AudioClip& clip, float scale);
    bool registered_ = false;
};

#include "services/SoundManager.h"

#include "keys/Keys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "services/ProcessSlots.h"

SoundManager* SoundManager::Instance = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&SoundManager::Instance);
}  // namespace

void SoundManager::Awake() {
    if (Instance && Instance != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
    registered_ = true;
    engine().DontDestroyOnLoad(gameObject());
    _soundEfxOnOff = Keys::Get(prefs(), Keys::SoundOn) == 0;
    if (_audio) {
        _audio->SetMute(Keys::Get(prefs(), Keys::MusicOn) != 0);
        if (!_audio->isPlaying()) _audio->Play();
    }
}

void SoundManager::OnDestroy() {
    if (registered_ && Instance == this) Instance = nullptr;
}

void SoundManager::Effect(const AudioClip& clip, float scale) {
    if (_soundEfxOnOff && _audioSound) _audioSound->PlayOneShot(clip, scale);
}

void SoundManager::PlaySound() {
    Effect(playSound, 1);
}
void SoundManager::PaddleSound() {
    Effect(paddleSound, 0.7f);
}
void SoundManager::BrickSound() {
    Effect(breakSound, 0.5f);
}
void SoundManager::BonusSound() {
    Effect(bonusSound, 1);
}
void SoundManager::PlayLoseSound() {
    Effect(loseSound, 1);
}
void SoundManager::PlayBuyBoost() {
    Effect(buyBoostSound, 1);
}
void SoundManager::PlayStar1() {
    Effect(star1, 1);
}
void SoundManager::PlayStar2() {
    Effect(star2, 1);
}
void SoundManager::PlayStar3() {
    Effect(star3, 1);
}

bool SoundManager::SoundOnOff() {
    if (Keys::Get(prefs(), Keys::SoundOn) != 0) {
        Keys::Set(prefs(), Keys::SoundOn, 0);
        _soundEfxOnOff = true;
        if (_audioSound) _audioSound->SetMute(false);
        return true;
    }
    _soundEfxOnOff = false;
    if (_audioSound) _audioSound->SetMute(true);
    Keys::Set(prefs(), Keys::SoundOn, 1);
    return false;
}

bool SoundManager::MusicOnOff() {
    if (Keys::Get(prefs(), Keys::MusicOn) != 0) {
        if (_audio) _audio->SetMute(false);
        Keys::Set(prefs(), Keys::MusicOn, 0);
        return true;
    }
    if (_audio) _audio->SetMute(true);
    Keys::Set(prefs(), Keys::MusicOn, 1);
    return false;
}

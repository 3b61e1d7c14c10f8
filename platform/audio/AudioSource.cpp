#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

AudioSource::AudioSource(const AudioSource& o)
    : Cloneable(o),
      clip(o.clip),
      volume(o.volume),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      mute_(o.mute_) {}

AudioSource::~AudioSource() = default;

// Both hooks also run when the object moves to the surviving scene (DontDestroyOnLoad): its voice plays on.
void AudioSource::OnAttach() {
    if (playOnAwake && voice_ < 0) Play();
}

void AudioSource::OnSweep() {
    if (gameObject().IsDestroyed()) Stop();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // A muted looping voice keeps its place in the music and comes back where it would be.
    if (voice_ >= 0) engine().mixer().SetVolume(voice_, mute_ ? 0.f : volume);
}

void AudioSource::Play() {
    Stop();
    if (!clip.valid()) return;
    voice_ = engine().mixer().Play(clip.handle, mute_ ? 0.f : volume, loop);
}

void AudioSource::Stop() {
    if (voice_ >= 0) engine().mixer().Stop(voice_);
    voice_ = -1;
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && engine().mixer().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (mute_ || !oneShot.valid()) return;
    engine().mixer().Play(oneShot.handle, volume * volumeScale, false);
}

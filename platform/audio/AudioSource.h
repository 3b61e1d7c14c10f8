#pragma once
// A sound player on an object. Clips are loaded into the engine's mixer once; a source plays one looping
// or one-shot voice at a time and any number of overlapping one-shots.
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

struct AudioClip {
    std::string name;
    ClipHandle handle = 0;
    float seconds = 0;
    bool valid() const { return handle != 0; }
};

class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    bool mute() const { return mute_; }
    void SetMute(bool mute);
    void Play();  // the source's own clip (restarts it)
    void Stop();
    bool isPlaying() const;
    // Plays `clip` once at volume * scale without disturbing the source's own clip; nothing while muted.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);

    void OnAttach() override;
    void OnSweep() override;

private:
    bool mute_ = false;
    VoiceHandle voice_ = -1;
};

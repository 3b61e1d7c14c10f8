#pragma once
// What the engine needs from an audio back end. Clips are PCM made by the game at start-up; voices are
// playing instances. Implementations: our own over SDL audio (window, page) and the recording mixer
// (headless, tests).
#include <cstdint>
#include <string>
#include <vector>

struct PcmClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;              // 1 mono, 2 interleaved stereo
    std::vector<int16_t> samples;  // interleaved when stereo
    float Seconds() const {
        return samples.empty()
                   ? 0.f
                   : static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels);
    }
};

using ClipHandle = int;   // 0 is "no clip"
using VoiceHandle = int;  // -1 is "not playing"

class Mixer {
public:
    virtual ~Mixer() = default;
    virtual ClipHandle Load(const PcmClip& clip) = 0;
    // Load for a clip the caller is done with: a mixer that can play the samples as they are keeps them
    // instead of a copy, so a long clip is never held twice.
    virtual ClipHandle Adopt(PcmClip&& clip) { return Load(clip); }
    virtual VoiceHandle Play(ClipHandle clip, float volume, bool loop) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    virtual void SetVolume(VoiceHandle voice, float volume) = 0;
    virtual bool IsPlaying(VoiceHandle voice) const = 0;
    virtual void PauseAll(bool paused) = 0;  // the application lost or regained focus
};

// Plays nothing and remembers what was asked, in order: the headless front end and tests read it.
class RecordingMixer : public Mixer {
public:
    ClipHandle Load(const PcmClip& clip) override {
        names_.push_back(clip.name);
        return static_cast<ClipHandle>(names_.size());
    }
    VoiceHandle Play(ClipHandle clip, float volume, bool loop) override {
        if (clip <= 0 || clip > static_cast<int>(names_.size())) return -1;
        played_.push_back({names_[clip - 1], volume, loop});
        return static_cast<VoiceHandle>(played_.size() - 1);
    }
    void Stop(VoiceHandle voice) override {
        if (voice >= 0 && voice < static_cast<int>(played_.size())) played_[voice].stopped = true;
    }
    void SetVolume(VoiceHandle voice, float volume) override {
        if (voice >= 0 && voice < static_cast<int>(played_.size())) played_[voice].volume = volume;
    }
    bool IsPlaying(VoiceHandle voice) const override {
        return voice >= 0 && voice < static_cast<int>(played_.size()) && played_[voice].loop &&
               !played_[voice].stopped;
    }
    void PauseAll(bool) override {}

    struct Played {
        std::string clip;
        float volume = 1;
        bool loop = false;
        bool stopped = false;
    };
    const std::vector<Played>& History() const { return played_; }
    const std::vector<std::string>& Loaded() const { return names_; }  // every clip's name, in load order

private:
    std::vector<std::string> names_;
    std::vector<Played> played_;
};

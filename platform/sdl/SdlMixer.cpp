#include "platform/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/os/Debug.h"

namespace {
constexpr int kChannels = 32;

// Keeps the game's audio calls valid when there is no device.
class SilentMixer final : public Mixer {
public:
    ClipHandle Load(const PcmClip&) override { return ++clips_; }
    VoiceHandle Play(ClipHandle, float, bool) override { return -1; }
    void Stop(VoiceHandle) override {}
    void SetVolume(VoiceHandle, float) override {}
    bool IsPlaying(VoiceHandle) const override { return false; }
    void PauseAll(bool) override {}

private:
    int clips_ = 0;
};

int MixVolume(float volume) {
    if (!std::isfinite(volume)) return MIX_MAX_VOLUME;
    return static_cast<int>(std::lround(Clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

class SdlMixer final : public Mixer {
    struct Clip {
        std::vector<uint8_t> pcm;      // converted to the device's format
        std::vector<int16_t> samples;  // or the clip's own, when the device takes them as they are
        Mix_Chunk* chunk = nullptr;
    };

public:
    SdlMixer(int frequency, Uint16 format, int channels)
        : frequency_(frequency), format_(format), channels_(channels) {}

    ~SdlMixer() override {
        Mix_HaltChannel(-1);
        for (Clip& clip : clips_) Mix_FreeChunk(clip.chunk);  // the samples are ours, freed with the vector
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    ClipHandle Load(const PcmClip& clip) override { return Store(clip, nullptr); }
    ClipHandle Adopt(PcmClip&& clip) override { return Store(clip, &clip.samples); }

    // `owned`: the clip's samples, which may be kept as they are when the device plays them unconverted.
    ClipHandle Store(const PcmClip& clip, std::vector<int16_t>* owned) {
        if ((clip.channels != 1 && clip.channels != 2) || clip.sampleRate <= 0 || clip.samples.empty()) {
            Debug::Log("mixer: clip '" + clip.name + "' has " + std::to_string(clip.channels) +
                       " channels, " + std::to_string(clip.sampleRate) + " Hz and " +
                       std::to_string(clip.samples.size()) + " samples; it will not play");
            return 0;
        }
        // Whole frames only: a stray half of a stereo frame would swap left and right from there on.
        size_t count = clip.samples.size() - clip.samples.size() % static_cast<size_t>(clip.channels);
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate, format_,
                              static_cast<Uint8>(channels_), frequency_) < 0) {
            Debug::Log("mixer: cannot convert clip '" + clip.name + "': " + SDL_GetError());
            return 0;
        }
        const size_t bytes = count * sizeof(int16_t);
        Clip stored;
        if (!cvt.needed && owned) {
            stored.samples = std::move(*owned);
            stored.samples.resize(count);
            stored.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stored.samples.data()),
                                             static_cast<Uint32>(bytes));
            return Kept(clip, std::move(stored));
        }
        stored.pcm.resize(bytes * static_cast<size_t>(cvt.len_mult));
        std::memcpy(stored.pcm.data(), clip.samples.data(), bytes);
        cvt.buf = stored.pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
            Debug::Log("mixer: cannot convert clip '" + clip.name + "': " + SDL_GetError());
            return 0;
        }
        stored.pcm.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
        stored.chunk = Mix_QuickLoad_RAW(stored.pcm.data(), static_cast<Uint32>(stored.pcm.size()));
        return Kept(clip, std::move(stored));
    }

    ClipHandle Kept(const PcmClip& clip, Clip&& stored) {
        if (!stored.chunk) {
            Debug::Log("mixer: cannot load clip '" + clip.name + "': " + Mix_GetError());
            return 0;
        }
        clips_.push_back(std::move(stored));  // moving the vector keeps its buffer where the chunk points
        return static_cast<ClipHandle>(clips_.size());
    }

    VoiceHandle Play(ClipHandle clip, float volume, bool loop) override {
        if (clip <= 0 || clip > static_cast<int>(clips_.size())) return -1;
        // The volume is set before the channel starts so a quiet sound never begins with a loud blip.
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_Playing(channel)) continue;
            Mix_Volume(channel, MixVolume(volume));
            if (Mix_PlayChannel(channel, clips_[clip - 1].chunk, loop ? -1 : 0) < 0) {
                Debug::Log(std::string("mixer: cannot play: ") + Mix_GetError());
                return -1;
            }
            if (paused_) Mix_Pause(channel);
            playing_[channel] = clip;
            return channel;
        }
        if (!warnedFull_) {
            warnedFull_ = true;
            Debug::Log("mixer: all channels busy; a sound was dropped (reported once)");
        }
        return -1;
    }

    void Stop(VoiceHandle voice) override {
        if (voice >= 0 && voice < kChannels) Mix_HaltChannel(voice);
    }

    void SetVolume(VoiceHandle voice, float volume) override {
        if (voice >= 0 && voice < kChannels) Mix_Volume(voice, MixVolume(volume));
    }

    bool IsPlaying(VoiceHandle voice) const override {
        if (voice < 0 || voice >= kChannels || playing_[voice] == 0 || !Mix_Playing(voice)) return false;
        return Mix_GetChunk(voice) == clips_[playing_[voice] - 1].chunk;
    }

    void PauseAll(bool paused) override {
        paused_ = paused;
        if (paused) {
            Mix_Pause(-1);
        } else {
            Mix_Resume(-1);
        }
    }

private:
    int frequency_;
    Uint16 format_;
    int channels_;
    std::vector<Clip> clips_;
    ClipHandle playing_[kChannels] = {};
    bool paused_ = false;
    bool warnedFull_ = false;
};
}  // namespace

std::unique_ptr<Mixer> OpenSdlMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("mixer: no audio (") + SDL_GetError() + "); the game runs silent");
        return std::make_unique<SilentMixer>();
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Debug::Log(std::string("mixer: cannot open the audio device (") + Mix_GetError() +
                   "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentMixer>();
    }
    Mix_AllocateChannels(kChannels);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::make_unique<SdlMixer>(frequency, format, channels);
}

#include "platform/sdl/SdlMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/os/Debug.h"

namespace {
// The device's format: every clip is converted to it once, when it is loaded, so mixing is additions only.
constexpr int kRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kVoices = 32;
constexpr int kUnity = 256;  // a volume of 1, in the fixed point the mix uses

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

int FixedVolume(float volume) {
    if (!std::isfinite(volume)) return kUnity;
    return static_cast<int>(std::lround(Clamp(volume, 0.f, 1.f) * kUnity));
}

// Our own mixer on SDL's audio device: the game only ever plays PCM it made itself, so no decoder library is
// needed, nor the dozen libraries one would bring. The device thread mixes the voices; every change to
// them is made with the device locked.
class SdlMixer final : public Mixer {
    struct Voice {
        ClipHandle clip = 0;  // 0: free
        size_t frame = 0;     // the next frame of the clip to play
        int volume = kUnity;
        bool loop = false;
        unsigned generation = 0;  // tells a handle of this voice from a later sound's in the same place
    };

public:
    SdlMixer() = default;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    ~SdlMixer() override {
        // Closing waits for the device thread: nothing reads the clips after this.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Opens the device, stopped; SDL converts to whatever the hardware takes, so the mix is always 44.1 kHz
    // 16-bit stereo. False, with SDL's reason to read, when there is none.
    bool Open() {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = kDeviceChannels;
        want.samples = 1024;
        want.callback = &SdlMixer::Fill;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
        return device_ != 0;
    }

    // Called on the device's thread.
    static void Fill(void* self, Uint8* stream, int bytes) {
        static_cast<SdlMixer*>(self)->Mix(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(bytes) / sizeof(int16_t));
    }

    ClipHandle Load(const PcmClip& clip) override { return Store(clip, nullptr); }
    ClipHandle Adopt(PcmClip&& clip) override { return Store(clip, &clip.samples); }

    VoiceHandle Play(ClipHandle clip, float volume, bool loop) override {
        if (clip <= 0 || clip > static_cast<int>(clips_.size())) return -1;
        SDL_LockAudioDevice(device_);
        VoiceHandle handle = -1;
        for (int i = 0; i < kVoices; ++i) {
            Voice& v = voices_[i];
            if (v.clip != 0) continue;
            v.clip = clip;
            v.frame = 0;
            v.volume = FixedVolume(volume);  // set before the voice starts: a quiet sound never blips loud
            v.loop = loop;
            ++v.generation;
            handle = static_cast<VoiceHandle>((v.generation % (1u << 20)) * kVoices + i);
            break;
        }
        SDL_UnlockAudioDevice(device_);
        if (handle < 0 && !warnedFull_) {
            warnedFull_ = true;
            Debug::Log("mixer: all channels busy; a sound was dropped (reported once)");
        }
        return handle;
    }

    void Stop(VoiceHandle voice) override {
        SDL_LockAudioDevice(device_);
        if (Voice* v = Find(voice)) v->clip = 0;
        SDL_UnlockAudioDevice(device_);
    }

    void SetVolume(VoiceHandle voice, float volume) override {
        SDL_LockAudioDevice(device_);
        if (Voice* v = Find(voice)) v->volume = FixedVolume(volume);
        SDL_UnlockAudioDevice(device_);
    }

    bool IsPlaying(VoiceHandle voice) const override {
        SDL_LockAudioDevice(device_);
        const bool playing = const_cast<SdlMixer*>(this)->Find(voice) != nullptr;
        SDL_UnlockAudioDevice(device_);
        return playing;
    }

    void PauseAll(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

private:
    // The voice a handle names while it still plays that sound, or nullptr. The device is locked.
    Voice* Find(VoiceHandle voice) {
        if (voice < 0) return nullptr;
        Voice& v = voices_[voice % kVoices];
        const unsigned generation = static_cast<unsigned>(voice / kVoices);
        return v.clip != 0 && v.generation % (1u << 20) == generation ? &v : nullptr;
    }

    // `owned`: the clip's samples, kept as they are when they are already in the device's format.
    ClipHandle Store(const PcmClip& clip, std::vector<int16_t>* owned) {
        if ((clip.channels != 1 && clip.channels != 2) || clip.sampleRate <= 0 || clip.samples.empty()) {
            Debug::Log("mixer: clip '" + clip.name + "' has " + std::to_string(clip.channels) +
                       " channels, " + std::to_string(clip.sampleRate) + " Hz and " +
                       std::to_string(clip.samples.size()) + " samples; it will not play");
            return 0;
        }
        // Whole frames only: a stray half of a stereo frame would swap left and right from there on.
        const size_t count = clip.samples.size() - clip.samples.size() % static_cast<size_t>(clip.channels);
        std::vector<int16_t> pcm;
        if (clip.channels == kDeviceChannels && clip.sampleRate == kRate) {
            if (owned) {
                pcm = std::move(*owned);
                pcm.resize(count);
            } else {
                pcm.assign(clip.samples.begin(), clip.samples.begin() + static_cast<std::ptrdiff_t>(count));
            }
        } else {
            SDL_AudioCVT cvt;
            if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), clip.sampleRate,
                                  AUDIO_S16SYS, kDeviceChannels, kRate) < 0) {
                Debug::Log("mixer: cannot convert clip '" + clip.name + "': " + SDL_GetError());
                return 0;
            }
            const size_t bytes = count * sizeof(int16_t);
            std::vector<uint8_t> buffer(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
            std::memcpy(buffer.data(), clip.samples.data(), bytes);
            cvt.buf = buffer.data();
            cvt.len = static_cast<int>(bytes);
            if (SDL_ConvertAudio(&cvt) != 0) {
                Debug::Log("mixer: cannot convert clip '" + clip.name + "': " + SDL_GetError());
                return 0;
            }
            pcm.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t));
            std::memcpy(pcm.data(), buffer.data(), pcm.size() * sizeof(int16_t));
        }
        pcm.resize(pcm.size() - pcm.size() % kDeviceChannels);
        if (pcm.empty()) return 0;
        SDL_LockAudioDevice(device_);  // the device thread reads the list of clips
        clips_.push_back(std::move(pcm));
        SDL_UnlockAudioDevice(device_);
        return static_cast<ClipHandle>(clips_.size());
    }

    // Adds every voice into `out` (interleaved stereo samples), saturating instead of wrapping.
    void Mix(int16_t* out, size_t samples) {
        mix_.assign(samples, 0);
        const size_t frames = samples / kDeviceChannels;
        for (Voice& v : voices_) {
            if (v.clip == 0) continue;
            const std::vector<int16_t>& pcm = clips_[static_cast<size_t>(v.clip - 1)];
            const size_t length = pcm.size() / kDeviceChannels;
            size_t done = 0;
            while (done < frames && v.clip != 0) {
                const size_t n = std::min(frames - done, length - v.frame);
                const int16_t* from = pcm.data() + v.frame * kDeviceChannels;
                int32_t* to = mix_.data() + done * kDeviceChannels;
                for (size_t i = 0; i < n * kDeviceChannels; ++i) to[i] += from[i] * v.volume;
                done += n;
                v.frame += n;
                if (v.frame >= length) {
                    if (v.loop)
                        v.frame = 0;
                    else
                        v.clip = 0;
                }
            }
        }
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<int16_t>(std::clamp(mix_[i] / kUnity, -32768, 32767));
    }

    SDL_AudioDeviceID device_ = 0;
    std::vector<std::vector<int16_t>> clips_;
    Voice voices_[kVoices];
    std::vector<int32_t> mix_;  // the device thread's own
    bool warnedFull_ = false;
};
}  // namespace

std::unique_ptr<Mixer> OpenSdlMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::Log(std::string("mixer: no audio (") + SDL_GetError() + "); the game runs silent");
        return std::make_unique<SilentMixer>();
    }
    auto mixer = std::make_unique<SdlMixer>();
    if (!mixer->Open()) {
        Debug::Log(std::string("mixer: cannot open the audio device (") + SDL_GetError() +
                   "); the game runs silent");
        mixer.reset();  // quits the audio again
        return std::make_unique<SilentMixer>();
    }
    return mixer;
}

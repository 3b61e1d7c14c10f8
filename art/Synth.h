#pragma once
// The small synthesizer behind every sound of the game: additive/FM voices with envelopes, filtered noise,
// echo and a light reverb. Everything is float at 44100 Hz and deterministic (noise comes from seeds), so
// the same build always makes the same bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace synth {

constexpr int kRate = 44100;

int Frames(float seconds);
float NoteHz(float midi);  // equal temperament, 69 = A4 = 440 Hz

// Attack, fall toward the sustain level, then a release that reaches exactly zero, so a note never ends on
// a step.
struct Envelope {
    float attack = 0.003f;  // s, linear rise
    float decay = 0.2f;     // s, time constant of the fall toward sustain
    float sustain = 0;      // level held while the note is down
    float hold = 0.1f;      // s from the start until release
    float release = 0.05f;  // s to silence
    float Length() const { return hold + release; }
};

struct Partial {
    float ratio = 1;  // of the voice frequency
    float amp = 1;
    float decay =
        0;  // s, extra fall of this partial alone (0: none); high partials dying first sounds natural
};

struct Voice {
    float hz = 440;
    std::vector<Partial> partials{Partial{}};
    Envelope env;
    float gain = 1;
    float bendFrom = 1;  // frequency factor at the start, gliding smoothly to 1 with time constant bendTime
    float bendTime = 0;
    float vibratoHz = 0;
    float vibratoDepth = 0;  // fraction of the frequency
    float fmRatio = 0;       // one sine modulator shared by every partial (0: none)
    float fmIndex = 0;       // radians at the start
    float fmDecay = 0.1f;    // s
    // Brightness follows loudness (brass-like "wah"): partial k is scaled by b^k, b going from dark to bright
    // with the envelope level. 1 and 1 leave the partials as given.
    float dark = 1;
    float bright = 1;
};

enum class Filter { Low, Band, High };

struct NoiseBurst {
    Envelope env;
    Filter filter = Filter::Band;
    float hzFrom = 2000;  // cutoff or centre, sweeping exponentially to hzTo over the burst
    float hzTo = 2000;
    float q = 0.7f;
    uint32_t seed = 1;
    float gain = 1;
};

std::vector<float> Render(const Voice& voice);
std::vector<float> Render(const NoiseBurst& noise);

// A voice or a noise burst made a span at a time, so a long note need not be held whole: however the
// work is cut, the samples are the ones Render gives.
class Tone {
public:
    explicit Tone(const Voice& voice);
    explicit Tone(const NoiseBurst& noise);
    ~Tone();
    Tone(Tone&&) noexcept;
    Tone& operator=(Tone&&) noexcept;
    int Length() const;                // samples in all
    void Fill(float* out, int count);  // the next `count` samples; zeros past the end

    struct Walk {
        virtual ~Walk() = default;
        virtual int Length() const = 0;
        virtual void Fill(float* out, int count) = 0;
    };

private:
    std::unique_ptr<Walk> walk_;
};

// xorshift32: tiny, fast and identical everywhere.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next();
    float Uniform();  // [-1, 1]
    float Range(float lo, float hi);

private:
    uint32_t state_;
};

// Interleaved float channels. A looping bus wraps whatever runs past its end back into its start, which is
// what makes a music loop seamless: the last notes' tails ring into the first bar as they would on replay.
class Bus {
public:
    Bus(int channels, int frames, bool loop);
    int Channels() const { return channels_; }
    int FrameCount() const { return frames_; }
    bool Loops() const { return loop_; }
    std::vector<float>& Data() { return data_; }
    const std::vector<float>& Data() const { return data_; }
    // pan -1 left .. 1 right (equal power); ignored on a mono bus.
    void Mix(const std::vector<float>& mono, int startFrame, float gain, float pan = 0);
    void MixAt(const std::vector<float>& mono, float startSeconds, float gain, float pan = 0) {
        Mix(mono, Frames(startSeconds), gain, pan);
    }
    void MixBus(const Bus& other, float gain);  // same shape
    float Peak() const;

private:
    int channels_;
    int frames_;
    bool loop_;
    std::vector<float> data_;
};

// Feedback delay with a darkening loop; on a stereo bus the repeats alternate sides. Circular on a looping
// bus.
void Echo(Bus& bus, float seconds, float feedback, float mix, float damp = 0.3f);

// The echo a frame at a time, for sound that is never held whole; copyable, so a warmed-up line can be
// kept and started from again.
class EchoLine {
public:
    EchoLine(float seconds, float feedback, float mix, float damp, bool stereo);
    // Frames a looping bus of `busFrames` runs through before its start, for the repeats to settle.
    int WarmFrames(int busFrames) const;
    // Takes `frames` frames of `data` (interleaved, the line's channels); writes the echoed sound back
    // unless only warming up.
    void Run(float* data, int frames, bool write);

private:
    std::vector<float> lineL_, lineR_;
    float feedback_, mix_, damp_;
    bool stereo_;
    float lpL_ = 0, lpR_ = 0;
    size_t pos_ = 0;
};

// The room of Reverb a frame at a time; copyable like EchoLine.
class Room {
public:
    Room(float size, float damp, float wet);
    int WarmFrames(int busFrames) const;
    // Feeds `frames` frames of `send` (its channels interleaved) and adds the room to `out` (its own
    // channels), or only warms up when `out` is null.
    void Run(const float* send, int sendChannels, float* out, int outChannels, int frames);

private:
    struct Line {
        std::vector<float> buf;
        size_t pos = 0;
        float filt = 0;
        explicit Line(int length);
        float Comb(float in, float feedback, float damp);
        float AllPass(float in);
    };
    std::vector<Line> combs_, left_, right_;
    float feedback_, damp_, wet_;
};

// Both gains of a mono sound put at `pan` on a bus of `channels` (equal power), as Bus::Mix uses them.
void PanGains(int channels, float gain, float pan, float& left, float& right);
// A small room (parallel damped combs into all-passes), fed by the mono sum of `send`, added to `out`.
void Reverb(const Bus& send, Bus& out, float size, float damp, float wet);

// The same room run a span of frames at a time, so that its work can be spread out; the result is the one
// Reverb gives. Every call takes the same two buses.
class ReverbRun {
public:
    ReverbRun(float size, float damp, float wet);
    ~ReverbRun();
    ReverbRun(const ReverbRun&) = delete;
    ReverbRun& operator=(const ReverbRun&) = delete;
    // Runs up to `frames` more frames (the warm-up of a looping bus included); true once all are done.
    bool Run(const Bus& send, Bus& out, int frames);

private:
    std::unique_ptr<Room> room_;
    bool started_ = false;
    int next_ = 0, end_ = 0;  // frames still to run: warm-up first, then the bus
    bool warming_ = false;
};

// Scales to the peak, fades both ends and converts; an empty or silent bus stays silent.
int16_t ToSample(float x);  // clamped, rounded
PcmClip ToClip(const std::string& name, Bus& bus, float peak, float fadeIn, float fadeOut);

}  // namespace synth

/*
 * Turns descriptions of tones and noise bursts into float samples, mixes them on a bus, adds echo
 * and reverb, and converts the result to 16-bit clips. A Tone owns a walk whose envelope,
 * oscillator and filter state lasts between Fill calls, so a sound can be made whole by Render or
 * in pieces with the same result. Sounds are then added to a Bus, mono or interleaved stereo,
 * which may be a loop whose end runs into its start. On such a loop the effects first run over its
 * end without writing, so that its opening already carries the tail. ToClip comes last, because it
 * scales by the peak of the finished bus.
 */
#include "art/Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Per-sample factor of an exponential fall with this time constant.
float FallPerSample(float seconds) {
    // After this many seconds the level is down to 1/e, about 0.37. Zero or less means no fall at
    // all: the factor is 1.
    return seconds > 0 ? std::exp(-1.f / (seconds * static_cast<float>(kRate))) : 1.f;
}

// Phases are 32-bit fixed point (a full turn is 2^32), so they wrap for free and never lose precision.
constexpr double kTurn = 4294967296.0;

// sin of a fixed-point phase: fold to a quarter turn, then an odd polynomial (error below 2e-7). No libm,
// so every platform makes the same bytes.
inline float Sine(uint32_t phase) {
    // Read as signed, phases past half a turn become negative. The two folds then bring x within a
    // quarter turn of zero, where the polynomial holds: 3/8 of a turn becomes 1/2 - 3/8 = 1/8,
    // which has the same sine.
    int64_t x = static_cast<int32_t>(phase);  // -half turn .. half turn
    if (x > (int64_t{1} << 30)) x = (int64_t{1} << 31) - x;
    if (x < -(int64_t{1} << 30)) x = -(int64_t{1} << 31) - x;
    const float z = static_cast<float>(x) * static_cast<float>(kTwoPi / kTurn);
    const float z2 = z * z;
    return z * (1 + z2 * (-1.f / 6 + z2 * (1.f / 120 + z2 * (-1.f / 5040 + z2 * (1.f / 362880)))));
}

inline uint32_t Step(float hz) {
    // The phase advance per sample; a quarter of the sample rate gives 2^30, a quarter turn. Going
    // through int64_t lets negative or oversized steps wrap modulo a full turn, where a direct
    // conversion from double would be undefined.
    return static_cast<uint32_t>(static_cast<int64_t>(hz * (kTurn / kRate)));
}

// Repeats needed before a feedback loop has faded to nothing; bounds the warm-up of looping effects.
int SettleFrames(int loopFrames, float feedback, int busFrames) {
    if (feedback <= 0) return std::min(loopFrames, busFrames);
    // Counts the repeats until feedback^n reaches 1e-4, and the return value turns them into
    // frames. Feedback 0.5 needs about 13.3 repeats, so a loop of 1000 frames settles in about
    // 14290. The cap at 0.99 keeps the logarithm away from zero and the count finite.
    const float repeats = std::log(1e-4f) / std::log(std::min(feedback, 0.99f));
    return std::min(busFrames, static_cast<int>(static_cast<float>(loopFrames) * (repeats + 1)));
}

}  // namespace

int Frames(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kRate)));
}

float NoteHz(float midi) {
    // Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 and 81 gives 880.
    return 440.f * std::exp2((midi - 69.f) / 12.f);
}

uint32_t Rng::Next() {
    // A xorshift step. The state must not be zero, since zero would map to itself and the noise
    // would be a constant.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Rng::Uniform() {
    // Keeps the top 24 bits, which a float holds exactly, and maps 0..16777215 onto -1..1.
    return static_cast<float>(Next() >> 8) * (2.f / 16777215.f) - 1.f;
}

float Rng::Range(float lo, float hi) {
    return lo + (hi - lo) * (Uniform() * 0.5f + 0.5f);
}

namespace {

// Walks an Envelope sample by sample without calling exp per sample.
class EnvelopeWalk {
public:
    // An attack of zero gives a step of 1, so the first sample is already at full level. The
    // release lasts at least one frame because Next divides by it.
    explicit EnvelopeWalk(const Envelope& e)
        : sustain_(e.sustain),
          attackStep_(e.attack > 0 ? 1.f / (e.attack * kRate) : 1.f),
          fall_(FallPerSample(e.decay)),
          holdFrames_(Frames(e.hold)),
          releaseFrames_(std::max(1, Frames(e.release))) {}

    // Must be called once per sample with i counting up from 0: attack and decay advance by the
    // call, while i just decides when the release begins.
    float Next(int i) {
        attack_ = std::min(1.f, attack_ + attackStep_);
        // Attack and decay run together from the first sample; the decay does not wait for the
        // attack to end. As decay_ goes from 1 to 0, the level sinks from full to sustain_.
        const float level = attack_ * (sustain_ + (1 - sustain_) * decay_);
        decay_ *= fall_;
        if (i < holdFrames_) return level;
        const float u =
            std::min(1.f, static_cast<float>(i - holdFrames_) / static_cast<float>(releaseFrames_));
        // The squared release falls fast and lands softly: halfway through, a quarter of the level
        // is left, and from its end on the result is 0.
        return level * (1 - u) * (1 - u);
    }

private:
    float sustain_;
    float attackStep_;
    float fall_;
    int holdFrames_;
    int releaseFrames_;
    float attack_ = 0;
    float decay_ = 1;
};

}  // namespace

namespace {

// A voice walked sample by sample; the state between samples is all here, so the work can stop anywhere.
class VoiceWalk final : public Tone::Walk {
public:
    explicit VoiceWalk(const Voice& v) : v_(v), env_(v.env), n_(Frames(v.env.Length())) {
        // A silent voice keeps its length, so Fill still counts through it and writes zeros.
        silent_ = v.hz <= 0 || v.partials.empty();
        if (silent_) return;
        for (const Partial& p : v.partials) ps_.push_back({0, p.ratio, p.amp, FallPerSample(p.decay)});
        // The glide works on the logarithm of bendFrom, which therefore has to be positive; a
        // factor of 1 would be no glide.
        bends_ = v.bendTime > 0 && v.bendFrom > 0 && v.bendFrom != 1;
        logBend_ = bends_ ? std::log(v.bendFrom) : 0;
        bendFall_ = FallPerSample(v.bendTime);
        vibStep_ = Step(v.vibratoHz);
        fmIndex_ = v.fmIndex;
        fmFall_ = FallPerSample(v.fmDecay);
        shaded_ = v.dark != 1 || v.bright != 1;
        // A steady harmonic tone (the pads) is one waveform: look it up once a sample instead of summing
        // sines.
        bool steady = !shaded_ && v.fmRatio <= 0;
        float top = 0;
        for (const Partial& p : v.partials) {
            // With whole ratios and no decay of their own, the partials repeat together once per
            // period of the note, so one stored period can stand for their sum.
            steady = steady && p.decay <= 0 && p.ratio >= 1 && p.ratio == std::floor(p.ratio);
            top = std::max(top, p.ratio);
        }
        // Tests the highest partial at the top of glide and vibrato. The table cannot drop a
        // partial that climbs too high, as the summing loop in Fill does, so such a voice leaves
        // table_ empty and is summed.
        if (steady && v.hz * top * std::max(1.f, v.bendFrom) * (1 + v.vibratoDepth) < kNyquistGuard) {
            // The one extra entry equals the first, so interpolating from the last step can read
            // at + 1 without wrapping.
            table_.resize((1u << kBits) + 1);
            for (uint32_t k = 0; k <= (1u << kBits); ++k) {
                // The shift discards whole turns: with ratio 3, k = 1024 gives 3072 << 21, one and
                // a half turns, which wraps to half a turn.
                for (const Partial& p : v.partials)
                    table_[k] += p.amp * Sine(static_cast<uint32_t>(k * static_cast<uint32_t>(p.ratio))
                                              << (32 - kBits));
            }
        }
    }

    int Length() const override { return n_; }

    // Overwrites all count samples of out, with zeros once the voice has ended. Nothing depends on
    // count but where the work pauses, so callers may choose the block size freely.
    void Fill(float* out, int count) override {
        const int stop = std::min(n_, i_ + count);
        int o = 0;
        if (silent_) {
            i_ = stop;
        } else if (!table_.empty()) {
            for (; i_ < stop; ++i_, ++o) {
                const float level = env_.Next(i_);
                const float hz = NextHz();
                // The top 11 bits of the phase choose the table entry, the low 21 bits how far to
                // blend toward the next.
                const uint32_t at = phase_ >> (32 - kBits);
                const float frac =
                    static_cast<float>(phase_ & ((1u << (32 - kBits)) - 1)) * (1.f / (1u << (32 - kBits)));
                const float w = table_[at] + (table_[at + 1] - table_[at]) * frac;
                out[o] = v_.gain * level * w;
                phase_ += Step(hz);
            }
        } else {
            for (; i_ < stop; ++i_, ++o) {
                const float level = env_.Next(i_);
                const float hz = NextHz();
                uint32_t pm = 0;
                if (v_.fmRatio > 0 && fmIndex_ > 1e-4f) {
                    // fmIndex_ is in radians and is converted to phase units. An index above pi
                    // exceeds the signed 32-bit range, hence the 64-bit step before the wrap.
                    pm = static_cast<uint32_t>(static_cast<int64_t>(fmIndex_ * Sine(modPhase_) * kToTurns));
                    modPhase_ += Step(hz * v_.fmRatio);
                    fmIndex_ *= fmFall_;
                }
                // Louder moments move b from dark toward bright. Partials are then weighted by
                // powers of b in list order: with b = 0.5 they get 1, 0.5, 0.25, so the order of
                // the partials matters when shading is on.
                const float b = shaded_ ? v_.dark + (v_.bright - v_.dark) * std::min(1.f, level) : 1.f;
                float shade = 1;
                float sum = 0;
                for (State& p : ps_) {
                    const float f = hz * p.ratio;
                    // A partial too close to half the sample rate would fold back as a false
                    // pitch, so it is left out while it is that high. Its level goes on falling,
                    // so it returns at the right loudness if the pitch comes down.
                    if (f < kNyquistGuard) {
                        sum += p.amp * p.level * shade * Sine(p.phase + pm);
                        p.phase += Step(f);
                    }
                    p.level *= p.fall;
                    shade *= b;
                }
                out[o] = v_.gain * level * sum;
            }
        }
        std::fill(out + o, out + count, 0.f);
    }

private:
    static constexpr int kBits = 11;
    static constexpr float kNyquistGuard = 0.45f * kRate;
    static constexpr float kToTurns = static_cast<float>(kTurn / kTwoPi);

    // The pitch of this sample: the glide toward the note, then the vibrato around it.
    float NextHz() {
        // Advances the glide and the vibrato, so it must be called exactly once per sample.
        float hz = v_.hz;
        if (bends_) {
            // The pitch starts at bendFrom times the note and closes in on it: for 440 Hz and a
            // factor of 2 it begins at 880 and is near 568 after one bendTime.
            hz *= std::exp(logBend_ * bendLeft_);
            bendLeft_ *= bendFall_;
        }
        if (v_.vibratoDepth > 0) {
            // The depth is a fraction of the pitch: 0.01 at 440 Hz swings between 435.6 and 444.4.
            hz *= 1 + v_.vibratoDepth * Sine(vibPhase_);
            vibPhase_ += vibStep_;
        }
        return hz;
    }

    struct State {
        // Each partial keeps its own phase, because with ratios that are not whole it cannot be
        // derived from the wrapped phase of the note.
        uint32_t phase = 0;
        float ratio, amp, fall, level = 1;
    };
    // Held by value, since Fill reads it after the constructor's argument may be gone.
    Voice v_;
    EnvelopeWalk env_;
    int n_;
    int i_ = 0;
    bool silent_ = false;
    std::vector<State> ps_;
    std::vector<float> table_;
    uint32_t phase_ = 0;
    bool bends_ = false;
    float logBend_ = 0, bendFall_ = 1, bendLeft_ = 1;
    uint32_t vibPhase_ = 0, modPhase_ = 0, vibStep_ = 0;
    float fmIndex_ = 0, fmFall_ = 1;
    bool shaded_ = false;
};

// White noise through a filter whose cutoff glides from from_ to to_ over the length of the burst,
// shaped by the same envelope as a voice.
class NoiseWalk final : public Tone::Walk {
public:
    // The lower bound on q keeps k_, the filter's damping, finite. The cutoff limits keep the
    // ratio in the sweep positive and the tangent in Fill below its pole at half the sample rate.
    explicit NoiseWalk(const NoiseBurst& nb)
        : nb_(nb),
          n_(Frames(nb.env.Length())),
          rng_(nb.seed),
          env_(nb.env),
          k_(1.f / std::max(0.1f, nb.q)),
          from_(std::clamp(nb.hzFrom, 20.f, 0.45f * kRate)),
          to_(std::clamp(nb.hzTo, 20.f, 0.45f * kRate)) {}

    int Length() const override { return n_; }

    void Fill(float* out, int count) override {
        // Trapezoidal state-variable filter: stays stable while the cutoff sweeps.
        constexpr int kRetune = 16;  // the cutoff moves slowly enough to update it every few samples
        const int stop = std::min(n_, i_ + count);
        int o = 0;
        for (; i_ < stop; ++i_, ++o) {
            // Counted from the start of the burst, not of the block, so block size does not change
            // the sound. Sample 0 always sets the coefficients, which start as zeros.
            if (i_ % kRetune == 0) {
                const float u = n_ > 1 ? static_cast<float>(i_) / static_cast<float>(n_ - 1) : 0.f;
                // The sweep is even in pitch rather than in hertz: halfway from 100 to 1600 the
                // cutoff is 400.
                const float hz = from_ * std::pow(to_ / from_, u);
                const float g = std::tan(static_cast<float>(kTwoPi / 2) * hz / kRate);
                a1_ = 1 / (1 + g * (g + k_));
                a2_ = g * a1_;
                a3_ = g * a2_;
            }
            const float x = rng_.Uniform();
            const float v3 = x - ic2_;
            const float v1 = a1_ * ic1_ + a2_ * v3;
            const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
            // ic1_ and ic2_ are the filter's memory; they have to be updated after v1 and v2,
            // which use the previous values.
            ic1_ = 2 * v1 - ic1_;
            ic2_ = 2 * v2 - ic2_;
            // One pass yields all three responses: v1 is the band, v2 the low part, and the input
            // less both, with v1 weighted by k_, the high part.
            float y = v1;
            if (nb_.filter == Filter::Low) y = v2;
            if (nb_.filter == Filter::High) y = x - k_ * v1 - v2;
            out[o] = nb_.gain * env_.Next(i_) * y;
        }
        std::fill(out + o, out + count, 0.f);
    }

private:
    NoiseBurst nb_;
    int n_;
    int i_ = 0;
    Rng rng_;
    EnvelopeWalk env_;
    float ic1_ = 0, ic2_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
    float k_, from_, to_;
};

}  // namespace

Tone::Tone(const Voice& voice) : walk_(std::make_unique<VoiceWalk>(voice)) {}
Tone::Tone(const NoiseBurst& noise) : walk_(std::make_unique<NoiseWalk>(noise)) {}
Tone::~Tone() = default;
// A moved-from tone has no walk left; it may be assigned to or destroyed, but not asked for its
// length or samples.
Tone::Tone(Tone&&) noexcept = default;
Tone& Tone::operator=(Tone&&) noexcept = default;

int Tone::Length() const {
    return walk_->Length();
}

void Tone::Fill(float* out, int count) {
    // A count of zero or less does nothing; the walks rely on this, as they pad out up to out +
    // count.
    if (count > 0) walk_->Fill(out, count);
}

std::vector<float> Render(const Voice& voice) {
    Tone tone(voice);
    std::vector<float> out(static_cast<size_t>(tone.Length()));
    tone.Fill(out.data(), tone.Length());
    return out;
}

std::vector<float> Render(const NoiseBurst& noise) {
    Tone tone(noise);
    std::vector<float> out(static_cast<size_t>(tone.Length()));
    tone.Fill(out.data(), tone.Length());
    return out;
}

// Any channel count but 2 becomes mono, and there is at least one frame, so the modulo in Mix
// cannot divide by zero.
Bus::Bus(int channels, int frames, bool loop)
    : channels_(channels == 2 ? 2 : 1),
      frames_(std::max(1, frames)),
      loop_(loop),
      data_(static_cast<size_t>(channels_) * static_cast<size_t>(frames_)) {}

void Bus::Mix(const std::vector<float>& mono, int startFrame, float gain, float pan) {
    if (loop_) {
        // The remainder of a negative number is negative in C++, hence the correction: on a loop
        // of 1000 frames, a start of -250 becomes 750.
        startFrame %= frames_;
        if (startFrame < 0) startFrame += frames_;
    }
    float gl = 0, gr = 0;
    PanGains(channels_, gain, pan, gl, gr);
    // In spans up to the end of the bus, so the inner loops stay simple enough to vectorize.
    size_t done = 0;
    int f = startFrame;
    while (done < mono.size()) {
        if (f >= frames_) {
            // A one-shot bus cuts the tail here. On a loop the rest carries on from frame 0, as
            // many times round as the sound is long.
            if (!loop_) break;
            f -= frames_;
        }
        if (f < 0) {  // a sound starting before a one-shot bus: drop its head
            const size_t skip = std::min(mono.size() - done, static_cast<size_t>(-f));
            done += skip;
            f += static_cast<int>(skip);
            continue;
        }
        const size_t span = std::min(mono.size() - done, static_cast<size_t>(frames_ - f));
        const float* src = mono.data() + done;
        if (channels_ == 2) {
            float* dst = data_.data() + 2 * static_cast<size_t>(f);
            for (size_t i = 0; i < span; ++i) {
                dst[2 * i] += gl * src[i];
                dst[2 * i + 1] += gr * src[i];
            }
        } else {
            float* dst = data_.data() + static_cast<size_t>(f);
            for (size_t i = 0; i < span; ++i) dst[i] += gl * src[i];
        }
        done += span;
        f += static_cast<int>(span);
    }
}

void Bus::MixBus(const Bus& other, float gain) {
    // Adds value by value up to the shorter bus, so both need the same channel count for their
    // frames to line up.
    const size_t n = std::min(data_.size(), other.data_.size());
    for (size_t i = 0; i < n; ++i) data_[i] += gain * other.data_[i];
}

float Bus::Peak() const {
    float peak = 0;
    for (float s : data_) peak = std::max(peak, std::fabs(s));
    return peak;
}

void PanGains(int channels, float gain, float pan, float& left, float& right) {
    // Pan -1..1 becomes an angle of 0 to a quarter turn, so the squares of both gains add up to
    // gain squared and loudness holds across the field. The centre gives each side about 0.707. In
    // mono, pan has no effect on left, the one gain Mix uses there.
    const double angle = (std::clamp(pan, -1.f, 1.f) + 1) * kTwoPi / 8;
    left = channels == 2 ? gain * static_cast<float>(std::cos(angle)) : gain;
    right = gain * static_cast<float>(std::sin(angle));
}

// Both lines have the same length of at least one frame, which lets them share pos_.
EchoLine::EchoLine(float seconds, float feedback, float mix, float damp, bool stereo)
    : lineL_(static_cast<size_t>(std::max(1, Frames(seconds)))),
      lineR_(lineL_.size()),
      feedback_(feedback),
      mix_(mix),
      damp_(damp),
      stereo_(stereo) {}

int EchoLine::WarmFrames(int busFrames) const {
    return SettleFrames(static_cast<int>(lineL_.size()), feedback_, busFrames);
}

void EchoLine::Run(float* d, int frames, bool write) {
    for (int f = 0; f < frames; ++f) {
        const size_t at = static_cast<size_t>(f) * (stereo_ ? 2 : 1);
        const float inL = d[at];
        const float inR = stereo_ ? d[at + 1] : 0.f;
        // The slot still holds what was written a full line ago, so it must be read before it is
        // overwritten below. The low-pass sits inside the feedback, so every repeat is duller than
        // the last; a damp of 0 leaves the sound unchanged.
        lpL_ += (lineL_[pos_] - lpL_) * (1 - damp_);
        if (stereo_) {
            lpR_ += (lineR_[pos_] - lpR_) * (1 - damp_);
            // The input enters the left line alone, so the first repeat is heard on the left and
            // the next on the right, one delay later.
            lineL_[pos_] = 0.5f * (inL + inR) + feedback_ * lpR_;  // repeats bounce between the sides
            lineR_[pos_] = feedback_ * lpL_;
        } else {
            lineL_[pos_] = inL + feedback_ * lpL_;
        }
        if (write) {
            d[at] = inL + mix_ * lpL_;
            if (stereo_) d[at + 1] = inR + mix_ * lpR_;
        }
        pos_ = pos_ + 1 == lineL_.size() ? 0 : pos_ + 1;
    }
}

void Echo(Bus& bus, float seconds, float feedback, float mix, float damp) {
    EchoLine line(seconds, feedback, mix, damp, bus.Channels() == 2);
    const int frames = bus.FrameCount();
    float* d = bus.Data().data();
    if (bus.Loops()) {
        // Never more than the bus holds, so the start below stays inside it: 300 warm frames of
        // 1000 begin at frame 700. This has to precede the writing pass, which replaces the dry
        // signal it reads.
        const int warm = line.WarmFrames(frames);
        line.Run(d + static_cast<size_t>(frames - warm) * static_cast<size_t>(bus.Channels()), warm, false);
    }
    line.Run(d, frames, true);
}

// The combs are shared; each side has its own all-passes, which is enough to keep the sides apart.
Room::Line::Line(int length) : buf(static_cast<size_t>(std::max(1, length))) {}

float Room::Line::Comb(float in, float feedback, float damp) {
    // The output is the sample from one buffer length ago; the low-pass affects just what is fed
    // back, so high notes die away sooner in the tail.
    const float out = buf[pos];
    filt = out * (1 - damp) + filt * damp;
    buf[pos] = in + filt * feedback;
    pos = pos + 1 == buf.size() ? 0 : pos + 1;
    return out;
}

float Room::Line::AllPass(float in) {
    const float delayed = buf[pos];
    buf[pos] = in + delayed * 0.5f;
    pos = pos + 1 == buf.size() ? 0 : pos + 1;
    // An input of 1 gives -1 at once, then 1, 0.5, 0.25 at each pass of the buffer, which smears
    // the separate comb repeats into a denser tail.
    return delayed - in;
}

Room::Room(float size, float damp, float wet)
    : feedback_(std::clamp(size, 0.f, 0.95f)), damp_(damp), wet_(wet) {
    for (int len : {1116, 1188, 1277, 1356}) combs_.emplace_back(len);
    for (int len : {556, 441}) left_.emplace_back(len);
    // Each right length is 23 more than its left counterpart, so the two sides differ in timing.
    for (int len : {579, 464}) right_.emplace_back(len);
}

int Room::WarmFrames(int busFrames) const {
    // 1400 is just above the longest comb, 1356, so the estimate covers all four.
    return SettleFrames(1400, feedback_, busFrames);
}

// Adds to d and leaves its dry content in place. With d null the lines still take in the input,
// which is how a loop is warmed up.
void Room::Run(const float* in, int sendChannels, float* d, int outChannels, int frames) {
    constexpr float kInput = 0.06f;  // four combs add up; keep the tail near the dry level
    const bool stereoIn = sendChannels == 2;
    const bool stereoOut = outChannels == 2;
    for (int f = 0; f < frames; ++f) {
        const size_t at = static_cast<size_t>(f);
        const float x = kInput * (stereoIn ? 0.5f * (in[2 * at] + in[2 * at + 1]) : in[at]);
        float c = 0;
        for (Line& comb : combs_) c += comb.Comb(x, feedback_, damp_);
        float l = c;
        for (Line& a : left_) l = a.AllPass(l);
        if (stereoOut) {
            float r = c;
            for (Line& a : right_) r = a.AllPass(r);
            if (d) {
                d[2 * at] += wet_ * l;
                d[2 * at + 1] += wet_ * r;
            }
        } else if (d) {
            d[at] += wet_ * l;
        }
    }
}

ReverbRun::ReverbRun(float size, float damp, float wet) : room_(std::make_unique<Room>(size, damp, wet)) {}
ReverbRun::~ReverbRun() = default;

// Does up to frames frames, warm-up included, and returns true once the output is done. The range
// is fixed on the first call, so the same buses must be passed until then. With 1000 frames, 300
// of them warm-up, and a budget of 500, the first call warms over 700..999 and writes 0..199, the
// second writes 200..699 and the third finishes.
bool ReverbRun::Run(const Bus& send, Bus& out, int frames) {
    const int total = std::min(send.FrameCount(), out.FrameCount());
    if (!started_) {
        started_ = true;
        warming_ = out.Loops();
        next_ = warming_ ? total - room_->WarmFrames(total) : 0;
        end_ = total;
    }
    const size_t inCh = static_cast<size_t>(send.Channels()), outCh = static_cast<size_t>(out.Channels());
    while (frames > 0) {
        if (next_ >= end_) {
            if (!warming_) return true;
            warming_ = false;  // warmed up: now the bus itself, from its start
            next_ = 0;
            continue;
        }
        const int stop = std::min(end_, next_ + frames);
        room_->Run(send.Data().data() + static_cast<size_t>(next_) * inCh, send.Channels(),
                   warming_ ? nullptr : out.Data().data() + static_cast<size_t>(next_) * outCh,
                   out.Channels(), stop - next_);
        frames -= stop - next_;
        next_ = stop;
    }
    // Reports the end in the same call when the budget runs out exactly there. The end of the
    // warm-up does not count, as the output is still to be written.
    return next_ >= end_ && !warming_;
}

void Reverb(const Bus& send, Bus& out, float size, float damp, float wet) {
    ReverbRun room(size, damp, wet);
    while (!room.Run(send, out, 1 << 20)) {
    }
}

PcmClip ToClip(const std::string& name, Bus& bus, float peak, float fadeIn, float fadeOut) {
    PcmClip clip;
    clip.name = name;
    clip.sampleRate = kRate;
    clip.channels = bus.Channels();
    std::vector<float>& d = bus.Data();
    const float found = bus.Peak();
    // Quiet buses are raised as well as loud ones lowered; a silent one gets 0 instead of a
    // division by zero.
    const float scale = found > 0 ? peak / found : 0.f;
    const int frames = bus.FrameCount();
    // At least one frame per fade, so the divisions below are valid and the end samples reach zero
    // even with a fade of 0 seconds. On a clip shorter than both fades, they overlap and multiply.
    const int inFrames = std::max(1, Frames(fadeIn));
    const int outFrames = std::max(1, Frames(fadeOut));
    clip.samples.resize(d.size());
    for (int f = 0; f < frames; ++f) {
        float g = scale;
        // Raised-cosine ends: the first and last samples are exactly zero, so no click on start or stop.
        if (f < inFrames) g *= 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi / 2 * f / inFrames));
        const int fromEnd = frames - 1 - f;
        if (fromEnd < outFrames)
            g *= 0.5f - 0.5f * static_cast<float>(std::cos(kTwoPi / 2 * fromEnd / outFrames));
        for (int c = 0; c < clip.channels; ++c) {
            const size_t at =
                static_cast<size_t>(f) * static_cast<size_t>(clip.channels) + static_cast<size_t>(c);
            clip.samples[at] = ToSample(d[at] * g);
        }
    }
    return clip;
}

int16_t ToSample(float x) {
    // Scaling by 32767 on both sides keeps the range symmetric; -32768 does not occur. The cast
    // cuts toward zero, so the added half rounds: -2.6 becomes -3.1, then -3.
    const float v = std::clamp(x, -1.f, 1.f) * 32767.f;
    return static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);  // round half away from zero, without libm
}

}  // namespace synth

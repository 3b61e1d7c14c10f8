#include "art/Synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Per-sample factor of an exponential fall with this time constant.
float FallPerSample(float seconds) {
    return seconds > 0 ? std::exp(-1.f / (seconds * static_cast<float>(kRate))) : 1.f;
}

// Phases are 32-bit fixed point (a full turn is 2^32), so they wrap for free and never lose precision.
constexpr double kTurn = 4294967296.0;

// sin of a fixed-point phase: fold to a quarter turn, then an odd polynomial (error below 2e-7). No libm,
// so every platform makes the same bytes.
inline float Sine(uint32_t phase) {
    int64_t x = static_cast<int32_t>(phase);  // -half turn .. half turn
    if (x > (int64_t{1} << 30)) x = (int64_t{1} << 31) - x;
    if (x < -(int64_t{1} << 30)) x = -(int64_t{1} << 31) - x;
    const float z = static_cast<float>(x) * static_cast<float>(kTwoPi / kTurn);
    const float z2 = z * z;
    return z * (1 + z2 * (-1.f / 6 + z2 * (1.f / 120 + z2 * (-1.f / 5040 + z2 * (1.f / 362880)))));
}

inline uint32_t Step(float hz) {
    return static_cast<uint32_t>(static_cast<int64_t>(hz * (kTurn / kRate)));
}

// Repeats needed before a feedback loop has faded to nothing; bounds the warm-up of looping effects.
int SettleFrames(int loopFrames, float feedback, int busFrames) {
    if (feedback <= 0) return std::min(loopFrames, busFrames);
    const float repeats = std::log(1e-4f) / std::log(std::min(feedback, 0.99f));
    return std::min(busFrames, static_cast<int>(static_cast<float>(loopFrames) * (repeats + 1)));
}

}  // namespace

int Frames(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * kRate)));
}

float NoteHz(float midi) {
    return 440.f * std::exp2((midi - 69.f) / 12.f);
}

uint32_t Rng::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Rng::Uniform() {
    return static_cast<float>(Next() >> 8) * (2.f / 16777215.f) - 1.f;
}

float Rng::Range(float lo, float hi) {
    return lo + (hi - lo) * (Uniform() * 0.5f + 0.5f);
}

namespace {

// Walks an Envelope sample by sample without calling exp per sample.
class EnvelopeWalk {
public:
    explicit EnvelopeWalk(const Envelope& e)
        : sustain_(e.sustain),
          attackStep_(e.attack > 0 ? 1.f / (e.attack * kRate) : 1.f),
          fall_(FallPerSample(e.decay)),
          holdFrames_(Frames(e.hold)),
          releaseFrames_(std::max(1, Frames(e.release))) {}

    float Next(int i) {
        attack_ = std::min(1.f, attack_ + attackStep_);
        const float level = attack_ * (sustain_ + (1 - sustain_) * decay_);
        decay_ *= fall_;
        if (i < holdFrames_) return level;
        const float u =
            std::min(1.f, static_cast<float>(i - holdFrames_) / static_cast<float>(releaseFrames_));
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

std::vector<float> Render(const Voice& v) {
    const int n = Frames(v.env.Length());
    std::vector<float> out(static_cast<size_t>(n));
    if (v.hz <= 0 || v.partials.empty()) return out;

    struct State {
        uint32_t phase = 0;
        float ratio, amp, fall, level = 1;
    };
    std::vector<State> ps;
    for (const Partial& p : v.partials) ps.push_back({0, p.ratio, p.amp, FallPerSample(p.decay)});

    EnvelopeWalk env(v.env);
    const bool bends = v.bendTime > 0 && v.bendFrom > 0 && v.bendFrom != 1;
    const float logBend = bends ? std::log(v.bendFrom) : 0;
    const float bendFall = FallPerSample(v.bendTime);
    float bendLeft = 1;
    uint32_t vibPhase = 0, modPhase = 0;
    const uint32_t vibStep = Step(v.vibratoHz);
    float fmIndex = v.fmIndex;
    const float fmFall = FallPerSample(v.fmDecay);
    const float toTurns = static_cast<float>(kTurn / kTwoPi);
    const float nyquistGuard = 0.45f * kRate;
    const bool shaded = v.dark != 1 || v.bright != 1;

    // A steady harmonic tone (the pads) is one waveform: look it up once a sample instead of summing
    // sines.
    bool steady = !shaded && v.fmRatio <= 0;
    float top = 0;
    for (const Partial& p : v.partials) {
        steady = steady && p.decay <= 0 && p.ratio >= 1 && p.ratio == std::floor(p.ratio);
        top = std::max(top, p.ratio);
    }
    if (steady && v.hz * top * std::max(1.f, v.bendFrom) * (1 + v.vibratoDepth) < nyquistGuard) {
        constexpr int kBits = 11;
        std::vector<float> table((1u << kBits) + 1);
        for (uint32_t k = 0; k <= (1u << kBits); ++k) {
            for (const Partial& p : v.partials)
                table[k] +=
                    p.amp * Sine(static_cast<uint32_t>(k * static_cast<uint32_t>(p.ratio)) << (32 - kBits));
        }
        uint32_t phase = 0;
        for (int i = 0; i < n; ++i) {
            const float level = env.Next(i);
            float hz = v.hz;
            if (bends) {
                hz *= std::exp(logBend * bendLeft);
                bendLeft *= bendFall;
            }
            if (v.vibratoDepth > 0) {
                hz *= 1 + v.vibratoDepth * Sine(vibPhase);
                vibPhase += vibStep;
            }
            const uint32_t at = phase >> (32 - kBits);
            const float frac =
                static_cast<float>(phase & ((1u << (32 - kBits)) - 1)) * (1.f / (1u << (32 - kBits)));
            const float w = table[at] + (table[at + 1] - table[at]) * frac;
            out[static_cast<size_t>(i)] = v.gain * level * w;
            phase += Step(hz);
        }
        return out;
    }

    for (int i = 0; i < n; ++i) {
        const float level = env.Next(i);
        float hz = v.hz;
        if (bends) {
            hz *= std::exp(logBend * bendLeft);
            bendLeft *= bendFall;
        }
        if (v.vibratoDepth > 0) {
            hz *= 1 + v.vibratoDepth * Sine(vibPhase);
            vibPhase += vibStep;
        }
        uint32_t pm = 0;
        if (v.fmRatio > 0 && fmIndex > 1e-4f) {
            pm = static_cast<uint32_t>(static_cast<int64_t>(fmIndex * Sine(modPhase) * toTurns));
            modPhase += Step(hz * v.fmRatio);
            fmIndex *= fmFall;
        }
        const float b = shaded ? v.dark + (v.bright - v.dark) * std::min(1.f, level) : 1.f;
        float shade = 1;
        float sum = 0;
        for (State& p : ps) {
            const float f = hz * p.ratio;
            if (f < nyquistGuard) {
                sum += p.amp * p.level * shade * Sine(p.phase + pm);
                p.phase += Step(f);
            }
            p.level *= p.fall;
            shade *= b;
        }
        out[static_cast<size_t>(i)] = v.gain * level * sum;
    }
    return out;
}

std::vector<float> Render(const NoiseBurst& nb) {
    const int n = Frames(nb.env.Length());
    std::vector<float> out(static_cast<size_t>(n));
    Rng rng(nb.seed);
    EnvelopeWalk env(nb.env);
    // Trapezoidal state-variable filter: stays stable while the cutoff sweeps.
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    const float k = 1.f / std::max(0.1f, nb.q);
    const float from = std::clamp(nb.hzFrom, 20.f, 0.45f * kRate);
    const float to = std::clamp(nb.hzTo, 20.f, 0.45f * kRate);
    constexpr int kRetune = 16;  // the cutoff moves slowly enough to update it every few samples
    for (int i = 0; i < n; ++i) {
        if (i % kRetune == 0) {
            const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
            const float hz = from * std::pow(to / from, u);
            const float g = std::tan(static_cast<float>(kTwoPi / 2) * hz / kRate);
            a1 = 1 / (1 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        const float x = rng.Uniform();
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        float y = v1;
        if (nb.filter == Filter::Low) y = v2;
        if (nb.filter == Filter::High) y = x - k * v1 - v2;
        out[static_cast<size_t>(i)] = nb.gain * env.Next(i) * y;
    }
    return out;
}

Bus::Bus(int channels, int frames, bool loop)
    : channels_(channels == 2 ? 2 : 1),
      frames_(std::max(1, frames)),
      loop_(loop),
      data_(static_cast<size_t>(channels_) * static_cast<size_t>(frames_)) {}

void Bus::Mix(const std::vector<float>& mono, int startFrame, float gain, float pan) {
    if (loop_) {
        startFrame %= frames_;
        if (startFrame < 0) startFrame += frames_;
    }
    const double angle = (std::clamp(pan, -1.f, 1.f) + 1) * kTwoPi / 8;
    const float gl = channels_ == 2 ? gain * static_cast<float>(std::cos(angle)) : gain;
    const float gr = gain * static_cast<float>(std::sin(angle));
    // In spans up to the end of the bus, so the inner loops stay simple enough to vectorize.
    size_t done = 0;
    int f = startFrame;
    while (done < mono.size()) {
        if (f >= frames_) {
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
    const size_t n = std::min(data_.size(), other.data_.size());
    for (size_t i = 0; i < n; ++i) data_[i] += gain * other.data_[i];
}

float Bus::Peak() const {
    float peak = 0;
    for (float s : data_) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Echo(Bus& bus, float seconds, float feedback, float mix, float damp) {
    const int delay = std::max(1, Frames(seconds));
    const int frames = bus.FrameCount();
    const bool stereo = bus.Channels() == 2;
    std::vector<float> lineL(static_cast<size_t>(delay)), lineR(static_cast<size_t>(delay));
    std::vector<float>& d = bus.Data();
    float lpL = 0, lpR = 0;
    size_t pos = 0;
    auto step = [&](int f, bool write) {
        const size_t at = static_cast<size_t>(f) * (stereo ? 2 : 1);
        const float inL = d[at];
        const float inR = stereo ? d[at + 1] : 0.f;
        lpL += (lineL[pos] - lpL) * (1 - damp);
        if (stereo) {
            lpR += (lineR[pos] - lpR) * (1 - damp);
            lineL[pos] = 0.5f * (inL + inR) + feedback * lpR;  // repeats bounce between the sides
            lineR[pos] = feedback * lpL;
        } else {
            lineL[pos] = inL + feedback * lpL;
        }
        if (write) {
            d[at] = inL + mix * lpL;
            if (stereo) d[at + 1] = inR + mix * lpR;
        }
        pos = pos + 1 == lineL.size() ? 0 : pos + 1;
    };
    if (bus.Loops()) {
        const int warm = SettleFrames(delay, feedback, frames);
        for (int f = frames - warm; f < frames; ++f) step(f, false);
    }
    for (int f = 0; f < frames; ++f) step(f, true);
}

namespace {

// One damped comb or all-pass line of the room.
struct Line {
    std::vector<float> buf;
    size_t pos = 0;
    float filt = 0;
    explicit Line(int length) : buf(static_cast<size_t>(std::max(1, length))) {}
    float Comb(float in, float feedback, float damp) {
        const float out = buf[pos];
        filt = out * (1 - damp) + filt * damp;
        buf[pos] = in + filt * feedback;
        pos = pos + 1 == buf.size() ? 0 : pos + 1;
        return out;
    }
    float AllPass(float in) {
        const float delayed = buf[pos];
        buf[pos] = in + delayed * 0.5f;
        pos = pos + 1 == buf.size() ? 0 : pos + 1;
        return delayed - in;
    }
};

// The combs are shared; each side has its own all-passes, which is enough to keep the sides apart.
struct Room {
    std::vector<Line> combs, left, right;
    Room() {
        for (int len : {1116, 1188, 1277, 1356}) combs.emplace_back(len);
        for (int len : {556, 441}) left.emplace_back(len);
        for (int len : {579, 464}) right.emplace_back(len);
    }
    float Combs(float in, float feedback, float damp) {
        float out = 0;
        for (Line& c : combs) out += c.Comb(in, feedback, damp);
        return out;
    }
    static float Diffuse(std::vector<Line>& passes, float x) {
        for (Line& a : passes) x = a.AllPass(x);
        return x;
    }
};

}  // namespace

struct ReverbRun::Room : ::synth::Room {};

ReverbRun::ReverbRun(float size, float damp, float wet)
    : room_(std::make_unique<Room>()), feedback_(std::clamp(size, 0.f, 0.95f)), damp_(damp), wet_(wet) {}
ReverbRun::~ReverbRun() = default;

bool ReverbRun::Run(const Bus& send, Bus& out, int frames) {
    const int total = std::min(send.FrameCount(), out.FrameCount());
    if (!started_) {
        started_ = true;
        warming_ = out.Loops();
        next_ = warming_ ? total - SettleFrames(1400, feedback_, total) : 0;
        end_ = total;
    }
    const bool stereoIn = send.Channels() == 2;
    const bool stereoOut = out.Channels() == 2;
    const std::vector<float>& in = send.Data();
    std::vector<float>& d = out.Data();
    constexpr float kInput = 0.06f;  // four combs add up; keep the tail near the dry level
    auto step = [&](int f, bool write) {
        const size_t at = static_cast<size_t>(f);
        const float x = kInput * (stereoIn ? 0.5f * (in[2 * at] + in[2 * at + 1]) : in[at]);
        const float c = room_->Combs(x, feedback_, damp_);
        const float l = Room::Diffuse(room_->left, c);
        if (stereoOut) {
            const float r = Room::Diffuse(room_->right, c);
            if (write) {
                d[2 * at] += wet_ * l;
                d[2 * at + 1] += wet_ * r;
            }
        } else if (write) {
            d[at] += wet_ * l;
        }
    };
    while (frames > 0) {
        if (next_ >= end_) {
            if (!warming_) return true;
            warming_ = false;  // warmed up: now the bus itself, from its start
            next_ = 0;
            continue;
        }
        const int stop = std::min(end_, next_ + frames);
        for (int f = next_; f < stop; ++f) step(f, !warming_);
        frames -= stop - next_;
        next_ = stop;
    }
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
    const float scale = found > 0 ? peak / found : 0.f;
    const int frames = bus.FrameCount();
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
    const float v = std::clamp(x, -1.f, 1.f) * 32767.f;
    return static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);  // round half away from zero, without libm
}

}  // namespace synth

#include "art/Sounds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "art/Synth.h"
#include "platform/os/Debug.h"

using namespace synth;

namespace {

// Effects leave a little headroom: several overlap during play.
constexpr float kFadeIn = 0.003f;
constexpr float kFadeOut = 0.025f;

void Sparkles(Bus& bus, Rng& rng, int count, float from, float to, float gain) {
    // Pentatonic notes high above the melody: glitter, never a clash.
    const int notes[] = {96, 98, 100, 103, 105, 108};
    for (int i = 0; i < count; ++i) {
        Voice ping{.hz = NoteHz(static_cast<float>(notes[rng.Next() % 6])),
                   .partials = {{1, 1, 0}, {2, 0.2f, 0.01f}},
                   .env = {.attack = 0.001f, .decay = 0.035f, .hold = 0.06f, .release = 0.04f},
                   .gain = gain * rng.Range(0.5f, 1.f)};
        bus.MixAt(Render(ping), rng.Range(from, to), 1);
    }
}

// A soft brass-like tone whose brightness follows its loudness.
Voice Horn(float midi, float hold, float release, float gain) {
    return Voice{.hz = NoteHz(midi),
                 .partials = {{1, 1, 0},
                              {2, 0.5f, 0},
                              {3, 0.33f, 0},
                              {4, 0.25f, 0},
                              {5, 0.2f, 0},
                              {6, 0.16f, 0},
                              {7, 0.12f, 0}},
                 .env = {.attack = 0.035f, .decay = 0.18f, .sustain = 0.6f, .hold = hold, .release = release},
                 .gain = gain,
                 .dark = 0.15f,
                 .bright = 0.7f};
}

Voice Chime(float midi, float decay, float hold, float gain, int extraPartials) {
    Voice v{.hz = NoteHz(midi),
            .partials = {{1, 1, 0}, {2, 0.28f, 0.18f}, {3, 0.1f, 0.09f}},
            .env = {.attack = 0.002f, .decay = decay, .hold = hold, .release = 0.1f},
            .gain = gain,
            .fmRatio = 3.5f,
            .fmIndex = 0.35f,
            .fmDecay = 0.03f};
    if (extraPartials > 0) v.partials.push_back({4.2f, 0.07f, 0.05f});
    if (extraPartials > 1) v.partials.push_back({5.4f, 0.05f, 0.035f});
    return v;
}

PcmClip Click() {
    Bus bus(1, Frames(0.11f), false);
    Voice tick{.hz = 1480,
               .partials = {{1, 1, 0}, {2.7f, 0.2f, 0.008f}},
               .env = {.attack = 0.0008f, .decay = 0.016f, .hold = 0.05f, .release = 0.04f},
               .bendFrom = 1.25f,
               .bendTime = 0.006f};
    Voice body{
        .hz = 740, .env = {.attack = 0.001f, .decay = 0.022f, .hold = 0.05f, .release = 0.04f}, .gain = 0.5f};
    NoiseBurst snap{.env = {.attack = 0.0005f, .decay = 0.004f, .hold = 0.01f, .release = 0.01f},
                    .hzFrom = 3200,
                    .hzTo = 2400,
                    .q = 1.2f,
                    .seed = 11,
                    .gain = 0.8f};
    bus.Mix(Render(tick), 0, 1);
    bus.Mix(Render(body), 0, 1);
    bus.Mix(Render(snap), 0, 1);
    return ToClip("playSound", bus, 0.5f, 0.002f, 0.02f);
}

PcmClip Paddle() {
    Bus bus(1, Frames(0.26f), false);
    // Starting flat and springing up to pitch gives the rubbery "boink".
    Voice boink{.hz = NoteHz(67),
                .partials = {{1, 1, 0}, {2, 0.22f, 0.06f}, {3, 0.06f, 0.03f}},
                .env = {.attack = 0.003f, .decay = 0.085f, .hold = 0.18f, .release = 0.07f},
                .bendFrom = 0.62f,
                .bendTime = 0.022f,
                .vibratoHz = 14,
                .vibratoDepth = 0.012f,
                .fmRatio = 1,
                .fmIndex = 1.1f,
                .fmDecay = 0.03f};
    Voice body{.hz = NoteHz(55),
               .env = {.attack = 0.002f, .decay = 0.05f, .hold = 0.12f, .release = 0.06f},
               .gain = 0.35f,
               .bendFrom = 0.7f,
               .bendTime = 0.02f};
    bus.Mix(Render(boink), 0, 1);
    bus.Mix(Render(body), 0, 1);
    return ToClip("paddleSound", bus, 0.75f, kFadeIn, kFadeOut);
}

PcmClip Brick() {
    Bus bus(1, Frames(0.15f), false);
    // Heard dozens of times a level: short, one clear pitch, the glassy partials gone within a few ms.
    Voice tink{.hz = NoteHz(91),
               .partials = {{1, 1, 0}, {2.76f, 0.22f, 0.012f}, {5.4f, 0.07f, 0.006f}},
               .env = {.attack = 0.001f, .decay = 0.04f, .hold = 0.09f, .release = 0.05f}};
    Voice pop{.hz = 880,
              .env = {.attack = 0.001f, .decay = 0.012f, .hold = 0.04f, .release = 0.03f},
              .gain = 0.45f,
              .bendFrom = 1.8f,
              .bendTime = 0.008f};
    NoiseBurst air{.env = {.attack = 0.0005f, .decay = 0.003f, .hold = 0.01f, .release = 0.01f},
                   .hzFrom = 7000,
                   .hzTo = 6000,
                   .seed = 23,
                   .gain = 0.25f};
    bus.Mix(Render(tink), 0, 1);
    bus.Mix(Render(pop), 0, 1);
    bus.Mix(Render(air), 0, 1);
    return ToClip("breakSound", bus, 0.7f, 0.002f, kFadeOut);
}

PcmClip Bonus() {
    Bus bus(1, Frames(0.6f), false);
    const float notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        const float at = 0.055f * static_cast<float>(i);
        bus.MixAt(Render(Chime(notes[i], 0.16f, 0.3f, 0.6f + 0.1f * static_cast<float>(i), 0)), at, 1);
    }
    Rng rng(31);
    Sparkles(bus, rng, 9, 0.05f, 0.38f, 0.12f);
    Echo(bus, 0.11f, 0.3f, 0.28f);
    return ToClip("bonusSound", bus, 0.8f, kFadeIn, 0.05f);
}

PcmClip BuyBoost() {
    Bus bus(1, Frames(0.55f), false);
    // "ka": the clack of the register...
    NoiseBurst clack{.env = {.attack = 0.0005f, .decay = 0.01f, .hold = 0.03f, .release = 0.02f},
                     .hzFrom = 2600,
                     .hzTo = 1800,
                     .q = 1.5f,
                     .seed = 41,
                     .gain = 1.2f};
    Voice knock{.hz = 1100,
                .env = {.attack = 0.001f, .decay = 0.015f, .hold = 0.04f, .release = 0.03f},
                .gain = 0.45f,
                .bendFrom = 1.5f,
                .bendTime = 0.006f};
    bus.Mix(Render(clack), 0, 1);
    bus.Mix(Render(knock), 0, 1);
    // ...then "ching": two coin notes a fourth apart, ringing with a little metallic shimmer.
    const std::vector<Partial> coin = {
        {1, 1, 0}, {2, 0.25f, 0.08f}, {2.32f, 0.12f, 0.05f}, {4.25f, 0.06f, 0.03f}};
    Voice first{.hz = NoteHz(83),
                .partials = coin,
                .env = {.attack = 0.001f, .decay = 0.05f, .hold = 0.08f, .release = 0.04f},
                .gain = 0.6f};
    Voice second{.hz = NoteHz(88),
                 .partials = coin,
                 .env = {.attack = 0.001f, .decay = 0.2f, .hold = 0.28f, .release = 0.1f}};
    Voice twin = second;
    twin.hz *= 1.004f;  // the slow beat against its twin is the shimmer of a struck coin
    twin.gain = 0.4f;
    NoiseBurst sizzle{.env = {.attack = 0.001f, .decay = 0.05f, .hold = 0.1f, .release = 0.05f},
                      .filter = Filter::High,
                      .hzFrom = 7000,
                      .hzTo = 7000,
                      .seed = 43,
                      .gain = 0.12f};
    bus.MixAt(Render(first), 0.045f, 1);
    bus.MixAt(Render(second), 0.1f, 1);
    bus.MixAt(Render(twin), 0.1f, 1);
    bus.MixAt(Render(sizzle), 0.1f, 1);
    Echo(bus, 0.09f, 0.22f, 0.2f);
    return ToClip("buyBoostSound", bus, 0.8f, 0.002f, 0.05f);
}

PcmClip Star(int level) {
    const float midi[] = {84, 88, 91};  // C6, E6, G6: the three stars climb a major chord
    const float seconds[] = {0.45f, 0.5f, 0.6f};
    const float peak[] = {0.75f, 0.8f, 0.85f};
    const char* names[] = {"star1", "star2", "star3"};
    Bus bus(1, Frames(seconds[level]), false);
    const float hold = seconds[level] - 0.16f;
    Voice main = Chime(midi[level], 0.2f + 0.04f * static_cast<float>(level), hold, 1, level);
    Voice twin = main;
    twin.hz *= 1.003f;
    twin.gain = 0.3f;
    bus.Mix(Render(main), 0, 1);
    bus.Mix(Render(twin), 0, 1);
    if (level == 2) {
        bus.MixAt(Render(Chime(midi[level] + 7, 0.15f, hold - 0.06f, 0.3f, 1)), 0.06f, 1);
        Rng rng(53);
        Sparkles(bus, rng, 7, 0.04f, 0.35f, 0.1f);
    }
    Echo(bus, 0.085f, 0.28f, 0.22f);
    return ToClip(names[level], bus, peak[level], kFadeIn, 0.05f);
}

PcmClip Lose() {
    Bus bus(1, Frames(0.6f), false);
    // "wah" ... "waah": the second note sags down a whole tone, with a tired vibrato.
    Voice wah = Horn(67, 0.17f, 0.08f, 0.9f);
    Voice waah = Horn(62, 0.2f, 0.13f, 1);
    waah.bendFrom = 1.122f;
    waah.bendTime = 0.1f;
    waah.vibratoHz = 5.5f;
    waah.vibratoDepth = 0.012f;
    bus.Mix(Render(wah), 0, 1);
    bus.MixAt(Render(waah), 0.25f, 1);
    return ToClip("loseSound", bus, 0.5f, kFadeIn, 0.04f);
}

PcmClip Win() {
    Bus bus(1, Frames(0.6f), false);
    // Three quick pick-up notes into a held major chord, with a bell on top for sparkle.
    const float pickup[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        Voice v = Horn(pickup[i], 0.05f, 0.05f, 0.7f);
        v.env.attack = 0.01f;
        v.bright = 0.85f;
        bus.MixAt(Render(v), 0.075f * static_cast<float>(i), 1);
    }
    for (float m : {72.f, 76.f, 79.f}) {
        Voice v = Horn(m, 0.24f, 0.12f, 0.55f);
        v.env.attack = 0.012f;
        v.bright = 0.85f;
        v.vibratoHz = 5;
        v.vibratoDepth = 0.004f;
        bus.MixAt(Render(v), 0.225f, 1);
    }
    bus.MixAt(Render(Chime(84, 0.18f, 0.25f, 0.45f, 1)), 0.225f, 1);
    Rng rng(61);
    Sparkles(bus, rng, 5, 0.23f, 0.45f, 0.1f);
    Echo(bus, 0.1f, 0.25f, 0.2f);
    return ToClip("winSound", bus, 0.85f, kFadeIn, 0.04f);
}

PcmClip Explosion() {
    Bus bus(1, Frames(0.42f), false);
    // A whoosh of air whose colour falls, over a soft low thump: a burst, not a bang.
    NoiseBurst whoosh{.env = {.attack = 0.012f, .decay = 0.11f, .hold = 0.28f, .release = 0.12f},
                      .filter = Filter::Low,
                      .hzFrom = 2600,
                      .hzTo = 260,
                      .q = 0.8f,
                      .seed = 71,
                      .gain = 1};
    NoiseBurst body{.env = {.attack = 0.006f, .decay = 0.06f, .hold = 0.15f, .release = 0.08f},
                    .hzFrom = 900,
                    .hzTo = 300,
                    .q = 1.2f,
                    .seed = 73,
                    .gain = 0.6f};
    Voice thump{.hz = 70,
                .partials = {{1, 1, 0}, {2, 0.3f, 0.03f}},
                .env = {.attack = 0.002f, .decay = 0.08f, .hold = 0.15f, .release = 0.08f},
                .gain = 0.6f,
                .bendFrom = 1.7f,
                .bendTime = 0.035f};
    bus.Mix(Render(whoosh), 0, 1);
    bus.Mix(Render(body), 0, 1);
    bus.Mix(Render(thump), 0, 1);
    return ToClip("explosion", bus, 0.6f, 0.004f, 0.05f);
}

// ---- Music: eight bars at 100 beats a minute, C G Am F C G F G, ending on the chord that leads home.

constexpr int kBeat = kRate * 60 / 100;
constexpr int kBars = 8;
constexpr int kLoopFrames = kBars * 4 * kBeat;

struct Chord {
    int bass;      // root, octave 2-3
    int tones[3];  // close voicing around middle C, moving smoothly from chord to chord
};
constexpr Chord kChords[kBars] = {{48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}},
                                  {41, {60, 65, 69}}, {48, {60, 64, 67}}, {43, {59, 62, 67}},
                                  {41, {57, 60, 65}}, {43, {59, 62, 67}}};

struct Note {
    float beat, beats;
    int midi;
};
constexpr Note kMelody[] = {
    {0, 1, 76},     {1, .5f, 79},     {1.5f, .5f, 81},  {2, 1, 79},    {3, 1, 76},                     // C
    {4, 1.5f, 74},  {5.5f, .5f, 76},  {6, 1, 74},       {7, 1, 71},                                    // G
    {8, .5f, 69},   {8.5f, .5f, 72},  {9, 1, 76},       {10, .5f, 74}, {10.5f, .5f, 72}, {11, 1, 76},  // Am
    {12, 1.5f, 72}, {13.5f, .5f, 69}, {14, 2, 72},                                                     // F
    {16, 1, 76},    {17, .5f, 79},    {17.5f, .5f, 84}, {18, 1, 83},   {19, 1, 79},                    // C
    {20, 1, 83},    {21, .5f, 81},    {21.5f, .5f, 79}, {22, 2, 74},                                   // G
    {24, 1, 81},    {25, .5f, 79},    {25.5f, .5f, 77}, {26, 1, 76},   {27, 1, 72},                    // F
    {28, 2, 74},    {30, 1, 71},  // G, then a breath
};

constexpr float kBeatSeconds = static_cast<float>(kBeat) / kRate;

// What one note plays: a voice, a noise burst, or (the snare) a burst with a voice under it.
struct NoteSound {
    enum class Kind { Voice, Noise, Snare };
    Kind kind = Kind::Voice;
    Voice voice;
    NoiseBurst noise;
    int Length() const { return Frames((kind == Kind::Voice ? voice.env : noise.env).Length()); }
};

// A note of a part: what it plays, where in the loop, and how loud on each side.
struct Event {
    std::shared_ptr<const NoteSound> sound;  // repeats share one
    int start = 0;
    int length = 0;
    float left = 0, right = 0;
};

// The notes of one part in the order they were written, which is the order they are summed in.
class Score {
public:
    // Most notes repeat (the same pluck, the same kick): they share one description.
    template <typename Make>
    void Add(int instrument, int midi, int length, int startFrame, float gain, float pan, Make make) {
        auto key = std::make_tuple(instrument, midi, length);
        auto it = sounds_.find(key);
        if (it == sounds_.end()) it = sounds_.emplace(key, std::make_shared<NoteSound>(make())).first;
        Event e;
        e.sound = it->second;
        e.start = ((startFrame % kLoopFrames) + kLoopFrames) % kLoopFrames;
        e.length = e.sound->Length();
        PanGains(2, gain, pan, e.left, e.right);
        events_.push_back(e);
    }
    const std::vector<Event>& Events() const { return events_; }

private:
    std::map<std::tuple<int, int, int>, std::shared_ptr<const NoteSound>> sounds_;
    std::vector<Event> events_;
};

NoteSound VoiceSound(const Voice& v) {
    return {NoteSound::Kind::Voice, v, {}};
}

NoteSound NoiseSound(const NoiseBurst& n) {
    return {NoteSound::Kind::Noise, {}, n};
}

int At(float beat) {
    return static_cast<int>(std::lround(beat * kBeat));
}

// Every function writes one bar of its part into `score`.
void Pad(Score& score, int bar) {
    const Chord& c = kChords[bar];
    const float b0 = static_cast<float>(bar * 4);
    // Two slightly detuned voices per tone, one each side, swelling in and out under the bar line.
    for (int t = 0; t < 3; ++t) {
        for (int side = 0; side < 2; ++side) {
            score.Add(side, c.tones[t], 0, At(b0), 0.055f, side ? 0.6f : -0.6f, [&] {
                return VoiceSound(
                    Voice{.hz = NoteHz(static_cast<float>(c.tones[t]) + (side ? 0.06f : -0.06f)),
                          .partials = {{1, 1, 0}, {2, 0.3f, 0}, {3, 0.12f, 0}, {4, 0.05f, 0}},
                          .env = {.attack = 0.45f,
                                  .decay = 1,
                                  .sustain = 1,
                                  .hold = 4 * kBeatSeconds - 0.1f,
                                  .release = 0.7f}});
            });
        }
    }
}

void Bass(Score& score, int bar) {
    const Chord& c = kChords[bar];
    const float b0 = static_cast<float>(bar * 4);
    // Root, root, fifth, octave: a gentle bounce.
    const struct {
        float beat, beats;
        int interval;
        float gain;
    } bassLine[] = {{0, 1, 0, 1}, {1.5f, 0.5f, 0, 0.7f}, {2, 1, 7, 0.9f}, {3.5f, 0.5f, 12, 0.7f}};
    for (const auto& b : bassLine) {
        const int midi = c.bass + b.interval;
        score.Add(2, midi, At(b.beats), At(b0 + b.beat), 0.36f * b.gain, 0, [&] {
            return VoiceSound(Voice{.hz = NoteHz(static_cast<float>(midi)),
                                    .partials = {{1, 1, 0}, {2, 0.45f, 0.3f}, {3, 0.2f, 0.15f}},
                                    .env = {.attack = 0.006f,
                                            .decay = 0.3f,
                                            .sustain = 0.45f,
                                            .hold = b.beats * kBeatSeconds * 0.85f,
                                            .release = 0.09f}});
        });
    }
}

void Pluck(Score& score, int bar) {
    const Chord& c = kChords[bar];
    const float b0 = static_cast<float>(bar * 4);
    // Eighth notes up and down the chord, the downbeats a little stronger.
    const int tones[4] = {c.tones[0], c.tones[1], c.tones[2], c.tones[0] + 12};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int e = 0; e < 8; ++e) {
        const int midi = tones[pattern[e]];
        const float accent = e % 4 == 0 ? 1.f : (e % 2 ? 0.65f : 0.8f);
        score.Add(3, midi, 0, At(b0 + 0.5f * static_cast<float>(e)), 0.2f * accent, 0.4f, [&] {
            return VoiceSound(Voice{.hz = NoteHz(static_cast<float>(midi)),
                                    .partials = {{1, 1, 0}, {2, 0.18f, 0.1f}, {3, 0.06f, 0.05f}},
                                    .env = {.attack = 0.002f, .decay = 0.22f, .hold = 0.3f, .release = 0.15f},
                                    .fmRatio = 1,
                                    .fmIndex = 1,
                                    .fmDecay = 0.05f});
        });
    }
}

// A soft kit: kick on 1 and 3, a brushed snare on 2 and 4, a shaker on every eighth.
void Drums(Score& score, int bar) {
    const float b0 = static_cast<float>(bar * 4);
    auto kick = [] {
        return VoiceSound(Voice{.hz = 52,
                                .env = {.attack = 0.001f, .decay = 0.12f, .hold = 0.18f, .release = 0.08f},
                                .bendFrom = 2.6f,
                                .bendTime = 0.03f});
    };
    auto snare = [] {
        NoteSound s = NoiseSound(NoiseBurst{
            .env = {.attack = 0.002f, .decay = 0.07f, .hold = 0.1f, .release = 0.1f},
            .hzFrom = 2000,
            .hzTo = 1400,
            .q = 0.8f,
            .seed = 81,
        });
        s.kind = NoteSound::Kind::Snare;
        s.voice =
            Voice{.hz = 190, .env = {.attack = 0.001f, .decay = 0.035f, .hold = 0.06f, .release = 0.05f}};
        return s;
    };
    auto shaker = [] {
        return NoiseSound(
            NoiseBurst{.env = {.attack = 0.006f, .decay = 0.025f, .hold = 0.04f, .release = 0.03f},
                       .filter = Filter::High,
                       .hzFrom = 6500,
                       .hzTo = 8000,
                       .seed = 83});
    };
    score.Add(4, 0, 0, At(b0), 0.5f, 0, kick);
    score.Add(4, 0, 0, At(b0 + 2), 0.42f, 0, kick);
    score.Add(5, 0, 0, At(b0 + 1), 0.3f, -0.15f, snare);
    score.Add(5, 0, 0, At(b0 + 3), 0.3f, -0.15f, snare);
    for (int e = 0; e < 8; ++e)
        score.Add(6, 0, 0, At(b0 + 0.5f * static_cast<float>(e)), e % 2 ? 0.16f : 0.09f, 0.35f, shaker);
}

void Lead(Score& score, int bar) {
    for (const Note& n : kMelody) {
        if (n.beat < static_cast<float>(bar * 4) || n.beat >= static_cast<float>(bar * 4 + 4)) continue;
        score.Add(7, n.midi, At(n.beats), At(n.beat), 0.25f, -0.2f, [&] {
            return VoiceSound(Voice{.hz = NoteHz(static_cast<float>(n.midi)),
                                    .partials = {{1, 1, 0}, {2, 0.22f, 0}, {3, 0.08f, 0}, {4, 0.03f, 0}},
                                    .env = {.attack = 0.012f,
                                            .decay = 0.35f,
                                            .sustain = 0.55f,
                                            .hold = n.beats * kBeatSeconds * 0.9f,
                                            .release = 0.16f},
                                    .vibratoHz = 5,
                                    .vibratoDepth = 0.003f,
                                    .fmRatio = 2,
                                    .fmIndex = 0.9f,
                                    .fmDecay = 0.08f});
        });
    }
}

// A note being played out, a span at a time.
class NotePlay {
public:
    explicit NotePlay(const NoteSound& s) : sound_(s) { Restart(); }

    // Makes the next `count` samples those from `at` on.
    void Fill(int at, float* out, int count) {
        if (at < next_) Restart();
        float scratch[kSpan];
        while (next_ < at) {  // a note that rings across the loop's seam starts before its own tail
            const int n = std::min(kSpan, at - next_);
            Next(scratch, n);
        }
        Next(out, count);
    }

    static constexpr int kSpan = 1024;

private:
    void Restart() {
        next_ = 0;
        if (sound_.kind == NoteSound::Kind::Voice) {
            main_.emplace(sound_.voice);
        } else {
            main_.emplace(sound_.noise);
        }
        if (sound_.kind == NoteSound::Kind::Snare) under_.emplace(sound_.voice);
    }

    void Next(float* out, int count) {
        main_->Fill(out, count);
        if (under_) {
            // The voice is added where both sound, as the burst and the voice were summed whole.
            float tone[kSpan];
            const int both = std::min(under_->Length(), main_->Length());
            for (int done = 0; done < count; done += kSpan) {
                const int n = std::min(kSpan, count - done);
                under_->Fill(tone, n);
                for (int k = 0; k < n; ++k)
                    if (next_ + done + k < both) out[done + k] += 0.4f * tone[k];
            }
        }
        next_ += count;
    }

    const NoteSound& sound_;
    std::optional<Tone> main_, under_;
    int next_ = 0;
};

// One part played into blocks of the loop, its notes made as the blocks reach them and let go after.
class PartPlay {
public:
    // Made once the score is written.
    explicit PartPlay(const Score& score) : events_(score.Events()), plays_(events_.size() * 2) {}

    // Adds the loop's frames [from, from + count) of this part to `block` (stereo, count <= NotePlay::kSpan),
    // leaving out notes that are over by frame `skipEndingBy`.
    void Add(int from, int count, float* block, int skipEndingBy = 0) {
        float note[NotePlay::kSpan];
        for (size_t k = 0; k < events_.size(); ++k) {
            const Event& e = events_[k];
            if (e.start + e.length <= skipEndingBy) continue;
            // The note's head runs to the end of the loop; what rings past it wraps into the start.
            const int headEnd = std::min(e.start + e.length, kLoopFrames);
            const int tailEnd = e.start + e.length - kLoopFrames;
            std::unique_ptr<NotePlay>& head = plays_[2 * k];
            std::unique_ptr<NotePlay>& tail = plays_[2 * k + 1];
            if (Segment(e, head, from, count, e.start, headEnd, -e.start, block, note)) {
                // Where the head stops at the loop's end, the tail goes on at its start on the next pass.
                if (tailEnd > 0) tail = std::move(head);
                head.reset();
            }
            if (tailEnd > 0 && Segment(e, tail, from, count, 0, tailEnd, kLoopFrames - e.start, block, note))
                tail.reset();
        }
    }

    int Longest() const {
        int longest = 0;
        for (const Event& e : events_) longest = std::max(longest, e.length);
        return longest;
    }

private:
    // Frames [lo, hi) of the loop hold note samples from lo + offset; true when this block ended them.
    static bool Segment(const Event& e, std::unique_ptr<NotePlay>& play, int from, int count, int lo, int hi,
                        int offset, float* block, float* note) {
        const int a = std::max(lo, from), b = std::min(hi, from + count);
        if (a >= b) return false;
        if (!play) play = std::make_unique<NotePlay>(*e.sound);
        play->Fill(a + offset, note, b - a);
        float* dst = block + 2 * static_cast<size_t>(a - from);
        for (int i = 0; i < b - a; ++i) {
            dst[2 * i] += e.left * note[i];
            dst[2 * i + 1] += e.right * note[i];
        }
        return b == hi;
    }

    const std::vector<Event>& events_;
    std::vector<std::unique_ptr<NotePlay>> plays_;  // the head and the wrapped tail of each note
};

// Start the clip at the quietest moment just before the downbeat: the first play then begins on (almost)
// silence, and the loop stays seamless because the last sample is the one before it.
constexpr int kSeamSearch = 2205;  // frames: 0.05 s before the downbeat
constexpr int kSeamReach = 4;      // frames each side of a candidate seam that are weighed

int QuietestStart(const std::vector<float>& edges) {
    // `edges` holds the mix's last kSeamSearch + kSeamReach frames and then its first kSeamReach.
    const int first = kLoopFrames - kSeamSearch - kSeamReach;
    auto frameAt = [&](int f) {
        const int wrapped = (f + kLoopFrames) % kLoopFrames;
        return 2 *
               static_cast<size_t>(wrapped >= first ? wrapped - first : kSeamSearch + kSeamReach + wrapped);
    };
    auto loudness = [&](int f) {
        float sum = 0;
        for (int k = -kSeamReach; k < kSeamReach; ++k) {  // both sides of the seam
            const size_t at = frameAt(f + k);
            sum += std::fabs(edges[at]) + std::fabs(edges[at + 1]);
        }
        return sum;
    };
    int start = 0;
    for (int f = kLoopFrames - kSeamSearch; f < kLoopFrames; ++f)
        if (loudness(f) < loudness(start)) start = f;
    return start;
}

}  // namespace

// The loop is never held as float: the mix is made block by block, once to find its peak and the quiet
// moment to start on, then again straight into the 16-bit clip. Echo and room are causal lines that a
// looping track warms on its own end before its start; their warmed states are kept and started from on
// each pass.
struct MusicWork {
    enum class Phase { WarmEcho, RunEcho, WarmRoom, Measure, Write, Done };
    static constexpr int kBlock = NotePlay::kSpan;

    MusicWork() {
        Begin(Phase::WarmEcho, kLoopFrames - echo.WarmFrames(kLoopFrames), kLoopFrames);
        int longest = 0;
        for (const PartPlay* part : {&drums, &bass, &pad, &pluck})
            longest = std::max(longest, part->Longest());
        primeFrom = kLoopFrames - room.WarmFrames(kLoopFrames) - longest;
    }

    struct Parts {
        Score drumNotes, bassNotes, padNotes, pluckNotes, leadNotes;
    };
    static Parts Written() {
        Parts p;
        for (int bar = 0; bar < kBars; ++bar) {
            Drums(p.drumNotes, bar);
            Bass(p.bassNotes, bar);
            Pad(p.padNotes, bar);
            Pluck(p.pluckNotes, bar);
            Lead(p.leadNotes, bar);
        }
        return p;
    }
    Parts score = Written();
    PartPlay drums{score.drumNotes}, bass{score.bassNotes}, pad{score.padNotes}, pluck{score.pluckNotes},
        lead{score.leadNotes};
    // Dotted-eighth repeats on the lead, bouncing side to side.
    EchoLine echo{0.75f * kBeatSeconds, 0.32f, 0.35f, 0.45f, true};
    Room room{0.8f, 0.35f, 1.f};
    std::optional<EchoLine> warmEcho;
    std::optional<Room> warmRoom;
    Phase phase = Phase::WarmEcho;
    int next = 0, end = 0;
    float peak = 0;
    std::vector<float> edges;  // see QuietestStart
    int start = 0;
    float scale = 0;
    PcmClip clip;

    void Begin(Phase p, int from, int to) {
        phase = p;
        next = from;
        end = to;
        if (p == Phase::Measure || p == Phase::Write) {
            echo = *warmEcho;
            room = *warmRoom;
        }
    }

    // The lead alone, echoed; what the echo gives is only wanted once its line is warm. The other parts
    // are played unheard just before the room's warm-up, so their notes sounding into it are under way.
    void LeadOnly(int from, int count) {
        float block[2 * kBlock] = {};
        lead.Add(from, count, block);
        echo.Run(block, count, false);
        if (phase == Phase::RunEcho && from + count > primeFrom) {
            float unheard[2 * kBlock] = {};
            const int roomFrom = kLoopFrames - room.WarmFrames(kLoopFrames);
            for (PartPlay* part : {&drums, &bass, &pad, &pluck}) part->Add(from, count, unheard, roomFrom);
        }
    }
    int primeFrom = 0;

    // The whole mix of frames [from, from + count), the room added when `out` is given (else only fed).
    void Mix(int from, int count, float* out) {
        const size_t n = 2 * static_cast<size_t>(count);
        float d[2 * kBlock] = {}, b[2 * kBlock] = {}, p[2 * kBlock] = {}, pl[2 * kBlock] = {},
                    l[2 * kBlock] = {};
        drums.Add(from, count, d);
        bass.Add(from, count, b);
        pad.Add(from, count, p);
        pluck.Add(from, count, pl);
        lead.Add(from, count, l);
        echo.Run(l, count, true);
        float send[2 * kBlock];
        // The sums run in the order the parts were always added in, as a float sum depends on its order.
        for (size_t i = 0; i < n; ++i) {
            float m = d[i];
            m += 1.f * b[i];
            m += 1.f * p[i];
            m += 1.f * pl[i];
            m += 1.f * l[i];
            if (out) out[i] = m;
            float s = 0.f + 0.7f * l[i];
            s += 0.5f * pl[i];
            s += 0.5f * p[i];
            s += 0.15f * d[i];
            send[i] = s;
        }
        room.Run(send, 2, out, 2, count);
    }

    // One step: a stretch of the current pass.
    bool Step() {
        if (phase == Phase::Done) return true;
        float mixed[2 * kBlock];
        for (int spent = 0; spent < kStepCost && next < end;) {
            const int count = std::min(kBlock, end - next);
            const bool leadOnly =
                phase == Phase::WarmEcho || (phase == Phase::RunEcho && next + count <= primeFrom);
            spent += leadOnly ? 1 : kMixCost;
            switch (phase) {
                case Phase::WarmEcho:
                case Phase::RunEcho:
                    LeadOnly(next, count);
                    break;
                case Phase::WarmRoom:
                    Mix(next, count, nullptr);
                    break;
                case Phase::Measure:
                    Mix(next, count, mixed);
                    Measure(next, count, mixed);
                    break;
                case Phase::Write:
                    Mix(next, count, mixed);
                    Write(next, count, mixed);
                    break;
                case Phase::Done:
                    break;
            }
            next += count;
        }
        if (next < end) return false;
        const int roomWarm = room.WarmFrames(kLoopFrames);
        switch (phase) {
            case Phase::WarmEcho:
                warmEcho = echo;
                Begin(Phase::RunEcho, 0, kLoopFrames - roomWarm);
                break;
            case Phase::RunEcho:
                Begin(Phase::WarmRoom, kLoopFrames - roomWarm, kLoopFrames);
                break;
            case Phase::WarmRoom:
                warmRoom = room;
                edges.assign(2 * static_cast<size_t>(kSeamSearch + 2 * kSeamReach), 0.f);
                Begin(Phase::Measure, 0, kLoopFrames);
                break;
            case Phase::Measure:
                start = QuietestStart(edges);
                scale = 0.5f / std::max(1e-6f, peak);
                clip = PcmClip{.name = "music", .sampleRate = kRate, .channels = 2, .samples = {}};
                clip.samples.resize(2 * static_cast<size_t>(kLoopFrames));
                Begin(Phase::Write, 0, kLoopFrames);
                break;
            case Phase::Write:
                phase = Phase::Done;
                warmEcho.reset();
                warmRoom.reset();
                edges = {};
                break;
            case Phase::Done:
                break;
        }
        return phase == Phase::Done;
    }

    void Measure(int from, int count, const float* m) {
        const int first = kLoopFrames - kSeamSearch - kSeamReach;
        for (int f = 0; f < count; ++f) {
            const int at = from + f;
            for (int c = 0; c < 2; ++c) {
                const float x = m[2 * f + c];
                peak = std::max(peak, std::fabs(x));
                if (at >= first) edges[2 * static_cast<size_t>(at - first) + c] = x;
                if (at < kSeamReach) edges[2 * static_cast<size_t>(kSeamSearch + kSeamReach + at) + c] = x;
            }
        }
    }

    void Write(int from, int count, const float* m) {
        for (int f = 0; f < count; ++f) {
            const size_t to = 2 * static_cast<size_t>((from + f - start + kLoopFrames) % kLoopFrames);
            clip.samples[to] = ToSample(m[2 * f] * scale);
            clip.samples[to + 1] = ToSample(m[2 * f + 1] * scale);
        }
    }

    // A step is a couple of milliseconds of work, so no frame stalls for the music: blocks of the lead
    // alone, or fewer of the whole mix, which costs about as much as this many of the lead.
    static constexpr int kStepCost = 32;
    static constexpr int kMixCost = 4;
};

MusicMaker::MusicMaker() : work_(std::make_unique<MusicWork>()) {}
MusicMaker::~MusicMaker() = default;

bool MusicMaker::Step() {
    return work_->Step();
}

PcmClip MusicMaker::Take() {
    while (!Step()) {
    }
    return std::move(work_->clip);
}

namespace {

PcmClip Music() {
    MusicMaker maker;
    return maker.Take();
}

const char* const kNames[] = {"playSound",     "paddleSound", "breakSound", "bonusSound",
                              "buyBoostSound", "star1",       "star2",      "star3",
                              "loseSound",     "winSound",    "explosion",  "music"};

}  // namespace

PcmClip SynthesizeSound(const std::string& name) {
    if (name == "playSound") return Click();
    if (name == "paddleSound") return Paddle();
    if (name == "breakSound") return Brick();
    if (name == "bonusSound") return Bonus();
    if (name == "buyBoostSound") return BuyBoost();
    if (name == "star1") return Star(0);
    if (name == "star2") return Star(1);
    if (name == "star3") return Star(2);
    if (name == "loseSound") return Lose();
    if (name == "winSound") return Win();
    if (name == "explosion") return Explosion();
    if (name == "music") return Music();
    Debug::Log("Sounds: no sound named \"" + name + "\"; it stays silent");
    PcmClip silent;
    silent.name = name;
    return silent;
}

std::vector<PcmClip> SynthesizeSounds() {
    std::vector<PcmClip> clips;
    for (const char* name : kNames) clips.push_back(SynthesizeSound(name));
    return clips;
}

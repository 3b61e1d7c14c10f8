#include "art/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/os/Debug.h"

namespace {

constexpr double kPi = 3.141592653589793;

const std::vector<PcmClip>& Clips() {
    static const std::vector<PcmClip> clips = SynthesizeSounds();  // synthesized once for the whole suite
    return clips;
}

const PcmClip* Find(const std::string& name) {
    for (const PcmClip& c : Clips())
        if (c.name == name) return &c;
    return nullptr;
}

float At(const PcmClip& c, size_t frame, int channel) {
    return static_cast<float>(
               c.samples[frame * static_cast<size_t>(c.channels) + static_cast<size_t>(channel)]) /
           32768.f;
}

size_t FrameCount(const PcmClip& c) {
    return c.samples.size() / static_cast<size_t>(c.channels);
}

float Peak(const PcmClip& c) {
    int peak = 0;
    for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32768.f;
}

float Rms(const PcmClip& c) {
    double sum = 0;
    for (int16_t s : c.samples) sum += (s / 32768.0) * (s / 32768.0);
    return c.samples.empty() ? 0.f
                             : static_cast<float>(std::sqrt(sum / static_cast<double>(c.samples.size())));
}

// Magnitude of one frequency over a Hann-windowed stretch of the first channel.
double Magnitude(const PcmClip& c, size_t from, size_t length, double hz) {
    double re = 0, im = 0;
    const size_t end = std::min(FrameCount(c), from + length);
    for (size_t i = from; i < end; ++i) {
        const double w =
            0.5 - 0.5 * std::cos(2 * kPi * static_cast<double>(i - from) / static_cast<double>(length));
        const double a = 2 * kPi * hz * static_cast<double>(i) / c.sampleRate;
        re += w * At(c, i, 0) * std::cos(a);
        im += w * At(c, i, 0) * std::sin(a);
    }
    return std::hypot(re, im);
}

struct Spectrum {
    double dominantHz = 0;
    double centroidHz = 0;  // where the energy's middle lies: higher sounds brighter
};

// A plain DFT scan right after the attack; slow, but the clips are short.
Spectrum Analyse(const PcmClip& c) {
    const size_t from = static_cast<size_t>(0.01 * c.sampleRate),
                 length = static_cast<size_t>(0.1 * c.sampleRate);
    Spectrum s;
    double best = 0, weighted = 0, total = 0;
    for (double hz = 100; hz <= 12000; hz += 10) {
        const double m = Magnitude(c, from, length, hz);
        if (m > best) best = m, s.dominantHz = hz;
        weighted += hz * m * m;
        total += m * m;
    }
    s.centroidHz = total > 0 ? weighted / total : 0;
    return s;
}

struct Row {
    const char* name;
    int channels;
    float minSeconds, maxSeconds;
    float maxPeak;
    float minRms;
};
const Row kRows[] = {
    {"playSound", 1, 0.1f, 0.6f, 0.9f, 0.02f},     {"paddleSound", 1, 0.1f, 0.6f, 0.9f, 0.05f},
    {"breakSound", 1, 0.1f, 0.6f, 0.9f, 0.04f},    {"bonusSound", 1, 0.1f, 0.6f, 0.9f, 0.05f},
    {"buyBoostSound", 1, 0.1f, 0.6f, 0.9f, 0.05f}, {"star1", 1, 0.1f, 0.6f, 0.9f, 0.05f},
    {"star2", 1, 0.1f, 0.6f, 0.9f, 0.05f},         {"star3", 1, 0.1f, 0.6f, 0.9f, 0.05f},
    {"loseSound", 1, 0.1f, 0.6f, 0.9f, 0.05f},     {"winSound", 1, 0.1f, 0.6f, 0.9f, 0.05f},
    {"explosion", 1, 0.1f, 0.6f, 0.9f, 0.03f},     {"music", 2, 16, 32, 0.55f, 0.03f},
};

TEST(Sounds, MakesExactlyTheGamesClips) {
    ASSERT_EQ(Clips().size(), std::size(kRows));
    for (const Row& row : kRows) EXPECT_NE(Find(row.name), nullptr) << row.name;
}

TEST(Sounds, EveryClipIsShortCleanAndAudible) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        const PcmClip* c = Find(row.name);
        ASSERT_NE(c, nullptr);
        ASSERT_FALSE(c->samples.empty());
        EXPECT_EQ(c->sampleRate, 44100);
        EXPECT_EQ(c->channels, row.channels);
        EXPECT_EQ(c->samples.size() % static_cast<size_t>(c->channels), 0u);
        EXPECT_GE(c->Seconds(), row.minSeconds);
        EXPECT_LE(c->Seconds(), row.maxSeconds);
        EXPECT_LE(Peak(*c), row.maxPeak);
        EXPECT_GE(Rms(*c), row.minRms);
        // A clip that starts or stops away from zero clicks: the first and last few samples stay near it.
        const size_t n = FrameCount(*c);
        for (size_t i = 0; i < 4; ++i) {
            for (int ch = 0; ch < c->channels; ++ch) {
                EXPECT_LT(std::fabs(At(*c, i, ch)), 0.01f) << "frame " << i;
                EXPECT_LT(std::fabs(At(*c, n - 1 - i, ch)), 0.01f) << "frame " << n - 1 - i;
            }
        }
    }
}

TEST(Sounds, StarsClimbInPitchAndBrightness) {
    Spectrum s[3];
    for (int i = 0; i < 3; ++i) {
        const PcmClip* c = Find("star" + std::to_string(i + 1));
        ASSERT_NE(c, nullptr);
        s[i] = Analyse(*c);
    }
    for (int i = 0; i < 2; ++i) {
        // at least a whole tone apart, so the climb is heard, not just measured
        EXPECT_GT(s[i + 1].dominantHz, s[i].dominantHz * 1.12) << "star" << i + 2;
        EXPECT_GT(s[i + 1].centroidHz, s[i].centroidHz) << "star" << i + 2;
    }
}

TEST(Sounds, MusicLoopsWithoutAClick) {
    const PcmClip* music = Find("music");
    ASSERT_NE(music, nullptr);
    ASSERT_GT(FrameCount(*music), 1u);
    const size_t last = FrameCount(*music) - 1;
    // The seam step should look like any step inside the track, not like a jump.
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_LT(std::fabs(At(*music, last, ch) - At(*music, 0, ch)), 0.01f) << "channel " << ch;
    }
    EXPECT_GT(Peak(*music), 0.35f);  // quiet enough to sit under the effects, loud enough to be heard
}

TEST(Sounds, AreTheSameEveryTime) {
    for (const Row& row : kRows) {
        const PcmClip again = SynthesizeSound(row.name);
        const PcmClip* first = Find(row.name);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(again.name, first->name);
        EXPECT_TRUE(again.samples == first->samples) << row.name;
    }
}

uint64_t Digest(const PcmClip& c) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the samples' bytes, low byte first
    for (int16_t s : c.samples) {
        for (int shift : {0, 8}) {
            h ^= (static_cast<uint16_t>(s) >> shift) & 0xff;
            h *= 1099511628211ull;
        }
    }
    return h;
}

// The music made a step at a time, as the game makes it across frames, is the loop made in one go, sample
// for sample, and still the loop the game has always played (pinned by its digest).
TEST(Sounds, MusicMadeStepByStepIsTheSameLoop) {
    const PcmClip* whole = Find("music");
    ASSERT_NE(whole, nullptr);
    MusicMaker maker;
    int steps = 1;
    while (!maker.Step()) ++steps;
    EXPECT_GT(steps, 20) << "the work is spread, not done in one call";
    EXPECT_TRUE(maker.Step()) << "a made clip stays made";
    const PcmClip clip = maker.Take();
    EXPECT_EQ(clip.name, "music");
    EXPECT_EQ(clip.channels, 2);
    EXPECT_TRUE(clip.samples == whole->samples);
    EXPECT_EQ(Digest(clip), 14357951642649643716ull);
}

TEST(Sounds, UnknownNameIsSilentAndLogged) {
    LogCapture log;
    const PcmClip c = SynthesizeSound("kazoo");
    EXPECT_TRUE(c.samples.empty());
    EXPECT_EQ(c.Seconds(), 0.f);
    EXPECT_TRUE(log.Contains("kazoo")) << log.Text();
}

}  // namespace

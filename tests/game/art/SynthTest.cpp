// The synthesizer's room run in spans: however the work is cut, the sound is the one made in one go.
#include "art/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A bus with a few clicks in it, so the room has something to ring with, across the loop's seam too.
synth::Bus Clicks(int channels, int frames, bool loop) {
    synth::Bus bus(channels, frames, loop);
    std::vector<float> click(200);
    for (size_t i = 0; i < click.size(); ++i) click[i] = (i % 7 == 0) ? 0.8f : -0.1f;
    for (int at : {0, frames / 3, frames - 100}) bus.Mix(click, at, 1, 0.3f);
    return bus;
}

TEST(Synth, ReverbInSpansIsReverbInOneGo) {
    struct Case {
        int channels;
        bool loop;
        int span;
    } cases[] = {{2, true, 1},    {2, true, 997},      {2, true, 4000},
                 {1, false, 333}, {2, false, 1 << 20}, {1, true, 50}};
    const int frames = 6000;
    for (const Case& c : cases) {
        const synth::Bus send = Clicks(c.channels, frames, c.loop);
        synth::Bus whole = Clicks(c.channels, frames, c.loop), spans = Clicks(c.channels, frames, c.loop);
        synth::Reverb(send, whole, 0.8f, 0.35f, 1);
        synth::ReverbRun room(0.8f, 0.35f, 1);
        int calls = 1;
        while (!room.Run(send, spans, c.span)) ++calls;
        EXPECT_TRUE(room.Run(send, spans, c.span)) << "a finished room adds nothing more";
        EXPECT_TRUE(spans.Data() == whole.Data())
            << c.channels << " channels, loop " << c.loop << ", spans of " << c.span;
        if (c.span < frames) {
            EXPECT_GT(calls, frames / c.span - 1);
        }
    }
}

// A tone made a span at a time is the tone made whole, whatever the spans, and silent past its end.
TEST(Synth, ToneInSpansIsTheToneRenderedWhole) {
    using namespace synth;
    const Voice bent{
        .hz = 330,
        .partials = {{1, 1, 0}, {2, 0.3f, 0.05f}},
        .env = {.attack = 0.01f, .decay = 0.1f, .sustain = 0.4f, .hold = 0.05f, .release = 0.03f},
        .bendFrom = 1.5f,
        .bendTime = 0.01f,
        .vibratoHz = 6,
        .vibratoDepth = 0.01f,
        .fmRatio = 2,
        .fmIndex = 0.8f};
    const Voice steady{.hz = 220,
                       .partials = {{1, 1, 0}, {2, 0.3f, 0}, {3, 0.1f, 0}},
                       .env = {.attack = 0.02f, .sustain = 1, .hold = 0.06f, .release = 0.02f}};
    const NoiseBurst noise{
        .env = {.attack = 0.001f, .hold = 0.05f, .release = 0.02f}, .hzFrom = 900, .hzTo = 4000};
    struct Case {
        const char* what;
        std::vector<float> whole;
        std::function<Tone()> make;
    } cases[] = {{"a bent FM voice", Render(bent), [&] { return Tone(bent); }},
                 {"a steady voice", Render(steady), [&] { return Tone(steady); }},
                 {"a noise burst", Render(noise), [&] { return Tone(noise); }}};
    for (const Case& c : cases) {
        for (int span : {1, 7, 1000, 1 << 16}) {
            Tone tone = c.make();
            ASSERT_EQ(tone.Length(), static_cast<int>(c.whole.size())) << c.what;
            std::vector<float> spans(c.whole.size() + 50, 1.f);  // runs on past the end
            for (size_t at = 0; at < spans.size(); at += static_cast<size_t>(span))
                tone.Fill(spans.data() + at,
                          static_cast<int>(std::min(spans.size() - at, static_cast<size_t>(span))));
            EXPECT_TRUE(std::equal(c.whole.begin(), c.whole.end(), spans.begin()))
                << c.what << ", spans of " << span;
            EXPECT_TRUE(std::all_of(spans.begin() + static_cast<long>(c.whole.size()), spans.end(),
                                    [](float x) { return x == 0.f; }))
                << c.what << ": silent past the end";
        }
    }
}

}  // namespace

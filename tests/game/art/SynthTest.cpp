// The synthesizer's room run in spans: however the work is cut, the sound is the one made in one go.
#include "art/Synth.h"

#include <gtest/gtest.h>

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

}  // namespace

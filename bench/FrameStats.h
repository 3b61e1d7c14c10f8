#pragma once
// What the renderer reported for each timed frame, as benchmark counters: the mean calls, quads and
// overdraw, and the most overdrawn frame (a frame that composes the still background draws it twice).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/render/Renderer.h"

struct FrameStatsCounters {
    double calls = 0, quads = 0, overdraw = 0, worst = 0;
    int frames = 0;
    void Add(const RenderStats& s) {
        calls += static_cast<double>(s.drawCalls);
        quads += static_cast<double>(s.quads);
        overdraw += s.overdraw;
        worst = std::max(worst, s.overdraw);
        ++frames;
    }
    void Report(benchmark::State& state) const {
        const double n = frames > 0 ? frames : 1;
        state.counters["calls"] = calls / n;
        state.counters["quads"] = quads / n;
        state.counters["overdraw"] = overdraw / n;
        state.counters["overdraw_max"] = worst;
    }
};

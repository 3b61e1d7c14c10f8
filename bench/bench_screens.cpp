// What drawing a screen costs: a frame of the title and of the map standing still, drawn by the software
// renderer at the reference size, and the making of the music loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "art/Sounds.h"
#include "platform/audio/Mixer.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "scenes/GameApp.h"

namespace {
struct QuietLog {
    QuietLog() {
        Debug::SetSink([](std::string_view) {});
    }
    ~QuietLog() { Debug::SetSink(nullptr); }
};

// One frame of a scene two seconds after it opened, drawn to an off-screen surface of the given size.
void BM_ScreenFrameDrawn(benchmark::State& state, const char* scene) {
    QuietLog quiet;
    std::unique_ptr<Renderer> renderer =
        MakeSoftwareRenderer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RecordingMixer mixer;
    GameConfig config;
    config.resourcesDir = REBOUND_DATA_DIR;
    config.firstScene = scene;
    config.assets.synthesizeSound = false;
    GameApp app(config, *renderer, mixer);
    app.Boot();
    for (int i = 0; i < 120; ++i) app.Frame(1.f / 60, {}, true);
    for (auto _ : state) app.Frame(1.f / 60, {}, true);
}
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, Start, "Start")
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenFrameDrawn, Map, "Map")
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond);

// The whole music loop, as the game makes it after its first frame.
void BM_SynthesizeMusic(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        PcmClip clip = SynthesizeSound("music");
        bytes = clip.samples.size() * sizeof(clip.samples[0]);
        benchmark::DoNotOptimize(clip);
    }
    state.counters["clip_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond)->Iterations(3);

// The music made a step a frame, as the game does: the longest step is what a frame can stall by.
void BM_MusicLongestStep(benchmark::State& state) {
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        MusicMaker maker;
        bool done = false;
        steps = 0;
        while (!done) {
            auto t0 = std::chrono::steady_clock::now();
            done = maker.Step();
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            ++steps;
        }
        benchmark::DoNotOptimize(maker.Take());
    }
    state.counters["longest_ms"] = longest;
    state.counters["steps"] = steps;
}
BENCHMARK(BM_MusicLongestStep)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();

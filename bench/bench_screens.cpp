// What drawing a screen costs: a frame of the title and of the map standing still, drawn by the software
// renderer at the reference size, and the making of the music loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "FrameStats.h"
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

// Passes everything on and counts what a frame asks to be drawn.
class CountingRenderer : public Renderer {
public:
    explicit CountingRenderer(std::unique_ptr<Renderer> inner) : inner_(std::move(inner)) {}
    long draws = 0;
    int Width() const override { return inner_->Width(); }
    int Height() const override { return inner_->Height(); }
    TextureHandle CreateTexture(int w, int h, const uint8_t* rgba) override {
        return inner_->CreateTexture(w, h, rgba);
    }
    bool UpdateTexture(TextureHandle texture, RectI area, const uint8_t* rgba, int pitch) override {
        return inner_->UpdateTexture(texture, area, rgba, pitch);
    }
    void DestroyTexture(TextureHandle texture) override { inner_->DestroyTexture(texture); }
    void BeginFrame(Color clear) override { inner_->BeginFrame(clear); }
    void DrawSprite(TextureHandle texture, RectI src, Vec2 centre, Vec2 size, float degrees,
                    Color tint) override {
        ++draws;
        inner_->DrawSprite(texture, src, centre, size, degrees, tint);
    }
    void FillRect(Rect screenRect, Color color) override {
        ++draws;
        inner_->FillRect(screenRect, color);
    }
    void DrawText(std::string_view text, Rect box, float sizePx, Color color, TextAlign align,
                  TextVAlign valign, bool bold) override {
        ++draws;
        inner_->DrawText(text, box, sizePx, color, align, valign, bold);
    }
    Vec2 MeasureText(std::string_view text, float sizePx, bool bold) override {
        return inner_->MeasureText(text, sizePx, bold);
    }
    void DrawTextLayers(std::string_view text, Rect box, float sizePx, const TextLayer* layers, int count,
                        Color tint, TextAlign align, TextVAlign valign, bool bold) override {
        ++draws;
        inner_->DrawTextLayers(text, box, sizePx, layers, count, tint, align, valign, bold);
    }
    void EndFrame() override { inner_->EndFrame(); }
    RenderStats LastFrameStats() const override { return inner_->LastFrameStats(); }
    bool SaveScreenshot(const std::string& path) override { return inner_->SaveScreenshot(path); }

private:
    std::unique_ptr<Renderer> inner_;
};

// One frame of a scene two seconds after it opened, drawn to an off-screen surface of the given size; the
// counter "draws" is what one frame asks the renderer to draw; "calls", "quads" and "overdraw" what the
// renderer sent for it (means over the frames, and the most overdrawn frame).
void BM_ScreenFrameDrawn(benchmark::State& state, const char* scene) {
    QuietLog quiet;
    auto renderer = std::make_unique<CountingRenderer>(
        MakeSoftwareRenderer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    CountingRenderer& counted = *renderer;
    RecordingMixer mixer;
    GameConfig config;
    config.resourcesDir = REBOUND_DATA_DIR;
    config.firstScene = scene;
    config.assets.synthesizeSound = false;
    GameApp app(config, *renderer, mixer);
    app.Boot();
    for (int i = 0; i < 120; ++i) app.Frame(1.f / 60, {}, true);
    counted.draws = 0;
    FrameStatsCounters frames;
    for (auto _ : state) {
        app.Frame(1.f / 60, {}, true);
        frames.Add(counted.LastFrameStats());
    }
    state.counters["draws"] = static_cast<double>(counted.draws) / static_cast<double>(state.iterations());
    frames.Report(state);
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

// What the per-frame paths pay to find things: a component on an object, the physics step's pass over
// every collider of a full wall, and the map's frame (update and the canvas walk, nothing drawn).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "platform/audio/Mixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "scenes/GameApp.h"

namespace {

struct QuietLog {
    QuietLog() {
        Debug::SetSink([](std::string_view) {});
    }
    ~QuietLog() { Debug::SetSink(nullptr); }
};

// `count` levels, each a full wall of indestructible blocks.
std::string LevelsDir(int count) {
    std::string text = "1\n999\n100\n200\n300\n";
    for (int r = 0; r < ROW; ++r)
        for (int c = 0; c < COL; ++c) text += c + 1 < COL ? "10 " : "10\n";
    auto dir = std::filesystem::temp_directory_path() / ("rebound-lookup-" + std::to_string(count));
    std::filesystem::create_directories(dir / "levels");
    for (int n = 1; n <= count; ++n) {
        auto file = dir / "levels" / (std::to_string(n) + ".txt");
        if (!std::filesystem::exists(file)) std::ofstream(file) << text;
    }
    return dir.string();
}

void Run(GameApp& app, int frames, bool draw) {
    for (int i = 0; i < frames; ++i) app.Frame(1.f / 60, {}, draw);
}

GameConfig Config(const std::string& resources, const char* scene) {
    GameConfig config = GameConfig::Bare(resources);
    config.firstScene = scene;
    return config;
}

// A quiet game booted into `scene` over `levels` levels and run `frames` frames, so what is measured is a
// scene in play.
struct Booted {
    QuietLog quiet;
    NullRenderer renderer;
    RecordingMixer mixer;
    GameApp app;
    Booted(int levels, const char* scene, int frames, bool draw)
        : app(Config(LevelsDir(levels), scene), renderer, mixer) {
        app.Boot();
        Run(app, frames, draw);
    }
};

// The ball of a game scene: a transform, a sprite, a body, a collider and its behaviours.
void BM_GetComponent(benchmark::State& state) {
    Booted game(1, "Game", 10, false);
    GameObject* ball = game.app.engine().activeScene().FindWithTag("Ball");
    if (!ball) {
        state.SkipWithError("no ball");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ball->GetComponent<Rigidbody2D>());
        benchmark::DoNotOptimize(ball->GetComponent<CircleCollider2D>());
        benchmark::DoNotOptimize(ball->GetComponent<TextMesh>());  // one it does not have
    }
    state.counters["components"] = static_cast<double>(ball->Components().size());
}
BENCHMARK(BM_GetComponent)->Unit(benchmark::kNanosecond);

// Fixed steps of a scene with 140 blocks and a ball: every step syncs each collider with its shape.
void BM_PhysicsStepFullWall(benchmark::State& state) {
    Booted game(1, "Game", 10, false);
    Physics2D& physics = game.app.engine().activeScene().physics();
    for (auto _ : state) physics.Step(1.f / 60);
}
BENCHMARK(BM_PhysicsStepFullWall)->Unit(benchmark::kMicrosecond);

// A still map of this many levels: its update and the canvas walk, drawn to nothing.
void BM_MapFrameWalked(benchmark::State& state) {
    Booted map(static_cast<int>(state.range(0)), "Map", 120, true);
    for (auto _ : state) map.app.Frame(1.f / 60, {}, true);
}
BENCHMARK(BM_MapFrameWalked)->Arg(120)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

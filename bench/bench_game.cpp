// How fast the game scene runs: one frame with a full wall, parsing and building a level, and a cold boot
// to the first drawn frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FrameStats.h"
#include "gameplay/GameManager.h"
#include "levels/LevelFile.h"
#include "levels/LevelsManager.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/sdl/SdlRenderer.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

namespace {
// A level whose 140 cells are all indestructible blocks, so the wall stays full however long the ball plays.
std::string FullWallLevel(int code) {
    std::string text = "1\n999\n100\n200\n300\n";
    char cell[4];
    for (int r = 0; r < ROW; ++r) {
        for (int c = 0; c < COL; ++c) {
            std::snprintf(cell, sizeof cell, "%02d", code);
            text += cell;
            text += c + 1 < COL ? " " : "\n";
        }
    }
    return text;
}

std::string LevelsDir(int code) {
    auto dir = std::filesystem::temp_directory_path() / ("rebound-bench-" + std::to_string(code));
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / "1.txt") << FullWallLevel(code);
    return dir.string();
}

struct QuietLog {
    QuietLog() {
        Debug::SetSink([](std::string_view) {});
    }
    ~QuietLog() { Debug::SetSink(nullptr); }
};

GameConfig BenchConfig(const std::string& resources, bool media) {
    GameConfig config;
    config.resourcesDir = resources;
    config.assets.drawArt = media;
    config.assets.synthesizeSound = media;
    return config;
}

InputFrame NoInput() {
    return {};
}

// Opens the first scene, waits out the ball's scale-in and launches it with the space key.
void BootAndLaunch(GameApp& app) {
    app.Boot();
    for (int i = 0; i < 150; ++i) app.Frame(1.f / 60, NoInput(), false);
    InputFrame space;
    space.keysDown.push_back(Key::Space);
    app.Frame(1.f / 60, space, false);
}

// One fixed step and one frame of a launched ball against a full wall of 140 blocks, without drawing.
void BM_GameFrameFullWall(benchmark::State& state) {
    QuietLog quiet;
    NullRenderer renderer;
    RecordingMixer mixer;
    GameApp app(BenchConfig(LevelsDir(20), false), renderer, mixer);
    BootAndLaunch(app);
    // Blocks never break and do not count, so hold the level open: the count of bricks to clear stays up.
    if (GameManager::Instance) GameManager::Instance->bricksNumber = 1000;
    if (LevelsManager::Instance) LevelsManager::Instance->LimitLevel = 1 << 30;
    AutoPlayer player;  // keeps the ball in play
    InputFrame input;
    for (auto _ : state) {
        input.touches.clear();
        player.Fill(app.engine(), input);
        app.Frame(1.f / 60, input, false);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["playing"] =
        GameManager::Instance && GameManager::Instance->CurrentGameState == GameState::Playing;
}
BENCHMARK(BM_GameFrameFullWall)->Unit(benchmark::kMicrosecond);

void BM_ParseLevelFile(benchmark::State& state) {
    QuietLog quiet;
    std::string text = FullWallLevel(23);
    for (auto _ : state) benchmark::DoNotOptimize(ParseLevelFile(text, "Levels/1"));
}
BENCHMARK(BM_ParseLevelFile)->Unit(benchmark::kMicrosecond);

// Opening the game scene: the level file read and parsed and 140 bricks built, with the rest of the scene.
void BM_OpenGameScene(benchmark::State& state) {
    QuietLog quiet;
    NullRenderer renderer;
    RecordingMixer mixer;
    GameApp app(BenchConfig(LevelsDir(23), false), renderer, mixer);
    app.Boot();
    for (auto _ : state) {
        app.engine().scenes().LoadScene("Game");
        app.Frame(1.f / 60, NoInput(), false);  // the switch, then the opening set-up on the next frame
        app.Frame(1.f / 60, NoInput(), false);
    }
}
BENCHMARK(BM_OpenGameScene)->Unit(benchmark::kMillisecond);

// From nothing to the first drawn frame: atlas, sounds, scene, level, one frame on a 1080 x 1920 surface.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        std::unique_ptr<Renderer> renderer = MakeSoftwareRenderer(1080, 1920);
        RecordingMixer mixer;
        GameApp app(BenchConfig(REBOUND_DATA_DIR, true), *renderer, mixer);
        app.Boot();
        // The first frame is presented here; the music is made right after it (GameApp::Frame).
        app.engine().Frame(1.f / 60, NoInput(), true);
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The busiest frame: a full wall, three balls, five falling bonuses, popups and explosions, drawn to an
// off-screen 1080 x 1920 surface by the software renderer.
void BM_BusiestFrameRendered(benchmark::State& state) {
    QuietLog quiet;
    std::srand(1);
    std::unique_ptr<Renderer> renderer =
        MakeSoftwareRenderer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The third argument batches as the window does: the calls counted are the window's, the time is not.
    if (auto* sdl = dynamic_cast<SdlRenderer*>(renderer.get()); sdl && state.range(2)) sdl->SetBatching(true);
    RecordingMixer mixer;
    GameConfig config = BenchConfig(LevelsDir(23), true);
    config.assets.synthesizeSound = false;
    GameApp app(config, *renderer, mixer);
    BootAndLaunch(app);
    GameManager* gm = GameManager::Instance;
    Scene& scene = app.engine().activeScene();
    auto spawn = [&] {
        for (GameObject* extra : {gm->BStar, gm->BSuperStar, gm->BFireball, gm->BScale, gm->BLive})
            scene.Instantiate(*extra, {-2.f + static_cast<float>(std::rand() % 5), 1.5f, 0});
        for (int i = 0; i < 4; ++i) scene.Instantiate(*gm->ScoreAnimation, {-1.5f + i, 0.5f, 0});
        if (GameObject* explosion = scene.FindTemplate("explosion"))
            for (int i = 0; i < 3; ++i) scene.Instantiate(*explosion, {-1.f + i, 2.f, 0});
    };
    while (app.engine().FindGameObjectsWithTag("Ball").size() < 3)
        scene.Instantiate(*gm->ball, {0, -1.f, 0}).GetComponent<Rigidbody2D>()->SetVelocity({2, 4});
    gm->CountBalls = 3;
    if (LevelsManager::Instance) LevelsManager::Instance->LimitLevel = 1 << 30;
    AutoPlayer player;
    InputFrame input;
    int frame = 0;
    // A screen is drawn every frame in play: the renderer's picture of what stands still is made before
    // timing starts, as it is long made when play gets this busy.
    for (int i = 0; i < 30; ++i) {
        input.touches.clear();
        player.Fill(app.engine(), input);
        app.Frame(1.f / 60, input, true);
    }
    FrameStatsCounters frames;
    for (auto _ : state) {
        if (frame++ % 60 == 0) {
            state.PauseTiming();
            spawn();
            state.ResumeTiming();
        }
        input.touches.clear();
        player.Fill(app.engine(), input);
        app.Frame(1.f / 60, input, true);
        frames.Add(renderer->LastFrameStats());
    }
    frames.Report(state);
}
// The same 300 frames every run, so that the counters compare between runs and builds.
BENCHMARK(BM_BusiestFrameRendered)
    ->Args({1080, 1920, 0})
    ->Args({540, 960, 0})
    ->Args({540, 960, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The whole game scene played by the autoplayer without drawing: game seconds per wall second.
void BM_AutoplayLevel(benchmark::State& state) {
    QuietLog quiet;
    double gameSeconds = 0;
    for (auto _ : state) {
        NullRenderer renderer;
        RecordingMixer mixer;
        GameConfig config = BenchConfig(REBOUND_DATA_DIR, false);
        config.level = static_cast<int>(state.range(0));
        GameApp app(config, renderer, mixer);
        app.Boot();
        AutoPlayer player;
        InputFrame input;
        for (int f = 0; f < 60 * 600; ++f) {
            input.touches.clear();
            player.Fill(app.engine(), input);
            app.Frame(1.f / 60, input, false);
            GameState s = GameManager::Instance->CurrentGameState;
            if (s == GameState::Won || s == GameState::Lose) break;
        }
        gameSeconds += app.engine().time().time;
    }
    state.counters["realtime_x"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevel)->Arg(1)->Arg(25)->Arg(60)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

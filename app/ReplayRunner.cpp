#include "app/ReplayRunner.h"

#include <algorithm>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "keys/Keys.h"
#include "levels/TrialLevel.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Files.h"
#include "scenes/GameApp.h"

namespace {
// A level's recording is a few kilobytes; the cap keeps a huge file from taking the memory.
constexpr size_t kMaxReplayBytes = size_t{16} << 20;
}  // namespace

std::optional<ReplayPlayer> LoadReplay(const std::string& path, const std::string& resourcesDir,
                                       std::string& error) {
    std::optional<std::string> bytes = Files::ReadRegular(path, kMaxReplayBytes, error);
    if (!bytes) return std::nullopt;
    std::optional<Recording> rec = DecodeRecording(*bytes, error);
    if (!rec) return std::nullopt;
    ReplayPlayer player(std::move(*rec));
    error = player.Problem(resourcesDir);
    if (!error.empty()) return std::nullopt;
    return player;
}

GameConfig ReplayConfig(const Recording& r, const GameConfig& base) {
    GameConfig config = base;
    config.dataDir = "";  // a replay saves nothing
    config.analyticsFile = false;
    config.seed = r.bootSeed;
    config.level = r.level;
    config.firstScene = "Game";
    return config;
}

int RunReplayHeadless(const CommandLine& options) {
    const std::string name = EchoText(options.replay, 120);
    std::string error;
    std::optional<ReplayPlayer> player = LoadReplay(options.replay, options.game.resourcesDir, error);
    if (!player) {
        std::fprintf(stderr, "rebound: replay %s: %s\n", name.c_str(), error.c_str());
        return 2;
    }
    const Recording& rec = player->recording();
    std::unique_ptr<Renderer> renderer = MakeSoftwareRenderer(rec.screenW, rec.screenH);
    RecordingMixer mixer;
    GameApp app(ReplayConfig(rec, options.game), *renderer, mixer);
    GameReports reports(app);
    player->Restore(app);
    app.engine().SetSafeAreaInsets(options.safeArea);
    app.Boot();
    player->Start(app);
    if (!reports.Check()) return 2;
    while (!player->Done()) {
        app.Frame(player->NextDt(), player->NextInput(rec.screenW, rec.screenH), false);
        if (!reports.Check()) return 2;
        if (std::optional<std::string> m = player->AfterFrame(app)) {
            std::fprintf(stderr, "rebound: replay %s: %s\n", name.c_str(), m->c_str());
            return 2;
        }
    }
    std::printf("rebound: replay %s: level %d reproduced: %s, score %d, %zu frames\n", name.c_str(),
                rec.level, rec.endState.c_str(), rec.score, rec.frames.size());
    return 0;
}

bool BeginRecording(Recorder& recorder, GameApp& app, const GameConfig& config,
                    std::vector<PlayerPrefs::Entry> prefs, int screenW, int screenH) {
    const int level = std::max(1, Keys::Get(app.prefs(), Keys::CurrentLevel));
    std::optional<uint64_t> hash = LevelHash(config.resourcesDir, level);
    if (!hash) return false;
    const uint64_t seed = app.engine().random().NextU64() >> 1;
    app.engine().random().Seed(seed);
    recorder.Begin(std::move(prefs), seed, config.seed, level, *hash, screenW, screenH);
    return true;
}

void KeepRecording(const Recorder& recorder, const GameConfig& config) {
    if (!recorder.Finished()) return;
    std::string error;
    const std::string path = ReplayStore::Keep(config.dataDir, recorder.Result(), error);
    if (path.empty())
        Debug::Log("replay not kept: " + error);
    else
        Debug::Log("replay kept: " + path);
}

RunRecorder::RunRecorder(GameApp& app, const GameConfig& config)
    : app_(app), config_(config), before_(app.prefs().All()) {}

InputFrame RunRecorder::Before(float dt, const InputFrame& raw, int screenW, int screenH) {
    // A level played from the editor is no shipped level: a recording of it could not be replayed.
    if (config_.dataDir.empty() || TrialLevel::Playing(app_.engine())) return raw;
    // The controller's state shows from the game scene's first frame on; "" before it and elsewhere.
    const bool inGame = app_.engine().activeScene().name() == "Game";
    const std::string state = inGame ? GameStateNow(app_) : "";
    // Leaving the game, or the level opening again (a restart), ends the run under way.
    const bool reloaded = inGame && wasInGame_ && state.empty() && !lastState_.empty();
    const bool opened =
        reloaded || (inGame && state == "PreStart" && lastState_ != "PreStart" && !lastState_.empty());
    if (recorder_.Recording() && (!inGame || opened)) Stop();
    if (inGame && (opened || !wasInGame_) && !recorder_.Recording())
        BeginRecording(recorder_, app_, config_, before_, screenW, screenH);
    lastState_ = state;
    wasInGame_ = inGame;
    // The map writes its keys on taps, few and small: the copy is cheap where there is no game.
    if (!inGame) before_ = app_.prefs().All();
    if (!recorder_.Recording()) return raw;
    return recorder_.Take(dt, raw, screenW, screenH);
}

void RunRecorder::After() {
    if (recorder_.Recording() && recorder_.AfterFrame(app_)) KeepRecording(recorder_, config_);
}

void RunRecorder::Stop() {
    if (!recorder_.Recording()) return;
    recorder_.Cut(app_);
    KeepRecording(recorder_, config_);
}

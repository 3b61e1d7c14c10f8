#include "app/ReplayRunner.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "platform/audio/Mixer.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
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
    config.seed = r.seed;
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

bool RecordsRuns(const GameConfig& config) {
    return !config.dataDir.empty() && config.level && config.firstScene == "Game";
}

bool BeginRecording(Recorder& recorder, GameApp& app, const GameConfig& config, int screenW, int screenH) {
    if (!RecordsRuns(config)) return false;
    std::optional<uint64_t> hash = LevelHash(config.resourcesDir, *config.level);
    if (!hash) return false;
    recorder.Begin(app, config.seed, *config.level, *hash, screenW, screenH);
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

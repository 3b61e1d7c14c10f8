#include "app/ReplayRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "editor/OwnLevels.h"
#include "keys/Keys.h"
#include "levels/TrialLevel.h"
#include "map/DailyChallenge.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledRenderer.h"
#include "platform/resources/Files.h"
#include "scenes/GameApp.h"
#include "scenes/Registrations.h"

namespace {
// A level's recording is a few kilobytes; the cap keeps a huge file from taking the memory.
constexpr size_t kMaxReplayBytes = size_t{16} << 20;
}  // namespace

std::optional<ReplayPlayer> LoadReplay(const std::string& path, const std::string& resourcesDir,
                                       std::string& error) {
    // One error string passes through the three steps, which run from cheap to specific: the
    // capped read, the decoding, then the level check that needs the decoded result. Problem's
    // answer overwrites it, so a successful load leaves it empty.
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
    config.firstScene = "Game";
    if (r.Daily()) {
        config.level.reset();
        config.trialLevel = r.levelText;
        config.trialDailyDay = r.dailyDay;
        config.dailyDate.clear();
    } else {
        config.level = r.level;
    }
    return config;
}

std::unique_ptr<GameApp> BootReplay(const ReplayPlayer& player, const GameConfig& base, Renderer& renderer,
                                    Mixer& mixer, const Insets& safeArea, bool shown) {
    auto app = std::make_unique<GameApp>(ReplayConfig(player.recording(), base), renderer, mixer);
    app->application().SetShowingReplay(shown);
    app->engine().SetSafeAreaInsets(safeArea);
    // The order matters: Boot opens the level on the keys the store then holds, so Restore comes
    // before it. Start comes after it, so numbers drawn while booting cannot shift those of the
    // first played frame.
    player.Restore(*app);
    app->Boot();
    player.Start(*app);
    return app;
}

namespace {
std::vector<PlayerPrefs::Entry> DirectControl(std::vector<PlayerPrefs::Entry> prefs) {
    for (PlayerPrefs::Entry& e : prefs)
        if (e.key == Keys::Controls.name) e = {e.key, PlayerPrefs::Entry::Type::Int, 0, 0.f, ""};
    return prefs;
}
}  // namespace

bool BeginRecording(Recorder& recorder, GameApp& app, const GameConfig& config,
                    std::vector<PlayerPrefs::Entry> prefs, int screenW, int screenH) {
    // A run on a screen no recording may claim could never be played back.
    if (!Recording::ScreenFits(screenW, screenH)) return false;
    if (const TrialLevel* trial = TrialLevel::Playing(app.engine())) {
        // The daily level: no file holds it, so the recording carries its text.
        if (trial->dailyDay < 0 || trial->text.size() > Recording::kMaxLevelText) return false;
        const uint64_t seed = app.engine().random().NextU64() >> 1;
        app.engine().random().Seed(seed);
        const DailyToday& today = DailyToday::Of(app.engine());
        recorder.BeginDaily(std::move(prefs), seed, config.seed, trial->dailyDay,
                            today.day == trial->dailyDay ? today.attempt : 0, trial->text, screenW, screenH);
        return true;
    }
    const int level = std::max(1, Keys::Get(app.prefs(), Keys::CurrentLevel));
    std::optional<uint64_t> hash = LevelHash(config.resourcesDir, level);
    if (!hash) return false;
    const uint64_t seed = app.engine().random().NextU64() >> 1;
    app.engine().random().Seed(seed);
    recorder.Begin(std::move(prefs), seed, config.seed, level, *hash, screenW, screenH);
    return true;
}

void FinishPendingBest(PlayerPrefs& prefs, const std::string& dataDir) {
    if (dataDir.empty()) return;
    const std::string saved = Keys::Get(prefs, Keys::PendingBestRun);
    for (const std::string& name : ReplayStore::PendingNames(dataDir)) {
        std::string error;
        const std::string pending = ReplayStore::Folder(dataDir) + "/" + name;
        if (name != saved) {
            // Its win never reached the store.
            if (Files::RemoveFile(pending, error))
                Debug::Log("removed " + pending + ", a win that was not saved");
        } else if (ReplayStore::TakePending(dataDir, name, error)) {
            Debug::Log("the best run " + pending + " took its name at this start");
        }
        if (!error.empty()) Debug::Log("best run " + pending + ": " + error);
    }
    if (!saved.empty()) Keys::Set(prefs, Keys::PendingBestRun, "");
}

namespace {
// The temporaries of whole-file writes a kill cut short (a level being saved, a run being kept, the undo copy
// being written): the real files beside them are whole, so they are only taking room.
void SweepLeftovers(const std::string& dataDir) {
    for (const std::string& folder : {dataDir, ReplayStore::Folder(dataDir), OwnLevels(dataDir).folder()})
        for (const std::string& name : Files::RemoveLeftovers(folder))
            Debug::Log("removed " + folder + "/" + name + ", left by a write cut short");
}
}  // namespace

RunRecorder::RunRecorder(GameApp& app, const GameConfig& config, bool keepUnfinished)
    : app_(app), config_(config), before_(app.prefs().All()), keepUnfinished_(keepUnfinished) {
    if (config_.dataDir.empty()) return;
    SweepLeftovers(config_.dataDir);
    FinishPendingBest(app.prefs(), config_.dataDir);
    if (!keepUnfinished_) return;
    // A run still unfinished from the last start ended with the process: a crash, or the system stopping it.
    const std::string unfinished = ReplayStore::UnfinishedPath(config_.dataDir);
    const std::string crash = ReplayStore::CrashPath(config_.dataDir);
    std::error_code ec;
    if (!std::filesystem::exists(unfinished, ec)) return;
    std::filesystem::rename(unfinished, crash, ec);
    if (ec)
        Debug::Log("the run under way when the game last stopped could not be kept: " + ec.message());
    else
        Debug::Log("the game last stopped in the middle of a run; its recording is kept: " + crash);
}

// Without waiting for the disk: a crash of the process leaves it all the same, and a run is worth no flash
// wear every two seconds.
void RunRecorder::WriteUnfinished() {
    // The error goes unreported: a failed write costs this copy alone, and the next is tried
    // kUnfinishedEvery frames later.
    std::string error;
    if (!Files::MakeFolder(ReplayStore::Folder(config_.dataDir), error)) return;
    Files::WriteReplacing(ReplayStore::UnfinishedPath(config_.dataDir),
                          EncodeRecording(recorder_.SoFar(app_)), error, Files::Sync::No);
}

void RunRecorder::DropUnfinished() {
    // Removing a file that is not there is no error, so runs too short to have been written can
    // call this too. A file left behind would be taken for a crash at the next start.
    std::error_code ec;
    std::filesystem::remove(ReplayStore::UnfinishedPath(config_.dataDir), ec);
}

InputFrame RunRecorder::Before(float dt, const InputFrame& raw, int screenW, int screenH) {
    // A level played from the editor is neither a shipped level nor the daily one: a recording of it could
    // not be replayed.
    if (config_.dataDir.empty()) return raw;
    if (const TrialLevel* trial = TrialLevel::Playing(app_.engine()); trial && trial->dailyDay < 0)
        return raw;
    // The controller's state shows from the game scene's first frame on; "" before it and elsewhere.
    const bool inGame = app_.engine().activeScene().name() == "Game";
    const std::string state = inGame ? GameStateNow(app_) : "";
    // Leaving the game, or the level opening again (a restart), ends the run under way.
    const bool reloaded = inGame && wasInGame_ && state.empty() && !lastState_.empty();
    const bool opened =
        reloaded || (inGame && state == "PreStart" && lastState_ != "PreStart" && !lastState_.empty());
    // The keys a level opens on are the store before the game scene's first frame, whether it came from the
    // map or from Next or Retry on a result screen (after a win that moved CurrentLevel and spent the
    // boosters). The map writes its keys on taps, few and small: the copy is cheap where there is no game,
    // and in the game it is taken once a level.
    if (!inGame || state.empty()) before_ = app_.prefs().All();
    if (recorder_.Recording() && (!inGame || opened)) Stop();
    if (inGame && (opened || !wasInGame_) && !recorder_.Recording())
        BeginRecording(recorder_, app_, config_, byPosition_ ? DirectControl(before_) : before_, screenW,
                       screenH);
    lastState_ = state;
    wasInGame_ = inGame;
    if (!recorder_.Recording()) return raw;
    // Only a frame in play can win. Nothing else of such a frame waits on a commit: the map's transfers,
    // which order their files around the store's, are never in play.
    if (state == "Playing") held_.emplace(app_.prefs());
    return recorder_.Take(dt, raw, screenW, screenH);
}

void RunRecorder::After() {
    if (recorder_.Recording()) {
        if (recorder_.AfterFrame(app_)) {
            Keep();
        } else if (keepUnfinished_ && recorder_.Result().frames.size() % kUnfinishedEvery == 0) {
            WriteUnfinished();
        }
    }
    held_.reset();
}

void RunRecorder::Stop() {
    if (recorder_.Recording()) {
        recorder_.Cut(app_);
        Keep();
    }
    held_.reset();
}

void RunRecorder::Keep() {
    if (recorder_.Finished()) {
        const Recording& r = recorder_.Result();
        std::string error;
        const std::string path = ReplayStore::KeepRun(config_.dataDir, r, error);
        Debug::Log(path.empty() ? "replay not kept: " + error : "replay kept: " + path);
        if (ReplayStore::BeatsBest(config_.dataDir, r)) KeepBest(r);
    }
    held_.reset();
    DropUnfinished();
    // A browser keeps its folder in storage of its own, copied after each commit of the store: the run and
    // the best's new name came after the last commit, so without this they are gone at the next visit.
    app_.application().FilesWritten();
}

// The recording goes to disk first, then the store commits the win with a mark naming it, and only then does
// the recording take the best's name: a kill at any moment leaves a pair the next start can finish.
void RunRecorder::KeepBest(const Recording& r) {
    const std::string& dir = config_.dataDir;
    const std::string best = ReplayStore::BestPathOf(dir, r);
    const std::string pending = ReplayStore::PendingPath(best);
    std::string error;
    if (!Files::WriteReplacing(pending, EncodeRecording(r), error)) {
        Debug::Log("best run " + best + " not kept: " + error);
        return;
    }
    Keys::Set(app_.prefs(), Keys::PendingBestRun, std::filesystem::path(pending).filename().string());
    held_.reset();
    if (ReplayStore::TakePending(dir, std::filesystem::path(pending).filename().string(), error))
        Debug::Log("best run kept: " + best);
    else
        Debug::Log("best run " + best + " not kept: " + error);
    Keys::Set(app_.prefs(), Keys::PendingBestRun, "");
}

namespace {
// The best wins kept in `dataDir`, as the progress file carries them.
std::vector<ProgressFile::Replay> KeptBest(const std::string& dataDir) {
    std::vector<ProgressFile::Replay> kept;
    for (int level : ReplayStore::BestLevels(dataDir)) {
        std::string error;
        std::optional<std::string> bytes =
            Files::ReadRegular(ReplayStore::BestPath(dataDir, level), ProgressFile::kMaxRecording, error);
        // One that cannot be read is still listed, so an export can say it left it out.
        kept.push_back({level, bytes ? std::move(*bytes) : std::string()});
    }
    for (int day : ReplayStore::DailyBestDays(dataDir)) {
        std::string error;
        std::optional<std::string> bytes =
            Files::ReadRegular(ReplayStore::DailyBestPath(dataDir, day), ProgressFile::kMaxRecording, error);
        kept.push_back({0, bytes ? std::move(*bytes) : std::string(), day});
    }
    return kept;
}

// Why a recording the progress file brings cannot be kept as the best win it is named for, or "".
std::string BestProblem(const ProgressFile::Replay& r) {
    std::string error;
    std::optional<Recording> rec = DecodeRecording(r.recording, error);
    if (!rec) return error;
    if (r.dailyDay >= 0 && rec->dailyDay != r.dailyDay)
        return rec->Daily() ? "it is a run of the daily level of another day" : "it is a run of a level";
    if (r.dailyDay < 0 && rec->level != r.level)
        return rec->Daily() ? "it is a run of the daily level"
                            : "it is a run of level " + std::to_string(rec->level);
    if (rec->endState != "Won") return "it is not a win";
    return "";
}

// Makes the best wins kept in `dataDir` exactly these; "" or what could not be written.
std::string ReplaceBest(const std::string& dataDir, const std::vector<ProgressFile::Replay>& replays) {
    std::string problem;
    if (dataDir.empty()) return problem;
    std::set<int> levels, days;
    for (const ProgressFile::Replay& r : replays) {
        const bool daily = r.dailyDay >= 0;
        (daily ? days : levels).insert(daily ? r.dailyDay : r.level);
        const std::string path =
            daily ? ReplayStore::DailyBestPath(dataDir, r.dailyDay) : ReplayStore::BestPath(dataDir, r.level);
        std::string error;
        if (Files::MakeFolder(ReplayStore::Folder(dataDir), error) &&
            Files::WriteReplacing(path, r.recording, error))
            continue;
        Debug::Log("best run " + path + " not kept: " + error);
        if (problem.empty()) problem = error;
    }
    for (int day : ReplayStore::DailyBestDays(dataDir)) {
        std::string error;
        if (days.count(day) || Files::RemoveFile(ReplayStore::DailyBestPath(dataDir, day), error)) continue;
        Debug::Log("best run of the daily level of day " + std::to_string(day) + " not removed: " + error);
        if (problem.empty()) problem = error;
    }
    // A best run the new progress does not have goes, or an undo could not bring back what was there.
    for (int level : ReplayStore::BestLevels(dataDir)) {
        std::string error;
        if (levels.count(level) || Files::RemoveFile(ReplayStore::BestPath(dataDir, level), error)) continue;
        Debug::Log("best run of level " + std::to_string(level) + " not removed: " + error);
        if (problem.empty()) problem = error;
    }
    return problem;
}
}  // namespace

KeptRuns::KeptRuns(const GameConfig& config) : dataDir_(config.dataDir) {
    if (!dataDir_.empty() && !BestRuns::Instance) BestRuns::Instance = this;
    shelf_.kept = [this] { return KeptBest(dataDir_); };
    shelf_.problem = BestProblem;
    shelf_.replace = [this](const std::vector<ProgressFile::Replay>& replays) {
        return ReplaceBest(dataDir_, replays);
    };
}

KeptRuns::~KeptRuns() {
    if (BestRuns::Instance == this) BestRuns::Instance = nullptr;
}

bool KeptRuns::Has(int level) const {
    if (dataDir_.empty() || level < 1) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(ReplayStore::BestPath(dataDir_, level), ec);
}

bool KeptRuns::HasDaily(int day) const {
    if (dataDir_.empty() || day < 0) return false;
    // A day's run from before the game's designer changed would only say so when asked to show: not offered.
    std::string error;
    std::optional<std::string> bytes =
        Files::ReadRegular(ReplayStore::DailyBestPath(dataDir_, day), kMaxReplayBytes, error);
    std::optional<Recording> rec = bytes ? DecodeRecording(*bytes, error) : std::nullopt;
    return rec && rec->dailyDay == day && DailyProblem(*rec).empty();
}

std::string KeptRuns::TakeRequest() {
    const int level = std::exchange(pending_, 0);
    const int day = std::exchange(pendingDay_, -1);
    if (day >= 0) return HasDaily(day) ? ReplayStore::DailyBestPath(dataDir_, day) : "";
    return level > 0 && Has(level) ? ReplayStore::BestPath(dataDir_, level) : "";
}

std::unique_ptr<ShownRun> ShownRun::Open(const std::string& path, const GameConfig& base, Renderer& renderer,
                                         const Insets& safeArea) {
    std::string error;
    std::optional<ReplayPlayer> player = LoadReplay(path, base.resourcesDir, error);
    if (!player) {
        Debug::Log("best run " + path + " cannot be shown: " + error);
        return nullptr;
    }
    std::unique_ptr<ShownRun> run(new ShownRun);
    run->path_ = path;
    run->aside_ = std::make_unique<Registrations>();
    run->silent_ = std::make_unique<RecordingMixer>();
    run->player_ = std::move(player);
    const Recording& rec = run->player_->recording();
    // The run plays at the size it was recorded at, so it plays exactly as it did in a window of any size.
    run->screen_ = std::make_unique<ScaledRenderer>(renderer, rec.screenW, rec.screenH);
    GameConfig silent = base;  // the map's music plays on
    silent.assets.synthesizeSound = false;
    run->game_ = BootReplay(*run->player_, silent, *run->screen_, *run->silent_,
                            InsetsWithin(safeArea, run->screen_->Scale()), /*shown=*/true);
    Debug::Log("showing the best run of " + RecordedLevel(rec));
    return run;
}

ShownRun::~ShownRun() {
    // The renderer and mixer the game was booted with still exist at this point too.
    game_.reset();  // before the registrations come back
}

Insets InsetsWithin(const Insets& out, float scale) {
    // Rounding up keeps an inset from falling short: 50 output pixels at scale 0.75 are 66.7,
    // which gives 67. Zero and negative sides give 0; `scale` must be above zero.
    auto in = [scale](int side) {
        return side > 0 ? static_cast<int>(std::ceil(static_cast<float>(side) / scale)) : 0;
    };
    Insets r;
    r.left = in(out.left);
    r.top = in(out.top);
    r.right = in(out.right);
    r.bottom = in(out.bottom);
    return r;
}

bool ShownRun::Step(const InputFrame& real) {
    const int screenW = screen_->Width(), screenH = screen_->Height();
    if (!real.keysDown.empty() || real.quit) return false;
    // A tap counts when the finger lifts, so one merely resting on the screen does not end the
    // run.
    if (std::any_of(real.touches.begin(), real.touches.end(),
                    [](const Touch& t) { return t.phase == TouchPhase::Ended; }))
        return false;
    if (player_->Done()) {
        // With the stored frames used up, the game runs on without input so its end screen can
        // play. The 150th such frame returns false, about 2.5 seconds at 60 frames a second.
        game_->Frame(1.f / 60, {}, true);
        return ++after_ < kEndScreenFrames;
    }
    game_->Frame(player_->NextDt(), player_->NextInput(screenW, screenH), true);
    // NextDt and NextInput above read the current stored frame, so AfterFrame has to follow them.
    // The first mismatch alone is logged and kept, and the run is still shown to its end.
    if (std::optional<std::string> m = player_->AfterFrame(*game_); m && parted_.empty()) {
        Debug::Log("best run " + path_ + ": " + *m);
        parted_ = *m;
    }
    return true;
}

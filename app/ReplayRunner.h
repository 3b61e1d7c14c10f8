#pragma once
// Playing a recorded run back, and keeping the runs a front end records.
#include <memory>
#include <optional>
#include <string>

#include "app/Replay.h"
#include "platform/core/ScreenShape.h"
#include "services/BestRuns.h"

class Mixer;
class Renderer;
struct CommandLine;
struct GameConfig;

// The recording in `path`, ready to play with these resources, or nullopt and one line saying why not.
std::optional<ReplayPlayer> LoadReplay(const std::string& path, const std::string& resourcesDir,
                                       std::string& error);
// The game a replay boots: the recorded seed and level, straight into the game scene, saving nothing.
GameConfig ReplayConfig(const Recording& r, const GameConfig& base);
// That game made and booted where the run began, the stored keys it started from restored and its random
// numbers seeded as the run's were. `shown`: a run shown to the player, with its badge.
std::unique_ptr<GameApp> BootReplay(const ReplayPlayer& player, const GameConfig& base, Renderer& renderer,
                                    Mixer& mixer, const Insets& safeArea, bool shown);
// Starts a recording of the level the game scene holds, before its next frame. The game's random numbers are
// seeded afresh from themselves, so a replay that seeds them the same way starts where the run started.
// False (and nothing recorded) when the level cannot be read or the screen is larger than a recording holds.
// `prefs` are the stored keys as they were before the level opened.
bool BeginRecording(Recorder& recorder, GameApp& app, const GameConfig& config,
                    std::vector<PlayerPrefs::Entry> prefs, int screenW, int screenH);
// A new best win that was on disk beside the best's name when the game last stopped takes that name if the
// store holds its win, and goes if not. Run at every start that holds the data folder, before anything reads
// or replaces the best wins.
void FinishPendingBest(PlayerPrefs& prefs, const std::string& dataDir);

// What a front end does around each frame so that every level played with a data folder is recorded: a run
// starts when the game scene opens a level (or opens it again), ends when it is won or lost or the player
// leaves, and is kept then.
class RunRecorder {
public:
    // Made before Boot, so a level the game boots into has the store it opened on; it clears what the last
    // start left (the run under way, kept as the crash's; the temporaries of writes cut short, removed), so
    // it is made once a start, by the process that holds the data folder. `keepUnfinished`: the
    // run under way is written every few seconds for a crash to leave behind (not in a browser, where a
    // reload in the middle of a level is no crash and the copy would outlive the run).
    RunRecorder(GameApp& app, const GameConfig& config, bool keepUnfinished = true);
    ~RunRecorder() { Stop(); }
    // The input the frame must be given.
    InputFrame Before(float dt, const InputFrame& raw, int screenW, int screenH);
    void After();
    void Stop();  // the front end ends: a run under way is kept as far as it went
    const Recorder& recorder() const { return recorder_; }
    // The autoplayer gives the input: it steers by the finger's position whatever the settings say, and its
    // recordings say so, to replay as it played.
    void SteeredByPosition() { byPosition_ = true; }
    // Frames between two writes of the run under way: a crash loses at most this much of it.
    static constexpr int kUnfinishedEvery = 120;

private:
    void WriteUnfinished();
    void DropUnfinished();
    void Keep();  // the run that just ended, and the front end told of the files written
    void KeepBest(const Recording& r);

    GameApp& app_;
    const GameConfig& config_;
    Recorder recorder_;
    std::string lastState_;
    bool wasInGame_ = false;
    // The store as the level under way (or the next one) opens on it.
    std::vector<PlayerPrefs::Entry> before_;
    bool keepUnfinished_ = true;
    bool byPosition_ = false;
    // The store's writes of a frame of play, held back until the frame's end: a win's commit must come after
    // its recording is on disk.
    std::optional<PlayerPrefs::Transaction> held_;
};

// The best wins kept in the data folder, offered by the map. Registered for its lifetime when the game has a
// data folder; the map's request waits until the front end takes it after the frame.
class KeptRuns : public BestRuns {
public:
    explicit KeptRuns(const GameConfig& config);
    ~KeptRuns() override;
    KeptRuns(const KeptRuns&) = delete;
    KeptRuns& operator=(const KeptRuns&) = delete;
    bool Has(int level) const override;
    void Watch(int level) override { pending_ = level, pendingDay_ = -1; }
    bool HasDaily(int day) const override;
    void WatchDaily(int day) override { pendingDay_ = day, pending_ = 0; }
    const ProgressFile::ReplayShelf& Shelf() const override { return shelf_; }
    // The path of the recording asked for since the last call, or "".
    std::string TakeRequest();

private:
    std::string dataDir_;
    int pending_ = 0;
    int pendingDay_ = -1;
    ProgressFile::ReplayShelf shelf_;
};

class Registrations;
class RecordingMixer;
class ScaledRenderer;

// A kept best run shown to the player a frame at a time, in a game of its own on the front end's renderer
// that saves nothing and stays silent (the map's music plays on), over the map's game that waits untouched.
// Insets of an output seen through a ScaledRenderer of `scale`, in its own pixels, rounded outwards.
Insets InsetsWithin(const Insets& out, float scale);

class ShownRun {
public:
    // nullptr, with the reason in the log, when the recording cannot be shown.
    static std::unique_ptr<ShownRun> Open(const std::string& path, const GameConfig& base, Renderer& renderer,
                                          const Insets& safeArea);
    ~ShownRun();
    // One display frame with the player's own input: false once the run is over, the player has tapped or
    // pressed a key, or the end screen has been seen.
    bool Step(const InputFrame& real);
    GameApp& game() { return *game_; }
    // Where the run parted from its recording, or "" while it plays as recorded.
    const std::string& parted() const { return parted_; }

private:
    ShownRun() = default;
    static constexpr int kEndScreenFrames = 150;
    std::unique_ptr<Registrations> aside_;  // made first and gone last: it outlives the game
    std::unique_ptr<RecordingMixer> silent_;
    std::unique_ptr<ScaledRenderer> screen_;  // the recording's own size, fitted into the front end's
    std::optional<ReplayPlayer> player_;
    std::unique_ptr<GameApp> game_;
    std::string path_;
    int after_ = 0;
    std::string parted_;
};

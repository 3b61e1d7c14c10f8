#pragma once
// Recordings of one level played: what it started from (seed, the level: a shipped level's number and its
// file's hash, or the daily level's day with the text it played; the stored keys, the screen), each frame's
// time step and input, a digest of the game every few frames and the end. The window and the headless runner
// both pass every frame's input through a Recorder, so the game plays the input exactly as it is stored, and
// a replay feeds the same frames back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/InputEvents.h"
#include "platform/store/PlayerPrefs.h"

class GameApp;

// One frame as stored. Positions are canvas units (the screen scaled to 1080 across) in quarters.
struct ReplayTouch {
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    int x = 0, y = 0;
    bool operator==(const ReplayTouch&) const = default;
};
struct ReplayFrame {
    float dt = 1.f / 60.f;
    std::vector<ReplayTouch> touches;
    uint16_t keysDown = 0, keysHeld = 0;  // one bit per Key
    int focusChange = 0;
    bool pointerPresent = false, pointerDown = false;
    int pointerX = 0, pointerY = 0;
    bool operator==(const ReplayFrame&) const = default;
};

struct Recording {
    // Version 1 names a shipped level; version 2 says which form of level follows (a shipped one, or the
    // daily level of a day, whose text it carries), and is written only for the daily level, so a shipped
    // level's run stays readable by the games before it. Both carry digests of app/GameDigest.h's version 1:
    // a new digest version is a new version here, and the files of the older ones keep the digest they were
    // made with.
    static constexpr int kVersion = 2;
    static constexpr int kShippedVersion = 1;
    static constexpr size_t kMaxLevelText = 4096;  // a daily level's text is some 320 bytes
    // The largest screen a run is recorded on and played back at: a side of 8192 pixels, and no more pixels
    // than a 16:9 screen of that width (an 8K screen fits), whose art takes some 230 MB to draw. A file that
    // claims more is refused, so a small file cannot ask for gigabytes.
    static constexpr int kMaxScreenSide = 8192;
    static constexpr int64_t kMaxScreenPixels = int64_t{8192} * 4608;
    static bool ScreenFits(int64_t w, int64_t h) {
        return w >= 1 && h >= 1 && w <= kMaxScreenSide && h <= kMaxScreenSide && w * h <= kMaxScreenPixels;
    }
    static constexpr int kDigestEvery = 30;  // frames between two digests
    uint64_t seed = 1;                       // the game's random numbers when the level began
    uint64_t bootSeed = 1;  // the game's own seed (--seed), which more than the random numbers draw from
    int level = 1;          // a shipped level; 0 for the daily level
    // The hash of the level's text: a shipped level's file, or the daily level's text below.
    uint64_t levelHash = 0;
    // The daily level: its day (days since 1970-01-01, -1 for a shipped level), the design the day's
    // certification took, and the text played (its limit and star targets came from that certification, which
    // a replay does not redo).
    int dailyDay = -1;
    int dailyAttempt = 0;
    std::string levelText;
    bool Daily() const { return dailyDay >= 0; }
    int screenW = 1080, screenH = 1920;
    std::vector<PlayerPrefs::Entry> prefs;  // every stored key at the start
    std::vector<ReplayFrame> frames;
    std::vector<uint32_t> digests;  // after frames kDigestEvery, 2 * kDigestEvery, ... and after the last
    std::string endState;           // "Won", "Lose", or what the game was in when the run was cut
    int score = 0;
};

// The level a recording played, for messages: "level 12", "the daily level of 2027-01-04".
std::string RecordedLevel(const Recording& r);

// The bytes of a recording: magic, version, a compact frame stream, and a checksum over all of it.
std::string EncodeRecording(const Recording& r);
// The recording, or nullopt and one line saying what is wrong (not a recording, another version, damaged,
// cut short). Never reads past `bytes`.
std::optional<Recording> DecodeRecording(std::string_view bytes, std::string& error);

// A recording's bytes around its body (all that follows the version byte, up to the checksum): the magic and
// version before it, its checksum after.
std::string SealRecordingBody(std::string_view body, int version = Recording::kShippedVersion);

uint64_t HashBytes(std::string_view bytes);  // 64-bit FNV-1a
// The game's state name ("Won", "Lose", ...), "" outside the game scene.
std::string GameStateNow(GameApp& app);
int GameScore(GameApp& app);

// Records the frames of a run that starts in the game scene, until it is won or lost.
class Recorder {
public:
    // Starts a recording of a level that opened on the stored keys `prefs`.
    void Begin(std::vector<PlayerPrefs::Entry> prefs, uint64_t seed, uint64_t bootSeed, int level,
               uint64_t levelHash, int screenW, int screenH);
    // The same for the daily level of `day`, made from design `attempt`, whose text is `text`.
    void BeginDaily(std::vector<PlayerPrefs::Entry> prefs, uint64_t seed, uint64_t bootSeed, int day,
                    int attempt, std::string text, int screenW, int screenH);
    // The input as the game will see it (positions through canvas units), stored as this frame's.
    InputFrame Take(float dt, const InputFrame& raw, int screenW, int screenH);
    // After the frame ran: the digest when due; true once the level has ended (then the recording is done).
    bool AfterFrame(GameApp& app);
    bool Recording() const { return active_; }
    bool Finished() const { return finished_; }
    const ::Recording& Result() const { return rec_; }
    // Ends a run cut short (the window closed), with the digest of where it stood.
    void Cut(GameApp& app);
    // The run so far as a finished recording would hold it, ending where it stands; the run goes on.
    ::Recording SoFar(GameApp& app) const;

private:
    ::Recording rec_;
    bool active_ = false, finished_ = false;
};

// The input a stored frame gives on a screen of this size.
InputFrame FrameInput(const ReplayFrame& f, int screenW, int screenH);

// Where recordings are kept in the data folder: the last kKeptRuns runs, the best win of each level, and
// the best win of the daily level of each of the last kKeptDailyDays days it was won.
namespace ReplayStore {
constexpr int kKeptRuns = 20;
constexpr int kKeptDailyDays = 31;
std::string Folder(const std::string& dataDir);
std::string BestPath(const std::string& dataDir, int level);
std::vector<int> BestLevels(const std::string& dataDir);         // the levels with a kept best win, in order
std::string DailyBestPath(const std::string& dataDir, int day);  // replays/daily-2027-01-04.replay
std::vector<int> DailyBestDays(const std::string& dataDir);      // the days with a kept best win, in order
std::string BestPathOf(const std::string& dataDir, const Recording& r);  // its level's or its day's
// Keeps the run among the last runs (dropping the oldest beyond kKeptRuns). The path it was written to, or ""
// and `error`.
std::string KeepRun(const std::string& dataDir, const Recording& r, std::string& error);
// Whether the run is a win better than its level's (or day's) kept best, or there is none that reads as a
// win.
bool BeatsBest(const std::string& dataDir, const Recording& r);
// A new best win of a game that saves it is written under a name of its own first, and takes the best's name
// only once the store holds the win, so that a kill in between leaves neither a win without its recording
// nor a recording of a win that was never saved.
std::string PendingPath(const std::string& bestPath);               // best-4.replay: best-4.pending
std::vector<std::string> PendingNames(const std::string& dataDir);  // the names of those in the folder
// The pending best of that name takes its best's name (and the days long past go).
bool TakePending(const std::string& dataDir, const std::string& name, std::string& error);
// KeepRun, and the run as the best at once when it beats the kept one (no win of a store goes with it). The
// path the run was written to, or "" and `error`.
std::string Keep(const std::string& dataDir, const Recording& r, std::string& error);
// The run under way, written every few seconds so that a crash leaves it behind; at the next start it moves
// beside the log as the crash's recording.
std::string UnfinishedPath(const std::string& dataDir);  // replays/unfinished.replay
std::string CrashPath(const std::string& dataDir);       // crash.replay, beside rebound.log
}  // namespace ReplayStore

// Where a replay's digest after its digest number `index` parts from the recording's, as one line, or
// nullopt while they agree.
std::optional<std::string> DigestMismatch(const Recording& r, size_t index, uint32_t digest, size_t frame);

// The level file's hash, or nullopt when the level cannot be read.
std::optional<uint64_t> LevelHash(const std::string& resourcesDir, int level);
// Why a daily level's recording no longer fits the game: its text is not the one it names, or the designer
// now makes another wall for its day and design. "" when it fits.
std::string DailyProblem(const Recording& r);

// Plays a recording's frames into a game booted from ReplayConfig and checks that it goes as recorded.
class ReplayPlayer {
public:
    explicit ReplayPlayer(Recording r) : rec_(std::move(r)) {}
    const Recording& recording() const { return rec_; }
    // Why it cannot be replayed with these resources (the level changed or is gone), or "".
    std::string Problem(const std::string& resourcesDir) const;
    // Puts the stored keys the run started from into the (in-memory) store, before Boot.
    void Restore(GameApp& app) const;
    // After Boot: seeds the game's random numbers as the run did when it began.
    void Start(GameApp& app) const;
    bool Done() const { return next_ >= rec_.frames.size(); }
    float NextDt() const { return rec_.frames[next_].dt; }
    InputFrame NextInput(int screenW, int screenH) const {
        return FrameInput(rec_.frames[next_], screenW, screenH);
    }
    // After the frame ran: nullopt while it agrees with the recording, else where it parted.
    std::optional<std::string> AfterFrame(GameApp& app);
    size_t FramesPlayed() const { return next_; }

private:
    Recording rec_;
    size_t next_ = 0, digest_ = 0;
};

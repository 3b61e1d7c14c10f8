#include "app/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/GameDigest.h"
#include "gameplay/GameManager.h"
#include "levels/DailyLevel.h"
#include "levels/LevelFile.h"
#include "platform/core/Scene.h"
#include "platform/os/Random.h"
#include "platform/resources/Files.h"
#include "platform/resources/Resources.h"
#include "scenes/GameApp.h"

namespace {
// A float's bits and back (std::bit_cast is missing from the web build's library).
uint32_t FloatBits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float BitsFloat(uint32_t u) {
    float f = 0;
    std::memcpy(&f, &u, sizeof f);
    return f;
}
constexpr char kMagic[4] = {'R', 'B', 'R', 'P'};
constexpr float kUnitsAcross = 1080.f * 4.f;  // quarters of a canvas unit across the screen
// Bounds that keep a damaged file from asking for the memory of a huge one.
constexpr uint64_t kMaxFrames = uint64_t{1} << 20;  // about five hours
constexpr uint64_t kMaxTouches = 10;
constexpr uint64_t kMaxPrefs = 4096;
constexpr uint64_t kMaxText = 4096;

uint32_t Hash32(std::string_view bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

static_assert(
    Recording::kVersion == 2 && kGameDigestVersion == 1,
    "a new digest version is a new recording version; old files keep the digest they were made with");

// Version 2's forms of level.
enum : uint8_t { kShippedForm = 0, kDailyForm = 1 };
constexpr int kMaxDailyDay = 2932896;  // the last day of 9999

class Writer {
public:
    void Byte(uint8_t b) { out.push_back(static_cast<char>(b)); }
    void Var(uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<uint8_t>(v));
    }
    void Signed(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Text(std::string_view s) {
        Var(s.size());
        out.append(s);
    }
    std::string out;
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    uint8_t Byte() {
        if (at_ >= in_.size()) return Fail();
        return static_cast<uint8_t>(in_[at_++]);
    }
    uint64_t Var() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64 && ok_; shift += 7) {
            uint8_t b = Byte();
            v |= uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) return v;
        }
        return Fail();
    }
    int64_t Signed() {
        uint64_t v = Var();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    // A signed value that must fit an int within `limit` either way.
    int Small(int64_t limit) {
        int64_t v = Signed();
        if (v < -limit || v > limit) return Fail();
        return static_cast<int>(v);
    }
    uint64_t Fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t{Byte()} << (8 * i);
        return v;
    }
    std::string Text(uint64_t max) {
        uint64_t n = Var();
        if (!ok_ || n > max || n > in_.size() - at_) return Fail(), std::string();
        std::string s(in_.substr(at_, n));
        at_ += n;
        return s;
    }
    size_t Left() const { return in_.size() - at_; }
    uint8_t Fail() {
        ok_ = false;
        return 0;
    }

private:
    std::string_view in_;
    size_t at_ = 0;
    bool ok_ = true;
};

// The frame that follows `prev` when nothing happens: fingers still down stay where they are.
ReplayFrame Quiet(const ReplayFrame& prev) {
    ReplayFrame f;
    f.dt = prev.dt;
    for (const ReplayTouch& t : prev.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            f.touches.push_back(t);
            f.touches.back().phase = TouchPhase::Stationary;
        }
    f.keysHeld = prev.keysHeld;
    f.pointerPresent = prev.pointerPresent;
    f.pointerDown = prev.pointerDown;
    f.pointerX = prev.pointerX;
    f.pointerY = prev.pointerY;
    return f;
}

const ReplayTouch* Finger(const ReplayFrame& f, int finger) {
    for (const ReplayTouch& t : f.touches)
        if (t.finger == finger) return &t;
    return nullptr;
}

enum : uint8_t {
    kDt = 1,
    kTouches = 2,
    kKeysDown = 4,
    kKeysHeld = 8,
    kFocus = 16,
    kPointer = 32,
    kMoves = 64,  // the same fingers as before, each Moved: only how far
    kRun = 128,
};

// Whether `f`'s fingers are `quiet`'s, each moved: then only the distances are stored.
bool OnlyMoves(const ReplayFrame& f, const ReplayFrame& quiet) {
    if (f.touches.empty() || f.touches.size() != quiet.touches.size()) return false;
    for (size_t i = 0; i < f.touches.size(); ++i)
        if (f.touches[i].finger != quiet.touches[i].finger || f.touches[i].phase != TouchPhase::Moved)
            return false;
    return true;
}

void WriteFrame(Writer& w, const ReplayFrame& f, const ReplayFrame& prev) {
    uint8_t flags = 0;
    if (f.dt != prev.dt) flags |= kDt;
    const ReplayFrame quiet = Quiet(prev);
    if (f.touches != quiet.touches) flags |= OnlyMoves(f, quiet) ? kMoves : kTouches;
    if (f.keysDown) flags |= kKeysDown;
    if (f.keysHeld != prev.keysHeld) flags |= kKeysHeld;
    if (f.focusChange) flags |= kFocus;
    if (f.pointerPresent != prev.pointerPresent || f.pointerDown != prev.pointerDown ||
        f.pointerX != prev.pointerX || f.pointerY != prev.pointerY)
        flags |= kPointer;
    w.Byte(flags);
    if (flags & kDt) w.Fixed(FloatBits(f.dt), 4);
    if (flags & kTouches) {
        w.Var(f.touches.size());
        for (const ReplayTouch& t : f.touches) {
            const ReplayTouch* before = Finger(prev, t.finger);
            w.Var(static_cast<uint64_t>(t.finger));
            w.Byte(static_cast<uint8_t>(t.phase));
            w.Signed(t.x - (before ? before->x : 0));
            w.Signed(t.y - (before ? before->y : 0));
        }
    }
    if (flags & kMoves)
        for (size_t i = 0; i < f.touches.size(); ++i) {
            w.Signed(f.touches[i].x - quiet.touches[i].x);
            w.Signed(f.touches[i].y - quiet.touches[i].y);
        }
    if (flags & kKeysDown) w.Var(f.keysDown);
    if (flags & kKeysHeld) w.Var(f.keysHeld);
    if (flags & kFocus) w.Signed(f.focusChange);
    if (flags & kPointer) {
        w.Byte(static_cast<uint8_t>((f.pointerPresent ? 1 : 0) | (f.pointerDown ? 2 : 0)));
        w.Signed(f.pointerX - prev.pointerX);
        w.Signed(f.pointerY - prev.pointerY);
    }
}

constexpr int64_t kMaxUnits = 1 << 20;

bool ReadFrame(Reader& r, uint8_t flags, const ReplayFrame& prev, ReplayFrame& f) {
    f = Quiet(prev);
    if (flags & ~(kDt | kTouches | kKeysDown | kKeysHeld | kFocus | kPointer | kMoves)) return false;
    if ((flags & kMoves) && ((flags & kTouches) || f.touches.empty())) return false;
    if (flags & kDt) {
        f.dt = BitsFloat(static_cast<uint32_t>(r.Fixed(4)));
        if (!(f.dt > 0.f && f.dt <= 1.f)) return false;
    }
    if (flags & kTouches) {
        uint64_t n = r.Var();
        if (n > kMaxTouches) return false;
        f.touches.clear();
        for (uint64_t i = 0; i < n && r.ok(); ++i) {
            ReplayTouch t;
            uint64_t finger = r.Var();
            uint8_t phase = r.Byte();
            if (finger > 64 || phase > static_cast<uint8_t>(TouchPhase::Canceled)) return false;
            t.finger = static_cast<int>(finger);
            t.phase = static_cast<TouchPhase>(phase);
            const ReplayTouch* before = Finger(prev, t.finger);
            t.x = (before ? before->x : 0) + r.Small(kMaxUnits);
            t.y = (before ? before->y : 0) + r.Small(kMaxUnits);
            if (std::abs(t.x) > kMaxUnits || std::abs(t.y) > kMaxUnits) return false;
            f.touches.push_back(t);
        }
    }
    if (flags & kMoves)
        for (ReplayTouch& t : f.touches) {
            t.phase = TouchPhase::Moved;
            t.x += r.Small(kMaxUnits);
            t.y += r.Small(kMaxUnits);
            if (std::abs(t.x) > kMaxUnits || std::abs(t.y) > kMaxUnits) return false;
        }
    if (flags & kKeysDown) f.keysDown = static_cast<uint16_t>(r.Var());
    if (flags & kKeysHeld) f.keysHeld = static_cast<uint16_t>(r.Var());
    if (flags & kFocus) f.focusChange = r.Small(1);
    if (flags & kPointer) {
        uint8_t b = r.Byte();
        if (b > 3) return false;
        f.pointerPresent = b & 1;
        f.pointerDown = b & 2;
        f.pointerX = prev.pointerX + r.Small(kMaxUnits);
        f.pointerY = prev.pointerY + r.Small(kMaxUnits);
        if (std::abs(f.pointerX) > kMaxUnits || std::abs(f.pointerY) > kMaxUnits) return false;
    }
    return r.ok();
}

int ToUnits(float px, int screenW) {
    const double u = std::round(static_cast<double>(px) * kUnitsAcross / std::max(screenW, 1));
    return static_cast<int>(std::clamp<double>(u, -kMaxUnits, kMaxUnits));
}
float ToPixels(int units, int screenW) {
    return static_cast<float>(static_cast<double>(units) * std::max(screenW, 1) / kUnitsAcross);
}

uint16_t KeyBits(const std::vector<Key>& keys) {
    uint16_t bits = 0;
    for (Key k : keys)
        if (k < Key::Count) bits |= static_cast<uint16_t>(1u << static_cast<int>(k));
    return bits;
}
std::vector<Key> BitKeys(uint16_t bits) {
    std::vector<Key> keys;
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (bits & (1u << k)) keys.push_back(static_cast<Key>(k));
    return keys;
}
}  // namespace

uint64_t HashBytes(std::string_view bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string RecordedLevel(const Recording& r) {
    return r.Daily() ? "the daily level of " + DailyDateText(DailyDateOf(r.dailyDay))
                     : "level " + std::to_string(r.level);
}

std::string SealRecordingBody(std::string_view body, int version) {
    Writer w;
    w.out.append(kMagic, 4);
    w.Byte(static_cast<uint8_t>(version));
    w.out.append(body);
    w.Fixed(Hash32(w.out), 4);
    return w.out;
}

std::string EncodeRecording(const Recording& r) {
    Writer w;
    w.Var(r.seed);
    w.Var(r.bootSeed);
    if (r.Daily()) {
        w.Byte(kDailyForm);
        w.Var(static_cast<uint64_t>(r.dailyDay));
        w.Var(static_cast<uint64_t>(r.dailyAttempt));
        w.Fixed(r.levelHash, 8);
        w.Text(r.levelText);
    } else {
        w.Var(static_cast<uint64_t>(r.level));
        w.Fixed(r.levelHash, 8);
    }
    w.Var(static_cast<uint64_t>(r.screenW));
    w.Var(static_cast<uint64_t>(r.screenH));
    w.Var(r.prefs.size());
    for (const PlayerPrefs::Entry& e : r.prefs) {
        w.Byte(static_cast<uint8_t>(e.type));
        w.Text(e.key);
        switch (e.type) {
            case PlayerPrefs::Entry::Type::Int:
                w.Signed(e.i);
                break;
            case PlayerPrefs::Entry::Type::Float:
                w.Fixed(FloatBits(e.f), 4);
                break;
            case PlayerPrefs::Entry::Type::String:
                w.Text(e.s);
                break;
        }
    }
    w.Var(r.frames.size());
    ReplayFrame prev;
    for (size_t i = 0; i < r.frames.size();) {
        // A run of frames where nothing happens takes one byte.
        size_t run = 0;
        ReplayFrame quiet = Quiet(prev);
        while (i + run < r.frames.size() && run < 128 && r.frames[i + run] == quiet) ++run;
        if (run > 0) {
            w.Byte(static_cast<uint8_t>(kRun | (run - 1)));
            prev = quiet;
            i += run;
            continue;
        }
        WriteFrame(w, r.frames[i], prev);
        prev = r.frames[i++];
    }
    w.Var(r.digests.size());
    for (uint32_t d : r.digests) w.Fixed(d, 4);
    w.Text(r.endState);
    w.Signed(r.score);
    return SealRecordingBody(w.out, r.Daily() ? Recording::kVersion : Recording::kShippedVersion);
}

namespace {
// The magic, the version and the checksum, checked before anything of the body is read.
bool SealHolds(std::string_view bytes, std::string& error) {
    if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a replay file";
        return false;
    }
    const uint8_t version = static_cast<uint8_t>(bytes[4]);
    if (version < Recording::kShippedVersion || version > Recording::kVersion) {
        error = "a replay of version " + std::to_string(version) + ", this game reads versions " +
                std::to_string(Recording::kShippedVersion) + " to " + std::to_string(Recording::kVersion);
        return false;
    }
    if (bytes.size() < 9) {
        error = "the replay is cut short";
        return false;
    }
    Reader tail(bytes.substr(bytes.size() - 4));
    if (Hash32(bytes.substr(0, bytes.size() - 4)) != tail.Fixed(4)) {
        error = "the replay is damaged or cut short (its checksum does not match)";
        return false;
    }
    return true;
}

// The stored keys and the frames return what is damaged in them, or nullopt.
std::optional<std::string> ReadStoredKeys(Reader& r, Recording& rec) {
    const uint64_t prefs = r.Var();
    if (!r.ok() || prefs > kMaxPrefs) return "its stored keys";
    for (uint64_t i = 0; i < prefs; ++i) {
        PlayerPrefs::Entry e;
        const uint8_t type = r.Byte();
        e.key = r.Text(kMaxText);
        if (type > 2) return "a stored key";
        e.type = static_cast<PlayerPrefs::Entry::Type>(type);
        switch (e.type) {
            case PlayerPrefs::Entry::Type::Int:
                e.i = r.Small(INT32_MAX);
                break;
            case PlayerPrefs::Entry::Type::Float:
                e.f = BitsFloat(static_cast<uint32_t>(r.Fixed(4)));
                break;
            case PlayerPrefs::Entry::Type::String:
                e.s = r.Text(kMaxText);
                break;
        }
        if (!r.ok()) return "a stored key";
        rec.prefs.push_back(std::move(e));
    }
    return std::nullopt;
}

// Which level the run played: version 1 names a shipped level; version 2 says which form follows.
bool ReadLevel(Reader& r, uint8_t version, Recording& rec) {
    const uint8_t form = version == Recording::kShippedVersion ? uint8_t{kShippedForm} : r.Byte();
    if (form == kShippedForm) {
        const uint64_t level = r.Var();
        rec.levelHash = r.Fixed(8);
        if (!r.ok() || level < 1 || level > 1000000) return false;
        rec.level = static_cast<int>(level);
        return true;
    }
    if (form != kDailyForm) return false;
    const uint64_t day = r.Var(), attempt = r.Var();
    rec.levelHash = r.Fixed(8);
    rec.levelText = r.Text(Recording::kMaxLevelText);
    if (!r.ok() || day > static_cast<uint64_t>(kMaxDailyDay) || attempt > 1000 || rec.levelText.empty())
        return false;
    rec.level = 0;
    rec.dailyDay = static_cast<int>(day);
    rec.dailyAttempt = static_cast<int>(attempt);
    return true;
}

std::optional<std::string> ReadFrames(Reader& r, Recording& rec) {
    const uint64_t frames = r.Var();
    if (!r.ok() || frames > kMaxFrames || frames > r.Left() * 128) return "its frame count";
    rec.frames.reserve(frames);
    ReplayFrame prev;
    while (rec.frames.size() < frames) {
        const uint8_t b = r.Byte();
        if (!r.ok()) return "its frames end early";
        if (b & kRun) {
            const size_t run = (b & 0x7f) + 1u;
            if (rec.frames.size() + run > frames) return "a run of frames past the end";
            prev = Quiet(prev);
            rec.frames.insert(rec.frames.end(), run, prev);
            continue;
        }
        ReplayFrame f;
        if (!ReadFrame(r, b, prev, f)) return "frame " + std::to_string(rec.frames.size() + 1);
        rec.frames.push_back(f);
        prev = std::move(f);
    }
    return std::nullopt;
}
}  // namespace

std::optional<Recording> DecodeRecording(std::string_view bytes, std::string& error) {
    if (!SealHolds(bytes, error)) return std::nullopt;
    Reader r(bytes.substr(5, bytes.size() - 9));
    Recording rec;
    auto bad = [&](const std::string& what) {
        error = "the replay is damaged: " + what;
        return std::nullopt;
    };
    rec.seed = r.Var();
    rec.bootSeed = r.Var();
    if (!ReadLevel(r, static_cast<uint8_t>(bytes[4]), rec)) return bad("its header");
    const uint64_t w = r.Var(), h = r.Var();
    if (!r.ok()) return bad("its header");
    constexpr auto kSide = static_cast<uint64_t>(Recording::kMaxScreenSide);
    if (w > kSide || h > kSide || !Recording::ScreenFits(static_cast<int64_t>(w), static_cast<int64_t>(h))) {
        error = "the replay claims a screen of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than a recording may hold";
        return std::nullopt;
    }
    rec.screenW = static_cast<int>(w);
    rec.screenH = static_cast<int>(h);
    if (auto what = ReadStoredKeys(r, rec)) return bad(*what);
    if (auto what = ReadFrames(r, rec)) return bad(*what);
    const uint64_t frames = rec.frames.size();
    const uint64_t digests = r.Var();
    if (!r.ok() || digests != frames / Recording::kDigestEvery + 1 || digests * 4 > r.Left())
        return bad("its digests");
    for (uint64_t i = 0; i < digests; ++i) rec.digests.push_back(static_cast<uint32_t>(r.Fixed(4)));
    rec.endState = r.Text(64);
    rec.score = r.Small(INT32_MAX);
    if (!r.ok()) return bad("its end");
    if (r.Left() != 0) return bad("bytes after its end");
    return rec;
}

InputFrame FrameInput(const ReplayFrame& f, int screenW, int) {
    InputFrame in;
    for (const ReplayTouch& t : f.touches)
        in.touches.push_back(Touch{t.finger, t.phase, Vec2{ToPixels(t.x, screenW), ToPixels(t.y, screenW)}});
    in.keysDown = BitKeys(f.keysDown);
    in.keysHeld = BitKeys(f.keysHeld);
    in.focusChange = f.focusChange;
    in.pointer.present = f.pointerPresent;
    in.pointer.leftDown = f.pointerDown;
    in.pointer.position = Vec2{ToPixels(f.pointerX, screenW), ToPixels(f.pointerY, screenW)};
    return in;
}

namespace {
GameManager* GameInPlay(GameApp& app) {
    GameManager* gm = GameManager::Instance;
    return gm && app.engine().activeScene().name() == "Game" ? gm : nullptr;
}
}  // namespace

std::string GameStateNow(GameApp& app) {
    GameManager* gm = GameInPlay(app);
    return gm ? GameStateName(gm->CurrentGameState) : "";
}

int GameScore(GameApp& app) {
    GameManager* gm = GameInPlay(app);
    return gm ? gm->Score : 0;
}

void Recorder::Begin(std::vector<PlayerPrefs::Entry> prefs, uint64_t seed, uint64_t bootSeed, int level,
                     uint64_t levelHash, int screenW, int screenH) {
    rec_ = ::Recording{};
    rec_.seed = seed;
    rec_.bootSeed = bootSeed;
    rec_.level = level;
    rec_.levelHash = levelHash;
    rec_.screenW = screenW;
    rec_.screenH = screenH;
    rec_.prefs = std::move(prefs);
    active_ = true;
    finished_ = false;
}

void Recorder::BeginDaily(std::vector<PlayerPrefs::Entry> prefs, uint64_t seed, uint64_t bootSeed, int day,
                          int attempt, std::string text, int screenW, int screenH) {
    Begin(std::move(prefs), seed, bootSeed, 0, HashBytes(text), screenW, screenH);
    rec_.dailyDay = day;
    rec_.dailyAttempt = attempt;
    rec_.levelText = std::move(text);
}

InputFrame Recorder::Take(float dt, const InputFrame& raw, int screenW, int screenH) {
    ReplayFrame f;
    f.dt = dt;
    for (const Touch& t : raw.touches) {
        if (f.touches.size() >= kMaxTouches) break;
        f.touches.push_back(ReplayTouch{std::clamp(t.fingerId, 0, 64), t.phase,
                                        ToUnits(t.position.x, screenW), ToUnits(t.position.y, screenW)});
    }
    f.keysDown = KeyBits(raw.keysDown);
    f.keysHeld = KeyBits(raw.keysHeld);
    f.focusChange = std::clamp(raw.focusChange, -1, 1);
    f.pointerPresent = raw.pointer.present;
    f.pointerDown = raw.pointer.leftDown;
    f.pointerX = ToUnits(raw.pointer.position.x, screenW);
    f.pointerY = ToUnits(raw.pointer.position.y, screenW);
    InputFrame in = FrameInput(f, screenW, screenH);
    in.quit = raw.quit;
    in.resized = raw.resized;
    if (active_ && rec_.frames.size() < kMaxFrames) rec_.frames.push_back(std::move(f));
    return in;
}

bool Recorder::AfterFrame(GameApp& app) {
    if (!active_) return finished_;
    if (rec_.frames.size() % Recording::kDigestEvery == 0) rec_.digests.push_back(GameDigest(app));
    const std::string state = GameStateNow(app);
    if (state == "Won" || state == "Lose" || rec_.frames.size() >= kMaxFrames) Cut(app);
    return finished_;
}

void Recorder::Cut(GameApp& app) {
    if (!active_) return;
    rec_.digests.push_back(GameDigest(app));
    rec_.endState = GameStateNow(app);
    rec_.score = GameScore(app);
    active_ = false;
    finished_ = true;
}

::Recording Recorder::SoFar(GameApp& app) const {
    ::Recording r = rec_;
    r.digests.push_back(GameDigest(app));
    r.endState = GameStateNow(app);
    r.score = GameScore(app);
    return r;
}

std::optional<std::string> DigestMismatch(const Recording& r, size_t index, uint32_t digest, size_t frame) {
    if (index >= r.digests.size() || r.digests[index] == digest) return std::nullopt;
    const size_t lastGood = index == 0 ? 0 : index * Recording::kDigestEvery;
    return "the replay diverged from the recording between frame " + std::to_string(lastGood) +
           " and frame " + std::to_string(frame);
}

namespace ReplayStore {
namespace fs = std::filesystem;

std::string Folder(const std::string& dataDir) {
    return dataDir + "/replays";
}
std::string UnfinishedPath(const std::string& dataDir) {
    return Folder(dataDir) + "/unfinished.replay";
}
std::string CrashPath(const std::string& dataDir) {
    return dataDir + "/crash.replay";
}
std::string BestPath(const std::string& dataDir, int level) {
    return Folder(dataDir) + "/best-" + std::to_string(level) + ".replay";
}
std::vector<int> BestLevels(const std::string& dataDir) {
    std::vector<int> levels;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder(dataDir), ec)) {
        const std::string name = e.path().filename().string();
        const size_t digits = name.find_first_of("0123456789");
        const int level = digits == std::string::npos ? 0 : std::atoi(name.c_str() + digits);
        // Only the exact name BestPath gives: "best-07.replay" or "best-7.txt" is no kept run.
        if (level > 0 && name == fs::path(BestPath(dataDir, level)).filename().string())
            levels.push_back(level);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::string DailyBestPath(const std::string& dataDir, int day) {
    return Folder(dataDir) + "/daily-" + DailyDateText(DailyDateOf(day)) + ".replay";
}

namespace {
// The day a kept daily best win's name gives ("daily-2027-01-04.replay"), or nullopt for any other name.
std::optional<int> DayNamed(const std::string& name) {
    if (name.size() != 23 || name.rfind("daily-", 0) != 0 || name.substr(16) != ".replay")
        return std::nullopt;
    std::optional<DailyDate> date = ParseDailyDate(name.substr(6, 10));
    if (!date) return std::nullopt;
    return DailyDayNumber(*date);
}

bool IsBestName(const std::string& name) {
    if (DayNamed(name)) return true;
    const size_t digits = name.find_first_of("0123456789");
    const int level = digits == std::string::npos ? 0 : std::atoi(name.c_str() + digits);
    return level > 0 && name == "best-" + std::to_string(level) + ".replay";
}

constexpr std::string_view kReplay = ".replay", kPending = ".pending";

// Whether `r` beats the best win kept at `best`.
bool BeatsKept(const std::string& best, const Recording& r) {
    std::string ignored;
    std::optional<std::string> old = Files::ReadRegular(best, size_t{16} << 20, ignored);
    std::optional<Recording> kept = old ? DecodeRecording(*old, ignored) : std::nullopt;
    return !kept || kept->endState != "Won" || kept->score < r.score;
}

// The days long past go: a month of the daily level's best wins is kept.
void DropDaysLongPast(const std::string& dataDir) {
    const std::vector<int> days = DailyBestDays(dataDir);
    std::error_code ec;
    for (size_t i = 0; i + kKeptDailyDays < days.size(); ++i) fs::remove(DailyBestPath(dataDir, days[i]), ec);
}
}  // namespace

std::vector<int> DailyBestDays(const std::string& dataDir) {
    std::vector<int> days;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder(dataDir), ec))
        if (std::optional<int> day = DayNamed(e.path().filename().string())) days.push_back(*day);
    std::sort(days.begin(), days.end());
    return days;
}

std::string BestPathOf(const std::string& dataDir, const Recording& r) {
    return r.Daily() ? DailyBestPath(dataDir, r.dailyDay) : BestPath(dataDir, r.level);
}

std::string PendingPath(const std::string& bestPath) {
    return bestPath.substr(0, bestPath.size() - kReplay.size()) + std::string(kPending);
}

std::vector<std::string> PendingNames(const std::string& dataDir) {
    std::vector<std::string> names;
    for (const std::string& name : Files::ListNames(Folder(dataDir))) {
        const size_t stem = name.size() - std::min(name.size(), kPending.size());
        if (name.substr(stem) == kPending && IsBestName(name.substr(0, stem) + std::string(kReplay)))
            names.push_back(name);
    }
    return names;
}

bool TakePending(const std::string& dataDir, const std::string& name, std::string& error) {
    const std::string best =
        Folder(dataDir) + "/" + name.substr(0, name.size() - kPending.size()) + ".replay";
    if (!Files::Rename(Folder(dataDir) + "/" + name, best, error)) return false;
    DropDaysLongPast(dataDir);
    return true;
}

std::string KeepRun(const std::string& dataDir, const Recording& r, std::string& error) {
    const std::string folder = Folder(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return "";
    }
    // Runs are numbered in order; the numbers are zero-padded, so names sort as they were made.
    std::vector<std::string> runs;
    long long last = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != 19 || name.rfind("run-", 0) != 0 || name.substr(12) != ".replay") continue;
        runs.push_back(e.path().string());
        last = std::max(last, std::atoll(name.substr(4, 8).c_str()));
    }
    char name[32];
    std::snprintf(name, sizeof name, "run-%08lld.replay", (last + 1) % 100000000);
    const std::string path = folder + "/" + name;
    if (!Files::WriteReplacing(path, EncodeRecording(r), error)) return "";
    runs.push_back(path);
    std::sort(runs.begin(), runs.end());
    for (size_t i = 0; i + kKeptRuns < runs.size(); ++i) fs::remove(runs[i], ec);
    return path;
}

bool BeatsBest(const std::string& dataDir, const Recording& r) {
    return r.endState == "Won" && BeatsKept(BestPathOf(dataDir, r), r);
}

std::string Keep(const std::string& dataDir, const Recording& r, std::string& error) {
    const std::string path = KeepRun(dataDir, r, error);
    if (path.empty() || !BeatsBest(dataDir, r)) return path;
    if (!Files::WriteReplacing(BestPathOf(dataDir, r), EncodeRecording(r), error)) return "";
    if (r.Daily()) DropDaysLongPast(dataDir);
    return path;
}
}  // namespace ReplayStore

std::optional<uint64_t> LevelHash(const std::string& resourcesDir, int level) {
    std::optional<std::string> text = Resources(resourcesDir).LoadText("Levels/" + std::to_string(level));
    if (!text) return std::nullopt;
    return HashBytes(*text);
}

std::string DailyProblem(const Recording& r) {
    if (HashBytes(r.levelText) != r.levelHash) return RecordedLevel(r) + " in it is damaged";
    std::optional<DailyLevel> now = DesignDaily(DailyDateOf(r.dailyDay), r.dailyAttempt);
    const LevelFile played = ParseLevelFile(r.levelText, "the recording's level");
    if (!now || now->grid != played.matrix)
        return RecordedLevel(r) + " has changed since this run was recorded";
    return "";
}

std::string ReplayPlayer::Problem(const std::string& resourcesDir) const {
    if (rec_.Daily()) return DailyProblem(rec_);
    std::optional<uint64_t> hash = LevelHash(resourcesDir, rec_.level);
    if (!hash) return "level " + std::to_string(rec_.level) + " is not among the levels";
    if (*hash != rec_.levelHash)
        return "level " + std::to_string(rec_.level) + " has changed since this run was recorded";
    return "";
}

void ReplayPlayer::Restore(GameApp& app) const {
    for (const PlayerPrefs::Entry& e : rec_.prefs) switch (e.type) {
            case PlayerPrefs::Entry::Type::Int:
                app.prefs().SetInt(e.key, e.i);
                break;
            case PlayerPrefs::Entry::Type::Float:
                app.prefs().SetFloat(e.key, e.f);
                break;
            case PlayerPrefs::Entry::Type::String:
                app.prefs().SetString(e.key, e.s);
                break;
        }
}

std::optional<std::string> ReplayPlayer::AfterFrame(GameApp& app) {
    ++next_;
    const bool due = next_ % Recording::kDigestEvery == 0;
    if (due) {
        if (auto m = DigestMismatch(rec_, digest_, GameDigest(app), next_)) return m;
        ++digest_;
    }
    if (!Done()) return std::nullopt;
    if (auto m = DigestMismatch(rec_, rec_.digests.size() - 1, GameDigest(app), next_)) return m;
    const std::string state = GameStateNow(app);
    const int score = GameScore(app);
    if (state != rec_.endState || score != rec_.score)
        return "the replay ended " + state + " with score " + std::to_string(score) + ", the recording " +
               rec_.endState + " with score " + std::to_string(rec_.score);
    return std::nullopt;
}

void ReplayPlayer::Start(GameApp& app) const {
    app.engine().random().Seed(rec_.seed);
}

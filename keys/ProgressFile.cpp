#include "keys/ProgressFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>

#include "keys/Keys.h"
#include "platform/os/Clock.h"
#include "platform/os/Debug.h"
#include "platform/resources/Files.h"
#include "platform/store/FlatDocument.h"

namespace ProgressFile {

namespace {

using Type = PlayerPrefs::Entry::Type;
using FlatDocument::Value;

constexpr const char* kProgress = "progress";
constexpr const char* kReplays = "replays";
constexpr const char* kNote = "note";
constexpr const char* kNoteText =
    "Rebound progress. A numbered key left out (a level, its limit, a daily tile) reads as 0. Import it from "
    "the game's settings or with rebound --import FILE.";
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr double kCameraReach = 1e6;  // world units; the map is a few hundred long
constexpr size_t kMaxText = 64;
constexpr int kDailyDays = 2932896;  // the daily level's day numbers, up to the last day of 9999

// A recording is bytes; the file is text: base64 (RFC 4648, padded), refused on anything else.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four 6-bit letters. A short last group is
// filled with zero bits, and n bytes give n + 1 letters before the padding: the single byte 0x41
// gives 16, 16 and so "QQ==".
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = 0;
        // The unsigned cast matters: a byte from 0x80 up could otherwise widen as a negative
        // number and set the bits of its neighbours.
        for (size_t k = 0; k < 3; ++k) v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The reverse of Base64, giving nullopt for a bad length, a foreign character or misplaced
// padding. Empty text is valid and gives empty bytes.
std::optional<std::string> FromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const char* at = c == '=' ? nullptr : std::strchr(kBase64, c);
            // Padding may stand only in the last two places of the last group.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                // strchr also finds the terminating zero, so a '\0' in the text would pass as
                // letter 64 without its own test. The pad test refuses a letter after padding, as
                // in "QQ=A".
                ++pad;
            } else if (!at || c == '\0' || pad > 0) {
                return std::nullopt;
            }
            v = v << 6 | (at ? static_cast<uint32_t>(at - kBase64) : 0u);
        }
        // Each '=' takes one byte off the group: "QQ==" has pad 2 and gives back one byte.
        for (int k = 0; k < 3 - pad; ++k) out += static_cast<char>((v >> (16 - 8 * k)) & 0xff);
    }
    return out;
}

// What a key may hold. min and max bind integers only; Convert has its own limits for floats and
// text.
struct Rule {
    std::string name;
    Type type = Type::Int;
    int min = 0, max = 1;
};

// The fixed keys of keys/Keys.h, each with the values the game gives it. A key added there is added here, or
// the progress file leaves it out (the catalogue test catches that).
std::vector<Rule> FixedRules(const Bounds& b) {
    return {
        {Keys::CurrentLevel.name, Type::Int, 0, b.levels},
        {Keys::LastLevel.name, Type::Int, 0, b.levels},
        {Keys::Gold.name, Type::Int, 0, kIntMax},
        {Keys::newPlayer.name, Type::Int, 0, 1},
        {Keys::Fireball.name, Type::Int, 0, 1},
        {Keys::Paddle.name, Type::Int, 0, 1},
        {Keys::Limit.name, Type::Int, 0, 1},
        {Keys::SoundOn.name, Type::Int, 0, 1},
        {Keys::MusicOn.name, Type::Int, 0, 1},
        {Keys::rateus.name, Type::Int, 0, 1},
        {Keys::bonus200.name, Type::Int, 0, 1},
        {Keys::bonus400.name, Type::Int, 0, 1},
        {Keys::Camera.name, Type::Float, 0, 0},
        {Keys::bonusday.name, Type::String, 0, 0},
        {Keys::DailyStreak.name, Type::Int, 0, kIntMax},
        {Keys::DailyLastDay.name, Type::Int, 0, kDailyDays},
    };
}

enum class Family { Level, Limit, Day, DailyStars, DailyScore };
struct Numbered {
    Family family;
    int n;
};

// A numbered key in plain decimal (no sign, no leading zero), from 1 up to its family's reach.
std::optional<Numbered> ParseNumbered(std::string_view name, const Bounds& b) {
    struct Prefix {
        std::string_view text;
        Family family;
        int reach;
    };
    const Prefix prefixes[] = {{"TargetLevel", Family::Limit, b.levels + 1},
                               {"day", Family::Day, b.dayTiles},
                               {"DailyStars", Family::DailyStars, kDailyDays},
                               {"DailyScore", Family::DailyScore, kDailyDays},
                               {"", Family::Level, b.levels + 1}};
    for (const Prefix& p : prefixes) {
        if (name.substr(0, p.text.size()) != p.text) continue;
        std::string_view digits = name.substr(p.text.size());
        if (digits.empty() || digits[0] < '1' || digits[0] > '9') return std::nullopt;
        int n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc() || end != digits.data() + digits.size() || n > p.reach) return std::nullopt;
        return Numbered{p.family, n};
    }
    return std::nullopt;
}

// The daily level's best win of a day among the replays: "Daily" and the day, as its keys are numbered.
constexpr const char* kDailyReplay = "Daily";
std::optional<int> DailyReplayDay(std::string_view name) {
    const std::string_view prefix = kDailyReplay;
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || digits[0] < '1' || digits[0] > '9') return std::nullopt;
    int n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size() || n > kDailyDays) return std::nullopt;
    return n;
}

Rule NumberedRule(const std::string& name, Family family) {
    switch (family) {
        case Family::Level:
            return {name, Type::Int, 0, 4};
        case Family::Limit:
            return {name, Type::Int, 0, 1000000};
        case Family::Day:
            return {name, Type::Int, 0, 1};
        case Family::DailyStars:
            return {name, Type::Int, 0, 3};
        case Family::DailyScore:
            return {name, Type::Int, 0, kIntMax};
    }
    return {name};
}

// Fixed names are tried before the numbered families. No rule means the key is unknown, and
// CheckInto then refuses the file.
std::optional<Rule> RuleFor(const std::string& name, const Bounds& b) {
    for (Rule& r : FixedRules(b))
        if (r.name == name) return r;
    if (auto numbered = ParseNumbered(name, b)) return NumberedRule(name, numbered->family);
    return std::nullopt;
}

std::string Quoted(std::string_view name) {
    return "\"" + EchoText(name, 40) + "\"";
}

// Worded to follow "not " in Convert's messages.
const char* TypeWord(const Value& v) {
    switch (v.type) {
        case Value::Type::Null:
            return "null";
        case Value::Type::Boolean:
            return "true or false";
        case Value::Type::Integer:
            return "a whole number";
        case Value::Type::Number:
            return "a number with a fraction";
        case Value::Type::Text:
            return "text";
    }
    return "?";
}

// The value as the key's type, or why it cannot be.
std::string Convert(const Rule& rule, const Value& v, PlayerPrefs::Entry* out) {
    const std::string key = "progress " + Quoted(rule.name);
    // Filled in before the checks, so after a refusal *out is only half set and must not be used;
    // CheckInto drops it.
    out->key = rule.name;
    out->type = rule.type;
    switch (rule.type) {
        case Type::Int:
            // A whole number too big for 64 bits reaches us as a Number.
            if (v.type == Value::Type::Number && std::floor(v.d) == v.d)
                return key + " is out of range (" + std::to_string(rule.min) + " to " +
                       std::to_string(rule.max) + ")";
            if (v.type != Value::Type::Integer) return key + " should be a whole number, not " + TypeWord(v);
            if (v.i < rule.min || v.i > rule.max)
                return key + " is " + std::to_string(v.i) + ", out of range (" + std::to_string(rule.min) +
                       " to " + std::to_string(rule.max) + ")";
            // The range was tested on the wide value and the rule's limits are ints, so this
            // narrowing loses nothing.
            out->i = static_cast<int>(v.i);
            return "";
        case Type::Float: {
            double d = v.type == Value::Type::Integer ? static_cast<double>(v.i) : v.d;
            if (v.type != Value::Type::Integer && v.type != Value::Type::Number)
                return key + " should be a number, not " + TypeWord(v);
            // Written as a negated <= so that NaN, which fails every comparison, is refused too.
            if (!(std::fabs(d) <= kCameraReach))
                return key + " is out of range (-" + FlatDocument::ShortestFloat(kCameraReach) + " to " +
                       FlatDocument::ShortestFloat(kCameraReach) + ")";
            out->f = static_cast<float>(d);
            return "";
        }
        case Type::String:
            if (v.type != Value::Type::Text) return key + " should be text, not " + TypeWord(v);
            if (v.s.size() > kMaxText)
                return key + " is longer than " + std::to_string(kMaxText) + " characters";
            // Empty text passes without parsing, since that is how a date that was never set is
            // exported.
            if (!v.s.empty() && !Clock::Parse(v.s))
                return key + " should be a date and time like 2026-12-22 10:00:00, not " + Quoted(v.s);
            out->s = v.s;
            return "";
    }
    return key + " has no type";
}

Value ValueOf(const PlayerPrefs& prefs, const Rule& rule) {
    switch (rule.type) {
        case Type::Int:
            return Value::Integer(prefs.GetInt(rule.name));
        case Type::Float: {
            // Goes through the shortest text that stands for the float, so 0.1f is written as 0.1
            // and not with the extra digits a direct widening to double would show.
            const float f = prefs.GetFloat(rule.name);
            // A stored NaN or infinity has no JSON form; the map starts from 0 for them too.
            return Value::Number(
                std::isfinite(f) ? std::strtod(FlatDocument::ShortestFloat(f).c_str(), nullptr) : 0.0);
        }
        case Type::String:
            return Value::Text(prefs.GetString(rule.name));
    }
    return {};
}

// Numbered keys the store holds as integers, in family then number order.
std::vector<std::pair<Numbered, std::string>> StoredNumbered(const PlayerPrefs& prefs, const Bounds& b) {
    std::vector<std::pair<Numbered, std::string>> out;
    for (const PlayerPrefs::Entry& e : prefs.All())
        if (e.type == Type::Int)
            if (auto numbered = ParseNumbered(e.key, b)) out.push_back({*numbered, e.key});
    // Compares the parsed numbers, not the names: as text, "10" would come before "9".
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
        if (x.first.family != y.first.family) return x.first.family < y.first.family;
        return x.first.n < y.first.n;
    });
    return out;
}

}  // namespace

size_t MaxBytes(const Bounds& bounds) {
    // Base64 makes three bytes four; the level's number, quotes and spacing come on top.
    const size_t perLevel = (kMaxRecording + 2) / 3 * 4 + 64;
    return (size_t{1} << 20) + static_cast<size_t>(std::max(bounds.levels, 1) + kMaxDailyReplays) * perLevel;
}

std::string Export(const PlayerPrefs& prefs, const Bounds& bounds, const std::vector<Replay>& replays) {
    FlatDocument::Document doc;
    doc.values.push_back({"format", Value::Text(kFormat)});
    doc.values.push_back({"version", Value::Integer(kVersion)});
    doc.values.push_back({kNote, Value::Text(kNoteText)});
    FlatDocument::Section progress{kProgress, {}};
    for (const Rule& rule : FixedRules(bounds)) progress.members.push_back({rule.name, ValueOf(prefs, rule)});
    // A numbered key at 0 reads as an absent one, so leaving it out keeps the file to what was played.
    for (const auto& [numbered, name] : StoredNumbered(prefs, bounds))
        if (const int value = prefs.GetInt(name); value != 0)
            progress.members.push_back({name, Value::Integer(value)});
    doc.sections.push_back(std::move(progress));
    FlatDocument::Section recordings{kReplays, {}};
    for (const Replay& r : replays)
        recordings.members.push_back(
            {r.dailyDay >= 0 ? kDailyReplay + std::to_string(r.dailyDay) : std::to_string(r.level),
             Value::Text(Base64(r.recording))});
    doc.sections.push_back(std::move(recordings));
    return FlatDocument::Write(doc);
}

namespace {
// The replays section: each a recording of a level of the game or of a day's daily level, in base64, that
// the shelf's check passes. False, with the problem, at the first that is not.
bool ReadReplays(const FlatDocument::Section& section, const Bounds& bounds, Checked& out) {
    int daily = 0;
    for (const FlatDocument::Member& m : section.members) {
        const std::optional<int> day = DailyReplayDay(m.name);
        std::optional<Numbered> numbered = ParseNumbered(m.name, bounds);
        if (!day && (!numbered || numbered->family != Family::Level || numbered->n > bounds.levels)) {
            out.problem = "replay " + Quoted(m.name) + " is not for a level of this game";
            return false;
        }
        if (day && ++daily > kMaxDailyReplays) {
            out.problem = "more than " + std::to_string(kMaxDailyReplays) + " daily replays";
            return false;
        }
        std::optional<std::string> bytes =
            m.value.type == Value::Type::Text ? FromBase64(m.value.s) : std::nullopt;
        if (!bytes || bytes->size() > kMaxRecording) {
            out.problem = "replay " + Quoted(m.name) + " should be a recording in base64";
            return false;
        }
        Replay replay{day ? 0 : numbered->n, std::move(*bytes), day ? *day : -1};
        if (bounds.replays && bounds.replays->problem) {
            if (std::string why = bounds.replays->problem(replay); !why.empty()) {
                out.problem = "replay " + Quoted(m.name) + ": " + why;
                return false;
            }
        }
        out.replays.push_back(std::move(replay));
    }
    return true;
}

void CheckInto(std::string_view text, const Bounds& bounds, Checked& out) {
    FlatDocument::Limits limits;
    limits.maxBytes = MaxBytes(bounds);
    // Two numbered keys and a replay a level, the day tiles, the fixed keys and room to spare.
    limits.maxMembers =
        static_cast<size_t>(bounds.levels) * 3 + static_cast<size_t>(bounds.dayTiles) + 64 + kMaxDailyReplays;
    FlatDocument::ParseResult parsed = FlatDocument::Parse(text, limits);
    if (!parsed.document) {
        out.problem = parsed.problem;
        return;
    }
    const FlatDocument::Document& doc = *parsed.document;
    const Value* format = doc.Find("format");
    if (!format || format->type != Value::Type::Text || format->s != kFormat) {
        out.problem = std::string("not a progress file: \"format\" should be \"") + kFormat + "\"";
        return;
    }
    const Value* version = doc.Find("version");
    if (!version || version->type != Value::Type::Integer) {
        out.problem = "the file has no \"version\" number";
        return;
    }
    if (version->i != kVersion) {
        out.problem = "version " + std::to_string(version->i) +
                      " is not one this game reads (it reads version " + std::to_string(kVersion) + ")";
        return;
    }
    for (const FlatDocument::Member& m : doc.values) {
        if (m.name == "format" || m.name == "version") continue;
        if (m.name == kNote && m.value.type == Value::Type::Text) continue;
        out.problem = "unknown entry " + Quoted(m.name) + " at the top of the file";
        return;
    }
    bool sawProgress = false;
    for (const FlatDocument::Section& section : doc.sections) {
        if (section.name == kProgress) {
            sawProgress = true;
            for (const FlatDocument::Member& m : section.members) {
                std::optional<Rule> rule = RuleFor(m.name, bounds);
                if (!rule) {
                    out.problem = "unknown key " + Quoted(m.name) + " in progress";
                    return;
                }
                PlayerPrefs::Entry entry;
                if (std::string why = Convert(*rule, m.value, &entry); !why.empty()) {
                    out.problem = why;
                    return;
                }
                out.entries.push_back(std::move(entry));
            }
        } else if (section.name == kReplays) {
            if (!ReadReplays(section, bounds, out)) return;
        } else {
            out.problem = "unknown part " + Quoted(section.name) + " in the file";
            return;
        }
    }
    if (!sawProgress) out.problem = "the file has no \"progress\"";
}
}  // namespace

// The entry point for checking. It is given no store, so a refused text cannot have changed the
// progress.
Checked Check(std::string_view text, const Bounds& bounds) {
    Checked out;
    CheckInto(text, bounds, out);
    // A refused file gives nothing to import, whichever part it was refused in.
    if (!out.problem.empty()) {
        out.entries.clear();
        out.replays.clear();
    }
    return out;
}

// Replaces the progress and does not merge it. Known keys the file leaves out are reset first,
// then the file's entries are written: if the store has "5" at 3 and the file has no "5", level 5
// goes back to 0. The entries are expected to come from Check, as nothing is validated here.
void Apply(PlayerPrefs& prefs, const std::vector<PlayerPrefs::Entry>& entries, const Bounds& bounds) {
    // Points into entries, which must stay unchanged until the function returns.
    std::map<std::string, const PlayerPrefs::Entry*> named;
    for (const PlayerPrefs::Entry& e : entries) named[e.key] = &e;
    // Lives to the end of the function, so that all the writes below fall inside it.
    PlayerPrefs::Transaction transaction(prefs);
    auto put = [&prefs](const PlayerPrefs::Entry& e) {
        switch (e.type) {
            case Type::Int:
                prefs.SetInt(e.key, e.i);
                break;
            case Type::Float:
                prefs.SetFloat(e.key, e.f);
                break;
            case Type::String:
                prefs.SetString(e.key, e.s);
                break;
        }
    };
    // The game never removes a key and reads an absent one as 0, 0.0 or "": going back to that is removal.
    for (const Rule& rule : FixedRules(bounds)) {
        if (named.count(rule.name)) continue;
        PlayerPrefs::Entry absent;
        absent.key = rule.name;
        absent.type = rule.type;
        put(absent);
    }
    for (const PlayerPrefs::Entry& e : prefs.All()) {
        // Keys that the file names are written at the end, and a stored key that is neither fixed
        // nor numbered is left alone.
        if (named.count(e.key) || !ParseNumbered(e.key, bounds)) continue;
        PlayerPrefs::Entry absent;
        absent.key = e.key;
        put(absent);
    }
    for (const PlayerPrefs::Entry& e : entries) put(e);
}

std::string ExportPath(const std::string& dataDir) {
    // With no data directory the file goes to the current one, as "./rebound-progress.json".
    return (dataDir.empty() ? std::string(".") : dataDir) + "/rebound-progress.json";
}

// A name of its own, so that an import does not overwrite a file the player exported to the
// default path.
std::string UndoPath(const std::string& dataDir) {
    return (dataDir.empty() ? std::string(".") : dataDir) + "/progress-before-import.json";
}

namespace {
// The recordings an export may carry: the kept ones that pass the shelf's check. *leftOut counts the rest.
std::vector<Replay> GoodRecordings(const Bounds& bounds, int* leftOut) {
    *leftOut = 0;
    std::vector<Replay> good;
    if (!bounds.replays || !bounds.replays->kept) return good;
    int daily = 0;
    for (Replay& r : bounds.replays->kept()) {
        const bool named = r.dailyDay >= 0
                               ? r.dailyDay >= 1 && r.dailyDay <= kDailyDays && daily < kMaxDailyReplays
                               : r.level >= 1 && r.level <= bounds.levels;
        const bool fits = !r.recording.empty() && r.recording.size() <= kMaxRecording && named;
        std::string why = fits ? (bounds.replays->problem ? bounds.replays->problem(r) : "") : "unreadable";
        if (!why.empty()) {
            Debug::Log("Progress: the best run of " +
                       (r.dailyDay >= 0 ? "the daily level of day " + std::to_string(r.dailyDay)
                                        : "level " + std::to_string(r.level)) +
                       " is left out: " + why);
            ++*leftOut;
            continue;
        }
        daily += r.dailyDay >= 0;
        good.push_back(std::move(r));
    }
    return good;
}

std::string LeftOut(int count) {
    if (count == 0) return "";
    return "; " + std::to_string(count) + " damaged best-run recording" + (count == 1 ? " was" : "s were") +
           " left out";
}

}  // namespace

std::string OwnFileProblem(const std::string& target, const std::string& dataDir) {
    if (dataDir.empty()) return "";
    namespace fs = std::filesystem;
    std::error_code ec;
    // Through every link and "..", so no other spelling of a name slips by.
    const fs::path folder = fs::weakly_canonical(dataDir, ec);
    const fs::path at = ec ? fs::path() : fs::weakly_canonical(target, ec);
    if (ec) return "";
    const fs::path inside = at.lexically_relative(folder);
    if (inside.empty() || *inside.begin() == "..") return "";
    const std::string first = inside.begin()->string();
    auto startsWith = [&first](std::string_view prefix) {
        return first.compare(0, prefix.size(), prefix) == 0;
    };
    const std::string undo = fs::path(UndoPath(dataDir)).filename().string();
    const bool own = first == "." || startsWith("prefs.db") || startsWith(undo) || first == "replays" ||
                     first == "my-levels" || startsWith("rebound.log") || first == "crash.replay" ||
                     first == "analytics.jsonl";
    return own ? "'" + EchoText(target, 200) + "' is one of the game's own files" : "";
}

Outcome ExportToFile(const PlayerPrefs& prefs, const Bounds& bounds, const std::string& path) {
    if (std::string own = OwnFileProblem(path, prefs.Folder()); !own.empty())
        return {false, "cannot export: " + own + "; nothing changed"};
    std::string error;
    int leftOut = 0;
    const std::string text = Export(prefs, bounds, GoodRecordings(bounds, &leftOut));
    if (text.size() > MaxBytes(bounds))  // no import would take it
        return {false, "cannot export: the file would be larger than an import takes; nothing changed"};
    if (!Files::WriteReplacing(path, text, error)) return {false, "cannot export: " + error};
    return {true, "progress exported to " + EchoText(path, 200) + LeftOut(leftOut)};
}

namespace {
// Beside the undo copy while a replacement is under way: the progress being put in place, and the undo copy
// it leaves once the store holds it.
std::string ApplyingPath(const std::string& undoPath) {
    return undoPath + ".applying";
}
std::string NextUndoPath(const std::string& undoPath) {
    return undoPath + ".next";
}

// The second half of a replacement, from the file of what is being put in place: safe to run again, so a
// start after a kill runs it to the end. "" or what could not be written of the recordings.
std::string Finish(PlayerPrefs& prefs, const Checked& checked, const Bounds& bounds,
                   const std::string& undoPath) {
    Apply(prefs, checked.entries, bounds);
    std::string recordings;
    if (bounds.replays && bounds.replays->replace) recordings = bounds.replays->replace(checked.replays);
    std::error_code ec;
    if (std::filesystem::exists(NextUndoPath(undoPath), ec))
        std::filesystem::rename(NextUndoPath(undoPath), undoPath, ec);
    std::string error;
    Files::RemoveFile(ApplyingPath(undoPath), error);  // syncs the folder, the rename with it
    return recordings;
}
}  // namespace

Outcome ImportText(PlayerPrefs& prefs, std::string_view text, const Bounds& bounds,
                   const std::string& undoPath, const std::string& source) {
    Checked checked = Check(text, bounds);
    if (!checked.problem.empty())
        return {false,
                "cannot import " + EchoText(source, 120) + ": " + checked.problem + "; nothing changed"};
    // The old progress and the new are both on disk before the store changes: a kill from here on is
    // finished at the next start, so the player ends with one of them and the other as the undo copy.
    std::string error;
    int leftOut = 0;
    const std::vector<Replay> kept = GoodRecordings(bounds, &leftOut);
    if (!Files::WriteReplacing(NextUndoPath(undoPath), Export(prefs, bounds, kept), error))
        return {false, "cannot keep a copy of the current progress (" + error + "); nothing changed"};
    if (!Files::WriteReplacing(ApplyingPath(undoPath), text, error)) {
        std::string ignored;
        Files::RemoveFile(NextUndoPath(undoPath), ignored);
        return {false, "cannot keep a copy of the new progress (" + error + "); nothing changed"};
    }
    const std::string unwritten = Finish(prefs, checked, bounds, undoPath);
    Outcome done{true, "progress imported from " + EchoText(source, 120) + "; the old progress is kept in " +
                           EchoText(undoPath, 200) + LeftOut(leftOut)};
    if (!unwritten.empty()) {
        done.whole = false;
        done.message += "; but the best-run recordings could not all be written (" + unwritten + ")";
    }
    return done;
}

std::string FinishCutShort(PlayerPrefs& prefs, const Bounds& bounds, const std::string& undoPath) {
    std::error_code ec;
    std::string error;
    // A kill inside a write of either file leaves its temporary; the file itself is whole or absent.
    const std::filesystem::path undo(undoPath);
    const std::string folder = undo.parent_path().string();
    for (const std::string& name : Files::ListNames(folder.empty() ? "." : folder))
        for (const std::string& written : {ApplyingPath(undoPath), NextUndoPath(undoPath)})
            if (name.rfind(std::filesystem::path(written).filename().string() + ".partial-", 0) == 0)
                Files::RemoveFile((folder.empty() ? std::string(".") : folder) + "/" + name, error);
    if (!std::filesystem::exists(ApplyingPath(undoPath), ec)) {
        // Cut short before the new progress was kept: nothing had changed.
        if (!std::filesystem::exists(NextUndoPath(undoPath), ec)) return "";
        Files::RemoveFile(NextUndoPath(undoPath), error);
        return "an import was cut short before it changed anything";
    }
    std::optional<std::string> text = Files::ReadRegular(ApplyingPath(undoPath), MaxBytes(bounds), error);
    Checked checked = text ? Check(*text, bounds) : Checked{{}, {}, error};
    if (!checked.problem.empty()) {
        // Only a game with other levels refuses what it wrote itself. Whether or not the store took the new
        // progress, the copy of the old one is the one to keep.
        if (std::filesystem::exists(NextUndoPath(undoPath), ec))
            std::filesystem::rename(NextUndoPath(undoPath), undoPath, ec);
        Files::RemoveFile(ApplyingPath(undoPath), error);
        return "an import cut short could not be finished (" + checked.problem + ")";
    }
    const std::string unwritten = Finish(prefs, checked, bounds, undoPath);
    return "an import cut short was finished" +
           (unwritten.empty() ? ""
                              : "; its best-run recordings could not all be written (" + unwritten + ")");
}

Outcome ImportFile(PlayerPrefs& prefs, const std::string& path, const Bounds& bounds,
                   const std::string& undoPath) {
    std::string error;
    std::optional<std::string> text = Files::ReadRegular(path, MaxBytes(bounds), error);
    if (!text) return {false, "cannot import: " + error + "; nothing changed"};
    return ImportText(prefs, *text, bounds, undoPath, path);
}

Outcome UndoImport(PlayerPrefs& prefs, const Bounds& bounds, const std::string& undoPath) {
    std::string error;
    std::optional<std::string> text = Files::ReadRegular(undoPath, MaxBytes(bounds), error);
    if (!text) return {false, "there is no import to undo (" + error + ")"};
    Outcome outcome = ImportText(prefs, *text, bounds, undoPath, undoPath);
    if (outcome.ok)
        outcome.message =
            "put back the progress from before the import; undo again to return to the imported one";
    return outcome;
}

}  // namespace ProgressFile

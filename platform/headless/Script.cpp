#include "platform/headless/Script.h"

#include <charconv>
#include <cmath>

#include "platform/os/Debug.h"
#include "platform/os/Decimal.h"

namespace {
constexpr double kMaxWaitSeconds = 24 * 60 * 60;
constexpr int kFramesPerSecond = 60;
constexpr int kMaxFrames = 24 * 60 * 60 * kFramesPerSecond;
constexpr double kMaxPixels = 100000;
constexpr const char* kKeyList = "space left right up down escape return backspace";

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps what follows, trimmed.
std::string_view NextWord(std::string_view& rest) {
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest = Trim(rest.substr(end));
    return word;
}

bool ParseCoord(std::string_view s, ScriptCoord& out) {
    double v = 0;
    if (s.size() > 2 && s.substr(s.size() - 2) == "px") {
        if (!ParseDecimal(s.substr(0, s.size() - 2), v) || v < 0 || v > kMaxPixels) return false;
        out = {static_cast<float>(v), true};
        return true;
    }
    if (!ParseDecimal(s, v) || v < 0 || v > 1) return false;
    out = {static_cast<float>(v), false};
    return true;
}

constexpr int kMinSide = 120, kMaxSide = 8192;

bool ParseWhole(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

bool ParseKey(std::string_view s, Key& key) {
    struct Name {
        const char* name;
        Key key;
    };
    static const Name names[] = {{"space", Key::Space},   {"left", Key::Left},
                                 {"right", Key::Right},   {"up", Key::Up},
                                 {"down", Key::Down},     {"escape", Key::Escape},
                                 {"return", Key::Return}, {"backspace", Key::Backspace}};
    for (const Name& n : names) {
        std::string_view name(n.name);
        if (name.size() != s.size()) continue;
        bool same = true;
        for (size_t i = 0; i < s.size() && same; ++i) {
            char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
            same = c == name[i];
        }
        if (same) {
            key = n.key;
            return true;
        }
    }
    return false;
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string(...). The echo is cut
// and escaped: a script line may be megabytes of anything.
std::string Quoted(std::string_view s) {
    if (s.empty()) return "nothing";
    std::string quoted(1, '\'');
    quoted.append(EchoText(s));
    quoted.push_back('\'');
    return quoted;
}

// One command's reader: its words after the first (`rest`, trimmed) into `cmd`; the error message without the
// line prefix, or "". `text` is the whole line, for the echo.
using ReadCommand = std::string (*)(std::string_view text, std::string_view rest, ScriptCommand& cmd);

std::string ReadWait(std::string_view text, std::string_view rest, ScriptCommand& cmd) {
    cmd.op = ScriptOp::Wait;
    double s = 0;
    std::string_view arg = NextWord(rest);
    if (!rest.empty() || !ParseDecimal(arg, s)) {
        return "wait takes one number of seconds (like 'wait 2.5'), got " + Quoted(Trim(text.substr(4)));
    }
    if (s < 0 || s > kMaxWaitSeconds) return "wait takes seconds from 0 to 86400, got " + Quoted(arg);
    cmd.seconds = s;
    cmd.frames = static_cast<int>(std::lround(s * kFramesPerSecond));
    return "";
}

std::string ReadFrames(std::string_view text, std::string_view rest, ScriptCommand& cmd) {
    cmd.op = ScriptOp::Frames;
    std::string_view arg = NextWord(rest);
    int n = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
    if (!rest.empty() || arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || n < 0 ||
        n > kMaxFrames) {
        return "frames takes one whole number from 0 to " + std::to_string(kMaxFrames) +
               " (like 'frames 30'), got " + Quoted(Trim(text.substr(6)));
    }
    cmd.frames = n;
    return "";
}

std::string ReadTouch(std::string_view, std::string_view rest, ScriptCommand& cmd) {
    std::string_view phase = NextWord(rest);
    if (phase == "up") {
        cmd.op = ScriptOp::TouchUp;
        return rest.empty() ? "" : "touch up takes no position, got " + Quoted(rest);
    }
    if (phase != "down" && phase != "move") return "touch takes down, move or up, got " + Quoted(phase);
    cmd.op = phase == "down" ? ScriptOp::TouchDown : ScriptOp::TouchMove;
    std::string_view args = rest;
    std::string_view x = NextWord(rest), y = NextWord(rest);
    if (!rest.empty() || !ParseCoord(x, cmd.x) || !ParseCoord(y, cmd.y)) {
        return "touch " + std::string(phase) +
               " takes x and y as screen fractions 0..1 or pixels like 540px, got " + Quoted(args);
    }
    return "";
}

std::string ReadKey(std::string_view text, std::string_view rest, ScriptCommand& cmd) {
    cmd.op = ScriptOp::Key;
    std::string_view name = NextWord(rest);
    if (!rest.empty() || !ParseKey(name, cmd.key)) {
        return std::string("key takes one of ") + kKeyList + ", got " + Quoted(Trim(text.substr(3)));
    }
    return "";
}

std::string ReadFocus(std::string_view text, std::string_view rest, ScriptCommand& cmd) {
    std::string_view what = NextWord(rest);
    if (!rest.empty() || (what != "lost" && what != "gained"))
        return "focus takes lost or gained, got " + Quoted(Trim(text.substr(5)));
    cmd.op = what == "lost" ? ScriptOp::FocusLost : ScriptOp::FocusGained;
    return "";
}

std::string ReadResize(std::string_view text, std::string_view rest, ScriptCommand& cmd) {
    cmd.op = ScriptOp::Resize;
    std::string_view arg = NextWord(rest);
    const size_t x = arg.find('x');
    if (!rest.empty() || x == std::string_view::npos || !ParseWhole(arg.substr(0, x), cmd.width) ||
        !ParseWhole(arg.substr(x + 1), cmd.height) || cmd.width < kMinSide || cmd.height < kMinSide ||
        cmd.width > kMaxSide || cmd.height > kMaxSide) {
        return "resize takes a size from 120x120 to 8192x8192 (like 'resize 960x540'), got " +
               Quoted(Trim(text.substr(6)));
    }
    return "";
}

std::string ReadSafeArea(std::string_view, std::string_view rest, ScriptCommand& cmd) {
    cmd.op = ScriptOp::SafeArea;
    std::string_view args = rest;
    int* sides[4] = {&cmd.insets.left, &cmd.insets.top, &cmd.insets.right, &cmd.insets.bottom};
    bool ok = true;
    for (int* side : sides) ok = ok && ParseWhole(NextWord(rest), *side) && *side >= 0 && *side <= kMaxSide;
    if (!ok || !rest.empty()) {
        return "safe-area takes four whole pixel counts, left top right bottom (like 'safe-area 0 132 0 "
               "102'), got " +
               Quoted(args);
    }
    return "";
}

std::string ReadScene(std::string_view text, std::string_view rest, ScriptCommand& cmd) {
    cmd.op = ScriptOp::Scene;
    std::string_view name = NextWord(rest);
    if (name.empty() || !rest.empty()) {
        return "scene takes one scene name (like 'scene Game'), got " + Quoted(Trim(text.substr(5)));
    }
    cmd.name = std::string(name);
    return "";
}

// Object names and file paths may hold spaces, so these take the rest of the line.
template <ScriptOp op>
std::string ReadRestOfLine(std::string_view, std::string_view rest, ScriptCommand& cmd) {
    cmd.op = op;
    cmd.name = std::string(rest);
    return "";
}

struct Command {
    const char* word;
    ReadCommand read;
    const char* needs;  // what an empty rest of the line lacks ("a file name, like ..."); nullptr: read it
};

// Every command, by its first word. A new one is a row here, a ScriptOp, and its doing in the front end.
const Command kCommands[] = {
    {"wait", ReadWait, nullptr},
    {"frames", ReadFrames, nullptr},
    {"touch", ReadTouch, nullptr},
    {"key", ReadKey, nullptr},
    {"focus", ReadFocus, nullptr},
    {"resize", ReadResize, nullptr},
    {"safe-area", ReadSafeArea, nullptr},
    {"scene", ReadScene, nullptr},
    {"tap", ReadRestOfLine<ScriptOp::Tap>, "an object name, like 'tap PlayButton'"},
    {"dump", ReadRestOfLine<ScriptOp::Dump>, "a file name, like 'dump state.json'"},
    {"screenshot", ReadRestOfLine<ScriptOp::Screenshot>, "a file name, like 'screenshot shot.png'"},
    {"editor", ReadRestOfLine<ScriptOp::Editor>, "what the editor is to do, like 'editor paint 3 4'"},
    {"type", ReadRestOfLine<ScriptOp::Type>, "the letters to type, like 'type Castle'"},
};

// Parses one non-empty line into `cmd`; returns the error message without the line prefix, or "".
std::string ParseLine(std::string_view text, ScriptCommand& cmd) {
    std::string_view rest = text;
    std::string_view word = NextWord(rest);
    for (const Command& c : kCommands) {
        if (word != c.word) continue;
        if (c.needs && rest.empty()) {
            c.read(text, rest, cmd);  // the op, as before the error
            return std::string(c.word) + " needs " + c.needs;
        }
        return c.read(text, rest, cmd);
    }
    return "unknown command " + Quoted(word);
}
}  // namespace

std::vector<std::string> ScriptCommandWords() {
    std::vector<std::string> words;
    for (const Command& c : kCommands) words.emplace_back(c.word);
    return words;
}

ScriptParse ParseScript(std::string_view text) {
    ScriptParse result;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        ScriptCommand cmd;
        cmd.line = lineNumber;
        std::string error = ParseLine(line, cmd);
        if (!error.empty()) {
            result.errorLine = lineNumber;
            result.error = "line " + std::to_string(lineNumber) + ": " + error;
            return result;
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

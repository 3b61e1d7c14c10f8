/*
 * Turns the program's arguments into one CommandLine, and finds out before anything is made on
 * disk why such a CommandLine could not start. A single table drives it: each row holds an
 * option's spelling, its help text, how many values follow it and a function that stores them, so
 * parsing, help and the list of names all read the same rows. ParseCommandLine walks the
 * arguments, stops at the first error, and settles the defaults and the rules between options
 * after the loop, when it knows what was given. Errors travel as text, with "" for success, and
 * end up in the error field. StartProblem is a separate step that looks at the file system, so it
 * belongs after a parse that left no error.
 */
#include "app/CommandLine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "levels/DailyLevel.h"
#include "platform/os/Clock.h"
#include "platform/os/Debug.h"

namespace {
// The whole string has to be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves p short of the end and fails. Empty text, a leading blank or plus sign, and values
// too big for long long fail too. A minus sign passes, so callers check the range themselves.
// After a failure `out` may still have been changed, as by the 12 of "12x".
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A variable that is set but empty counts as unset, otherwise the folder would land at the root as
// "/rebound". With neither variable the name is relative, so it depends on the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rebound";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/rebound";
    return "rebound-data";
}
}  // namespace

const char* UsageText() {
    return "usage: rebound [--window WxH] [--safe-area L,T,R,B] [--fps]\n"
           "               [--autoplay [novice|typical|skilled|strong]] [--data-dir DIR]\n"
           "               [--resources DIR] [--renderer auto|gpu|software]\n"
           "               [--seed N] [--now YYYY-MM-DDTHH:MM:SS] [--scene NAME] [--level N] [--daily DATE]\n"
           "               [--ads fill=1,load=2s,fail=0,close-first=0,length=5s]\n"
           "       rebound --headless --script FILE [same options]\n"
           "       rebound [--headless] --replay FILE [--window WxH] [--resources DIR]\n"
           "       rebound --export FILE | --import FILE | --import-undo [--data-dir DIR] [--resources "
           "DIR]\n"
           "       rebound --import-level FILE | --export-level NAME FILE [--data-dir DIR]\n"
           "       rebound --share-level NAME | --open-level CODE [--data-dir DIR]\n";
}

namespace {
// What the options being read have met so far, beyond the command line itself.
struct Reading {
    // A reference, so an option's function writes straight into the CommandLine that
    // ParseCommandLine returns.
    CommandLine& cl;
    bool dataDirGiven = false, sceneGiven = false;
};

// An option's values (as many as its row takes) into the command line: "" when they do, else what is wrong.
using Apply = std::string (*)(Reading& r, const std::string* values);

// Negative, so it cannot be mistaken for a real count in Option::values. ParseCommandLine turns it
// into 0 wanted values before doing arithmetic with it.
constexpr int kOptionalStyle = -1;  // --autoplay: a player model's name when one follows

struct Option {
    const char* name;
    const char* alias;  // another spelling, or nullptr
    const char* shown;  // its values as --help names them
    const char* help;   // what it does, for --help
    int values;         // how many follow it, or kOptionalStyle
    // Said when they do not follow; nullptr: "<name> needs a value".
    const char* missing;
    // ParseCommandLine counts these rows to refuse two at once, and OneAtATime() names them in its
    // message.
    bool alone;  // a command on the data folder that runs by itself: one of these at a time
    Apply apply;
};

// Stores the value before judging it, so an empty one is written as well; the returned message is
// what keeps it from being used.
std::string NotEmpty(std::string& into, const std::string& value, const char* name, const char* what) {
    into = value;
    return value.empty() ? std::string(name) + " needs " + what + ", not an empty one" : "";
}

std::string Echoed(const char* need, const std::string& v) {
    return std::string(need) + ", not '" + EchoText(v) + "'";
}

// Reads three sides up to a comma and the fourth up to the end of the text. For "0,132,0,102" the
// commas are at 1, 5 and 7, so `at` goes 0, 2, 6, 8 and the last piece is "102". A fifth number
// would stay in that last piece, "102,5", and fail in ParseInt; a missing one fails because no
// comma is found. Sides before a bad one are already stored when the message is returned.
std::string SafeArea(Reading& r, const std::string* values) {
    const std::string& v = values[0];
    Insets& area = r.cl.safeArea;
    // The order here is the order of the numbers on the command line: left, top, right, bottom.
    int* sides[4] = {&area.left, &area.top, &area.right, &area.bottom};
    size_t at = 0;
    long long n = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? v.find(',', at) : v.size();
        if (comma == std::string::npos || !ParseInt(v.substr(at, comma - at), n) || n < 0 || n > 8192)
            return Echoed("--safe-area needs four pixel counts left,top,right,bottom like 0,132,0,102", v);
        *sides[i] = static_cast<int>(n);
        at = comma + 1;
    }
    return "";
}

// Splits at the first x, so "540x960x2" leaves "960x2" as the height and is refused. Both sides
// must lie in 120 to 8192, which also makes the casts to int lossless. Nothing is stored until
// both have passed.
std::string Window(Reading& r, const std::string* values) {
    const std::string& v = values[0];
    const auto x = v.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 120 ||
        h < 120 || w > 8192 || h > 8192)
        return Echoed("--window needs a size like 540x960", v);
    r.cl.windowW = static_cast<int>(w);
    r.cl.windowH = static_cast<int>(h);
    r.cl.windowGiven = true;
    return "";
}

// Every option, in the order the "one at a time" line names the lone commands, with its --help line. A new
// option is a row here, a line of UsageText() and a mention in the README (the suite holds all three to this
// table).
const Option kOptions[] = {
    {"--headless", nullptr, "", "no window: with --script, --replay or a command on the data folder", 0,
     nullptr, false,
     [](Reading& r, const std::string*) -> std::string {
         r.cl.headless = true;
         return "";
     }},
    {"--fps", nullptr, "", "show the frame rate", 0, nullptr, false,
     [](Reading& r, const std::string*) -> std::string {
         r.cl.showFps = true;
         return "";
     }},
    {"--renderer", nullptr, "auto|gpu|software", "how the window draws", 1, nullptr, false,
     [](Reading& r, const std::string* v) -> std::string {
         if (v[0] == "auto") {
             r.cl.drawing = WindowDrawing::Auto;
         } else if (v[0] == "gpu") {
             r.cl.drawing = WindowDrawing::Gpu;
         } else if (v[0] == "software") {
             r.cl.drawing = WindowDrawing::Software;
         } else {
             return Echoed("--renderer needs auto, gpu or software", v[0]);
         }
         return "";
     }},
    {"--autoplay", nullptr, "[MODEL]", "the computer plays: novice, typical (the default), skilled or strong",
     kOptionalStyle, nullptr, false,
     [](Reading& r, const std::string*) -> std::string {
         // Only the switch is set here. Whether the next word is a model's name or another option
         // is decided in ParseCommandLine, which can see if there is a next word.
         r.cl.autoplay = true;
         return "";
     }},
    {"--help", "-h", "", "this text", 0, nullptr, false,
     [](Reading& r, const std::string*) -> std::string {
         r.cl.help = true;
         return "";
     }},
    {"--script", nullptr, "FILE", "play the script's lines (headless)", 1, nullptr, false,
     [](Reading& r, const std::string* v) { return NotEmpty(r.cl.script, v[0], "--script", "a file name"); }},
    {"--replay", nullptr, "FILE", "play a recorded run and check that it ends as recorded", 1, nullptr, false,
     [](Reading& r, const std::string* v) { return NotEmpty(r.cl.replay, v[0], "--replay", "a file name"); }},
    {"--data-dir", nullptr, "DIR", "where progress, recordings and own levels live", 1, nullptr, false,
     [](Reading& r, const std::string* v) {
         r.dataDirGiven = true;
         // An empty name would quietly keep progress in memory only.
         return NotEmpty(r.cl.game.dataDir, v[0], "--data-dir", "a folder name");
     }},
    {"--export", nullptr, "FILE", "write the progress to a file", 1, nullptr, true,
     [](Reading& r, const std::string* v) {
         return NotEmpty(r.cl.exportFile, v[0], "--export", "a file name");
     }},
    {"--import", nullptr, "FILE", "replace the progress with a file's, after checking it whole", 1, nullptr,
     true,
     [](Reading& r, const std::string* v) {
         return NotEmpty(r.cl.importFile, v[0], "--import", "a file name");
     }},
    {"--import-undo", nullptr, "", "back to the progress before the last import (again: forward again)", 0,
     nullptr, true,
     [](Reading& r, const std::string*) -> std::string {
         r.cl.importUndo = true;
         return "";
     }},
    {"--import-level", nullptr, "FILE", "add a level file to MY LEVELS", 1, nullptr, true,
     [](Reading& r, const std::string* v) {
         return NotEmpty(r.cl.importLevelFile, v[0], "--import-level", "a file name");
     }},
    {"--export-level", nullptr, "NAME FILE", "write one of MY LEVELS to a file", 2,
     "--export-level needs a level's name and a file name", true,
     [](Reading& r, const std::string* v) {
         r.cl.exportLevelName = v[0];
         return NotEmpty(r.cl.exportLevelFile, v[1], "--export-level", "a file name");
     }},
    {"--share-level", nullptr, "NAME", "print the code and link of one of MY LEVELS", 1, nullptr, true,
     [](Reading& r, const std::string* v) {
         return NotEmpty(r.cl.shareLevelName, v[0], "--share-level", "a level's name");
     }},
    {"--open-level", nullptr, "CODE", "add a shared level's code to MY LEVELS", 1, nullptr, true,
     [](Reading& r, const std::string* v) {
         return NotEmpty(r.cl.openLevelCode, v[0], "--open-level", "a level's code");
     }},
    {"--daily", nullptr, "DATE", "open the daily level of a date (YYYY-MM-DD)", 1, nullptr, false,
     [](Reading& r, const std::string* v) -> std::string {
         if (!ParseDailyDate(v[0]))
             return Echoed("--daily needs a date like 2027-01-04 (from 2000 on)", v[0]);
         // The text is kept as typed; the parsed date only served to check it.
         r.cl.game.dailyDate = v[0];
         return "";
     }},
    {"--resources", nullptr, "DIR", "where the level files are", 1, nullptr, false,
     [](Reading& r, const std::string* v) {
         return NotEmpty(r.cl.game.resourcesDir, v[0], "--resources", "a folder name");
     }},
    {"--scene", nullptr, "NAME", "the first scene (Start, Map, Game, Editor, ...)", 1, nullptr, false,
     [](Reading& r, const std::string* v) -> std::string {
         r.cl.game.firstScene = v[0];
         // Remembered apart from the name, so that the default chosen after the loop cannot
         // replace a scene that was asked for.
         r.sceneGiven = true;
         return "";
     }},
    {"--seed", nullptr, "N", "the random numbers' seed", 1, nullptr, false,
     [](Reading& r, const std::string* v) -> std::string {
         long long n = 0;
         // There is no upper bound beyond long long itself, so the largest seed is
         // 9223372036854775807.
         if (!ParseInt(v[0], n) || n < 0) return Echoed("--seed needs a non-negative integer", v[0]);
         r.cl.game.seed = static_cast<uint64_t>(n);
         return "";
     }},
    {"--level", nullptr, "N", "open a level at once", 1, nullptr, false,
     [](Reading& r, const std::string* v) -> std::string {
         long long n = 0;
         if (!ParseInt(v[0], n) || n < 1 || n > 1000000) return Echoed("--level needs a level number", v[0]);
         r.cl.game.level = static_cast<int>(n);
         return "";
     }},
    {"--now", nullptr, "YYYY-MM-DDTHH:MM:SS", "the clock's time, for the daily bonus and the daily level", 1,
     nullptr, false,
     [](Reading& r, const std::string* v) -> std::string {
         // The parse result is stored either way and then tested: without a value the message is
         // returned.
         r.cl.game.now = Clock::Parse(v[0]);
         return r.cl.game.now ? "" : Echoed("--now needs a date and time like 2026-12-22T10:00:00", v[0]);
     }},
    {"--ads", nullptr, "SETTINGS", "how the simulated adverts behave", 1, nullptr, false,
     [](Reading& r, const std::string* v) -> std::string {
         std::string error;
         return ParseSimulatedAdSettings(v[0], r.cl.game.ads, error) ? "" : "--ads: " + EchoText(error, 200);
     }},
    {"--safe-area", nullptr, "L,T,R,B", "the screen's safe-area insets in pixels", 1, nullptr, false,
     SafeArea},
    {"--window", nullptr, "WxH", "the window's size", 1, nullptr, false, Window},
};

// Compares whole words, so "--seed=5" is not found: a value has to be the next argument. The
// pointer leads into the constant table and stays valid, and each option has one address, which
// ParseCommandLine relies on to spot repeats.
const Option* FindOption(const std::string& a) {
    for (const Option& o : kOptions)
        if (a == o.name || (o.alias && a == o.alias)) return &o;
    return nullptr;
}

// "--a, --b and --c go one at a time", from the table.
std::string OneAtATime() {
    std::vector<const char*> names;
    for (const Option& o : kOptions)
        if (o.alone) names.push_back(o.name);
    std::string line;
    // Nothing goes before the first name, " and " before the last and ", " before those between.
    for (size_t i = 0; i < names.size(); ++i)
        line += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    return line + " go one at a time";
}
}  // namespace

std::string HelpText() {
    std::string text = std::string(UsageText()) + "\noptions:\n";
    for (const Option& o : kOptions) {
        std::string head = std::string("  ") + o.name + (o.alias ? std::string(", ") + o.alias : "") +
                           (*o.shown ? std::string(" ") + o.shown : "");
        // Help texts start in column 34, counted from 0, unless the head is too long: a head of 33
        // characters grows to 35, so at least two blanks always part it from its text.
        head.resize(std::max<size_t>(head.size() + 2, 34), ' ');
        text += head + o.help + "\n";
    }
    return text;
}

// Names come in table order, an alias right after the option it belongs to.
std::vector<std::string> CommandLineOptionNames() {
    std::vector<std::string> names;
    for (const Option& o : kOptions) {
        names.emplace_back(o.name);
        if (o.alias) names.emplace_back(o.alias);
    }
    return names;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& executable) {
    CommandLine cl;
    // Set before the loop, so that --resources can replace it.
    cl.game.resourcesDir = Resources::FindDataDir(executable);
    Reading reading{cl};
    std::vector<const Option*> lone;  // the lone commands given, each once
    // The first error ends the reading, so later arguments are neither checked nor stored.
    for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        const Option* o = FindOption(args[i]);
        if (!o) {
            cl.error = "unknown option '" + EchoText(args[i]) + "'";
            break;
        }
        // An optional model's name is not demanded here; it is looked for once the option has been
        // applied.
        const size_t wanted = o->values == kOptionalStyle ? 0 : static_cast<size_t>(o->values);
        // The last value would sit at i + wanted. With "--seed" as the second of two arguments
        // that is 1 + 1 = 2, which is past the end. For an option without values this cannot be
        // true, since i is already in range.
        if (i + wanted >= args.size()) {
            cl.error = o->missing ? o->missing : args[i] + " needs a value";
            break;
        }
        // Hands over a pointer to the first value. The check above guarantees as many values as
        // the row wants; an option with none may get a pointer just past the end, so its function
        // must not read it.
        cl.error = o->apply(reading, args.data() + i + 1);
        i += wanted;
        // The next word is consumed only if it names a model. In "--autoplay --fps" it does not,
        // so the loop goes on to read --fps as an option of its own.
        if (o->values == kOptionalStyle && i + 1 < args.size() &&
            AutoPlayer::Named(args[i + 1], cl.autoplayStyle))
            ++i;
        // Repeating the same lone command is no conflict: it counts once, and the later value
        // replaces the earlier one.
        if (o->alone && std::find(lone.begin(), lone.end(), o) == lone.end()) lone.push_back(o);
    }
    // A player starts at the start screen; --level is for trying a level, so it opens the game at once.
    if (!reading.sceneGiven) cl.game.firstScene = cl.game.level ? "Game" : "Start";
    const size_t transfers = lone.size();
    // The rules between options need the full picture, so they come after the loop, and they are
    // skipped after an error so that the first message stands.
    if (cl.error.empty() && transfers > 1) cl.error = OneAtATime();
    if (cl.error.empty() && cl.headless && cl.script.empty() && cl.replay.empty() && transfers == 0)
        cl.error = "--headless needs --script FILE or --replay FILE";
    // A headless run without a data folder keeps its progress in memory, so scripts never touch a player's
    // save.
    if (!reading.dataDirGiven && (!cl.headless || transfers > 0)) cl.game.dataDir = DefaultDataDir();
    return cl;
}

// Checks run in the order script, data folder, game, and the first problem found is the one told.
std::string StartProblem(const CommandLine& options) {
    if (!options.script.empty()) {
        // Only a regular file is a script: a folder would run as an empty one, a device would never end.
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file is accepted as a script.
        if (::stat(options.script.c_str(), &st) != 0)
            return "cannot read script '" + EchoText(options.script, 120) + "': " + std::strerror(errno);
        if (!S_ISREG(st.st_mode))
            return "script '" + EchoText(options.script, 120) + "' is " +
                   (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
    }
    // An empty name means progress is kept in memory, so there is no folder to check.
    if (!options.game.dataDir.empty()) {
        std::error_code ec;
        // A missing folder is no problem, since it is made later. Only something that exists and
        // is not a folder is refused here; when the look itself fails with an error code, this
        // check says nothing.
        auto type = std::filesystem::status(options.game.dataDir, ec).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::directory &&
            !ec)
            return "the data folder '" + EchoText(options.game.dataDir, 120) + "' is not a folder";
    }
    return GameApp::StartProblem(options.game);
}

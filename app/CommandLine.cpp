#include "app/CommandLine.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "levels/DailyLevel.h"
#include "platform/os/Clock.h"
#include "platform/os/Debug.h"

namespace {
bool ParseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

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

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& executable) {
    CommandLine cl;
    cl.game.resourcesDir = Resources::FindDataDir(executable);
    bool dataDirGiven = false;
    bool sceneGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                cl.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--fps") {
            cl.showFps = true;
        } else if (a == "--renderer") {
            if (!value(v)) break;
            if (v == "auto") {
                cl.drawing = WindowDrawing::Auto;
            } else if (v == "gpu") {
                cl.drawing = WindowDrawing::Gpu;
            } else if (v == "software") {
                cl.drawing = WindowDrawing::Software;
            } else {
                cl.error = "--renderer needs auto, gpu or software, not '" + EchoText(v) + "'";
                break;
            }
        } else if (a == "--autoplay") {
            cl.autoplay = true;
            if (i + 1 < args.size() && AutoPlayer::Named(args[i + 1], cl.autoplayStyle)) ++i;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--script") {
            if (!value(cl.script)) break;
            if (cl.script.empty()) {
                cl.error = "--script needs a file name, not an empty one";
                break;
            }
        } else if (a == "--replay") {
            if (!value(cl.replay)) break;
            if (cl.replay.empty()) {
                cl.error = "--replay needs a file name, not an empty one";
                break;
            }
        } else if (a == "--data-dir") {
            if (!value(cl.game.dataDir)) break;
            // An empty name would quietly keep progress in memory only.
            if (cl.game.dataDir.empty()) {
                cl.error = "--data-dir needs a folder name, not an empty one";
                break;
            }
            dataDirGiven = true;
        } else if (a == "--export" || a == "--import") {
            std::string& file = a == "--export" ? cl.exportFile : cl.importFile;
            if (!value(file)) break;
            if (file.empty()) {
                cl.error = a + " needs a file name, not an empty one";
                break;
            }
        } else if (a == "--import-undo") {
            cl.importUndo = true;
        } else if (a == "--import-level") {
            if (!value(cl.importLevelFile)) break;
            if (cl.importLevelFile.empty()) {
                cl.error = "--import-level needs a file name, not an empty one";
                break;
            }
        } else if (a == "--export-level") {
            if (i + 2 >= args.size()) {
                cl.error = "--export-level needs a level's name and a file name";
                break;
            }
            cl.exportLevelName = args[++i];
            cl.exportLevelFile = args[++i];
            if (cl.exportLevelFile.empty()) {
                cl.error = "--export-level needs a file name, not an empty one";
                break;
            }
        } else if (a == "--share-level" || a == "--open-level") {
            std::string& given = a == "--share-level" ? cl.shareLevelName : cl.openLevelCode;
            if (!value(given)) break;
            if (given.empty()) {
                cl.error = a + (a == "--share-level" ? " needs a level's name" : " needs a level's code") +
                           ", not an empty one";
                break;
            }
        } else if (a == "--daily") {
            if (!value(v)) break;
            if (!ParseDailyDate(v)) {
                cl.error = "--daily needs a date like 2027-01-04 (from 2000 on), not '" + EchoText(v) + "'";
                break;
            }
            cl.game.dailyDate = v;
        } else if (a == "--resources") {
            if (!value(cl.game.resourcesDir)) break;
            if (cl.game.resourcesDir.empty()) {
                cl.error = "--resources needs a folder name, not an empty one";
                break;
            }
        } else if (a == "--scene") {
            if (!value(cl.game.firstScene)) break;
            sceneGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) break;
            if (!ParseInt(v, n) || n < 0) {
                cl.error = "--seed needs a non-negative integer, not '" + EchoText(v) + "'";
                break;
            }
            cl.game.seed = static_cast<uint64_t>(n);
        } else if (a == "--level") {
            if (!value(v)) break;
            if (!ParseInt(v, n) || n < 1 || n > 1000000) {
                cl.error = "--level needs a level number, not '" + EchoText(v) + "'";
                break;
            }
            cl.game.level = static_cast<int>(n);
        } else if (a == "--now") {
            if (!value(v)) break;
            cl.game.now = Clock::Parse(v);
            if (!cl.game.now) {
                cl.error = "--now needs a date and time like 2026-12-22T10:00:00, not '" + EchoText(v) + "'";
                break;
            }
        } else if (a == "--ads") {
            if (!value(v)) break;
            if (!ParseSimulatedAdSettings(v, cl.game.ads, cl.error)) {
                cl.error = "--ads: " + EchoText(cl.error, 200);
                break;
            }
        } else if (a == "--safe-area") {
            if (!value(v)) break;
            int* sides[4] = {&cl.safeArea.left, &cl.safeArea.top, &cl.safeArea.right, &cl.safeArea.bottom};
            size_t at = 0;
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i) {
                const size_t comma = i < 3 ? v.find(',', at) : v.size();
                ok = comma != std::string::npos && ParseInt(v.substr(at, comma - at), n) && n >= 0 &&
                     n <= 8192;
                if (ok) *sides[i] = static_cast<int>(n);
                at = comma + 1;
            }
            if (!ok) {
                cl.error =
                    "--safe-area needs four pixel counts left,top,right,bottom like 0,132,0,102, not '" +
                    EchoText(v) + "'";
                break;
            }
        } else if (a == "--window") {
            if (!value(v)) break;
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w < 120 || h < 120 || w > 8192 || h > 8192) {
                cl.error = "--window needs a size like 540x960, not '" + EchoText(v) + "'";
                break;
            }
            cl.windowW = static_cast<int>(w);
            cl.windowH = static_cast<int>(h);
            cl.windowGiven = true;
        } else {
            cl.error = "unknown option '" + EchoText(a) + "'";
            break;
        }
    }
    // A player starts at the start screen; --level is for trying a level, so it opens the game at once.
    if (!sceneGiven) cl.game.firstScene = cl.game.level ? "Game" : "Start";
    const int transfers = !cl.exportFile.empty() + !cl.importFile.empty() + cl.importUndo +
                          !cl.importLevelFile.empty() + !cl.exportLevelFile.empty() +
                          !cl.shareLevelName.empty() + !cl.openLevelCode.empty();
    if (cl.error.empty() && transfers > 1)
        cl.error =
            "--export, --import, --import-undo, --import-level, --export-level, --share-level and "
            "--open-level "
            "go one at a time";
    if (cl.error.empty() && cl.headless && cl.script.empty() && cl.replay.empty() && transfers == 0)
        cl.error = "--headless needs --script FILE or --replay FILE";
    // A headless run without a data folder keeps its progress in memory, so scripts never touch a player's
    // save.
    if (!dataDirGiven && (!cl.headless || transfers > 0)) cl.game.dataDir = DefaultDataDir();
    return cl;
}

std::string StartProblem(const CommandLine& options) {
    if (!options.script.empty()) {
        // Only a regular file is a script: a folder would run as an empty one, a device would never end.
        struct stat st {};
        if (::stat(options.script.c_str(), &st) != 0)
            return "cannot read script '" + EchoText(options.script, 120) + "': " + std::strerror(errno);
        if (!S_ISREG(st.st_mode))
            return "script '" + EchoText(options.script, 120) + "' is " +
                   (S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
    }
    if (!options.game.dataDir.empty()) {
        std::error_code ec;
        auto type = std::filesystem::status(options.game.dataDir, ec).type();
        if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::directory &&
            !ec)
            return "the data folder '" + EchoText(options.game.dataDir, 120) + "' is not a folder";
    }
    return GameApp::StartProblem(options.game);
}

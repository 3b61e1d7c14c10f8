// The executable's option parser on arbitrary arguments, one per input line: never a crash; an error is one
// short printable line (main prints it to the terminal); options it accepts are within the ranges the front
// ends rely on; what it lets through, the start-up check refuses in one line before anything opens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "levels/DailyLevel.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    bool dataDirGiven = false;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!args.empty() && args.back().empty()) args.pop_back();  // the file's last newline
    // Where --data-dir really is an option (not the value of another one).
    static const std::vector<std::string> kTakesValue = {
        "--script",   "--data-dir",  "--resources",    "--scene",       "--seed",       "--level",
        "--now",      "--ads",       "--window",       "--replay",      "--export",     "--import",
        "--renderer", "--safe-area", "--import-level", "--share-level", "--open-level", "--daily"};
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--export-level") {  // a name and a file
            i += 2;
            continue;
        }
        bool takes = false;
        for (const std::string& o : kTakesValue) takes |= args[i] == o;
        if (!takes) continue;
        dataDirGiven |= args[i] == "--data-dir";
        ++i;
    }

    CommandLine cl = ParseCommandLine(args, "rebound");

    if (!cl.error.empty()) {
        fuzz::CheckOneLine(cl.error, "the command-line error", 512);
        return 0;
    }
    if (cl.help) return 0;
    if (cl.windowW < 120 || cl.windowH < 120 || cl.windowW > 8192 || cl.windowH > 8192)
        fuzz::Fail("a window size outside 120..8192 accepted");
    if (cl.game.level && *cl.game.level < 1) fuzz::Fail("a level below 1 accepted");
    if (!cl.game.dailyDate.empty() && !ParseDailyDate(cl.game.dailyDate))
        fuzz::Fail("a daily date that is no day accepted");
    // Headless, something must say what to do: a script, a recording to replay, a file to move.
    const bool task = !cl.script.empty() || !cl.replay.empty() || !cl.exportFile.empty() ||
                      !cl.importFile.empty() || cl.importUndo || !cl.importLevelFile.empty() ||
                      !cl.exportLevelFile.empty() || !cl.shareLevelName.empty() || !cl.openLevelCode.empty();
    if (cl.headless && !task) fuzz::Fail("a headless run with nothing to do accepted");
    // An empty folder name would keep the player's progress in memory without a word.
    if (dataDirGiven && cl.game.dataDir.empty()) fuzz::Fail("an empty --data-dir accepted");
    // What parsing lets through, the check before the store opens must refuse in one line: an unknown
    // scene would otherwise only be logged at boot, and the run would go on as if nothing were wrong.
    std::string problem = StartProblem(cl);
    if (!problem.empty()) fuzz::CheckOneLine(problem, "the start-up error", 512);
    const std::string& scene = cl.game.firstScene;
    if (problem.empty() && scene != "Start" && scene != "Map" && scene != "Game" && scene != "Editor")
        fuzz::Fail("first scene '" + fuzz::Escaped(scene) + "' accepted");
    UsageText();
    return 0;
}

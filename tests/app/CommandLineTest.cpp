// The executable's options: what parses, and what is refused before anything is written.
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder with a resources tree of three levels and a script.
class Scratch {
public:
    Scratch() {
        fs::create_directories(path + "/res/levels");
        for (int n = 1; n <= 3; ++n)
            std::ofstream(path + "/res/levels/" + std::to_string(n) + ".txt") << "level";
        fs::create_directories(path + "/empty/levels");
        fs::create_directories(path + "/folders/levels/1.txt");
        std::ofstream(path + "/play.txt") << "wait 1\n";
        std::ofstream(path + "/a-file") << "x";
        mkfifo((path + "/fifo").c_str(), 0600);
    }

private:
    ScratchDir dir_{"cli"};

public:
    const std::string path = dir_.Path();
};

std::vector<std::string> Split(const std::string& line, const std::string& root) {
    std::vector<std::string> args;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        std::string word = line.substr(start, end - start);
        if (word == "''") word.clear();
        size_t at = word.find('@');  // @ stands for the scratch folder
        if (at != std::string::npos) word.replace(at, 1, root);
        if (!line.empty()) args.push_back(word);
        start = end + 1;
    }
    return args;
}

TEST(CommandLine, ParsesOrRefusesEachOption) {
    struct Row {
        const char* line;
        const char* error;  // "" when it parses
    };
    const Row rows[] = {
        {"", ""},
        {"--headless --script s.txt", ""},
        {"--level 7 --seed 3 --now 2026-12-22T10:00:00 --window 600x1000 --fps --autoplay", ""},
        {"--headless", "--headless needs --script FILE"},
        {"--script", "--script needs a value"},
        {"--script ''", "--script needs a file name"},
        {"--data-dir ''", "--data-dir needs a folder name"},
        {"--resources ''", "--resources needs a folder name"},
        {"--level 0", "--level needs a level number, not '0'"},
        {"--level -2", "not '-2'"},
        {"--level 2x", "not '2x'"},
        {"--seed -1", "--seed needs a non-negative integer"},
        {"--now yesterday", "--now needs a date and time"},
        {"--window 50x50", "--window needs a size like 540x960, not '50x50'"},
        {"--safe-area 0,132,0,102", ""},
        {"--safe-area 0,132,0",
         "--safe-area needs four pixel counts left,top,right,bottom like 0,132,0,102, not "
         "'0,132,0'"},
        {"--safe-area 0,132,0,102,5", "not '0,132,0,102,5'"},
        {"--safe-area 0,-1,0,0", "not '0,-1,0,0'"},
        {"--safe-area 0,,0,0", "not '0,,0,0'"},
        {"--safe-area 0,9000,0,0", "not '0,9000,0,0'"},
        {"--ads fill=2", "--ads: "},
        {"--renderer software", ""},
        {"--renderer", "--renderer needs a value"},
        {"--renderer vulkan", "--renderer needs auto, gpu or software, not 'vulkan'"},
        {"--export p.json", ""},
        {"--headless --import p.json", ""},
        {"--import-undo --data-dir d", ""},
        {"--export", "--export needs a value"},
        {"--import ''", "--import needs a file name"},
        {"--export a.json --import b.json", "one at a time"},
        {"--import b.json --import-undo", "one at a time"},
        {"--import-level castle.txt", ""},
        {"--export-level Baron out.txt", ""},
        {"--import-level", "--import-level needs a value"},
        {"--export-level Castle", "--export-level needs a level's name and a file name"},
        {"--export-level Castle ''", "--export-level needs a file name"},
        {"--import-level a.txt --export p.json", "one at a time"},
        {"--share-level Baron", ""},
        {"--open-level R1abc", ""},
        {"--open-level", "--open-level needs a value"},
        {"--share-level ''", "--share-level needs a level's name"},
        {"--open-level R1abc --share-level Baron", "one at a time"},
        {"--autoplay expert", "unknown option 'expert'"},
        {"--jump", "unknown option '--jump'"},
    };
    for (const Row& row : rows) {
        CommandLine cl = ParseCommandLine(Split(row.line, ""), "/nowhere/rebound");
        if (*row.error == '\0')
            EXPECT_EQ(cl.error, "") << row.line;
        else
            EXPECT_NE(cl.error.find(row.error), std::string::npos) << row.line << " -> " << cl.error;
    }
}

TEST(CommandLine, AutoplayNamesThePlayerModelTypicalUnlessTold) {
    const std::pair<const char*, AutoPlayer::Style> rows[] = {
        {"--autoplay", AutoPlayer::Style::Typical},
        {"--autoplay --level 3", AutoPlayer::Style::Typical},
        {"--autoplay novice", AutoPlayer::Style::Novice},
        {"--autoplay typical", AutoPlayer::Style::Typical},
        {"--autoplay skilled --level 3", AutoPlayer::Style::Skilled},
        {"--autoplay strong", AutoPlayer::Style::Strong},
    };
    for (auto [line, style] : rows) {
        CommandLine cl = ParseCommandLine(Split(line, ""), "/nowhere/rebound");
        EXPECT_EQ(cl.error, "") << line;
        EXPECT_TRUE(cl.autoplay) << line;
        EXPECT_EQ(cl.autoplayStyle, style) << line;
    }
    EXPECT_FALSE(ParseCommandLine(Split("--level 3", ""), "/nowhere/rebound").autoplay);
}

TEST(CommandLine, AProgressFileCommandUsesThePlayersDataFolderEvenHeadless) {
    const char* was = std::getenv("XDG_DATA_HOME");
    const std::string old = was ? was : "";
    setenv("XDG_DATA_HOME", "/xdg", 1);
    for (const char* line : {"--export p.json", "--headless --export p.json", "--headless --import-undo",
                             "--headless --import-level a.txt", "--headless --open-level R1abc"})
        EXPECT_EQ(ParseCommandLine(Split(line, ""), "/nowhere/rebound").game.dataDir, "/xdg/rebound") << line;
    EXPECT_EQ(ParseCommandLine(Split("--headless --script s.txt", ""), "/nowhere/rebound").game.dataDir, "");
    if (was)
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(CommandLine, TheSafeAreaIsReadSideBySide) {
    const CommandLine cl = ParseCommandLine(Split("--safe-area 1,132,3,102", ""), "/nowhere/rebound");
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.safeArea, (Insets{1, 132, 3, 102}));
    EXPECT_EQ(ParseCommandLine({}, "/nowhere/rebound").safeArea, Insets{}) << "none unless told";
}

TEST(CommandLine, TheWindowDrawsAsTold) {
    const std::pair<const char*, WindowDrawing> rows[] = {
        {"", WindowDrawing::Auto},
        {"--renderer auto", WindowDrawing::Auto},
        {"--renderer gpu", WindowDrawing::Gpu},
        {"--renderer software", WindowDrawing::Software},
    };
    for (const auto& [line, drawing] : rows)
        EXPECT_EQ(ParseCommandLine(Split(line, ""), "/nowhere/rebound").drawing, drawing) << line;
}

TEST(CommandLine, EchoedOptionsAreCutAndEscaped) {
    CommandLine cl = ParseCommandLine({"--\x1b]0;title\x07" + std::string(5000, 'x')}, "rebound");
    EXPECT_EQ(cl.error.find('\x1b'), std::string::npos) << cl.error;
    EXPECT_NE(cl.error.find("\\x1B]0;title\\x07xxx"), std::string::npos) << cl.error;
    EXPECT_LT(cl.error.size(), 150u);
}

TEST(CommandLine, WhatCannotStartIsRefusedBeforeAnythingIsWritten) {
    Scratch s;
    struct Row {
        const char* line;
        const char* problem;  // "" when it can start
    };
    const Row rows[] = {
        {"--resources @/res", ""},
        {"--resources @/res --level 3", ""},
        {"--resources @/res --level 1 --scene Map", ""},
        {"--resources @/res --scene Start", ""},
        {"--resources @/res --headless --script @/play.txt", ""},
        {"--resources @/res --level 4", "there is no level 4: the levels are 1 to 3"},
        {"--resources @/res --level 1000000", "there is no level 1000000"},
        {"--resources @/missing", "the resources folder '@/missing' does not exist"},
        {"--resources @/a-file", "the resources folder '@/a-file' is not a folder"},
        {"--resources @/empty", "the resources folder '@/empty' holds no levels"},
        {"--resources @/folders", "holds no levels"},
        {"--resources @/res --scene Bogus", "there is no scene 'Bogus': the scenes are Start, Map, Game"},
        {"--resources @/res --scene game", "there is no scene 'game'"},
        {"--resources @/res --headless --script @", "script '@' is a folder"},
        {"--resources @/res --headless --script @/fifo", "script '@/fifo' is not a regular file"},
        {"--resources @/res --headless --script /dev/zero", "script '/dev/zero' is not a regular file"},
        {"--resources @/res --headless --script @/nope.txt", "cannot read script '@/nope.txt': No such file"},
        {"--resources @/res --data-dir @/a-file", "the data folder '@/a-file' is not a folder"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = Split(row.line, s.path);
        args.push_back("--data-dir");
        args.push_back(s.path + "/data");
        if (std::string(row.line).find("--data-dir") != std::string::npos) args.resize(args.size() - 2);
        CommandLine cl = ParseCommandLine(args, "/nowhere/rebound");
        ASSERT_EQ(cl.error, "") << row.line;
        std::string want = row.problem;
        if (size_t at = want.find('@'); at != std::string::npos) want.replace(at, 1, s.path);
        std::string problem = StartProblem(cl);
        if (want.empty())
            EXPECT_EQ(problem, "") << row.line;
        else
            EXPECT_NE(problem.find(want), std::string::npos) << row.line << " -> " << problem;
        EXPECT_FALSE(fs::exists(s.path + "/data")) << row.line << ": checking made the data folder";
    }
}

}  // namespace

// The usage text and the README speak of the options the parser's table holds, every one and no other.
TEST(CommandLine, TheUsageAndTheReadmeNameEveryOptionOfTheTable) {
    const std::vector<std::string> table = CommandLineOptionNames();
    const std::set<std::string> names(table.begin(), table.end());
    EXPECT_EQ(names.size(), table.size()) << "an option is in the table twice";
    auto named = [](const std::string& text) {
        std::set<std::string> found;
        for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 2)) {
            size_t end = at + 2;
            while (end < text.size() &&
                   (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
                ++end;
            if (end > at + 2 && (at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]))))
                found.insert(text.substr(at, end - at));
        }
        return found;
    };
    const std::set<std::string> usage = named(UsageText());
    for (const std::string& n : names)
        if (n != "--help" && n != "-h") {
            EXPECT_TRUE(usage.count(n)) << n << " is not in the usage text";
        }
    for (const std::string& n : usage) EXPECT_TRUE(names.count(n)) << n << " of the usage text is no option";
    const std::string data = REBOUND_DATA_DIR;
    std::ifstream in(data.substr(0, data.find_last_of('/')) + "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    // The README's "build/rebound ..." lines and its backticked options speak of the executable's.
    std::string own;
    for (size_t at = 0; at < readme.size();) {
        const size_t end = std::min(readme.find('\n', at), readme.size());
        const std::string line = readme.substr(at, end - at);
        if (line.find("build/rebound") != std::string::npos || line.find("`--") != std::string::npos)
            own += line + "\n";
        at = end + 1;
    }
    const std::set<std::string> mentioned = named(own);
    for (const std::string& n : names)
        if (n != "-h") {
            EXPECT_TRUE(mentioned.count(n)) << n << " is not in the README";
        }
}

// --help gives every option of the table a line of its own that says what it does.
TEST(CommandLine, TheHelpHasALineForEveryOption) {
    const std::string help = HelpText();
    ASSERT_EQ(help.rfind(UsageText(), 0), 0u) << "the usage comes first";
    for (const std::string& n : CommandLineOptionNames()) {
        if (n == "-h") continue;  // on the line of --help
        const size_t at = help.find("\n  " + n + " ");
        const size_t alias = help.find("\n  " + n + ",");
        const size_t line = std::min(at, alias);
        ASSERT_NE(line, std::string::npos) << n << " has no line of its own";
        const std::string text = help.substr(line + 1, help.find('\n', line + 1) - line - 1);
        EXPECT_GT(text.size(), n.size() + 12) << n << " says nothing: " << text;
    }
}

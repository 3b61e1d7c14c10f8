#include "platform/headless/Script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(Script, ParsesEveryCommandForm) {
    struct Row {
        const char* line;
        ScriptOp op;
        int frames;
        ScriptCoord x, y;
        Key key;
        const char* name;
    };
    const ScriptCoord none{};
    const Row rows[] = {
        {"wait 2.5", ScriptOp::Wait, 150, none, none, Key::Space, ""},
        {"wait 0", ScriptOp::Wait, 0, none, none, Key::Space, ""},
        {"wait .5", ScriptOp::Wait, 30, none, none, Key::Space, ""},
        {"wait 0.1", ScriptOp::Wait, 6, none, none, Key::Space, ""},
        {"frames 30", ScriptOp::Frames, 30, none, none, Key::Space, ""},
        {"frames 0", ScriptOp::Frames, 0, none, none, Key::Space, ""},
        {"touch down 0.5 0.9", ScriptOp::TouchDown, 0, {0.5f, false}, {0.9f, false}, Key::Space, ""},
        {"touch down 0 1", ScriptOp::TouchDown, 0, {0, false}, {1, false}, Key::Space, ""},
        {"touch move 540px 1700px", ScriptOp::TouchMove, 0, {540, true}, {1700, true}, Key::Space, ""},
        {"touch move 0.25 12.5px", ScriptOp::TouchMove, 0, {0.25f, false}, {12.5f, true}, Key::Space, ""},
        {"touch up", ScriptOp::TouchUp, 0, none, none, Key::Space, ""},
        {"key space", ScriptOp::Key, 0, none, none, Key::Space, ""},
        {"key left", ScriptOp::Key, 0, none, none, Key::Left, ""},
        {"key right", ScriptOp::Key, 0, none, none, Key::Right, ""},
        {"key up", ScriptOp::Key, 0, none, none, Key::Up, ""},
        {"key down", ScriptOp::Key, 0, none, none, Key::Down, ""},
        {"key escape", ScriptOp::Key, 0, none, none, Key::Escape, ""},
        {"key Return", ScriptOp::Key, 0, none, none, Key::Return, ""},
        {"key backspace", ScriptOp::Key, 0, none, none, Key::Backspace, ""},
        {"type Castle of Doom", ScriptOp::Type, 0, none, none, Key::Space, "Castle of Doom"},
        {"tap PlayButton", ScriptOp::Tap, 0, none, none, Key::Space, "PlayButton"},
        {"tap _rewardButton", ScriptOp::Tap, 0, none, none, Key::Space, "_rewardButton"},
        {"scene Game", ScriptOp::Scene, 0, none, none, Key::Space, "Game"},
        {"dump state.json", ScriptOp::Dump, 0, none, none, Key::Space, "state.json"},
        {"screenshot out/my shot.png", ScriptOp::Screenshot, 0, none, none, Key::Space, "out/my shot.png"},
        {"editor stroke 0 1  9 1", ScriptOp::Editor, 0, none, none, Key::Space, "stroke 0 1  9 1"},
        {"\t wait   1  # trailing comment\r", ScriptOp::Wait, 60, none, none, Key::Space, ""},
        {"focus lost", ScriptOp::FocusLost, 0, none, none, Key::Space, ""},
        {"focus gained", ScriptOp::FocusGained, 0, none, none, Key::Space, ""},
    };
    for (const Row& row : rows) {
        ScriptParse p = ParseScript(row.line);
        ASSERT_TRUE(p.ok()) << row.line << ": " << p.error;
        ASSERT_EQ(p.commands.size(), 1u) << row.line;
        const ScriptCommand& c = p.commands[0];
        EXPECT_EQ(c.op, row.op) << row.line;
        EXPECT_EQ(c.line, 1) << row.line;
        EXPECT_EQ(c.frames, row.frames) << row.line;
        EXPECT_EQ(c.x, row.x) << row.line;
        EXPECT_EQ(c.y, row.y) << row.line;
        EXPECT_EQ(c.key, row.key) << row.line;
        EXPECT_EQ(c.name, row.name) << row.line;
    }
}

TEST(Script, ReadsScreenSizesAndSafeAreas) {
    ScriptParse p = ParseScript("resize 960x540\nsafe-area 0 132 10 102\nsafe-area 0 0 0 0");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.commands.size(), 3u);
    EXPECT_EQ(p.commands[0].op, ScriptOp::Resize);
    EXPECT_EQ(p.commands[0].width, 960);
    EXPECT_EQ(p.commands[0].height, 540);
    EXPECT_EQ(p.commands[1].op, ScriptOp::SafeArea);
    EXPECT_EQ(p.commands[1].insets, (Insets{0, 132, 10, 102}));
    EXPECT_EQ(p.commands[2].insets, Insets{});
}

TEST(Script, KeepsSourceLinesAcrossCommentsAndBlankLines) {
    ScriptParse p = ParseScript(
        "# a scenario\n"
        "\n"
        "scene Game\r\n"
        "   \n"
        "wait 2.5   # settle\n"
        "touch down 0.5 0.9\n"
        "touch up");
    ASSERT_TRUE(p.ok()) << p.error;
    ASSERT_EQ(p.commands.size(), 4u);
    const int lines[] = {3, 5, 6, 7};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.commands[i].line, lines[i]) << i;
    EXPECT_DOUBLE_EQ(p.commands[1].seconds, 2.5);
    EXPECT_TRUE(ParseScript("").ok());
    EXPECT_TRUE(ParseScript("# only a comment\n\n").commands.empty());
}

TEST(Script, ResolvesFractionsAndPixelsAgainstTheScreen) {
    ScriptParse p = ParseScript("touch down 0.5 1700px");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.commands[0].Position(1080, 1920), (Vec2{540, 1700}));
}

TEST(Script, ReportsTheFirstBadLineWithItsNumber) {
    struct Row {
        const char* script;
        int line;
        const char* message;
    };
    const Row rows[] = {
        {"wait 1\nframes 2\n\n\n\n\njump", 7, "line 7: unknown command 'jump'"},
        {"Wait 1", 1, "line 1: unknown command 'Wait'"},
        {"wait", 1, "line 1: wait takes one number of seconds (like 'wait 2.5'), got nothing"},
        {"wait abc", 1, "line 1: wait takes one number of seconds (like 'wait 2.5'), got 'abc'"},
        {"wait 1 2", 1, "line 1: wait takes one number of seconds (like 'wait 2.5'), got '1 2'"},
        {"wait 1e3", 1, "got '1e3'"},
        {"wait -1", 1, "line 1: wait takes seconds from 0 to 86400, got '-1'"},
        {"wait 100000", 1, "from 0 to 86400"},
        {"frames 2.5", 1,
         "line 1: frames takes one whole number from 0 to 5184000 (like 'frames 30'), got '2.5'"},
        {"frames -3", 1, "got '-3'"},
        {"frames", 1, "got nothing"},
        {"frames 99999999999", 1, "got '99999999999'"},
        {"touch", 1, "line 1: touch takes down, move or up, got nothing"},
        {"touch press 0.5 0.5", 1, "line 1: touch takes down, move or up, got 'press'"},
        {"touch down 0.5", 1,
         "line 1: touch down takes x and y as screen fractions 0..1 or pixels like 540px, got '0.5'"},
        {"touch down 1.5 0.5", 1, "got '1.5 0.5'"},
        {"touch move -0.1 0.5", 1, "touch move takes x and y"},
        {"touch move 10px -5px", 1, "got '10px -5px'"},
        {"touch move px 5px", 1, "got 'px 5px'"},
        {"touch down 0.5 0.5 0.5", 1, "got '0.5 0.5 0.5'"},
        {"touch up 0.5 0.9", 1, "line 1: touch up takes no position, got '0.5 0.9'"},
        {"key", 1, "line 1: key takes one of space left right up down escape return backspace, got nothing"},
        {"key tab", 1, "got 'tab'"},
        {"key a", 1, "got 'a'"},
        {"key space space", 1, "got 'space space'"},
        {"tap", 1, "line 1: tap needs an object name, like 'tap PlayButton'"},
        {"tap   # no name", 1, "tap needs an object name"},
        {"editor", 1, "line 1: editor needs what the editor is to do"},
        {"scene", 1, "line 1: scene takes one scene name (like 'scene Game'), got nothing"},
        {"scene Game Map", 1, "got 'Game Map'"},
        {"dump", 1, "line 1: dump needs a file name, like 'dump state.json'"},
        {"screenshot", 1, "line 1: screenshot needs a file name, like 'screenshot shot.png'"},
        {"frames 1\r\nframes x\r\n", 2, "line 2: frames takes"},
        {"focus", 1, "line 1: focus takes lost or gained, got nothing"},
        {"focus away", 1, "got 'away'"},
        {"focus lost now", 1, "got 'lost now'"},
        {"resize", 1,
         "line 1: resize takes a size from 120x120 to 8192x8192 (like 'resize 960x540'), got nothing"},
        {"resize 960", 1, "got '960'"},
        {"resize 100x540", 1, "got '100x540'"},
        {"resize 960x9000", 1, "got '960x9000'"},
        {"resize 960x540x2", 1, "got '960x540x2'"},
        {"resize -960x540", 1, "got '-960x540'"},
        {"safe-area 0 132 0", 1, "line 1: safe-area takes four whole pixel counts, left top right bottom"},
        {"safe-area 0 -1 0 0", 1, "got '0 -1 0 0'"},
        {"safe-area 0 1.5 0 0", 1, "got '0 1.5 0 0'"},
        {"safe-area 0 1 0 0 0", 1, "got '0 1 0 0 0'"},
        {"safe-area 0 99999 0 0", 1, "got '0 99999 0 0'"},
    };
    for (const Row& row : rows) {
        ScriptParse p = ParseScript(row.script);
        EXPECT_FALSE(p.ok()) << row.script;
        EXPECT_EQ(p.errorLine, row.line) << row.script;
        EXPECT_NE(p.error.find(row.message), std::string::npos) << row.script << " -> " << p.error;
    }
}

TEST(Script, EchoedInputIsCutAndEscaped) {
    struct Row {
        std::string script;
        const char* message;
    };
    const std::string huge(10'000'000, 'z');
    const Row rows[] = {
        {huge,
         "line 1: unknown command "
         "'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...'"},
        {"wait " + huge, "got 'zzzzzzzzzz"},
        {"\x1b[2Jjump", "line 1: unknown command '\\x1B[2Jjump'"},
        {"key \xffspace", "got '\\xFFspace'"},
        {std::string("tap\0", 4), "unknown command 'tap\\x00'"},
    };
    for (const Row& row : rows) {
        ScriptParse p = ParseScript(row.script);
        ASSERT_FALSE(p.ok());
        EXPECT_NE(p.error.find(row.message), std::string::npos) << p.error.substr(0, 200);
        EXPECT_LT(p.error.size(), 200u);
    }
}

TEST(Script, StopsAtTheFirstErrorKeepingEarlierCommands) {
    ScriptParse p = ParseScript("frames 1\nbogus\nframes 2");
    EXPECT_EQ(p.errorLine, 2);
    ASSERT_EQ(p.commands.size(), 1u);
    EXPECT_EQ(p.commands[0].frames, 1);
}

}  // namespace

// The README's list of script commands names every command of the parser's table, each of which parses.
TEST(Script, TheReadmeListsEveryCommandOfTheTable) {
    std::ifstream in(std::string(REBOUND_SOURCE_DIR) + "/README.md");
    const std::string readme{std::istreambuf_iterator<char>(in), {}};
    const size_t from = readme.find("A script is one command a line");
    ASSERT_NE(from, std::string::npos);
    const std::string list = readme.substr(from, readme.find("\n\n", from) - from);
    for (const std::string& word : ScriptCommandWords()) {
        EXPECT_TRUE(list.find("`" + word + " ") != std::string::npos ||
                    list.find("`" + word + "`") != std::string::npos)
            << word << " is not in the README's list";
        EXPECT_EQ(ParseScript(word).error.find("unknown command"), std::string::npos) << word;
    }
}

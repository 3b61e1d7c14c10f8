// The headless runner's reports of what the game said, and the state dump over stored bytes of any kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/StateDump.h"
#include "platform/audio/Mixer.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "scenes/GameApp.h"

namespace {

// Boots the game on its Start scene over a renderer that draws nothing, so a test can feed it
// errors or odd bytes and check what comes out. GoogleTest builds a new fixture for each test, so
// neither the game nor the temporary file carries over.
class HeadlessTest : public testing::Test {
protected:
    HeadlessTest() {
        Debug::SetQuiet(true);
        GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
        config.firstScene = "Start";
        app = std::make_unique<GameApp>(config, renderer, mixer);
        app->Boot();
    }
    ~HeadlessTest() override {
        // The game goes first, while output is still quiet and the renderer and mixer it was given
        // still exist.
        app.reset();
        Debug::SetQuiet(false);
    }
    // What the reports printed so far.
    std::string Printed() {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        // `c` is an int so that a 0xFF byte stays distinct from EOF.
        for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

    NullRenderer renderer{1080, 1920};
    RecordingMixer mixer;
    std::unique_ptr<GameApp> app;
    // The destructor leaves this open, so each test body closes it.
    std::FILE* out = std::tmpfile();
};

TEST_F(HeadlessTest, EachFaultTheGameReportsIsPrintedOnceAndEndsTheRun) {
    ASSERT_NE(out, nullptr);
    GameReports reports(*app, out);
    EXPECT_TRUE(reports.Check());
    app->application().ReportError("level 2 cannot be read: 'levels/2.txt' is a folder, not a file");
    EXPECT_FALSE(reports.Check());
    // The escape byte must come out as the four characters \x1B, so printing the message cannot
    // clear a terminal.
    app->application().ReportError("second\x1b[2J");
    app->application().ReportError("third");
    // Two errors are waiting here; one call prints both, in order.
    EXPECT_FALSE(reports.Check());
    EXPECT_TRUE(reports.Check()) << "nothing new";
    EXPECT_EQ(Printed(),
              "rebound: level 2 cannot be read: 'levels/2.txt' is a folder, not a file\n"
              "rebound: second\\x1B[2J\n"
              "rebound: third\n");
    std::fclose(out);
}

TEST(HeadlessReports, AStoreThatCannotSaveIsToldOnceAndTheRunGoesOn) {
    Debug::SetQuiet(true);
    NullRenderer renderer{1080, 1920};
    RecordingMixer mixer;
    GameConfig config = GameConfig::Bare(REBOUND_DATA_DIR);
    config.dataDir = "/dev/null/rebound";  // no folder can be made under a device
    config.firstScene = "Start";
    GameApp app(config, renderer, mixer);
    app.Boot();
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    Debug::SetQuiet(false);
    if (app.prefs().CanSave()) {
        std::fclose(out);
        GTEST_SKIP() << "this store says it can save under /dev/null: nothing to report";
    }
    GameReports reports(app, out);
    EXPECT_TRUE(reports.Check()) << "not a fault that ends the run";
    // The second call must print nothing, which the exact comparison below confirms.
    EXPECT_TRUE(reports.Check());
    std::fflush(out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(out);
    EXPECT_EQ(text, "rebound: progress cannot be saved: " + app.prefs().SaveProblem() + "\n");
    // The comparison above would also pass with an empty reason, so the reason is checked by
    // itself.
    EXPECT_FALSE(app.prefs().SaveProblem().empty());
}

TEST_F(HeadlessTest, TheDumpCarriesKeysAndTextsThatAreNotUtf8) {
    app->prefs().SetString("name\xff\xfe", "text\xc3 cut");
    app->prefs().SetInt("\x80", 5);
    app->analytics().Send("event\xff", {{"p\xfe", std::string("v\xc0")}});
    std::string text;
    // nlohmann's dump throws on invalid UTF-8 by default, so the bytes must be converted before
    // they reach it.
    ASSERT_NO_THROW(text = DumpState(*app, &mixer).dump(2));
    nlohmann::json state = nlohmann::json::parse(text);
    // Each byte that is not valid UTF-8 becomes the code point of the same value: 0xFF turns into
    // U+00FF, written C3 BF. The lone C3 before the space becomes C3 83.
    EXPECT_EQ(state["prefs"]["name\xc3\xbf\xc3\xbe"], "text\xc3\x83 cut");
    EXPECT_EQ(state["prefs"]["\xc2\x80"], 5);
    EXPECT_EQ(state["analytics"].back()["name"], "event\xc3\xbf");
    EXPECT_EQ(state["analytics"].back()["params"]["p\xc3\xbe"], "v\xc3\x80");
    EXPECT_EQ(state["scene"], "Start");
    std::fclose(out);
}

}  // namespace

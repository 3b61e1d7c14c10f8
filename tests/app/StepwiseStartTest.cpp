// The browser's start in pieces: the art drawn a sprite a call and the sounds made one by one give the game
// that a start at once gives, to the pixel and to the clip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/headless/SoftwareRenderer.h"
#include "scenes/GameApp.h"
#include "tests/ScratchDir.h"

namespace {

struct Started {
    std::unique_ptr<Renderer> renderer;
    RecordingMixer mixer;
    std::unique_ptr<GameApp> app;
    int pieces = 0;
};

void Start(Started& s, bool stepwise, bool art, bool sound) {
    s.renderer = MakeSoftwareRenderer(720, 1280);
    GameConfig config;
    config.resourcesDir = REBOUND_DATA_DIR;
    config.firstScene = "Start";
    config.assets.drawArt = art;
    config.assets.synthesizeSound = sound;
    config.stepwise = stepwise;
    s.app = std::make_unique<GameApp>(config, *s.renderer, s.mixer);
    while (!s.app->Prepare()) ++s.pieces;
    s.app->Boot();
}

TEST(StepwiseStart, GivesTheFirstFrameAndTheSoundsOfAStartAtOnce) {
    ScratchDir dir("stepwise");
    ASSERT_FALSE(dir.Path().empty());
    struct Row {
        bool art, sound;
        int fewestPieces;  // a sprite a piece, a sound a piece
    };
    for (const Row& row :
         {Row{true, true, 70}, Row{true, false, 60}, Row{false, true, 10}, Row{false, false, 0}}) {
        Started once, stepwise;
        Start(once, false, row.art, row.sound);
        Start(stepwise, true, row.art, row.sound);
        EXPECT_EQ(once.pieces, 0);
        EXPECT_GE(stepwise.pieces, row.fewestPieces) << row.art << row.sound;
        EXPECT_EQ(stepwise.mixer.Loaded(), once.mixer.Loaded()) << row.art << row.sound;
        for (Started* s : {&once, &stepwise}) {
            s->app->Frame(1.f / 60, {}, true);
            ASSERT_TRUE(s->renderer->SaveScreenshot(dir / (s == &once ? "once.png" : "stepwise.png")));
        }
        EXPECT_EQ(WholeFile(dir / "stepwise.png"), WholeFile(dir / "once.png")) << row.art << row.sound;
    }
}

}  // namespace

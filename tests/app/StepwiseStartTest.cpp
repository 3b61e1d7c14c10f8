// The browser's start in pieces: the art drawn a sprite a call and the sounds made one by one give the game
// that a start at once gives, to the pixel and to the clip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "art/Atlas.h"
#include "platform/audio/Mixer.h"
#include "platform/headless/SoftwareRenderer.h"
#include "scenes/GameApp.h"
#include "tests/ScratchDir.h"

namespace {

struct Started {
    std::unique_ptr<Renderer> renderer;
    RecordingMixer mixer;
    std::unique_ptr<GameApp> app;
    int pieces = 0, artPieces = 0;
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
    while (!s.app->DrawArt()) ++s.artPieces;
}

bool SameScreen(Started& a, Started& b, const ScratchDir& dir) {
    for (Started* s : {&a, &b}) {
        s->app->Frame(1.f / 60, {}, true);
        if (!s->renderer->SaveScreenshot(dir / (s == &a ? "a.png" : "b.png"))) return false;
    }
    return WholeFile(dir / "a.png") == WholeFile(dir / "b.png");
}

// The first frame shows what a start at once shows, though only the title's sprites are drawn by then; the
// frames after it draw the rest, and another scene has them all.
TEST(StepwiseStart, GivesTheScreensAndTheSoundsOfAStartAtOnce) {
    ScratchDir dir("stepwise");
    ASSERT_FALSE(dir.Path().empty());
    const int sprites = static_cast<int>(SpriteNames().size());
    struct Row {
        bool art, sound;
        int fewestPieces;  // the texture and a sound a piece
    };
    for (const Row& row :
         {Row{true, true, 11}, Row{true, false, 1}, Row{false, true, 10}, Row{false, false, 0}}) {
        Started once, stepwise;
        Start(once, false, row.art, row.sound);
        Start(stepwise, true, row.art, row.sound);
        EXPECT_EQ(once.pieces + once.artPieces, 0);
        EXPECT_GE(stepwise.pieces, row.fewestPieces) << row.art << row.sound;
        if (row.art) {
            EXPECT_GT(stepwise.artPieces, 3);
            EXPECT_LT(stepwise.artPieces, sprites / 2) << "the title's sprites alone come first";
        }
        EXPECT_EQ(stepwise.mixer.Loaded(), once.mixer.Loaded()) << row.art << row.sound;
        EXPECT_TRUE(SameScreen(once, stepwise, dir)) << row.art << row.sound;
        for (Started* s : {&once, &stepwise}) {
            s->app->engine().scenes().LoadScene("Game");
            s->app->engine().scenes().EndOfFrame();
        }
        EXPECT_TRUE(SameScreen(once, stepwise, dir)) << row.art << row.sound;
    }
}

}  // namespace

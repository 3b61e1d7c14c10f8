// Score popups, effects that go with the win, and spinning decorations.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/VisualBehaviours.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/TextMesh.h"
#include "tests/game/GameHarness.h"

namespace {

HarnessOptions OneBrick() {
    return HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"}));
}

float Alpha(GameObject& popup) {
    return popup.GetComponent<TextMesh>()->color.a;
}

}  // namespace

TEST(ScorePopup, RisesFromJustAboveWhereItWasMadeAndFadesInAHundredFrames) {
    GameHarness h(OneBrick());
    ASSERT_TRUE(h.Launch());
    GameObject& popup = h.Spawn(h.Game().ScoreAnimation, {1, 2, 0});
    ASSERT_FLOAT_EQ(Alpha(popup), 1);
    h.RunFrames(1);
    auto& script = *popup.GetComponent<TextScoreScript>();
    EXPECT_NEAR(script.targetPos.y, 3.7f, 1e-5) << "made at 2.0, it starts at 2.2 and aims 1.5 higher";
    EXPECT_NEAR(script.targetPos.x, 1, 1e-6);
    EXPECT_NEAR(popup.transform().position().y, 2.2f + 0.004f, 1e-5) << "one frame's rise";
    h.RunFrames(98);  // 99 frames
    EXPECT_NEAR(popup.transform().position().y, 2.2f + 99 * 0.004f, 1e-4);
    EXPECT_NEAR(Alpha(popup), 0.01f, 1e-4);
    EXPECT_EQ(h.CountNamed("ScoreAnimation"), 1) << "still showing after 99 frames";
    h.RunFrames(1);
    EXPECT_EQ(h.CountNamed("ScoreAnimation"), 0) << "gone after 100 frames, having risen 0.4";
}

TEST(ScorePopup, FreezesInAPauseAndGoesOnThroughTheResult) {
    struct Row {
        GameState state;
        bool moves;
    };
    const Row rows[] = {{GameState::Pause, false},    {GameState::Start, false}, {GameState::Again, false},
                        {GameState::PreStart, false}, {GameState::Won, true},    {GameState::Lose, true}};
    for (auto [state, moves] : rows) {
        GameHarness h(OneBrick());
        ASSERT_TRUE(h.Launch());
        GameObject& popup = h.Spawn(h.Game().ScoreAnimation, {0, 0, 0});
        h.RunFrames(10);
        h.Game().CurrentGameState = state;
        const float y = popup.transform().position().y, a = Alpha(popup);
        h.RunFrames(20);
        ASSERT_EQ(h.CountNamed("ScoreAnimation"), 1) << static_cast<int>(state);
        if (moves) {
            EXPECT_NEAR(popup.transform().position().y, y + 20 * 0.004f, 1e-4) << static_cast<int>(state);
            EXPECT_NEAR(Alpha(popup), a - 0.2f, 1e-4) << static_cast<int>(state);
        } else {
            EXPECT_FLOAT_EQ(popup.transform().position().y, y) << static_cast<int>(state);
            EXPECT_FLOAT_EQ(Alpha(popup), a) << static_cast<int>(state);
        }
    }
}

TEST(ShortLivedEffects, GoInTheFirstFrameOfAWinAndStayThroughALoss) {
    GameHarness h(OneBrick());
    ASSERT_TRUE(h.Launch());
    GameObject& effect = h.Engine().activeScene().CreateObject("effect");
    effect.AddComponent<Destroy>();  // no lifetime of its own
    h.Game().CurrentGameState = GameState::Lose;
    h.RunSeconds(2);
    EXPECT_NE(h.Find("effect"), nullptr);
    h.Game().CurrentGameState = GameState::Won;
    h.RunFrames(1);
    EXPECT_EQ(h.Find("effect"), nullptr);
}

TEST(ShortLivedEffects, AnExplosionEndsByItself) {
    GameHarness h(OneBrick());
    ASSERT_TRUE(h.Launch());
    h.Game().BallCollider(*h.Tagged("Brick").at(0));
    h.Game().CurrentGameState = GameState::Pause;  // not a win: it goes by its own lifetime
    h.RunFrames(1);
    EXPECT_EQ(h.CountNamed("explosion"), 1);
    h.RunSeconds(1);
    EXPECT_EQ(h.CountNamed("explosion"), 0);
}

TEST(Spinner, TurnsAQuarterTurnASecondAtAnyFrameRate) {
    for (int fps : {60, 30, 20}) {
        GameHarness h(OneBrick());
        h.RunFrames(1);
        GameObject& star = h.Engine().activeScene().CreateObject("spinner");
        star.AddComponent<RotateScript>().speed = 90;
        for (int i = 0; i < fps; ++i) h.RunFrame(1.f / static_cast<float>(fps));
        EXPECT_NEAR(star.transform().localRotation, 90, 1e-2) << fps << " frames a second";
    }
}

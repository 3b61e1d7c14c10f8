// The paddle under the finger: which touches steer it, how fast it follows, where the walls stop it, its
// three sizes; and the walls placed at the screen's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/GameManager.h"
#include "keys/Keys.h"
#include "levels/LevelsManager.h"
#include "paddle/PaddleScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"
#include "tests/game/GameHarness.h"

namespace {

// The game scene's fixed height of the paddle: 15 % of the play field's ten units above its bottom.
constexpr float kPaddleHeight = -3.5f;

HarnessOptions OneBrick() {
    return HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"}));
}

float X(GameHarness& h) {
    return h.Game().paddle->transform().position().x;
}

// The world x under a screen fraction.
float WorldX(GameHarness& h, float fx) {
    return h.Engine().activeScene().mainCamera()->ScreenToWorldPoint({fx * h.Renderer().Width(), 0}).x;
}

}  // namespace

TEST(PaddleSteering, AFingerIsFollowedFromTheFrameAfterItLandsAt35PercentAFrame) {
    GameHarness h(OneBrick());
    ASSERT_TRUE(h.RunUntilStart());
    const float start = X(h);
    const float target = WorldX(h, 0.62f);
    h.Down(0.62f, 0.9f);
    h.RunFrames(1);
    EXPECT_FLOAT_EQ(X(h), start) << "a touch that has just begun does not move the paddle";
    float expected = start;
    for (int frame = 0; frame < 8; ++frame) {  // resting on the screen
        h.RunFrames(1);
        expected += 0.35f * (target - expected);
        EXPECT_NEAR(X(h), expected, 1e-4) << "frame " << frame;
    }
    const float target2 = WorldX(h, 0.4f);
    for (int frame = 0; frame < 4; ++frame) {  // moving
        h.Move(0.4f, 0.9f);
        h.RunFrames(1);
        expected += 0.35f * (target2 - expected);
        EXPECT_NEAR(X(h), expected, 1e-4) << "moving, frame " << frame;
    }
    EXPECT_NEAR(h.Game().paddle->transform().position().y, kPaddleHeight, 1e-5) << "the height never changes";
}

TEST(PaddleSteering, OnlyTheFirstFingerSteers) {
    GameHarness h(OneBrick());
    ASSERT_TRUE(h.Launch());
    h.Down(0.5f, 0.9f, 0);
    h.RunFrames(20);
    const float x = X(h);
    h.Down(0.9f, 0.9f, 1);
    h.Down(0.1f, 0.8f, 2);
    h.RunFrames(1);
    for (int i = 0; i < 10; ++i) {
        h.Move(0.95f, 0.9f, 1);
        h.RunFrames(1);
    }
    EXPECT_NEAR(X(h), x, 1e-3);
}

TEST(PaddleSteering, TouchesAreIgnoredOutsideStartAndPlayingButTheClampHolds) {
    const GameState states[] = {GameState::PreStart, GameState::Won,   GameState::Lose,
                                GameState::Pause,    GameState::Again, GameState::LostAllLives};
    for (GameState state : states) {
        GameHarness h(OneBrick());
        ASSERT_TRUE(h.Launch());
        h.Game().CurrentGameState = state;
        const float x = X(h);
        h.Down(0.95f, 0.9f);
        h.RunFrames(10);
        EXPECT_FLOAT_EQ(X(h), x) << "state " << static_cast<int>(state);
        h.Game().paddle->transform().SetPosition({9, 2, 0});
        h.RunFrames(1);
        EXPECT_NEAR(X(h), 2.2125f, 1e-4) << "state " << static_cast<int>(state);
        EXPECT_NEAR(h.Game().paddle->transform().position().y, kPaddleHeight, 1e-5)
            << "state " << static_cast<int>(state);
    }
}

TEST(PaddleSteering, TheWallsStopTheContactBoxAtTheirInnerFaces) {
    struct Row {
        const char* size;
        float box;    // contact width
        float bound;  // with walls at +-3.3625 on a 1080 x 1920 screen
    };
    const Row rows[] = {
        {"regular", 1.2f, 2.2125f}, {"large", 1.75f, 1.9375f}, {"extra large", 2.6f, 1.5125f}};
    for (const Row& r : rows) {
        GameHarness h(OneBrick());
        ASSERT_TRUE(h.RunUntilStart());
        PaddleScript& p = h.Paddle();
        if (r.box != p.colliderRegularSize.x) p.collider->SetSize({r.box, 0.1f});
        EXPECT_NEAR(h.Find("_rightSide")->transform().position().x, 3.3625f, 1e-4);
        EXPECT_NEAR(h.Find("_leftSide")->transform().position().x, -3.3625f, 1e-4);
        for (float fx : {1.0f, 0.0f}) {
            h.Down(fx, 0.9f);
            h.RunFrames(60);
            EXPECT_NEAR(std::fabs(X(h)), r.bound, 1e-4) << r.size << " at " << fx;
            EXPECT_NEAR(p._scaleX, r.box, 1e-6) << r.size;
            h.Up();  // the first lift launches; steering goes on in play
            h.RunFrames(1);
        }
    }
}

TEST(PaddleSizes, TheContactBoxChangesAtOnceWhileTheBodyAnimates) {
    struct Step {
        const char* what;
        void (PaddleScript::*op)();
        float box, body;  // contact width at once; body x scale when the animation is over
        float seconds;
    };
    GameHarness h(OneBrick());
    ASSERT_TRUE(h.RunUntilStart());
    PaddleScript& p = h.Paddle();
    auto body = [&] { return p.paddle->transform().localScale; };
    EXPECT_FLOAT_EQ(body().x, p.paddleRegularSize.x);
    EXPECT_FLOAT_EQ(body().y, p.paddleRegularSize.y);
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderRegularSize.x);
    const Step steps[] = {
        {"regular to large", &PaddleScript::PaddleLarge, 1.75f, 0.8f, 0.8f},
        {"large to extra large", &PaddleScript::PaddleLarge, 2.6f, 1.2f, 0.8f},
        {"extra large again", &PaddleScript::PaddleLarge, 2.6f, 1.2f, 0.8f},
        {"back to regular", &PaddleScript::PaddleRegular, 1.2f, 0.55f, 0.6f},
        {"extra large from regular", &PaddleScript::PaddleExtraLarge, 2.6f, 1.2f, 0.8f},
        {"regular again", &PaddleScript::PaddleRegular, 1.2f, 0.55f, 0.6f},
    };
    for (const Step& s : steps) {
        const float before = body().x;
        (p.*s.op)();
        EXPECT_FLOAT_EQ(p.collider->size.x, s.box) << s.what;
        h.RunFrames(1);
        if (before != s.body) {
            EXPECT_NE(body().x, s.body) << s.what << ": the body is still on its way";
        }
        h.RunSeconds(s.seconds);
        EXPECT_FLOAT_EQ(body().x, s.body) << s.what;
    }
    EXPECT_FLOAT_EQ(body().y, p.paddleRegularSize.y);
}

TEST(PaddleSizes, ALargeCatchDuringTheShrinkMakesItExtraLarge) {
    GameHarness h(OneBrick());
    ASSERT_TRUE(h.RunUntilStart());
    PaddleScript& p = h.Paddle();
    p.PaddleLarge();
    h.RunSeconds(1);
    p.PaddleRegular();
    h.RunSeconds(0.3);
    ASSERT_NE(p.paddle->transform().localScale.x, p.paddleRegularSize.x);
    p.PaddleLarge();
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderXLargeSize.x);
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(p.paddle->transform().localScale.x, p.paddleXLargeSize.x);
}

TEST(PaddleSizes, AWiderBoxReallyCatchesTheBall) {
    // A ball falling 1.1 off the paddle's centre misses a regular paddle and is caught by an extra large one.
    for (bool extraLarge : {false, true}) {
        GameHarness h(OneBrick());
        ASSERT_TRUE(h.Launch());
        if (extraLarge) h.Paddle().PaddleExtraLarge();
        h.RunFrames(1);
        GameObject* ball = h.Ball();
        const float x = X(h) + 1.1f;
        ball->transform().SetPosition({x, -3, 0});
        ball->GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
        const int limit = h.Levels().LimitLevel;
        h.RunSeconds(0.6);
        EXPECT_EQ(h.Levels().LimitLevel, extraLarge ? limit - 1 : limit)
            << (extraLarge ? "extra large" : "regular");
    }
}

TEST(ScreenWalls, WallsStandOnTheScreenEdgesAndTheTopBlockAtTheGridsTop) {
    struct Row {
        int width, height;
        double aspect;  // of the view the game is shown in
    };
    const Row rows[] = {{1080, 1920, 1080.0 / 1920}, {1000, 2000, 0.5},  {1536, 2048, 0.75},
                        {720, 1600, 720.0 / 1600},   {1920, 1080, 0.75}, {1080, 2700, 9.0 / 21}};
    for (auto [width, height, aspect] : rows) {
        GameHarness h(OneBrick().Screen(width, height));
        h.RunFrames(1);
        const double W = 5.0 * 2 * aspect;
        const std::string at = std::to_string(width) + "x" + std::to_string(height);
        EXPECT_NEAR(h.Find("_leftSide")->transform().position().x, -W / 2 - 0.55, 1e-4) << at;
        EXPECT_NEAR(h.Find("_rightSide")->transform().position().x, W / 2 + 0.55, 1e-4) << at;
        EXPECT_NEAR(h.Find("_topBlock")->transform().position().y, 0.65 * 5 + 0.55, 1e-4) << at;
        EXPECT_NEAR(h.Find("_topBlock")->transform().position().x, 0, 1e-6) << at;
    }
}

namespace {

// On every shape, upright or on its side, the thumb has a strip of the play field below the paddle, and a
// finger anywhere across the output steers the paddle to the same place of the field.
TEST(PaddleOnEveryShape, AThumbZoneUnderThePaddleAndTouchesMappedIntoTheField) {
    struct Row {
        int w, h;
    };
    const Row rows[] = {{1080, 1920}, {1080, 2340}, {1536, 2048}, {1920, 1080}, {960, 540}};
    for (auto [w, h] : rows) {
        const std::string at = std::to_string(w) + "x" + std::to_string(h);
        GameHarness g(OneBrick().Screen(w, h));
        ASSERT_TRUE(g.RunUntilStart()) << at;
        Camera& cam = *g.Engine().activeScene().mainCamera();
        const RectI view = g.Engine().View();
        // The zone, in the pixels a thumb meets: from the paddle's lower edge to the field's bottom.
        const float paddleBottom =
            cam.WorldToScreenPoint(
                   {0, g.Game().paddle->transform().position().y - g.Paddle().colliderRegularSize.y / 2, 0})
                .y;
        const float zone = static_cast<float>(view.y + view.h) - paddleBottom;
        EXPECT_GE(zone, 0.14f * static_cast<float>(view.h)) << at;
        // A finger at the field's middle is the world's middle; one at a band beside the field pins the
        // paddle to the wall on that side.
        EXPECT_NEAR(cam.ScreenToWorldPoint({view.x + view.w * 0.5f, 0}).x, 0, 1e-4) << at;
        const float wall = 5.f * static_cast<float>(view.w) / static_cast<float>(view.h) -
                           g.Paddle().colliderRegularSize.x / 2;
        for (float side : {-1.f, 1.f}) {
            const float fx = side < 0 ? 0.f : 1.f;  // the output's own edges
            g.Down(fx, 0.9f);
            g.RunSeconds(1);
            EXPECT_NEAR(X(g), side * wall, 1e-3) << at << (side < 0 ? ", far left" : ", far right");
            g.Up();
            g.RunFrames(2);
        }
    }
}

}  // namespace

// The drag the player may choose instead: the paddle moves by as much as the finger moves, times the chosen
// speed, wherever the finger comes down; the walls stop it, and moving back moves it back at once.
TEST(PaddleDrag, ThePaddleMovesByTheFingersMovementTimesTheSpeed) {
    struct Row {
        int speed;  // hundredths, as stored
        float factor;
    };
    for (Row r : {Row{100, 1.f}, Row{150, 1.5f}, Row{300, 3.f}}) {
        SCOPED_TRACE(r.speed);
        GameHarness h(OneBrick().Pref(Keys::Controls.name, 1).Pref(Keys::DragSpeed.name, r.speed));
        ASSERT_TRUE(h.RunUntilStart());
        ASSERT_TRUE(h.Paddle().relativeDrag);
        const float start = X(h);
        h.Down(0.9f, 0.9f);  // far to the right of the paddle: it stays where it is
        h.RunFrames(30);
        EXPECT_NEAR(X(h), start, 1e-4);
        h.Move(0.8f, 0.9f);
        h.RunFrames(60);
        EXPECT_NEAR(X(h), start + (WorldX(h, 0.8f) - WorldX(h, 0.9f)) * r.factor, 1e-3);
        h.Up();
        h.RunFrames(1);
    }
}

TEST(PaddleDrag, AWallStopsTheDragAndTheWayBackStartsThere) {
    GameHarness h(OneBrick().Pref(Keys::Controls.name, 1).Pref(Keys::DragSpeed.name, 100));
    ASSERT_TRUE(h.RunUntilStart());
    h.Down(0.5f, 0.9f);
    h.RunFrames(2);
    h.Move(1.0f, 0.9f);  // half a screen: more than the paddle has to the wall
    h.RunFrames(60);
    EXPECT_NEAR(X(h), 2.2125f, 1e-4) << "against the right wall";
    h.Move(0.9f, 0.9f);
    h.RunFrames(60);
    EXPECT_NEAR(X(h), 2.2125f + WorldX(h, 0.9f) - WorldX(h, 1.0f), 1e-3) << "back by the finger's way back";
}

// In the window the mouse moved without a press steers directly; with the drag chosen only a press steers.
TEST(PaddleDrag, TheWindowsHoveringPointerSteersOnlyTheDirectControl) {
    for (int drag : {0, 1}) {
        SCOPED_TRACE(drag);
        GameHarness h(OneBrick().Pref(Keys::Controls.name, drag));
        ASSERT_TRUE(h.RunUntilStart());
        PaddleScript& p = h.Paddle();
        p.pointerSteering = true;
        const float start = X(h);
        InputFrame frame;  // the mouse over the right of the field, no button down
        frame.pointer.present = true;
        frame.pointer.position = {0.9f * static_cast<float>(h.Renderer().Width()),
                                  0.9f * static_cast<float>(h.Renderer().Height())};
        for (int i = 0; i < 30; ++i) h.App().Frame(1.f / 60, frame, false);
        if (drag)
            EXPECT_NEAR(X(h), start, 1e-4);
        else
            EXPECT_GT(X(h), start + 1);
    }
}

// The direct control (unset, as the rules have it) and an autoplayer, which steers by position whatever the
// player chose.
TEST(PaddleDrag, DirectIsTheDefaultAndTheAutoplayerKeepsIt) {
    {
        GameHarness direct(OneBrick());
        direct.RunFrames(1);
        EXPECT_FALSE(direct.Paddle().relativeDrag);
    }
    GameHarness h(OneBrick().Pref(Keys::Controls.name, 1));
    ASSERT_TRUE(h.RunUntilStart());
    AutoPlayer player(AutoPlayer::Style::Typical);
    InputFrame frame;
    player.Fill(h.Engine(), frame);
    EXPECT_FALSE(h.Paddle().relativeDrag);
}

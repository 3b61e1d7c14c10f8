// The tutorial hand shows the launch gesture while the ball waits on the paddle (down, drag sideways, lift
// away), starts it again each time the ball comes back, and rests faint once the ball is in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gameplay/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "screens/TutorialHand.h"
#include "tests/game/GameHarness.h"

namespace {
struct Seen {
    float minX = 1e9f, maxX = -1e9f, minAlpha = 1, maxAlpha = 0, minScale = 9;
    bool dragsRightwards = true;
};

// Watches the hand for `seconds`.
Seen Watch(GameHarness& h, GameObject& hand, double seconds) {
    Seen s;
    float lastX = -1e9f;
    bool pressedBefore = false;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        h.RunFrames(1);
        const Vec3 p = hand.transform().localPosition;
        const float a = hand.GetComponent<SpriteRenderer>()->color.a, k = hand.transform().localScale.x;
        s.minX = std::min(s.minX, p.x), s.maxX = std::max(s.maxX, p.x);
        s.minAlpha = std::min(s.minAlpha, a), s.maxAlpha = std::max(s.maxAlpha, a);
        s.minScale = std::min(s.minScale, k);
        // Pressed: whole and small. A pressed hand only moves one way, the drag's.
        const bool pressed = a > 0.99f && k < 0.91f;
        if (pressed && pressedBefore && p.x < lastX - 1e-4f) s.dragsRightwards = false;
        pressedBefore = pressed;
        lastX = p.x;
    }
    return s;
}
}  // namespace

TEST(TutorialHand, ShowsTheGestureWhileTheBallWaitsAndFadesInPlay) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 10 10"})));
    GameObject& hand = *h.Find("tutorialFinger");
    const Vec3 rest = hand.transform().localPosition;  // where the scene put it
    h.RunFrames(1);
    ASSERT_TRUE(hand.activeInHierarchy());
    const TutorialHand& gesture = *hand.GetComponent<TutorialHand>();

    ASSERT_TRUE(h.RunUntilStart());
    const Seen waiting = Watch(h, hand, gesture.cycle);
    EXPECT_GT(waiting.maxX - waiting.minX, 1.2f * gesture.sweep) << "it drags sideways";
    EXPECT_LT(waiting.minScale, 0.95f) << "it presses";
    EXPECT_GT(waiting.maxAlpha, 0.99f);
    EXPECT_LT(waiting.minAlpha, 0.05f) << "it lifts away";
    EXPECT_TRUE(waiting.dragsRightwards);

    h.Key(Key::Space);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Playing);
    const Seen playing = Watch(h, hand, 2);
    EXPECT_FLOAT_EQ(playing.maxAlpha, gesture.faded);
    EXPECT_FLOAT_EQ(playing.minAlpha, gesture.faded);
    EXPECT_FLOAT_EQ(playing.minX, rest.x);
    EXPECT_FLOAT_EQ(playing.maxX, rest.x);
    EXPECT_LE(gesture.faded, 0.3f);

    // The ball back on the paddle: the gesture again, from its start (coming down, still clear).
    h.Game().RestBallPaddle();
    h.RunFrames(1);
    EXPECT_LT(hand.GetComponent<SpriteRenderer>()->color.a, 0.2f);
    const Seen again = Watch(h, hand, gesture.cycle);
    EXPECT_GT(again.maxX - again.minX, 1.2f * gesture.sweep);
}

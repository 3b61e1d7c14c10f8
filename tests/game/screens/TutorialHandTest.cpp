// The tutorial hand waits, still, with a ring closing in, while a fresh ball scales in; then shows the
// launch gesture while the ball waits on the paddle (down, drag sideways, lift away), starts it again each
// time the ball comes back, and leaves once the ball is in play. Level 1 says it in words too.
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

TEST(TutorialHand, WaitsThenShowsTheGestureAndLeavesInPlay) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 10 10"})));
    GameObject& hand = *h.Find("tutorialFinger");
    const Vec3 rest = hand.transform().localPosition;  // where the scene put it
    h.RunFrames(1);
    ASSERT_TRUE(hand.activeInHierarchy());
    const TutorialHand& gesture = *hand.GetComponent<TutorialHand>();
    GameObject& ring = *h.Find("waitRing");

    // While the rules ignore touches: still, and the ring closing in on the fingertip.
    ASSERT_EQ(h.Game().CurrentGameState, GameState::PreStart);
    EXPECT_TRUE(ring.activeInHierarchy());
    const float wide = ring.transform().localScale.x;
    const Seen scaling = Watch(h, hand, 1.5);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::PreStart);
    EXPECT_FLOAT_EQ(scaling.minX, rest.x);
    EXPECT_FLOAT_EQ(scaling.maxX, rest.x);
    EXPECT_FLOAT_EQ(scaling.maxAlpha, gesture.faded);
    EXPECT_LT(ring.transform().localScale.x, wide * 0.6f) << "closing in";

    ASSERT_TRUE(h.RunUntilStart());
    const Seen waiting = Watch(h, hand, gesture.cycle);
    EXPECT_FALSE(ring.activeInHierarchy()) << "a launch is possible";
    EXPECT_GT(waiting.maxX - waiting.minX, 1.2f * gesture.sweep) << "it drags sideways";
    EXPECT_LT(waiting.minScale, 0.95f) << "it presses";
    EXPECT_GT(waiting.maxAlpha, 0.99f);
    EXPECT_LT(waiting.minAlpha, 0.05f) << "it lifts away";
    EXPECT_TRUE(waiting.dragsRightwards);

    h.Key(Key::Space);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Playing);
    const Seen playing = Watch(h, hand, 2);
    EXPECT_FLOAT_EQ(playing.maxAlpha, 0) << "gone while the ball is in play";

    // The ball back on the paddle: the wait, then the gesture again from its start.
    h.Game().RestBallPaddle();
    h.RunFrames(1);
    EXPECT_TRUE(ring.activeInHierarchy());
    ASSERT_TRUE(h.RunUntilStart());
    h.RunFrames(1);
    EXPECT_LT(hand.GetComponent<SpriteRenderer>()->color.a, 0.2f) << "coming down, still clear";
    const Seen again = Watch(h, hand, gesture.cycle);
    EXPECT_GT(again.maxX - again.minX, 1.2f * gesture.sweep);
}

// Level 1 alone says how to play, from the opening until the first launch, and not again after a continue.
TEST(TutorialHand, LevelOneSaysHowToPlayUntilTheFirstLaunch) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        GameHarness h(HarnessOptions().Level(level, LevelText({"10 10 10"})).Current(level));
        h.RunFrames(1);
        GameObject& words = *h.Find("_howToPlay");
        EXPECT_EQ(words.activeInHierarchy(), level == 1);
        ASSERT_TRUE(h.RunUntilStart());
        EXPECT_EQ(words.activeInHierarchy(), level == 1);
        h.Key(Key::Space);
        h.RunFrames(1);
        EXPECT_FALSE(words.activeInHierarchy());
        h.Game().RestBallPaddle();
        h.RunFrames(1);
        EXPECT_FALSE(words.activeInHierarchy()) << "said once";
    }
}

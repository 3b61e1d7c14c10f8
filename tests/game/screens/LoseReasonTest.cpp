// The lose screen says why the level was lost, and its continue offer fits: what the video gives for that
// loss, that no video is ready, or that this level's continue is used.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "screens/UiManager.h"
#include "tests/game/GameHarness.h"

namespace {

enum class Cause { Moves, Ball };

void Lose(GameHarness& h, Cause cause) {
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(2.1);  // the first video has loaded
    if (cause == Cause::Moves) {
        h.Levels().LimitLevel = -1;
    } else {
        for (GameObject* b : h.Tagged("Ball")) h.Game().FloorCollider(*b);
    }
    h.RunFrames(2);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Lose);
}

// Watches a whole video and takes the continue.
void Continue(GameHarness& h) {
    ASSERT_TRUE(h.Press("_rewardButton"));
    auto& network = *SimulatedAdNetwork::Find(h.Engine());
    h.RunSeconds(network.settings.length + 0.1);
    ASSERT_TRUE(h.Press("AdCloseButton"));
    h.RunFrames(2);
    ASSERT_TRUE(h.Press("_continueButton"));
    ASSERT_TRUE(h.RunUntilStart());
}

}  // namespace

TEST(LoseScreen, SaysWhyAndOffersWhatFits) {
    struct Row {
        const char* name;
        Cause first;
        bool continued;  // a continue was taken, then the level lost again by `second`
        Cause second;
        bool videoReady;
        const char* reason;
        const char* hint;
        const char* caption;  // of the video button; empty: the button is hidden
        bool usable;
    };
    const Row rows[] = {
        {"moves", Cause::Moves, false, Cause::Moves, true, "Out of moves",
         "Watch a short video for 3 more moves", "+3 MOVES", true},
        {"ball", Cause::Ball, false, Cause::Ball, true, "Ball lost",
         "Watch a video for a new ball and 3 more moves", "NEW BALL", true},
        {"no video", Cause::Moves, false, Cause::Moves, false, "Out of moves", "No video is ready just now",
         "", false},
        {"no video, ball", Cause::Ball, false, Cause::Ball, false, "Ball lost", "No video is ready just now",
         "", false},
        {"second loss", Cause::Moves, true, Cause::Ball, true, "Ball lost",
         "You have used this level's continue", "USED", false},
        {"second loss, moves", Cause::Ball, true, Cause::Moves, true, "Out of moves",
         "You have used this level's continue", "USED", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"}, 30)));
        SimulatedAdNetwork::Find(h.Engine())->settings.fill = r.videoReady;
        Lose(h, r.first);
        if (r.continued) {
            Continue(h);
            Lose(h, r.second);
        }
        UiManager& hud = h.Hud();
        EXPECT_EQ(hud._loseReason->text, r.reason);
        EXPECT_EQ(hud._loseHint->text, r.hint);
        GameObject& video = hud._rewardButton->gameObject();
        const bool shown = std::string(r.caption).size() > 0;
        EXPECT_EQ(video.activeInHierarchy(), shown);
        if (shown) {
            EXPECT_EQ(hud._rewardCaption->text, r.caption);
            // A spent button looks spent, its caption too.
            EXPECT_EQ(hud._rewardCaption->color.a < 0.9f, !r.usable);
        }
        EXPECT_EQ(h.Press("_rewardButton"), r.usable);
    }
}

// A lost level keeps no pointer to the ball it lost: the engine frees it after the frame, and a bonus
// still falling onto the paddle (a fire ball) would reach for it.
TEST(LoseScreen, KeepsNoPointerToTheLostBall) {
    for (Cause cause : {Cause::Moves, Cause::Ball}) {
        SCOPED_TRACE(cause == Cause::Moves ? "moves" : "ball");
        GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"}, 30)));
        Lose(h, cause);
        EXPECT_EQ(h.Game().ball, nullptr);
    }
}

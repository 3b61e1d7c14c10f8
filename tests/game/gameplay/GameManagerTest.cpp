// The game controller as a player meets it: the opening, the launch, the clock of play, the saving of a
// win, the boosters, and the two ways a level ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gameplay/BallScript.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "paddle/PaddleScript.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Physics2D.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/game/GameHarness.h"

namespace {

// Two bricks right above the paddle's starting place: a ball launched straight up breaks both at once.
const std::string kTwoAbove = LevelText({"00 00 00 00 10 10 00 00 00 00"});
// Bricks out of the way of a ball that goes straight up and down over the paddle's centre.
const std::string kAside = LevelText({"10 00 00 00 00 00 00 00 00 10"});

// A numbered set of one-brick levels (the controller's last level is the highest number).
HarnessOptions Levels(int count, int firstLimit = 30) {
    HarnessOptions o;
    // Level 1 takes firstLimit and each later level takes 10 + n, so level 2 has limit 12 and
    // level 3 has 13. Tests that expect a stored limit of 12 rely on this.
    for (int n = 1; n <= count; ++n)
        o.Level(n,
                LevelText({"10 00 00 00 00 00 00 00 00 00"}, n == 1 ? firstLimit : 10 + n, 100, 200, 300, n));
    return o;
}

// A missing key reads as -999, a number no test here stores, so a result of -999 means nothing was
// saved under that key.
int Pref(GameHarness& h, const std::string& key) {
    return h.Prefs().GetInt(key, -999);
}
bool HasPref(GameHarness& h, const std::string& key) {
    return h.Prefs().GetInt(key, -999) != -999;
}

// Wins the level in the next frame with this score, through the controller's own per-frame check.
void WinWithScore(GameHarness& h, int score) {
    // A fatal assertion inside a helper returns from the helper, not from the test that called it.
    // The caller's own expectations then still run and report as well.
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Playing);
    h.Game().Score = score;
    // No brick is destroyed here. The per-frame check decides the win from this counter, so
    // zeroing it is enough, and the one frame below lets that check run.
    h.Game().bricksNumber = 0;
    h.RunFrames(1);
}

// Reads the visible trail object rather than the isFireBall flag, because the two can differ:
// after an opening with the fire booster the trail shows while the flag is false. A ball without
// the script or the trail object counts as not shown.
bool TrailShown(GameObject& ball) {
    auto* b = ball.GetComponent<BallScript>();
    return b && b->fireBall && b->fireBall->activeSelf();
}

// Reads the live collider, so the tests see the width that physics uses and not just the
// paddleIsLarge flag.
float PaddleContactWidth(GameHarness& h) {
    return h.Paddle().collider->size.x;
}

}  // namespace

TEST(GameOpening, FirstRunOpensLevelOneAndStoresIt) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 10"}, 25)).Level(2, kTwoAbove));
    // Taken before the first frame to prove that building the harness stores nothing, so the 1
    // found afterwards must come from the opening itself.
    EXPECT_FALSE(HasPref(h, "CurrentLevel"));
    h.RunFrames(1);
    EXPECT_EQ(Pref(h, "CurrentLevel"), 1);
    EXPECT_EQ(h.Levels().LevelNumber, 1);
    EXPECT_EQ(h.Levels().LimitLevel, 25);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::PreStart);
    EXPECT_EQ(h.Game().Score, 0);
    EXPECT_EQ(h.Game().CountBalls, 1);
}

TEST(GameOpening, TutorialFingerShowsOnTheFirstFiveLevelsOnly) {
    struct Row {
        int level;
        bool shown;
    };
    // Levels 5 and 6 are the two sides of the boundary; the others check that nothing changes
    // further away from it.
    const Row rows[] = {{1, true}, {5, true}, {6, false}, {7, false}, {40, false}};
    for (auto [level, shown] : rows) {
        GameHarness h(HarnessOptions().Current(level));
        h.RunFrames(1);
        // Guards the row: if another level had opened, the finger check would pass or fail for the
        // wrong level.
        ASSERT_EQ(h.Levels().LevelNumber, level);
        GameObject* finger = h.Find("tutorialFinger");
        // The finger has to be found on the levels that hide it too, so it is switched inactive
        // there and not removed.
        ASSERT_NE(finger, nullptr);
        EXPECT_EQ(finger->activeSelf(), shown) << "level " << level;
    }
}

TEST(GameOpening, BallScalesInOnThePaddleForTwoSecondsThenWaitsForLaunch) {
    GameHarness h(HarnessOptions().Level(1, kAside));
    h.RunFrames(1);
    GameObject* ball = h.Ball();
    ASSERT_NE(ball, nullptr);
    GameObject* paddle = h.Game().paddle;
    EXPECT_EQ(ball->transform().parent(), &paddle->transform()) << "the ball rides on the paddle";
    EXPECT_NEAR(ball->transform().position().y, paddle->transform().position().y + 0.22f, 1e-4);
    EXPECT_EQ(ball->transform().localScale.x, 0.f) << "it starts invisible";
    // While it rides, the ball is kinematic, so its place comes from its parent and not from
    // forces. The launch turns it dynamic.
    EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->bodyType(), BodyType::Kinematic);

    h.RunSeconds(0.45);
    EXPECT_EQ(ball->transform().localScale.x, 0.f) << "half a second passes before it grows";
    h.RunSeconds(1.45);  // 1.9 s after the opening
    EXPECT_GT(ball->transform().localScale.x, 0.f);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::PreStart);
    EXPECT_TRUE(h.RunUntil([&] { return h.Game().CurrentGameState == GameState::Start; }, 12))
        << "Start comes when the 2 s scale-in ends";
    // The end of the scale-in keeps the same ball object; it does not swap in a new one for play.
    EXPECT_EQ(h.Ball(), ball);
    EXPECT_EQ(ball->transform().parent(), &paddle->transform());
    h.RunSeconds(3);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Start) << "nothing launches by itself";
}

// Five waits of 0.3 s make 1.5 s, which with the few frames of the presses stays inside the 2 s
// opening. Longer waits would run into Start, where a press does launch.
TEST(GameLaunch, NothingLaunchesDuringTheOpening) {
    GameHarness h(HarnessOptions().Level(1, kAside));
    h.RunFrames(1);
    for (int i = 0; i < 5; ++i) {
        h.Key(Key::Space);
        h.Tap(0.5f, 0.8f);
        h.RunSeconds(0.3);
        ASSERT_EQ(h.Game().CurrentGameState, GameState::PreStart);
    }
    ASSERT_TRUE(h.RunUntilStart());
    // Extra frames after Start give a remembered press the chance to fire, which would show as
    // Playing or as a ball with speed.
    h.RunFrames(2);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Start)
        << "a press during the opening is not kept for later";
    EXPECT_EQ(GameHarness::Velocity(*h.Ball()).Length(), 0.f);
}

TEST(GameLaunch, NothingLaunchesWhileAContinueScalesIn) {
    GameHarness h(HarnessOptions().Level(1, kAside));
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(0.5);
    GameObject* first = h.Ball();
    // The call sets the state and the ball count at once, which is why both are checked before a
    // frame runs. The balls in the scene are checked after the next frame.
    h.Game().RestBallPaddle();
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Again);
    EXPECT_EQ(h.Game().CountBalls, 1);
    h.RunFrames(1);
    ASSERT_EQ(h.Tagged("Ball").size(), 1u) << "the old ball is gone, a new one sits on the paddle";
    // The old pointer is only compared here, not followed, since its object has been removed by
    // now.
    EXPECT_NE(h.Tagged("Ball")[0], first);
    for (int i = 0; i < 5; ++i) {
        h.Key(Key::Space);
        h.Tap(0.5f, 0.8f);
        h.RunSeconds(0.3);
        // A continue has its own state, Again, in place of PreStart, but it blocks launches in the
        // same way and leads to the same Start.
        ASSERT_EQ(h.Game().CurrentGameState, GameState::Again);
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.Game().CurrentGameState == GameState::Start; }, 60));
    // Key runs the frame that handles the press, so the new state can be checked on the very next
    // line.
    h.Key(Key::Space);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);
}

TEST(GameLaunch, FingerLaunchesWhenItLiftsAndSpaceWhenPressed) {
    struct Row {
        const char* how;
        bool finger;
    };
    for (auto [how, finger] : {Row{"finger", true}, Row{"space", false}}) {
        GameHarness h(HarnessOptions().Level(1, kAside));
        ASSERT_TRUE(h.RunUntilStart());
        GameObject* ball = h.Ball();
        if (finger) {
            // The finger path is split into touch, slide and lift, with a state check after each,
            // because the player steers the paddle by touch before letting the ball go.
            h.Down(0.5f, 0.85f);
            h.RunFrames(1);
            EXPECT_EQ(h.Game().CurrentGameState, GameState::Start) << "touching does not launch";
            h.Move(0.52f, 0.85f);
            h.RunFrames(3);
            EXPECT_EQ(h.Game().CurrentGameState, GameState::Start) << "sliding does not launch";
            h.Up();
            h.RunFrames(1);
        } else {
            h.Key(Key::Space);
        }
        ASSERT_EQ(h.Game().CurrentGameState, GameState::Playing) << how;
        // The ball has to leave the paddle's transform, or it would go on following the paddle in
        // flight.
        EXPECT_EQ(ball->transform().parent(), nullptr) << how;
        EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->bodyType(), BodyType::Dynamic) << how;
        Vec2 v = GameHarness::Velocity(*ball);
        EXPECT_NEAR(v.x, 0, 1e-4) << how;
        EXPECT_NEAR(v.y, ball->GetComponent<BallScript>()->_speedY, 1e-3) << how;
        // The ball rode 0.22 above the paddle, so being more than 0.5 above it after ten frames
        // proves that it really flies and does not merely hold a velocity.
        h.RunFrames(10);
        EXPECT_GT(ball->transform().position().y, h.Game().paddle->transform().position().y + 0.5f) << how;
    }
}

TEST(GameLaunch, SpaceAndReleaseInOneFrameLaunchOnce) {
    GameHarness h(HarnessOptions().Level(1, kAside).Pref("Fireball", 1).Pref("Paddle", 1));
    ASSERT_TRUE(h.RunUntilStart());
    h.Down(0.5f, 0.85f);
    h.RunFrames(1);
    // PressKey and Up are both queued before the single RunFrames, so the two launch inputs reach
    // the controller in the same frame. Using Key here would run a frame in between and lose the
    // case under test.
    h.PressKey(Key::Space);
    h.Up();
    h.RunFrames(1);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Playing);
    EXPECT_EQ(Pref(h, "Fireball"), 0);
    EXPECT_EQ(Pref(h, "Paddle"), 0);
    Vec2 v = GameHarness::Velocity(*h.Ball());
    EXPECT_NEAR(v.x, 0, 1e-4);
    EXPECT_NEAR(v.y, 5, 1e-3);
    // Each booster ends once, at its own time after the launch.
    h.Game().CurrentGameState = GameState::Pause;  // hold the ball; timers still run
    // The checks bracket each timer, counted from the launch. The trail is on at 14.9 s and off at
    // 15.1 s, so fire ends near 15 s; the paddle is large at 34.9 s and regular at 35.1 s, so it
    // ends near 35 s. A second launch that restarted or doubled the timers would move these times.
    h.RunSeconds(14.9);
    EXPECT_TRUE(TrailShown(*h.Ball()));
    h.RunSeconds(0.2);
    EXPECT_FALSE(TrailShown(*h.Ball()));
    EXPECT_FLOAT_EQ(PaddleContactWidth(h), h.Paddle().colliderXLargeSize.x);
    h.RunSeconds(19.8);
    EXPECT_FLOAT_EQ(PaddleContactWidth(h), h.Paddle().colliderXLargeSize.x);
    h.RunSeconds(0.2);
    EXPECT_FLOAT_EQ(PaddleContactWidth(h), h.Paddle().colliderRegularSize.x);
    EXPECT_FALSE(h.Game().paddleIsLarge);
}

TEST(GameClock, TimeGameplayCountsOnlyPlaying) {
    GameHarness h(HarnessOptions().Level(1, kAside));
    ASSERT_TRUE(h.RunUntilStart());
    h.RunSeconds(1);
    // Exact zero is right here: the clock must not have been added to at all, not merely stay
    // small.
    EXPECT_EQ(h.Game().TimeGameplay, 0.f) << "the opening and the wait on the paddle are not play";
    h.Key(Key::Space);
    h.RunSeconds(1);
    EXPECT_NEAR(h.Game().TimeGameplay, 1.f, 1e-3);  // from the frame after the launch
    // The value is kept so that the pause can be checked for exact equality, and so that the
    // resumed clock is shown to go on from it without the 2 s of pause.
    float before = h.Game().TimeGameplay;
    h.Game().CurrentGameState = GameState::Pause;
    h.RunSeconds(2);
    EXPECT_EQ(h.Game().TimeGameplay, before) << "a pause stops the clock";
    h.Game().CurrentGameState = GameState::Playing;
    h.RunSeconds(0.5);
    EXPECT_NEAR(h.Game().TimeGameplay, before + 0.5f, 1e-3);
}

TEST(SaveLevel, LevelStateKeepsTheBestResult) {
    // Targets 100, 200, 300: the star count is the number of targets the score reaches.
    struct Row {
        // What the player's store holds for this level beforehand; empty means the key is not
        // written at all.
        std::optional<int> stored;
        int score;
        // The saved state is stars plus one, and the larger of old and new is kept. A score of 250
        // reaches 100 and 200, so it gives 3; 199 gives 2 and 200 gives 3, which shows that
        // meeting a target exactly counts.
        int expected;
    };
    const Row rows[] = {
        {std::nullopt, 0, 1},  // a win with no star still records 1
        {1, 0, 1},
        {1, 250, 3},
        {1, 300, 4},
        {3, 150, 3},  // a worse result never overwrites a better one
        {3, 300, 4},
        {4, 0, 4},
        {2, 199, 2},
        {2, 200, 3},
    };
    for (const Row& row : rows) {
        // Level 2 of 3 is played so that the win is not on the last level, which takes a different
        // path.
        HarnessOptions o = Levels(3).Current(2);
        // A level's state is stored under its bare number as the key.
        if (row.stored) o.Pref("2", *row.stored);
        GameHarness h(o);
        ASSERT_TRUE(h.Launch());
        WinWithScore(h, row.score);
        EXPECT_EQ(h.Game().CurrentGameState, GameState::Won);
        EXPECT_EQ(Pref(h, "2"), row.expected)
            << "stored " << (row.stored ? std::to_string(*row.stored) : "nothing") << ", score " << row.score;
    }
}

TEST(SaveLevel, WinUnlocksTheNextLevelAndLearnsItsLimitOnlyWhenUnknown) {
    struct Row {
        const char* what;
        // The state and the limit of level 2 are stored under separate keys, so either may be
        // known without the other, as in the second row.
        std::optional<int> nextState, nextLimit;
        int expectState, expectLimit;
        bool readsNextFile;
    };
    const Row rows[] = {
        {"fresh next level", std::nullopt, std::nullopt, 1, 12, true},
        {"limit already known", std::nullopt, 9, 1, 9, false},
        {"next level already won", 3, 12, 3, 12, false},
    };
    for (const Row& row : rows) {
        HarnessOptions o = Levels(3);
        if (row.nextState) o.Pref("2", *row.nextState);
        if (row.nextLimit) o.Pref("TargetLevel2", *row.nextLimit);
        GameHarness h(o);
        ASSERT_TRUE(h.Launch());
        // A copy of the text, not a reference, since the win may replace what itemsDB holds and
        // the comparison below needs the old content.
        const std::string levelOne = *h.Levels().itemsDB;
        WinWithScore(h, 0);
        EXPECT_EQ(Pref(h, "2"), row.expectState) << row.what;
        // The fresh row learns 12 from the file of level 2. The second row stores 9, which differs
        // from the file, so keeping 9 proves that a known limit is not overwritten.
        EXPECT_EQ(Pref(h, "TargetLevel2"), row.expectLimit) << row.what;
        // The level texts differ from each other, so a changed itemsDB shows that the file of the
        // next level was loaded during the win.
        EXPECT_EQ(*h.Levels().itemsDB != levelOne, row.readsNextFile) << row.what << ": reading file 2";
        EXPECT_FALSE(HasPref(h, "TargetLevel3")) << row.what;
    }
}

TEST(SaveLevel, WinMovesCurrentLevelOnAndKeepsTheFurthestReached) {
    struct Row {
        const char* what;
        std::optional<int> current, last;
        // On a win before the last level, the current level becomes n + 1 and LastLevel the larger
        // of its old value and n + 1: winning 3 with 10 stored gives 4 and 10. Winning level 12 of
        // 12 leaves both as they were, even a LastLevel of 11.
        int expectCurrent, expectLast;
        bool finished;
    };
    const Row rows[] = {
        {"first run", std::nullopt, std::nullopt, 2, 2, false}, {"furthest level", 4, 4, 5, 5, false},
        {"replay of 3 after reaching 10", 3, 10, 4, 10, false}, {"the last level", 12, 12, 12, 12, true},
        {"the last level, replayed", 12, 11, 12, 11, true},
    };
    for (const Row& row : rows) {
        HarnessOptions o = Levels(12).Pref("Gold", 37);
        if (row.current) o.Pref("CurrentLevel", *row.current);
        if (row.last) o.Pref("LastLevel", *row.last);
        GameHarness h(o);
        ASSERT_TRUE(h.Launch());
        // Read before the win, because winning may load the file of the next level.
        const int n = h.Levels().LevelNumber;
        WinWithScore(h, 0);
        EXPECT_EQ(Pref(h, "CurrentLevel"), row.expectCurrent) << row.what;
        EXPECT_EQ(Pref(h, "LastLevel"), row.expectLast) << row.what;
        EXPECT_EQ(Pref(h, std::to_string(n + 1)), 1)
            << row.what << ": the next level unlocks even after the last";
        const auto& sent = h.Analytics().Sent();
        if (row.finished) {
            ASSERT_EQ(sent.size(), 1u) << row.what;
            EXPECT_EQ(sent[0].name, "finish_levels");
            // The event carries the number of the level just won and the coins from the Gold pref
            // set above, so here 12 and 37.
            Analytics::Params expected = {{"Levels", n}, {"Coins", 37}};
            EXPECT_EQ(sent[0].params, expected);
            EXPECT_FALSE(HasPref(h, "TargetLevel" + std::to_string(n + 1)))
                << "no limit for a level that is not there";
        } else {
            EXPECT_TRUE(sent.empty()) << row.what;
        }
    }
}

TEST(Boosters, LimitBoosterAddsFiveAtTheOpeningAndIsSpentAtOnce) {
    GameHarness h(Levels(2, 30).Pref("Limit", 1));
    h.RunFrames(1);
    // The 5 extra contacts are added to the limit in play, 30 + 5 = 35, and not to the stored one.
    // Storing 35 would make a one-time booster permanent.
    EXPECT_EQ(h.Levels().LimitLevel, 35);
    EXPECT_EQ(Pref(h, "Limit"), 0);
    EXPECT_EQ(Pref(h, "TargetLevel1"), 30) << "the stored limit is the file's, without the booster";
}

TEST(Boosters, FireAndPaddleBoostersApplyAtTheOpeningAndAreSpentAtTheLaunch) {
    GameHarness h(HarnessOptions()
                      .Level(1, LevelText({"10 20 23 00 00 00 00 00 00 00"}))
                      .Pref("Fireball", 1)
                      .Pref("Paddle", 1));
    h.RunFrames(1);
    GameObject* ball = h.Ball();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(TrailShown(*ball));
    // The trail and the brick triggers are already set for fire at this point, so this flag alone
    // does not tell whether the booster was applied.
    EXPECT_FALSE(ball->GetComponent<BallScript>()->isFireBall) << "the ball's own start clears the flag";
    for (GameObject* brick : h.Tagged("Brick")) {
        // Fire mode makes bricks triggers, so the ball passes through them instead of bouncing.
        // Bricks of type block are the exception and must still stop it.
        bool block = brick->GetComponent<Block_Script>()->CurrentType == TypeBrick::block;
        EXPECT_EQ(brick->GetComponent<BoxCollider2D>()->isTrigger(), !block) << "blocks stay solid";
    }
    EXPECT_TRUE(h.Game().paddleIsLarge);
    EXPECT_FLOAT_EQ(PaddleContactWidth(h), h.Paddle().colliderXLargeSize.x);
    ASSERT_TRUE(h.RunUntilStart());
    // Both boosters are already visible, yet still stored as armed; the launch is what spends
    // them.
    EXPECT_EQ(Pref(h, "Fireball"), 1);
    EXPECT_EQ(Pref(h, "Paddle"), 1);
    h.Key(Key::Space);
    EXPECT_EQ(Pref(h, "Fireball"), 0);
    EXPECT_EQ(Pref(h, "Paddle"), 0);
}

TEST(Boosters, LeavingBeforeTheLaunchKeepsFireAndPaddleArmed) {
    GameHarness h(Levels(2, 30).Pref("Fireball", 1).Pref("Paddle", 1).Pref("Limit", 1));
    // One second is still inside the opening, so the scene is left before any launch could be
    // made.
    h.RunSeconds(1);
    h.Engine().scenes().LoadScene("Game");
    h.RunFrames(2);
    EXPECT_EQ(Pref(h, "Fireball"), 1);
    EXPECT_EQ(Pref(h, "Paddle"), 1);
    EXPECT_EQ(Pref(h, "Limit"), 0);
    // The level reopens with 30 and not 35: the limit booster is spent when it is applied, unlike
    // the other two, which wait for the launch.
    EXPECT_EQ(h.Levels().LimitLevel, 30) << "the limit booster was spent by the first opening";
    EXPECT_TRUE(TrailShown(*h.Ball())) << "the fire booster applies again";
    EXPECT_FLOAT_EQ(PaddleContactWidth(h), h.Paddle().colliderXLargeSize.x);
}

TEST(GameEnd, ALevelWithLimitLAllowsLPaddleContacts) {
    for (int limit : {0, 1, 2}) {
        GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"}, limit)));
        ASSERT_TRUE(h.Launch());
        int contacts = 0;
        int last = h.Levels().LimitLevel;
        // The frame bound ends the loop if the ball never comes back to the paddle; the state
        // check after the loop then fails instead of the test hanging.
        for (int frame = 0; frame < 60 * 20 && h.Game().CurrentGameState == GameState::Playing; ++frame) {
            h.RunFrames(1);
            // A contact is recognised by the drop in LimitLevel. With limit 2 the values go 2, 1,
            // 0, -1: the first two contacts leave play running, and the third brings -1 and the
            // loss. That is why limit + 1 contacts are expected.
            if (h.Levels().LimitLevel < last) {
                ++contacts;
                last = h.Levels().LimitLevel;
                // The contact and the check share a frame: the physics step runs before the per-frame step.
                EXPECT_EQ(h.Game().CurrentGameState, last < 0 ? GameState::Lose : GameState::Playing)
                    << "limit " << limit << ", contact " << contacts;
            }
        }
        EXPECT_EQ(h.Game().CurrentGameState, GameState::Lose) << "limit " << limit;
        EXPECT_EQ(contacts, limit + 1) << "limit " << limit;
        h.RunFrames(1);
        EXPECT_TRUE(h.Tagged("Ball").empty()) << "every ball is removed";
        h.RunSeconds(1);  // the lose screen is up
        EXPECT_EQ(h.CountEffects("loseSound"), 0)
            << "limit " << limit << ": only the last ball through the floor sounds the loss";
    }
}

// A continue after a loss by the limit in fire mode with three balls in play: fire mode ends at once, long
// before its timer, and play starts again with exactly one ball, so that losing it loses the level.
TEST(GameContinue, EndsFireModeAndCountsOneBall) {
    GameHarness h(HarnessOptions().Level(1, kAside));
    ASSERT_TRUE(h.Launch());
    GameManager& gm = h.Game();
    // Hands a fire bonus straight to the paddle's collision handler, as if it had been caught, so
    // that the test need not wait for one to fall.
    gm.PaddleCollider(h.Spawn(gm.BFireball, gm.paddle->transform().position()));
    // One call need not add a ball, so the call is repeated until three are in play, with a bound
    // that keeps the loop finite.
    for (int i = 0; i < 5000 && gm.CountBalls < 3; ++i) gm.ChanceToBonus({0, 1, 0});
    ASSERT_EQ(gm.CountBalls, 3);
    // The calls above may leave bonuses in the scene. They are removed so that none can be caught
    // later and change the balls, the paddle or fire mode during the test.
    for (const char* tag : {"Star", "SuperStar", "FireBall", "LargePaddle", "Live"})
        for (GameObject* g : h.Tagged(tag)) h.Engine().activeScene().Destroy(*g);
    h.RunFrames(1);
    std::vector<GameObject*> bricks = h.Tagged("Brick");
    ASSERT_EQ(bricks.size(), 2u);
    ASSERT_TRUE(bricks[0]->GetComponent<BoxCollider2D>()->isTrigger()) << "fire mode is on";
    // Zero is still a playable limit, so the loss has to be forced with a negative one.
    h.Levels().LimitLevel = -1;
    h.RunFrames(1);
    ASSERT_EQ(gm.CurrentGameState, GameState::Lose);

    gm.RestBallPaddle();  // what the continue-result screen's button does after a rewarded video
    EXPECT_EQ(gm.CountBalls, 1);
    // Checked before any frame runs, so the bricks must be made solid by the continue itself and
    // not by the fire timer.
    for (GameObject* b : bricks)
        EXPECT_FALSE(b->GetComponent<BoxCollider2D>()->isTrigger()) << "bricks solid";
    h.RunFrames(1);
    ASSERT_EQ(h.Tagged("Ball").size(), 1u);
    GameObject* ball = h.Tagged("Ball")[0];
    EXPECT_FALSE(TrailShown(*ball));
    EXPECT_FALSE(ball->GetComponent<BallScript>()->isFireBall);

    // The limit was forced to -1 above, and the check during play ends the level on a negative
    // value. A positive one lets this second round end through the floor instead.
    h.Levels().LimitLevel = 3;
    ASSERT_TRUE(h.Launch());
    EXPECT_EQ(gm.CountBalls, 1);
    h.RunSeconds(0.5);
    ball->transform().SetPosition({2, -4.5f, 0});  // past the paddle, away from it
    ball->GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
    ASSERT_TRUE(h.RunUntil([&] { return gm.CurrentGameState == GameState::Lose; }, 60))
        << "the only ball is lost: so is the level";
    // The earlier loss by the limit is silent, so this one sound belongs to the last ball going
    // through the floor.
    EXPECT_EQ(h.CountEffects("loseSound"), 1);
}

// A second controller in the scene stays inert: it neither takes the registration nor builds, launches,
// counts or ends anything, even with a copy of the first one's fields.
TEST(GameOpening, ASecondControllerStaysInert) {
    GameHarness h(HarnessOptions().Level(1, kAside));
    ASSERT_TRUE(h.RunUntilStart());
    GameManager& first = h.Game();
    GameObject* original = h.Find("GameManager");
    ASSERT_NE(original, nullptr);
    // The copy is made while the first controller waits in Start, so it carries that state and
    // would react to Space if it were not inert.
    GameObject& copy = h.Spawn(original, {0, 0, 0});
    auto& second = *copy.GetComponent<GameManager>();
    h.RunFrames(1);
    EXPECT_TRUE(second.IsInert());
    EXPECT_EQ(GameManager::Instance, &first);
    EXPECT_EQ(h.Tagged("Brick").size(), 2u) << "no second wall";
    EXPECT_EQ(h.Tagged("Ball").size(), 1u) << "no second ball";

    h.Key(Key::Space);
    ASSERT_EQ(first.CurrentGameState, GameState::Playing);
    EXPECT_EQ(second.CurrentGameState, GameState::Start) << "the inert one does not launch";
    h.RunSeconds(1);
    EXPECT_EQ(second.TimeGameplay, 0.f);
    second.CurrentGameState = GameState::Playing;  // even when its fields say it plays
    // With the limit below, the copy now meets the conditions for both a win and a loss, so an
    // active controller could not stay in Playing.
    second.bricksNumber = 0;
    h.Levels().LimitLevel = -1;
    // LimitLevel is shared by both controllers, so without the pause the first one would lose,
    // remove the balls and spoil the checks on the second.
    first.CurrentGameState = GameState::Pause;  // the first holds still meanwhile
    h.RunFrames(2);
    EXPECT_EQ(second.CurrentGameState, GameState::Playing) << "it decides no win or loss";
    EXPECT_EQ(Pref(h, "2"), -999) << "and saves nothing";
    EXPECT_EQ(h.Tagged("Ball").size(), 1u) << "nor removes the balls";
    EXPECT_EQ(second.TimeGameplay, 0.f);

    h.Engine().activeScene().Destroy(copy);
    h.RunFrames(1);
    // Teardown may clear the registration only when the registered controller itself goes;
    // clearing it for the copy would leave Instance empty while the first still runs.
    EXPECT_EQ(GameManager::Instance, &first) << "removing the inert one leaves the registered one";
}

TEST(GameEnd, LastBrickAndLimitInOneFrameSaveTheWinThenLose) {
    GameHarness h(Levels(3));
    ASSERT_TRUE(h.Launch());
    h.Game().Score = 150;
    // Both end conditions hold before the one frame runs. The win is handled first and saves 150
    // points as state 2, then the limit sets Lose over it, so the player keeps the progress but
    // sees a loss.
    h.Game().bricksNumber = 0;
    h.Levels().LimitLevel = -1;
    h.RunFrames(1);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Lose);
    EXPECT_EQ(Pref(h, "1"), 2) << "saved with one star";
    EXPECT_EQ(Pref(h, "2"), 1);
    EXPECT_EQ(Pref(h, "CurrentLevel"), 2);
    h.RunFrames(1);
    EXPECT_TRUE(h.Tagged("Ball").empty());
}

TEST(GameEnd, WinningThenReloadingOpensTheNextLevelWithAFreshController) {
    GameHarness h(
        HarnessOptions().Level(1, kTwoAbove).Level(2, LevelText({"10 10 10"}, 17, 100, 200, 300, 2)));
    ASSERT_TRUE(h.Launch());
    // This win comes from real flight and collisions, not from a zeroed counter, so it also checks
    // that breaking bricks lowers the count and adds the score, 40 for the two.
    ASSERT_TRUE(h.RunUntil([&] { return h.Game().CurrentGameState == GameState::Won; }, 60 * 5))
        << "the ball breaks both bricks above the paddle";
    EXPECT_EQ(h.Game().Score, 40);
    EXPECT_EQ(Pref(h, "1"), 1) << "40 points reach no target";
    EXPECT_EQ(Pref(h, "CurrentLevel"), 2);
    h.Engine().scenes().LoadScene("Game");
    h.RunFrames(2);
    // The controller has to be fetched again, since the reload replaced the one that won; a
    // reference taken before it would point to a removed object.
    GameManager& next = h.Game();
    EXPECT_EQ(next.Score, 0);
    EXPECT_EQ(next.CurrentGameState, GameState::PreStart);
    EXPECT_EQ(next.TimeGameplay, 0.f);
    EXPECT_EQ(h.Levels().LevelNumber, 2);
    EXPECT_EQ(h.Levels().LimitLevel, 17);
    // The count comes from the three bricks of level 2, so nothing is carried over from the zero
    // that level 1 ended with.
    EXPECT_EQ(next.bricksNumber, 3);
    EXPECT_EQ(next.startBricks, 3);
    EXPECT_EQ(h.CountNamed("GameManager"), 1);
    EXPECT_EQ(h.Tagged("Ball").size(), 1u);
}

// What contacts mean: a ball against each kind of brick, the paddle against balls and each bonus, the floor
// against balls and missed bonuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/BallScript.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "paddle/PaddleScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/TextMesh.h"
#include "tests/game/GameHarness.h"

namespace {

// Checks the outcome of contacts at two depths. Where only the rule matters, a test calls
// BallCollider or PaddleCollider on the game manager itself and compares score, counts, popups and
// sounds with values noted just before. Where the path to the contact matters, it places or throws
// an object and steps the harness until physics brings the contact about, as the floor tests do.
// Destroyed objects are looked for by tag only after a further frame. A missing popup reads as
// empty text here.
std::string PopupText(GameObject* popup) {
    auto* t = popup ? popup->GetComponent<TextMesh>() : nullptr;
    return t ? t->text : "";
}

// An object without a ball behaviour, or a ball without a trail object, counts as not burning.
bool TrailShown(GameObject& ball) {
    auto* b = ball.GetComponent<BallScript>();
    return b && b->fireBall && b->fireBall->activeSelf();
}

// Matches do not overlap, since the search goes on behind each one: "aa" is found twice in "aaaa".
// `what` must not be empty, as its length is what moves the search forward.
int CountOccurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Puts a launched ball somewhere with a velocity (the body follows the transform at the next step).
void Throw(GameObject& ball, Vec3 at, Vec2 velocity) {
    ball.transform().SetPosition(at);
    ball.GetComponent<Rigidbody2D>()->SetVelocity(velocity);
}

}  // namespace

TEST(BallContact, EachKindOfBrickScoresAndChangesAsItsRowSays) {
    struct Row {
        const char* code;
        int points;
        const char* popup;  // nullptr: none
        int bricksDelta;
        std::optional<TypeBrick> after;  // nullopt: the brick is removed
    };
    const Row rows[] = {
        {"10", 20, "20", -1, std::nullopt},      {"14", 20, "20", -1, std::nullopt},
        {"16", 20, "20", -1, std::nullopt},      {"23", 100, "100", 0, TypeBrick::silver},
        {"22", 50, "50", 0, TypeBrick::bronze},  {"21", 30, "30", 0, TypeBrick::other},
        {"20", 0, nullptr, 0, TypeBrick::block},
    };
    // The level is built from the table itself: seven codes and three empty cells fill the ten
    // columns, and brick i belongs to row i.
    std::string line;
    for (const Row& r : rows) line += std::string(r.code) + " ";
    line += "00 00 00";
    GameHarness h(HarnessOptions().Level(1, LevelText({line})));
    h.RunSeconds(1);
    std::vector<GameObject*> bricks = h.Tagged("Brick");
    ASSERT_EQ(bricks.size(), std::size(rows));
    for (size_t i = 0; i < bricks.size(); ++i) {
        const Row& r = rows[i];
        GameManager& gm = h.Game();
        // All the rows share one game, so each hit is measured against the values just before it.
        const int score = gm.Score, left = gm.bricksNumber, popups = h.CountNamed("ScoreAnimation");
        const int sounds = h.CountEffects("breakSound");
        const Vec3 at = bricks[i]->transform().position();
        gm.BallCollider(*bricks[i]);
        // Read before the frame is run, because a removed brick must not be touched after it.
        // Below, the brick is looked at again only when the row says it stays.
        const bool removed = bricks[i]->IsDestroyed();
        h.RunFrames(1);
        EXPECT_EQ(gm.Score - score, r.points) << "code " << r.code;
        EXPECT_EQ(gm.bricksNumber - left, r.bricksDelta) << "code " << r.code;
        EXPECT_EQ(h.CountEffects("breakSound") - sounds, 1) << "code " << r.code;
        if (r.popup) {
            EXPECT_EQ(h.CountNamed("ScoreAnimation") - popups, 1) << "code " << r.code;
            GameObject* popup = h.Newest("ScoreAnimation");
            EXPECT_EQ(PopupText(popup), r.popup) << "code " << r.code;
            EXPECT_NEAR(popup->transform().position().x, at.x, 1e-4) << "the popup starts at the brick";
        } else {
            EXPECT_EQ(h.CountNamed("ScoreAnimation"), popups) << "code " << r.code;
        }
        // An empty `after` means removal, so `!r.after` is the expected value of `removed`.
        EXPECT_EQ(removed, !r.after) << "code " << r.code;
        if (r.after) {
            EXPECT_EQ(bricks[i]->GetComponent<Block_Script>()->CurrentType, *r.after) << "code " << r.code;
        }
    }
    // Volumes are checked once at the end, over the sounds of every row, the block's included.
    for (const auto& e : h.Effects()) {
        if (e.clip == "breakSound") {
            EXPECT_FLOAT_EQ(e.volume, 0.5f);
        }
    }
}

TEST(BallContact, TwoContactsOnOneBrickInAFrameCountItOnce) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"14 14 00 00 00 00 00 00 00 00"})));
    h.RunSeconds(1);
    GameObject* brick = h.Tagged("Brick").at(0);
    h.Game().BallCollider(*brick);
    h.Game().BallCollider(*brick);  // a second ball, or a trigger and a solid contact, in the same step
    EXPECT_EQ(h.Game().Score, 20);
    // Two bricks less one: had the second contact counted too, this would be 0 and the level would
    // be won with a brick still standing.
    EXPECT_EQ(h.Game().bricksNumber, 1);
    EXPECT_EQ(h.CountNamed("ScoreAnimation"), 1);
    EXPECT_EQ(h.CountNamed("explosion"), 1);
    EXPECT_EQ(h.CountEffects("breakSound"), 2) << "each contact still sounds";
    h.RunFrames(1);
    // What is left is the neighbour that was not hit.
    EXPECT_EQ(h.Tagged("Brick").size(), 1u);
}

TEST(BallContact, OnlyBreakingBricksRollForABonus) {
    // On level 1 about 30 % of broken bricks drop something; hits on armour never do.
    GameHarness h(HarnessOptions().Level(1, LevelText({"23 00 00 00 00 00 00 00 00 00"})));
    h.RunSeconds(1);
    GameObject* brick = h.Tagged("Brick").at(0);
    auto& b = *brick->GetComponent<Block_Script>();
    // The count of all objects also catches a drop with a tag that is not in the list below.
    const size_t objects = h.Engine().activeScene().Objects().size();
    for (int i = 0; i < 300; ++i) {
        // Back to gold before every hit, so the brick never wears down to a break. If these hits
        // drew at level 1, where 70.24 % of draws give nothing, 300 of them without a drop would
        // have a chance of about 1 in 10^46.
        b.CurrentType = TypeBrick::gold;
        h.Game().BallCollider(*brick);
    }
    int bonuses = 0;
    for (const char* tag : {"Star", "SuperStar", "FireBall", "LargePaddle", "Live"})
        bonuses += static_cast<int>(h.Tagged(tag).size());
    EXPECT_EQ(bonuses, 0);
    // An extra ball carries none of the tags above and shows up here instead.
    EXPECT_EQ(h.Game().CountBalls, 1);
    EXPECT_EQ(h.Engine().activeScene().Objects().size(), objects + 300) << "300 popups and nothing else";
}

namespace {
// Column 4 holds `low` near the bottom of the wall and a block at the top (and column 9 a brick that keeps
// the level going). The paddle is steered under column 4, a fire bonus is caught and the ball launched.
struct FireShot {
    explicit FireShot(const char* low) : h(HarnessOptions().Level(1, Grid(low))) {}
    // Fourteen rows from the top down: row 0 holds the block and the spare brick, row 13 the brick
    // under test, with twelve empty rows between them for the ball to cross.
    static std::string Grid(const char* low) {
        std::vector<std::string> grid(14, "00 00 00 00 00 00 00 00 00 00");
        grid[0] = "00 00 00 00 20 00 00 00 00 10";
        grid[13] = std::string("00 00 00 00 ") + low + " 00 00 00 00 00";
        return LevelText(grid);
    }
    // The order matters: the paddle is steered while the pointer is held, the bonus is caught
    // while the ball still waits, and letting go launches it. The ball therefore rises under
    // column 4 already burning. Call this before Vy, which needs `ball`.
    bool Launch() {
        if (!h.RunUntilStart()) return false;
        std::vector<GameObject*> bricks = h.Tagged("Brick");
        // Bricks are listed row by row: 0 is the block, 1 the spare brick in column 9 and 2 the
        // low brick.
        block = bricks.at(0);
        low = bricks.at(2);
        const float column = low->transform().position().x;
        h.Down(h.ScreenFractionOfWorldX(column), 0.85f);
        h.RunFrames(60);
        EXPECT_NEAR(h.Game().paddle->transform().position().x, column, 1e-3);
        h.Game().PaddleCollider(h.Spawn(h.Game().BFireball, h.Game().paddle->transform().position()));
        // Fire works by turning a brick's collider into a trigger, which reports the contact but
        // does not deflect the ball. A block keeps its solid collider, so it still bounces.
        EXPECT_TRUE(low->GetComponent<BoxCollider2D>()->isTrigger());
        EXPECT_FALSE(block->GetComponent<BoxCollider2D>()->isTrigger());
        h.Up();
        h.RunFrames(1);
        ball = h.Ball();
        return h.Game().CurrentGameState == GameState::Playing && ball;
    }
    float Vy() { return GameHarness::Velocity(*ball).y; }
    GameHarness h;
    GameObject *block = nullptr, *low = nullptr, *ball = nullptr;
};
}  // namespace

TEST(BallContact, FireModeLetsTheBallThroughBricksButNotThroughBlocks) {
    FireShot shot("10");
    ASSERT_TRUE(shot.Launch());
    GameHarness& h = shot.h;
    const float brickY = shot.low->transform().position().y;
    ASSERT_TRUE(h.RunUntil([&] { return h.Game().Score > 0; }, 120));
    EXPECT_EQ(h.Game().Score, 20);
    // The low brick and the spare one count toward the level and the block does not, so one is
    // left of two.
    EXPECT_EQ(h.Game().bricksNumber, 1);
    EXPECT_GT(shot.Vy(), 0) << "the ball goes on through";
    ASSERT_TRUE(h.RunUntil([&] { return shot.Vy() < 0; }, 120)) << "the block bounces it";
    // The turn came more than 2 units above the brick, so it was the block that caused it and not
    // a late bounce off the brick.
    EXPECT_GT(shot.ball->transform().position().y, brickY + 2);
    // The block and the spare brick remain.
    EXPECT_EQ(h.Tagged("Brick").size(), 2u);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);
}

// Fails while the engine reports a fresh trigger contact each time a collider's shape is rebuilt: the squash
// of a hit resizes the brick every frame, so one pass through a gold brick hits it again and again.
TEST(BallContact, FireModeArmourStepsDownOneKindPerPass) {
    FireShot shot("23");
    ASSERT_TRUE(shot.Launch());
    GameHarness& h = shot.h;
    // A reference, so the conditions below read the kind as it is on each frame. It stays valid
    // because the brick only goes from gold to bronze here and is never broken.
    auto& kind = shot.low->GetComponent<Block_Script>()->CurrentType;
    ASSERT_TRUE(h.RunUntil([&] { return kind != TypeBrick::gold; }, 120));
    EXPECT_EQ(kind, TypeBrick::silver);
    EXPECT_EQ(h.Game().Score, 100) << "a pass earns what a bounce would";
    EXPECT_GT(shot.Vy(), 0) << "the ball goes on through";
    ASSERT_TRUE(h.RunUntil([&] { return shot.Vy() < 0; }, 120)) << "the block bounces it";
    EXPECT_EQ(kind, TypeBrick::silver) << "one pass, one step";
    EXPECT_EQ(h.Game().Score, 100);
    // The way down is the second pass: silver becomes bronze and 50 more points make 150.
    ASSERT_TRUE(h.RunUntil([&] { return kind != TypeBrick::silver; }, 120))
        << "and it passes the brick again";
    EXPECT_EQ(kind, TypeBrick::bronze);
    EXPECT_EQ(h.Game().Score, 150);
}

TEST(PaddleContact, EachCatchHasItsOwnOutcome) {
    struct Row {
        const char* bonus;
        int points;
        const char* popup;     // nullptr: none
        const char* soundNow;  // at the catch; nullptr: none
        bool removedAtOnce;    // else it flies into the display and goes when it gets there
        int limitOnArrival;
    };
    const Row rows[] = {
        {"BStar", 100, "100", nullptr, false, 0},      {"BSuperStar", 200, "200", nullptr, false, 0},
        {"BLive", 0, nullptr, nullptr, false, 5},      {"BFireball", 0, nullptr, "paddleSound", true, 0},
        {"BScale", 0, nullptr, "bonusSound", true, 0},
    };
    for (const Row& r : rows) {
        GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"})));
        ASSERT_TRUE(h.RunUntilStart());
        GameManager& gm = h.Game();
        // The names are compared as std::string because comparing two char pointers would compare
        // addresses. A name that matches none of the four falls through to BScale.
        GameObject* templ = r.bonus == std::string("BStar")        ? gm.BStar
                            : r.bonus == std::string("BSuperStar") ? gm.BSuperStar
                            : r.bonus == std::string("BLive")      ? gm.BLive
                            : r.bonus == std::string("BFireball")  ? gm.BFireball
                                                                   : gm.BScale;
        // The ball has not been launched, so the bonus does not fall by itself and the direct call
        // below makes the catch.
        GameObject& bonus = h.Spawn(templ, gm.paddle->transform().position() + Vec3{0, 0.3f, 0});
        h.RunFrames(1);
        const int limit = h.Levels().LimitLevel;
        // Taken after the frame that starts the bonus, so only the sounds of the catch itself are
        // counted.
        const size_t effects = h.Effects().size();
        gm.PaddleCollider(bonus);
        EXPECT_EQ(gm.Score, r.points) << r.bonus << ": points come at the catch";
        if (r.popup) {
            EXPECT_EQ(PopupText(h.Newest("ScoreAnimation")), r.popup) << r.bonus;
        } else {
            EXPECT_EQ(h.Newest("ScoreAnimation"), nullptr) << r.bonus;
        }
        std::vector<RecordingMixer::Played> played = h.Effects();
        if (r.soundNow) {
            ASSERT_EQ(played.size(), effects + 1) << r.bonus;
            EXPECT_EQ(played.back().clip, r.soundNow) << r.bonus;
        } else {
            EXPECT_EQ(played.size(), effects) << r.bonus;
        }
        // Copied while the bonus still exists, as it may be gone after the next frame.
        const std::string tag = bonus.tag;
        h.RunFrames(1);
        EXPECT_EQ(h.Tagged(tag).empty(), r.removedAtOnce) << r.bonus;
        if (r.removedAtOnce) continue;
        // The two half seconds bracket the flight: the bonus is still under way after the first
        // and has arrived by the end of the second. The limit rises by 5 only on arrival, whereas
        // points are given at the catch.
        h.RunSeconds(0.5);
        EXPECT_EQ(h.Levels().LimitLevel, limit) << r.bonus << ": still flying";
        EXPECT_FALSE(h.Tagged(tag).empty()) << r.bonus;
        h.RunSeconds(0.5);
        EXPECT_TRUE(h.Tagged(tag).empty()) << r.bonus << " arrived and went";
        EXPECT_EQ(h.Levels().LimitLevel, limit + r.limitOnArrival) << r.bonus;
        EXPECT_EQ(h.Effects().back().clip, "bonusSound") << r.bonus << ": arrival sounds";
        // Arrival adds no points a second time.
        EXPECT_EQ(gm.Score, r.points) << r.bonus;
    }
}

TEST(PaddleContact, AFallingStarIsCaughtByThePaddle) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"})));
    ASSERT_TRUE(h.Launch());
    Vec3 above = h.Game().paddle->transform().position() + Vec3{0.3f, 1.5f, 0};
    h.Spawn(h.Game().BStar, above);
    ASSERT_TRUE(h.RunUntil([&] { return h.Game().Score >= 100; }, 90)) << "it falls onto the paddle";
    // Exactly 100 also shows that the launched ball has not broken a brick in the meantime, which
    // would have added 20.
    EXPECT_EQ(h.Game().Score, 100);
}

TEST(PaddleContact, EveryBallContactCostsOneFromTheLimit) {
    // The second argument of LevelText gives the level a limit of 3.
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"}, 3)));
    ASSERT_TRUE(h.RunUntilStart());
    GameManager& gm = h.Game();
    GameObject& second = h.Spawn(gm.ballInstance, {1, 0, 0});
    for (GameObject* ball : {gm.ball, &second, gm.ball, &second}) gm.PaddleCollider(*ball);
    // 3 - 4 = -1: the limit is not held at zero, and repeated contacts within one frame each
    // count.
    EXPECT_EQ(h.Levels().LimitLevel, -1);
    EXPECT_EQ(h.CountEffects("paddleSound"), 4);
    for (const auto& e : h.Effects()) EXPECT_FLOAT_EQ(e.volume, 0.7f);
    gm.PaddleCollider(*h.Find("_leftSide"));  // a wall, say: nothing
    EXPECT_EQ(h.Levels().LimitLevel, -1);
    EXPECT_EQ(h.CountEffects("paddleSound"), 4);
}

TEST(PaddleContact, FireCatchesSetEveryBallAlightUntilTheFirstScheduledEnd) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 20 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.RunUntilStart());
    GameManager& gm = h.Game();
    GameObject& second = h.Spawn(gm.ballInstance, {1, 0, 0});
    h.Engine().activeScene().CreateObject("impostor").tag = "Ball";  // no ball behaviour: skipped
    GameObject* colour = h.Tagged("Brick").at(0);
    GameObject* block = h.Tagged("Brick").at(1);
    auto catchFire = [&] { gm.PaddleCollider(h.Spawn(gm.BFireball, gm.paddle->transform().position())); };
    // `burning` and `solid` are not opposites: if only some of the balls or bricks had changed,
    // both would be false. Each check therefore demands that everything changed together.
    auto burning = [&] {
        return TrailShown(*gm.ball) && TrailShown(second) &&
               colour->GetComponent<BoxCollider2D>()->isTrigger();
    };
    auto solid = [&] {
        return !TrailShown(*gm.ball) && !TrailShown(second) &&
               !colour->GetComponent<BoxCollider2D>()->isTrigger();
    };
    // Each catch schedules its own end ten seconds later and a newer catch does not cancel an
    // older end. Catches at 0, 8 and 12 s end at 10, 18 and 22 s, and the first two ends are
    // checked 0.1 s before and after they are due.
    catchFire();  // 0 s
    EXPECT_TRUE(burning());
    EXPECT_TRUE(gm.ball->GetComponent<BallScript>()->isFireBall);
    EXPECT_FALSE(block->GetComponent<BoxCollider2D>()->isTrigger());
    h.RunSeconds(8);
    catchFire();  // 8 s: a second end, at 18 s
    h.RunSeconds(1.9);
    EXPECT_TRUE(burning());
    h.RunSeconds(0.2);  // 10.1 s: the first end wins
    EXPECT_TRUE(solid());
    h.RunSeconds(1.9);
    catchFire();  // 12 s: burns again, but the end scheduled at 8 s still comes at 18 s
    h.RunSeconds(5.9);
    EXPECT_TRUE(burning());
    h.RunSeconds(0.2);
    EXPECT_TRUE(solid());
    h.RunSeconds(4);  // 22 s: the end of the third catch changes nothing
    EXPECT_TRUE(solid());
}

TEST(PaddleContact, LargePaddleCatchesGrowOneStepAndReturnOnceAtTheFirstTime) {
    // Declared before the harness, so it is already capturing when the game starts and is
    // destroyed after it.
    LogCapture log;
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.RunUntilStart());
    GameManager& gm = h.Game();
    PaddleScript& p = h.Paddle();
    // The body and the contact box are followed separately: the box jumps to its new size in the
    // catch, while the body takes time to get there.
    auto body = [&] { return p.paddle->transform().localScale; };
    auto catchLarge = [&] { gm.PaddleCollider(h.Spawn(gm.BScale, gm.paddle->transform().position())); };
    catchLarge();  // 0 s
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderLargeSize.x) << "the contact box changes at once";
    EXPECT_TRUE(gm.paddleIsLarge);
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(body().x, p.paddleLargeSize.x) << "the body grows over 0.8 s";
    EXPECT_FLOAT_EQ(body().y, p.paddleLargeSize.y);
    h.RunSeconds(4);
    catchLarge();  // 5 s: extra large, nothing more scheduled
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderXLargeSize.x);
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(body().x, p.paddleXLargeSize.x);
    catchLarge();  // 6 s: extra large again, no visible change
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(body().x, p.paddleXLargeSize.x);
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderXLargeSize.x);
    // 7 + 27.9 = 34.9 s, just before the return that the first catch scheduled for 35 s. The
    // catches at 5 s and 6 s have not put it off.
    h.RunSeconds(27.9);
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderXLargeSize.x);
    h.RunSeconds(0.2);  // 35.1 s
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderRegularSize.x);
    EXPECT_FALSE(gm.paddleIsLarge);
    h.RunSeconds(0.2);  // shrinking for 0.6 s: not regular yet, so a catch makes it extra large
    // Guards the premise of the next catch: with the body back at its regular size, that catch
    // would be an ordinary first step instead.
    ASSERT_NE(body().x, p.paddleRegularSize.x);
    catchLarge();
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderXLargeSize.x);
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(body().x, p.paddleXLargeSize.x);
    // Three catches lie before this return, yet it ran once. The log is counted because a second
    // return to the regular size could not be seen in the sizes.
    EXPECT_EQ(CountOccurrences(log.Text(), "ReturnPaddleScale"), 1);
    // This catch came at 35.3 s, so its return is due at 70.3 s; the clock now stands at 71.3 s.
    h.RunSeconds(35);  // the catch during the shrink scheduled its own return
    EXPECT_FLOAT_EQ(p.collider->size.x, p.colliderRegularSize.x);
    EXPECT_EQ(CountOccurrences(log.Text(), "ReturnPaddleScale"), 2);
}

TEST(FloorContact, LosingTheLastBallLosesTheLevel) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.Launch());
    Throw(*h.Ball(), {2, -4.5f, 0}, {0, -5});  // past the paddle, away from it
    ASSERT_TRUE(h.RunUntil([&] { return h.Game().CurrentGameState == GameState::Lose; }, 60));
    // The count goes back to 1 although no ball is left in play.
    EXPECT_EQ(h.Game().CountBalls, 1) << "ready for a continue";
    EXPECT_EQ(h.CountEffects("loseSound"), 1);
    h.RunFrames(1);
    EXPECT_TRUE(h.Tagged("Ball").empty());
}

TEST(FloorContact, PlayGoesOnWhileABallIsLeft) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.Launch());
    GameManager& gm = h.Game();
    // The controller's own extra ball: draw for bonuses until one comes.
    for (int i = 0; i < 2000 && gm.CountBalls < 2; ++i) gm.ChanceToBonus({0, 0, 0});
    ASSERT_EQ(gm.CountBalls, 2);
    // The new ball's start zeroes its velocity in this frame, so a throw made earlier would be
    // lost.
    h.RunFrames(1);
    std::vector<GameObject*> balls = h.Tagged("Ball");
    ASSERT_EQ(balls.size(), 2u);
    GameObject* first = gm.ball;
    // The order in which balls are listed is not relied on.
    GameObject* other = balls[0] == first ? balls[1] : balls[0];
    Throw(*other, {-0.3f, 1, 0}, {0, 5});  // out of the way
    // The ball that the controller holds is the one dropped, so it has to take over the other one.
    Throw(*first, {2, -4.5f, 0}, {0, -5});
    ASSERT_TRUE(h.RunUntil([&] { return gm.CountBalls == 1; }, 60));
    EXPECT_EQ(gm.CurrentGameState, GameState::Playing);
    h.RunFrames(1);
    EXPECT_EQ(h.Ball(), other) << "the controller follows the ball that is left";
    EXPECT_EQ(h.CountEffects("loseSound"), 0);
    // Now the last ball falls, and only this one ends the level and sounds the loss.
    Throw(*other, {2, -4.5f, 0}, {0, -5});
    ASSERT_TRUE(h.RunUntil([&] { return gm.CurrentGameState == GameState::Lose; }, 60));
    EXPECT_EQ(gm.CountBalls, 1);
    EXPECT_EQ(h.CountEffects("loseSound"), 1);
}

TEST(FloorContact, AMissedBonusIsRemovedWithoutEffect) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.Launch());
    // Bonuses fall only during play, hence the launch first. At x = 2 it comes down beside the
    // paddle, so it meets the floor and is not caught.
    h.Spawn(h.Game().BStar, {2, -4.6f, 0});
    ASSERT_TRUE(h.RunUntil([&] { return h.Tagged("Star").empty(); }, 60));
    EXPECT_EQ(h.Game().Score, 0);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);
    // Neither the catch nor the loss may sound, and no brick may have been hit by now.
    EXPECT_TRUE(h.Effects().empty());
}

TEST(FloorContact, AWonLevelStaysWonWhenTheBallFallsAfterwards) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.Launch());
    // Emptying the count stands in for breaking the last brick; the next frame turns it into a
    // win.
    h.Game().bricksNumber = 0;
    h.RunFrames(1);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Won);
    Throw(*h.Ball(), {2, -4.5f, 0}, {0, -5});
    // The floor still removes the ball after a win, so waiting for it to vanish proves that the
    // contact took place before the state is checked.
    ASSERT_TRUE(h.RunUntil([&] { return h.Tagged("Ball").empty(); }, 60));
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Won);
    EXPECT_EQ(h.CountEffects("loseSound"), 0);
}

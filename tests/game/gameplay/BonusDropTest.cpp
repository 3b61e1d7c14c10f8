// Bonus drops: the three chance tables and their choice by level, the extra ball, and falling bonuses.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "gameplay/BallScript.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameState.h"
#include "gameplay/VisualBehaviours.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "tests/game/GameHarness.h"

namespace {

enum Outcome { Fire, Scale, Live, Star, SuperStar, ExtraBall, Nothing, kOutcomes };
const char* const kNames[] = {"fire", "large paddle", "live", "star", "super star", "extra ball", "nothing"};

// The three tables as the designers printed them: the chance of each outcome per broken brick, in percent
// (fire, large paddle, live, star, super star, extra ball, nothing), and the draws behind them in order, each
// winning one time in `oneIn`.
struct Draw {
    int oneIn;
    Outcome outcome;
};
struct Table {
    const char* name;
    std::vector<int> levels;  // levels that draw from it, at the ends of its range
    std::vector<double> percent;
    std::vector<Draw> draws;
};
const Table kEasy = {"easy",
                     {1, 6},
                     {2.50, 4.06, 1.87, 8.32, 5.20, 7.80, 70.24},
                     {{40, Fire}, {24, Scale}, {50, Live}, {11, Star}, {16, SuperStar}, {10, ExtraBall}}};
const Table kNormal = {"normal",
                       {7, 30},
                       {1.25, 3.29, 1.36, 7.84, 4.31, 6.83, 75.11},
                       {{80, Fire}, {30, Scale}, {70, Live}, {12, Star}, {20, SuperStar}, {12, ExtraBall}}};
const Table kHard = {"hard",
                     {31, 120},
                     {0.65, 2.20, 0.90, 6.67, 3.33, 6.43, 79.82},
                     {{15, Star}, {28, SuperStar}, {14, ExtraBall}, {38, Scale}, {125, Fire}, {90, Live}}};

// The printed chances as fractions. With a burning ball the fire draw still wins its share, but drops
// nothing.
std::vector<double> Shares(const Table& table, bool burning = false) {
    std::vector<double> p(kOutcomes, 0);
    for (int k = 0; k < kOutcomes; ++k) p[k] = table.percent[k] / 100;
    if (burning) {
        p[Nothing] += p[Fire];
        p[Fire] = 0;
    }
    return p;
}

Outcome FromTag(const std::string& tag) {
    if (tag == "FireBall") return Fire;
    if (tag == "LargePaddle") return Scale;
    if (tag == "Live") return Live;
    if (tag == "Star") return Star;
    if (tag == "SuperStar") return SuperStar;
    ADD_FAILURE() << "unexpected drop tagged " << tag;
    return Nothing;
}

// One broken brick's chance at the level: what it dropped. The drop is cleared away at once.
Outcome BreakOne(GameHarness& h, int level) {
    GameManager& gm = h.Game();
    h.Levels().LevelNumber = level;
    Scene& scene = h.Engine().activeScene();
    const size_t before = scene.Objects().size();
    const int balls = gm.CountBalls;
    gm.ChanceToBonus({0, 1, 0});
    Outcome out = Nothing;
    if (gm.CountBalls != balls)
        out = ExtraBall;
    else if (scene.Objects().size() != before)
        out = FromTag(scene.Objects()[before]->tag);
    if (scene.Objects().size() != before) scene.Destroy(*scene.Objects()[before]);
    gm.CountBalls = balls;
    return out;
}

// What one raw value of the generator must read as. Range maps a raw value by multiply-shift, so a value
// that reads 0 for a span reads 0 for every narrower one: "wins up to N" wins every draw one-in-N or better.
struct Want {
    enum Kind { LosesAll, WinsAll, WinsUpTo, LosesFrom } kind;
    int n = 0;
    bool Holds(Random probe) const {
        auto zero = [&probe](int span) {
            Random r = probe;
            return r.Range(0, span) == 0;
        };
        switch (kind) {
            case LosesAll:
                return !zero(2);
            case WinsAll:
                return zero(125);  // the widest span of the tables
            case WinsUpTo:
                return zero(n) && !zero(n + 1);
            case LosesFrom:
                return zero(n - 1) && !zero(n);
        }
        return false;
    }
};

// The first seed whose first raw values read as `pattern` says.
uint64_t SeedFor(const std::vector<Want>& pattern) {
    for (uint64_t seed = 1; seed < 50'000'000; ++seed) {
        Random r(seed);
        bool all = true;
        for (const Want& w : pattern) {
            if (!w.Holds(r)) {
                all = false;
                break;
            }
            r.NextU64();
        }
        if (all) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

// How many raw values the game's generator has used since it was seeded with `seed`.
int DrawsMade(const Random& game, uint64_t seed) {
    Random ref(seed);
    for (int n = 0; n <= 12; ++n) {
        Random a = ref, b = game;
        if (a.NextU64() == b.NextU64()) return n;
        ref.NextU64();
    }
    return -1;
}

// Breaks `draws` bricks' worth of chances at the level and counts what came of them.
std::vector<int> Tally(GameHarness& h, int level, int draws) {
    GameManager& gm = h.Game();
    h.Levels().LevelNumber = level;
    Scene& scene = h.Engine().activeScene();
    std::vector<int> counts(kOutcomes, 0);
    std::vector<GameObject*> made;
    for (int i = 0; i < draws; ++i) {
        const size_t before = scene.Objects().size();
        const int balls = gm.CountBalls;
        gm.ChanceToBonus({0, 1, 0});
        if (gm.CountBalls != balls) {
            ++counts[ExtraBall];
        } else if (scene.Objects().size() != before) {
            ++counts[FromTag(scene.Objects()[before]->tag)];
        } else {
            ++counts[Nothing];
        }
        if (scene.Objects().size() != before) made.push_back(scene.Objects()[before].get());
        if (made.size() >= 100 || i + 1 == draws) {
            // Clear the drops away so the scene stays small.
            for (GameObject* g : made) scene.Destroy(*g);
            made.clear();
            gm.CountBalls = 1;
            h.RunFrames(1);
        }
    }
    return counts;
}

// Each outcome within 4.5 standard deviations of its share: wide enough for any fair seed, narrow enough to
// tell the three tables apart. Too wide to see a draw moved within a table: the seeded test pins those.
void ExpectShares(const std::vector<int>& counts, const std::vector<double>& shares,
                  const std::string& what) {
    int n = 0;
    for (int c : counts) n += c;
    for (int k = 0; k < kOutcomes; ++k) {
        const double mean = n * shares[k], sigma = std::sqrt(n * shares[k] * (1 - shares[k]));
        EXPECT_NEAR(counts[k], mean, 4.5 * sigma + 0.5)
            << what << ": " << kNames[k] << " expected " << 100 * shares[k] << " %";
    }
}

HarnessOptions Playable() {
    return HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"}));
}

}  // namespace

// Every draw of every table, pinned exactly: seeds are picked so that the draws before it all lose, and it
// wins at its own odds but would lose at one-in-(N + 1), or loses at one-in-N but would win at one-in-(N -
// 1). A draw moved within its table, or with other odds, changes what these seeds drop.
TEST(BonusDrop, EachDrawWinsInItsPlaceAtExactlyItsOdds) {
    GameHarness h(Playable());
    ASSERT_TRUE(h.RunUntilStart());
    Random& random = h.Engine().random();
    for (const Table* t : {&kEasy, &kNormal, &kHard}) {
        for (int level : t->levels) {
            for (size_t k = 0; k < t->draws.size(); ++k) {
                const Draw& d = t->draws[k];
                const std::string what = std::string(t->name) + " table, level " + std::to_string(level) +
                                         ", draw " + std::to_string(k + 1) + " (" + kNames[d.outcome] + ")";
                std::vector<Want> pattern(k, Want{Want::LosesAll});
                pattern.push_back({Want::WinsUpTo, d.oneIn});
                uint64_t seed = SeedFor(pattern);
                random.Seed(seed);
                EXPECT_EQ(BreakOne(h, level), d.outcome) << what << ", winning";
                EXPECT_EQ(DrawsMade(random, seed), static_cast<int>(k + 1))
                    << what << ": later draws are not made";

                pattern.back() = {Want::LosesFrom, d.oneIn};
                seed = SeedFor(pattern);
                random.Seed(seed);
                const Outcome lost = BreakOne(h, level);
                EXPECT_NE(lost, d.outcome) << what << ", losing";
                if (k + 1 < t->draws.size()) {
                    EXPECT_GT(DrawsMade(random, seed), static_cast<int>(k + 1))
                        << what << ": the next draw follows";
                } else {
                    EXPECT_EQ(lost, Nothing) << what;
                    EXPECT_EQ(DrawsMade(random, seed), static_cast<int>(k + 1)) << what;
                }
            }
        }
    }
}

// With the current ball burning, a winning fire draw drops nothing and ends the drawing: the draw after it
// would have won, and is never made.
TEST(BonusDrop, ABurningBallsFireDrawIsLostNotPassedOn) {
    GameHarness h(Playable());
    ASSERT_TRUE(h.RunUntilStart());
    Random& random = h.Engine().random();
    auto& ball = *h.Game().ball->GetComponent<BallScript>();
    for (const Table* t : {&kEasy, &kNormal, &kHard}) {
        size_t fire = 0;
        while (t->draws[fire].outcome != Fire) ++fire;
        std::vector<Want> pattern(fire, Want{Want::LosesAll});
        pattern.push_back({Want::WinsAll});
        pattern.push_back({Want::WinsAll});
        const uint64_t seed = SeedFor(pattern);
        for (bool burning : {false, true}) {
            ball.isFireBall = burning;
            random.Seed(seed);
            const std::string what = std::string(t->name) + (burning ? ", burning" : ", not burning");
            EXPECT_EQ(BreakOne(h, t->levels[0]), burning ? Nothing : Fire) << what;
            EXPECT_EQ(DrawsMade(random, seed), static_cast<int>(fire + 1)) << what;
        }
    }
    ball.isFireBall = false;
}

TEST(BonusDrop, EachLevelRangeDrawsFromItsOwnTable) {
    struct Row {
        int level;
        const Table* table;
    };
    const Row rows[] = {{1, &kEasy}, {6, &kEasy}, {7, &kNormal}, {30, &kNormal}, {31, &kHard}, {120, &kHard}};
    GameHarness h(Playable().Seed(20240611));
    ASSERT_TRUE(h.RunUntilStart());
    for (auto [level, table] : rows) {
        std::vector<int> counts = Tally(h, level, 20000);
        ExpectShares(counts, Shares(*table), "level " + std::to_string(level));
    }
}

TEST(BonusDrop, ABurningBallLosesTheFireShareAndKeepsTheOthers) {
    GameHarness h(Playable().Seed(7));
    ASSERT_TRUE(h.RunUntilStart());
    h.Game().ball->GetComponent<BallScript>()->isFireBall = true;
    ExpectShares(Tally(h, 1, 20000), Shares(kEasy, true), "level 1, burning");
    ExpectShares(Tally(h, 31, 20000), Shares(kHard, true), "level 31, burning");
}

TEST(BonusDrop, ExtraBallsCopyTheCurrentBallAndLeaveStraightUp) {
    GameHarness h(Playable());
    ASSERT_TRUE(h.Launch());
    GameManager& gm = h.Game();
    auto& current = *gm.ball->GetComponent<BallScript>();
    current._speedY = 5.3f;
    current.SetFireBall(true);
    const int ballLayer = Layers::NameToLayer("Ball");
    EXPECT_FALSE(h.Engine().activeScene().physics().GetIgnoreLayerCollision(ballLayer, ballLayer));
    Scene& scene = h.Engine().activeScene();
    std::vector<GameObject*> extras;
    for (int wanted = 2; wanted <= 3; ++wanted) {
        size_t before = scene.Objects().size();
        for (int i = 0; i < 2000 && gm.CountBalls < wanted; ++i) {
            before = scene.Objects().size();
            gm.ChanceToBonus({1, 0.5f, 0});
        }
        ASSERT_EQ(gm.CountBalls, wanted);
        extras.push_back(scene.Objects()[before].get());
        for (GameObject* g : h.Tagged("Star")) scene.Destroy(*g);  // other drops made on the way
    }
    EXPECT_TRUE(h.Engine().activeScene().physics().GetIgnoreLayerCollision(ballLayer, ballLayer))
        << "balls pass through each other";
    EXPECT_EQ(gm.ball, &current.gameObject()) << "the controller keeps its ball";
    GameObject* extra = extras[0];
    auto& copy = *extra->GetComponent<BallScript>();
    EXPECT_EQ(extra->tag, "Ball");
    EXPECT_FLOAT_EQ(copy._speedY, 5.3f);
    EXPECT_NEAR(extra->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(copy.fireBall->transform().position().z, extra->transform().position().z - 2, 1e-5)
        << "the trail is moved behind the ball";
    h.RunFrames(1);
    EXPECT_TRUE(copy.fireBall->activeSelf()) << "the copy shows the trail";
    EXPECT_FALSE(copy.isFireBall) << "but its own start clears the flag";
    Vec2 v = GameHarness::Velocity(*extra);
    EXPECT_NEAR(v.x, 0, 1e-5) << "its start zeroed the velocity; the loop breaker sends it up";
    EXPECT_GE(v.y, 0.9f);
    EXPECT_LE(v.y, 5.3f);
    h.RunFrames(1);
    v = GameHarness::Velocity(*extra);
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 5.3f, 1e-3);
    gm.ChangeFireBalls();
    EXPECT_FALSE(copy.fireBall->activeSelf()) << "the end of fire mode reaches every ball";
    EXPECT_FALSE(extras[1]->GetComponent<BallScript>()->fireBall->activeSelf());
}

TEST(BonusDrop, NoExtraBallIsMadeFromABallThatIsGone) {
    GameHarness h(Playable());
    ASSERT_TRUE(h.Launch());
    GameManager& gm = h.Game();
    GameObject& spare = h.Spawn(gm.ballInstance, {1, 1, 0});
    GameObject* gone = gm.ball;
    h.Engine().activeScene().Destroy(*gone);
    const int balls = gm.CountBalls;
    for (int i = 0; i < 2000 && gm.ball == gone; ++i) gm.ChanceToBonus({0, 0, 0});
    EXPECT_EQ(gm.ball, &spare) << "a draw that needs the ball finds the one that is left";
    EXPECT_EQ(gm.CountBalls, balls);
    h.RunFrames(1);
    EXPECT_EQ(h.Tagged("Ball").size(), 1u);
}

TEST(BonusDrop, BonusesFallOnlyWhilePlayingAndGoWhenTheLevelIsLost) {
    GameHarness h(Playable());
    ASSERT_TRUE(h.RunUntilStart());
    GameManager& gm = h.Game();
    GameObject& star = h.Spawn(gm.BStar, {1.5f, 2, 0});
    const float speed = star.GetComponent<BounusMove>()->Speed;
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(star.transform().position().y, 2) << "hangs while the ball waits on the paddle";
    h.Key(Key::Space);
    const float y0 = star.transform().position().y;
    h.RunSeconds(1);
    EXPECT_NEAR(star.transform().position().y, y0 - speed, 1e-3);
    gm.CurrentGameState = GameState::Pause;
    const float y1 = star.transform().position().y;
    h.RunSeconds(1);
    EXPECT_FLOAT_EQ(star.transform().position().y, y1) << "hangs while paused";
    gm.CurrentGameState = GameState::Lose;
    h.RunFrames(2);
    EXPECT_TRUE(h.Tagged("Star").empty()) << "gone when the level is lost";
}

// A falling bonus moves only while the ball is in play; in every other state but a loss it hangs where it
// is and stays, a won level included.
TEST(BonusDrop, ABonusHangsStillInEveryStateButPlaying) {
    const GameState states[] = {GameState::Won,   GameState::Pause,    GameState::Start,
                                GameState::Again, GameState::PreStart, GameState::LostAllLives};
    for (GameState state : states) {
        GameHarness h(Playable());
        ASSERT_TRUE(h.Launch());
        GameManager& gm = h.Game();
        GameObject& star = h.Spawn(gm.BStar, {1.5f, 2, 0});
        h.RunFrames(1);
        gm.CurrentGameState = state;
        const float y = star.transform().position().y;
        h.RunSeconds(1);
        EXPECT_FALSE(star.IsDestroyed()) << GameStateName(state);
        EXPECT_FLOAT_EQ(star.transform().position().y, y) << GameStateName(state);
    }
}

#include <gtest/gtest.h>

#include <cmath>

#include "../GameHarness.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"
#include "scenes/PlayerModel.h"

namespace {

constexpr float kDt = 1.f / 60;

TEST(Finger, SpeedsUpTravelsAndBrakesWithinItsLimitsAndLandsOnTheTarget) {
    struct Case {
        float from, to, speed, accel;
    };
    const Case cases[] = {{0, 5, 16, 150}, {2, -2.5f, 12, 100}, {0, 0.03f, 16, 150}, {-1, -1, 10, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Finger f;
        f.Place(c.from);
        float x = c.from, v = 0;
        int frames = 0;
        while (f.x() != c.to && frames < 600) {
            float nx = f.Step(c.to, kDt, c.speed, c.accel);
            float nv = (nx - x) / kDt;
            EXPECT_LE(std::fabs(nv), c.speed * 1.0001f);
            // Getting going and stopping are bounded too; the last frame may stop on the target.
            if (nx != c.to) {
                EXPECT_LE(std::fabs(nv - v), c.accel * kDt * 1.001f + 1e-4f);
            }
            // Never past the target.
            EXPECT_GE((nx - c.to) * (c.from - c.to), -1e-6f);
            x = nx, v = nv;
            ++frames;
        }
        EXPECT_EQ(f.x(), c.to);
        // A drag as long as the distance at full speed, give or take getting going and stopping.
        float fastest = std::fabs(c.to - c.from) / c.speed;
        EXPECT_LE(frames * kDt, fastest + 2 * c.speed / c.accel + 0.2f);
    }
}

TEST(Sight, SeesATurnOnlyAReactionTimeLateButForeseesTheSideWalls) {
    Sight eyes;
    int ball = 0;
    // Flies right and up until t = 1, then a brick turns it down; a side wall stands at x = 2.
    for (int i = 0; i <= 90; ++i) {
        double t = i * kDt;
        Vec2 pos = t <= 1 ? Vec2{static_cast<float>(t), static_cast<float>(t)}
                          : Vec2{static_cast<float>(t), static_cast<float>(2 - t)};
        Vec2 vel = t <= 1 ? Vec2{1, 1} : Vec2{1, -1};
        eyes.Look(t, {{&ball, pos, vel}});
    }
    const double now = 1.1;
    auto held = eyes.Held(now, 0.25f, -2, 2);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_GT(held[0].vel.y, 0) << "the turn at 1 s is not seen before 1.25 s";
    EXPECT_NEAR(held[0].pos.y, 1.1f, 0.02f);  // carried on along the flight it was seen on
    held = eyes.Held(1.4, 0.25f, -2, 2);
    EXPECT_LT(held[0].vel.y, 0);
    // Carried past the wall at x = 2, the flight is folded back and turned.
    held = eyes.Held(1.4, 0.25f, -2, 1.2f);
    EXPECT_NEAR(held[0].pos.x, 1.2f - (1.4f - 1.2f), 0.02f);
    EXPECT_LT(held[0].vel.x, 0);
    // Nothing is seen before the eyes have been open a reaction time.
    Sight fresh;
    fresh.Look(0, {{&ball, {0, 0}, {1, 1}}});
    EXPECT_TRUE(fresh.Held(0.1, 0.25f, -2, 2).empty());
}

TEST(AutoPlayer, NamesItsModels) {
    for (AutoPlayer::Style s : AutoPlayer::kStyles) {
        AutoPlayer::Style back = AutoPlayer::Style::Typical;
        EXPECT_TRUE(AutoPlayer::Named(AutoPlayer::Name(s), back));
        EXPECT_EQ(back, s);
    }
    AutoPlayer::Style s = AutoPlayer::Style::Novice;
    EXPECT_FALSE(AutoPlayer::Named("casual", s));
    EXPECT_FALSE(AutoPlayer::Named("", s));
    EXPECT_EQ(s, AutoPlayer::Style::Novice);
    // The people are ordered by skill.
    const PlayerModel &n = AutoPlayer::Model(AutoPlayer::Style::Novice),
                      &t = AutoPlayer::Model(AutoPlayer::Style::Typical),
                      &k = AutoPlayer::Model(AutoPlayer::Style::Skilled);
    EXPECT_GT(n.eyes.reaction, t.eyes.reaction);
    EXPECT_GT(t.eyes.reaction, k.eyes.reaction);
    EXPECT_GE(n.eyes.reaction, 0.15f);
    EXPECT_LE(n.eyes.reaction, 0.3f);
    EXPECT_GE(k.eyes.reaction, 0.15f);
    EXPECT_LT(n.hand.dragSpeed, t.hand.dragSpeed);
    EXPECT_LT(t.hand.dragSpeed, k.hand.dragSpeed);
    EXPECT_GT(n.eyes.lapseChance, t.eyes.lapseChance);
    EXPECT_GT(t.eyes.lapseChance, k.eyes.lapseChance);
    // So is their eye for falling bonuses: the skill that shows in a score.
    EXPECT_LT(n.bonuses.notice, t.bonuses.notice);
    EXPECT_LT(t.bonuses.notice, k.bonuses.notice);
    EXPECT_LT(n.bonuses.sight, t.bonuses.sight);
    EXPECT_LT(t.bonuses.sight, k.bonuses.sight);
    EXPECT_LT(n.bonuses.reach, t.bonuses.reach);
    EXPECT_LT(t.bonuses.reach, k.bonuses.reach);
    EXPECT_GE(n.bonuses.clear, t.bonuses.clear);
    EXPECT_GE(t.bonuses.clear, k.bonuses.clear);
}

// A noticed bonus: the novice and the typical player take only one that falls by the paddle with time in
// hand; the skilled one also fetches one from high up and across the table, and cuts it finer.
TEST(PlayerModel, GoesForABonusWithinItsSightAndReachWhenThereIsTime) {
    struct Case {
        const char* what;
        float above, away, there, spare;
        bool novice, typical, skilled;
    };
    const Case cases[] = {
        {"just over the paddle, beside it, the ball high", 0.8f, 0.03f, 0.4f, 10, true, true, true},
        {"high up, straight above", 6.f, 0.02f, 2.7f, 10, false, false, true},
        {"by the paddle, a third of the table away", 1.f, 0.33f, 0.6f, 10, false, false, true},
        {"by the paddle, the ball coming down soon", 0.8f, 0.03f, 0.4f, 0.6f, false, false, true},
        {"no time to be back under the ball", 0.8f, 0.03f, 0.7f, 0.6f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            GoesFor(AutoPlayer::Model(AutoPlayer::Style::Novice).bonuses, c.above, c.away, c.there, c.spare),
            c.novice);
        EXPECT_EQ(
            GoesFor(AutoPlayer::Model(AutoPlayer::Style::Typical).bonuses, c.above, c.away, c.there, c.spare),
            c.typical);
        EXPECT_EQ(
            GoesFor(AutoPlayer::Model(AutoPlayer::Style::Skilled).bonuses, c.above, c.away, c.there, c.spare),
            c.skilled);
    }
}

// Every player, in a real game: the touches it makes are ones a thumb can make. One finger, down before it
// moves, lifted only to launch, and never faster than its drag limit from one frame to the next.
TEST(AutoPlayer, EveryPlayerTouchesOnlyAsAThumbCan) {
    for (AutoPlayer::Style style : AutoPlayer::kStyles) {
        SCOPED_TRACE(AutoPlayer::Name(style));
        GameHarness h(HarnessOptions().Current(2).Seed(5));
        h.RunFrames(2);
        if (LevelsManager::Instance) LevelsManager::Instance->LimitLevel = 1000;
        AutoPlayer player(style, 5);
        const PlayerModel& m = AutoPlayer::Model(style);
        Camera* camera = h.Engine().activeScene().mainCamera();
        ASSERT_NE(camera, nullptr);
        const float width = camera->VisibleWidth();
        const float pxPerUnit = static_cast<float>(h.Engine().ScreenWidth()) / width;
        bool down = false;
        Vec2 last;
        int moved = 0, launches = 0;
        float fastest = 0;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            InputFrame input;
            player.Fill(h.Engine(), input);
            ASSERT_LE(input.touches.size(), 1u);
            if (!input.touches.empty()) {
                const auto& t = input.touches[0];
                if (t.phase == TouchPhase::Began) {
                    EXPECT_FALSE(down) << "frame " << frame;
                    down = true;
                } else {
                    EXPECT_TRUE(down) << "frame " << frame;
                    float speed = std::fabs(t.position.x - last.x) / pxPerUnit / kDt;
                    fastest = std::max(fastest, speed / width);
                    EXPECT_LE(speed, m.hand.dragSpeed * width * 1.001f) << "frame " << frame;
                    if (t.phase == TouchPhase::Moved) ++moved;
                    if (t.phase == TouchPhase::Ended) {
                        down = false;
                        ++launches;
                    }
                }
                last = t.position;
            }
            h.App().Frame(kDt, input, false);
            GameManager* gm = GameManager::Instance;
            if (!gm || gm->CurrentGameState == GameState::Won || gm->CurrentGameState == GameState::Lose)
                break;
        }
        EXPECT_GE(launches, 1);
        EXPECT_GT(moved, 100);
        EXPECT_GT(fastest, 0.3f * m.hand.dragSpeed) << "it does drag fast when it must";
    }
}

}  // namespace

// Bricks: armour that steps down a kind per hit, the squash of a hit, and the explosion of a break.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/GameHarness.h"

namespace {

// Drives bricks through the running game and checks what a hit leaves behind: kind, sprite, armour
// count, score, scale and collider. A level here is one row of two-digit codes, and its bricks are
// collected by tag. A hit comes either through the game manager's BallCollider, which also scores
// and can break the brick, or straight through HitMe, which steps the kind and starts the squash.
// The kind changes inside the call, while the squash plays out over frames, so the tests run the
// harness on before they look at sizes.
const std::set<std::string> kColours = {"brick_blue",   "brick_green", "brick_red",
                                        "brick_yellow", "brick_white", "brick_purple"};

// An empty string stands for a brick without a renderer, so a comparison fails instead of the test
// crashing.
std::string SpriteOf(GameObject& brick) {
    auto* r = brick.GetComponentInChildren<SpriteRenderer>(true);
    return r ? r->sprite.name : "";
}

// A harness on one row of bricks, grown in and ready to be hit.
struct Wall {
    // The pointers are collected once, after the growing, and the list is not refreshed: look at a
    // broken brick only before the next frame is run.
    explicit Wall(const std::string& row) : h(HarnessOptions().Level(1, LevelText({row}))) {
        h.RunSeconds(1.5);
        bricks = h.Tagged("Brick");
    }
    Block_Script& Script(size_t i) { return *bricks.at(i)->GetComponent<Block_Script>(); }
    GameHarness h;
    std::vector<GameObject*> bricks;
};

}  // namespace

TEST(Bricks, GoldTakesFourHitsSteppingDownAKindEachTime) {
    Wall w("23 00 00 00 00 00 00 00 00 00");
    ASSERT_EQ(w.bricks.size(), 1u);
    GameObject* brick = w.bricks[0];
    Block_Script& b = w.Script(0);
    EXPECT_EQ(SpriteOf(*brick), "brick_gold");
    EXPECT_EQ(b._liveCount, 3);
    struct Step {
        TypeBrick kind;
        int liveCount;
        int score;
    };
    // The scores are running totals: 0 + 100 = 100, then + 50 = 150, then + 30 = 180.
    const Step steps[] = {
        {TypeBrick::silver, 2, 100}, {TypeBrick::bronze, 1, 150}, {TypeBrick::other, 0, 180}};
    for (const Step& s : steps) {
        w.h.Game().BallCollider(*brick);
        // Half a second outlasts a squash, so the next hit meets a brick at full size.
        w.h.RunSeconds(0.5);
        EXPECT_EQ(b.CurrentType, s.kind);
        EXPECT_EQ(b._liveCount, s.liveCount);
        EXPECT_EQ(w.h.Game().Score, s.score);
        EXPECT_FALSE(brick->IsDestroyed());
    }
    EXPECT_EQ(SpriteOf(*brick).rfind("brick_", 0), 0u);
    EXPECT_TRUE(kColours.count(SpriteOf(*brick))) << SpriteOf(*brick) << " is not one of the six colours";
    // Taken just before the last hit, so the difference is that of the break alone.
    const int before = w.h.Game().bricksNumber;
    w.h.Game().BallCollider(*brick);
    EXPECT_EQ(w.h.Game().Score, 200) << "100 + 50 + 30 + 20";
    EXPECT_EQ(w.h.Game().bricksNumber, before - 1);
    w.h.RunFrames(1);
    EXPECT_TRUE(w.h.Tagged("Brick").empty());
}

TEST(Bricks, HitBronzeBecomesEachColourOneTimeInSix) {
    Wall w("21 00 00 00 00 00 00 00 00 00");
    GameObject* brick = w.bricks.at(0);
    Block_Script& b = w.Script(0);
    const int kHits = 6000;
    std::map<std::string, int> seen;
    // No frame runs inside the loop, since the kind and sprite change in the call itself. Putting
    // bronze and its count of 1 back lets one brick serve for every hit.
    for (int i = 0; i < kHits; ++i) {
        b.CurrentType = TypeBrick::bronze;
        b._liveCount = 1;
        b.HitMe();
        ASSERT_EQ(b.CurrentType, TypeBrick::other);
        ASSERT_EQ(b._liveCount, 0);
        ++seen[SpriteOf(*brick)];
    }
    // 6000 / 6 = 1000 hits are expected for each colour and sigma is about 28.9, so 5 sigma
    // accepts roughly 856 to 1144.
    const double expected = kHits / 6.0, sigma = std::sqrt(kHits * (1 / 6.0) * (5 / 6.0));
    // The size is checked before the loop because `seen[colour]` inserts a zero entry for a colour
    // that never came.
    EXPECT_EQ(seen.size(), 6u);
    for (const std::string& colour : kColours) EXPECT_NEAR(seen[colour], expected, 5 * sigma) << colour;
}

TEST(Bricks, TwoQuickHitsSquashOnceAndTheBrickComesBackToFullSize) {
    Wall w("22 00 00 00 00 00 00 00 00 00");
    GameObject* brick = w.bricks.at(0);
    Block_Script& b = w.Script(0);
    const Vec3 full = brick->transform().localScale;
    ASSERT_GT(full.x, 0.f);
    // Silver has two steps left, to bronze and then to a colour, so both hits change the kind
    // although the second lands 0.1 s into the first squash.
    b.HitMe();
    w.h.RunSeconds(0.1);
    b.HitMe();
    EXPECT_EQ(b.CurrentType, TypeBrick::other) << "the kind steps on every hit";
    // The lowest scale over all the frames is kept, because the end state is the same for one
    // squash or two.
    float smallest = full.x;
    for (int frame = 0; frame < 40; ++frame) {
        w.h.RunFrames(1);
        smallest = std::min(smallest, brick->transform().localScale.x);
    }
    EXPECT_NEAR(smallest, 0.6f * full.x, 0.02f * full.x) << "one squash to 0.6, not a squash of a squash";
    EXPECT_FLOAT_EQ(brick->transform().localScale.x, full.x);
    EXPECT_FLOAT_EQ(brick->transform().localScale.y, full.y);
    b.HitMe();  // the squash is over: a new hit squashes again, though the kind no longer changes
    EXPECT_EQ(b.CurrentType, TypeBrick::other);
    w.h.RunSeconds(0.1);
    EXPECT_LT(brick->transform().localScale.x, full.x);
    w.h.RunSeconds(0.4);
    EXPECT_FLOAT_EQ(brick->transform().localScale.x, full.x);
}

TEST(Bricks, AKindlessCodeShowsTheTemplatesPictureAndBreaksAtOnce) {
    Wall w("16 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(w.Script(0).CurrentType, TypeBrick::empty);
    EXPECT_EQ(SpriteOf(*w.bricks[0]), "brick_blue");
    w.h.Game().BallCollider(*w.bricks[0]);
    EXPECT_EQ(w.h.Game().Score, 20);
    EXPECT_TRUE(w.bricks[0]->IsDestroyed());
}

TEST(Bricks, ExplosionIsSizedByTheBricksWidth) {
    Wall w("10 00 00 00 00 00 00 00 00 00");  // 1080 x 1920: the brick is 0.54 wide
    GameObject* brick = w.bricks.at(0);
    ASSERT_NEAR(brick->transform().localScale.x, 0.54f, 1e-5);
    // Copied before the hit, which destroys the brick.
    const Vec3 at = brick->transform().position();
    w.h.Game().BallCollider(*brick);
    GameObject* boom = w.h.Newest("explosion");
    ASSERT_NE(boom, nullptr);
    EXPECT_NEAR(boom->transform().localScale.x, 0.54f / 2.2f, 1e-5);
    EXPECT_NEAR(boom->transform().localScale.y, 0.54f / 2.2f, 1e-5);
    EXPECT_NEAR(boom->transform().position().x, at.x, 1e-5);
    EXPECT_NEAR(boom->transform().position().y, at.y, 1e-5);
    EXPECT_EQ(w.Script(0).count, 1);
    EXPECT_TRUE(w.Script(0).IsExplosion);
}

TEST(Bricks, HitMeOnAPlainKindOnlySquashes) {
    // A colour and a block: neither wears armour, so there is no kind to step down to and the live
    // count stays at 0.
    Wall w("14 20 00 00 00 00 00 00 00 00");
    for (size_t i = 0; i < 2; ++i) {
        Block_Script& b = w.Script(i);
        TypeBrick kind = b.CurrentType;
        std::string sprite = SpriteOf(*w.bricks[i]);
        b.HitMe();
        EXPECT_EQ(b.CurrentType, kind);
        EXPECT_EQ(b._liveCount, 0);
        EXPECT_EQ(SpriteOf(*w.bricks[i]), sprite);
    }
}

TEST(Bricks, TheSquashIsThePicturesAndTheColliderHoldsItsPlace) {
    // Two squashed neighbours leave a gap between their pictures. A ball sent up into it must meet the
    // bricks' full faces, as it would without the squash: were the colliders squashed too, it would fly
    // into the gap, and the bricks growing back would close on it.
    GameHarness h(HarnessOptions().Level(1, LevelText({"23 23 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.Launch());
    // Both are put far out of reach, so that neither running out of bricks nor the paddle limit
    // can end the level during the flight.
    h.Game().bricksNumber = 1000000;
    h.Levels().LimitLevel = 1000000;
    std::vector<GameObject*> bricks = h.Tagged("Brick");
    ASSERT_EQ(bricks.size(), 2u);
    auto& box = *bricks[0]->GetComponent<BoxCollider2D>();
    const Vec3 full = bricks[0]->transform().lossyScale();
    // A collider's size in the world is its own size times the scale. To keep this product while
    // the scale drops to 0.6, the size has to grow to 1 / 0.6, about 1.67 times.
    const Vec2 footprint = {box.size.x * full.x, box.size.y * full.y};
    const float rowBottom = bricks[0]->transform().position().y - footprint.y / 2;
    const float gapX = (bricks[0]->transform().position().x + bricks[1]->transform().position().x) / 2;
    const float radius =
        h.Ball()->GetComponent<CircleCollider2D>()->radius * h.Ball()->transform().lossyScale().x;

    for (GameObject* b : bricks) b->GetComponent<Block_Script>()->HitMe();
    h.RunSeconds(0.15);
    ASSERT_LT(bricks[0]->transform().localScale.x, 0.8f * full.x) << "squashed by now";
    GameObject& ball = *h.Ball();
    // From 0.6 below the row at speed 5 the ball needs at most 0.12 s, so it arrives no later than
    // about 0.27 s after the hit.
    ball.transform().SetPosition({gapX, rowBottom - 0.6f, 0});
    ball.GetComponent<Rigidbody2D>()->SetVelocity({0, 5});
    float highest = -10;
    for (int frame = 0; frame < 30; ++frame) {
        h.RunFrames(1);
        highest = std::max(highest, ball.transform().position().y);
        const Vec3 s = bricks[0]->transform().lossyScale();
        EXPECT_NEAR(box.size.x * s.x, footprint.x, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(box.size.y * s.y, footprint.y, 1e-4f) << "frame " << frame;
    }
    // The top of the ball is its centre plus its radius; the 0.01 leaves room for a slight overlap
    // at the contact.
    EXPECT_LT(highest + radius, rowBottom + 0.01f) << "the ball went into the gap";
    EXPECT_LT(GameHarness::Velocity(ball).y, 0.f) << "it came back down";
    EXPECT_FLOAT_EQ(bricks[0]->transform().localScale.x, full.x) << "the picture is whole again";
    EXPECT_FLOAT_EQ(box.size.x * bricks[0]->transform().lossyScale().x, footprint.x);
}

// The ball: speed regulation and its loop breakers, the rebound off the paddle, pauses, and the trail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gameplay/BallScript.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "tests/game/GameHarness.h"

namespace {

// Notes a ball's velocity as its regulation left it (it runs after the ball's own fixed step) and as the
// physics step left it (the frame's update comes after the step).
class VelocityRecorder : public Cloneable<VelocityRecorder, Behaviour> {
public:
    struct Step {
        Vec2 before;     // what the regulation started from
        Vec2 regulated;  // what it left
        Vec2 after;      // what the physics step made of it
        bool randomRelaunch;
        float speed;
    };
    std::vector<Step> steps;
    bool recording = false;

    void FixedUpdate() override {
        if (!recording) return;
        pending_.before = last_;
        pending_.regulated = GameHarness::Velocity(gameObject());
        pending_.randomRelaunch = randomNext_;
        pending_.speed = gameObject().GetComponent<BallScript>()->_speedY;
        stepped_ = true;
    }
    void Update() override {
        last_ = GameHarness::Velocity(gameObject());
        randomNext_ = gameObject().GetComponent<BallScript>()->countHitBlock > 2;
        if (!recording || !stepped_) return;
        pending_.after = last_;
        steps.push_back(pending_);
        stepped_ = false;
    }
    void Begin() {
        last_ = GameHarness::Velocity(gameObject());
        randomNext_ = false;
        recording = true;
    }

private:
    Step pending_{};
    Vec2 last_;
    bool randomNext_ = false;
    bool stepped_ = false;
};

bool NearHorizontal(Vec2 v) {
    return v.y >= -0.8f && v.y <= 0.8f;
}

// The game refuses a level with nothing to clear, so a field of blocks alone opens with one blue brick in
// the top right corner, taken away again once play starts.
bool AddABrickToClear(std::vector<std::string>& rows) {
    for (const std::string& row : rows)
        for (size_t c = 0; c + 1 < row.size(); c += 3)
            if (row.compare(c, 2, "00") != 0 && row.compare(c, 2, "20") != 0) return false;
    if (rows.empty()) rows.emplace_back();
    rows[0].resize(29, ' ');
    for (size_t c = 0; c < 27; c += 3)
        if (rows[0].compare(c, 2, "  ") == 0) rows[0].replace(c, 2, "00");
    rows[0].replace(27, 2, "10");
    return true;
}

// A launched game whose level cannot end: bricks to clear and limit out of reach.
struct Field {
    explicit Field(std::vector<std::string> rows = {}, uint64_t seed = 1)
        : added(AddABrickToClear(rows)), h(HarnessOptions().Level(1, LevelText(rows)).Seed(seed)) {
        ok = h.Launch();
        h.Game().bricksNumber = 1000000;
        h.Levels().LimitLevel = 1000000;
        if (!added) return;
        for (GameObject* b : h.Tagged("Brick"))
            if (b->GetComponent<Block_Script>()->CurrentType == TypeBrick::blue)
                h.Engine().activeScene().Destroy(*b);
    }
    // A ball of the game's own template, started and in free flight at `at`.
    GameObject& NewBall(Vec3 at) {
        GameObject& b = h.Spawn(h.Game().ballInstance, at);
        b.GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Dynamic);
        return b;
    }
    void Throw(GameObject& ball, Vec3 at, Vec2 v) {
        ball.transform().SetPosition(at);
        ball.GetComponent<Rigidbody2D>()->SetVelocity(v);
    }
    bool added;  // before h: the level it opens depends on it
    GameHarness h;
    bool ok = false;
};

}  // namespace

TEST(BallRegulation, SpeedIsKeptAndNearHorizontalFlightIsBroken) {
    struct Row {
        float speed;
        Vec2 v;
        bool broken;  // the loop breaker replaces the vertical part
    };
    const Row rows[] = {
        {4, {3, 2.5f}, false},    {5, {5, 0.5f}, true},
        {5, {3, 0}, true},        {5, {-3, 0}, true},
        {5, {0, 0}, true},        {1, {0.6f, 0.8f}, true},
        {1, {0.6f, -0.8f}, true}, {1, {0.5863f, 0.81f}, false},
        {5, {-1, -7}, false},     {5, {2, -0.3f}, true},
    };
    Field f;
    ASSERT_TRUE(f.ok);
    GameObject& ball = *f.h.Ball();
    auto& script = *ball.GetComponent<BallScript>();
    for (const Row& r : rows) {
        script._speedY = r.speed;
        f.Throw(ball, {0, 0.5f, 0}, r.v);  // the middle of the empty field: nothing to hit in a step
        f.h.RunFrames(1);
        const Vec2 out = GameHarness::Velocity(ball);
        const float len = r.v.Length();
        const Vec2 u = len > 0 ? r.v * (r.speed / len) : Vec2{};
        const std::string row = "speed " + std::to_string(r.speed) + " v (" + std::to_string(r.v.x) + ", " +
                                std::to_string(r.v.y) + ")";
        if (!r.broken) {
            EXPECT_NEAR(out.x, u.x, 1e-4) << row;
            EXPECT_NEAR(out.y, u.y, 1e-4) << row;
            continue;
        }
        EXPECT_NEAR(out.x, u.x, 1e-4) << row << ": the horizontal part stays";
        EXPECT_GE(std::fabs(out.y), 0.9f) << row;
        EXPECT_LE(std::fabs(out.y), r.speed + 1e-5f) << row;
        EXPECT_EQ(out.y > 0, r.v.y >= 0) << row << ": up unless it was going down";
        f.h.RunFrames(1);
        EXPECT_NEAR(GameHarness::Velocity(ball).Length(), r.speed, 1e-4) << row << ": one step later";
    }
}

TEST(BallRegulation, ThousandsOfReboundsInAClosedBoxKeepTheSpeed) {
    // Scattered blocks for corners to glance off; a wall above the paddle closes the box.
    Field f(
        {"00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00",
         "20 00 00 20 00 00 20 00 00 20", "00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00",
         "00 00 20 00 00 20 00 00 20 00", "00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00",
         "20 00 00 00 20 20 00 00 00 20"},
        99);
    ASSERT_TRUE(f.ok);
    GameObject& bottom = f.h.Engine().activeScene().CreateObject("closing wall");
    bottom.transform().localPosition = {0, -3.5f, 0};
    auto& box = bottom.AddComponent<BoxCollider2D>();
    box.size = {30, 1};
    box.material = {0, 1};

    Random dice(2024);
    std::vector<GameObject*> balls = {f.h.Ball()};
    for (int i = 0; i < 11; ++i) balls.push_back(&f.NewBall({0, 0, 0}));
    std::vector<VelocityRecorder*> recorders;
    for (GameObject* b : balls) recorders.push_back(&b->AddComponent<VelocityRecorder>());
    f.h.RunFrames(1);  // the new balls start
    for (size_t i = 0; i < balls.size(); ++i) {
        // Some start exactly or nearly horizontal, the rest in any direction.
        float angle =
            i < 4 ? (i % 2 ? 3.14159265f : 0.f) + (i < 2 ? 0.f : 0.1f) : dice.Range(0.f, 6.2831853f);
        Vec3 at = {dice.Range(-2.4f, 2.4f), dice.Range(-2.6f, 2.9f), 0};
        f.Throw(*balls[i], at, Vec2{std::cos(angle), std::sin(angle)} * 5.f);
    }
    f.h.RunFrames(1);  // the throws reach the bodies
    for (VelocityRecorder* r : recorders) r->Begin();
    f.h.RunSeconds(90);

    int checked = 0, rebounds = 0, broken = 0, relaunched = 0;
    for (size_t i = 0; i < recorders.size(); ++i) {
        int flatRun = 0;
        for (const VelocityRecorder::Step& s : recorders[i]->steps) {
            ++checked;
            const std::string at = "ball " + std::to_string(i) + " step " + std::to_string(checked);
            const float len = s.before.Length();
            const Vec2 u = len > 1e-6f ? s.before * (s.speed / len) : Vec2{};
            ASSERT_FALSE(NearHorizontal(s.regulated)) << at << ": the regulation never leaves a ball flat";
            if (s.randomRelaunch) {
                ++relaunched;
                EXPECT_GE(s.regulated.x, 0.2f - 1e-5f) << at << ": relaunched up and to the right";
                EXPECT_LE(s.regulated.x, s.speed + 1e-5f) << at;
                EXPECT_LE(s.regulated.y, s.speed + 1e-5f) << at;
                EXPECT_GT(s.regulated.y, 0.f) << at;
            } else if (NearHorizontal(u)) {
                ++broken;  // the one step in which the speed may exceed the ball's speed
                ASSERT_NEAR(s.regulated.x, u.x, 1e-3) << at;
                ASSERT_GE(std::fabs(s.regulated.y), 0.9f - 1e-5f) << at;
                ASSERT_LE(std::fabs(s.regulated.y), s.speed + 1e-5f) << at;
            } else {
                ASSERT_NEAR(s.regulated.Length(), s.speed, 1e-3) << at;
                ASSERT_NEAR(s.regulated.x, u.x, 1e-3) << at << ": the direction is kept";
                ASSERT_NEAR(s.regulated.y, u.y, 1e-3) << at;
            }
            // A bounce may leave a ball flat for a step; the next one breaks it. Only the relaunch out of a
            // block trap may meet the block again (it is still solid in that step) and glance off it flat.
            flatRun = NearHorizontal(s.after) ? flatRun + 1 : 0;
            ASSERT_LE(flatRun, s.randomRelaunch ? 2 : 1) << at << ": flat for more than one step";
            const Vec2 d = s.after - s.regulated;
            if (d.Length() > 1e-3f) ++rebounds;
        }
    }
    EXPECT_EQ(checked, 12 * 90 * 60);
    EXPECT_GT(rebounds, 2000);
    EXPECT_GT(broken, 4) << "the horizontal starts at least";
    EXPECT_GT(relaunched, 0) << "block traps were met";
    EXPECT_EQ(f.h.Game().CurrentGameState, GameState::Playing);
    EXPECT_EQ(f.h.Tagged("Ball").size(), 12u) << "no ball left the box";
}

TEST(BallPaddle, ReboundDependsOnlyOnWhereTheBallMeetsThePaddle) {
    Field f;
    ASSERT_TRUE(f.ok);
    GameObject& ball = *f.h.Ball();
    GameObject& paddle = *f.h.Game().paddle;
    auto& script = *ball.GetComponent<BallScript>();
    const Vec3 centre = paddle.transform().position();
    Collision2D contact;
    contact.gameObject = &paddle;
    struct Row {
        float dx, dy;
    };
    const Row rows[] = {{0, 0.2f}, {-0.6f, 0.1f}, {0.3f, 0.15f}};
    for (auto [dx, dy] : rows) {
        script._speedY = 5;
        ball.transform().SetPosition(centre + Vec3{dx, dy, 0});
        script.OnCollisionEnter2D(contact);
        Vec2 v = GameHarness::Velocity(ball);
        const float len = std::sqrt(dx * dx + dy * dy);
        EXPECT_NEAR(v.x, 5 * dx / len, 1e-4) << dx;
        EXPECT_NEAR(v.y, 5 * dy / len, 1e-4) << dx << ": at the speed before the contact";
        EXPECT_NEAR(script._speedY, 5.15f, 1e-5);
    }
}

TEST(BallPaddle, EachContactSpeedsTheBallUpUntilItPassesTheMaximum) {
    Field f;
    ASSERT_TRUE(f.ok);
    GameObject& ball = *f.h.Ball();
    auto& script = *ball.GetComponent<BallScript>();
    ASSERT_FLOAT_EQ(script._speedY, 5);
    ASSERT_FLOAT_EQ(script._maxSpeedY, 5.5f);
    Collision2D contact;
    contact.gameObject = f.h.Game().paddle;
    const float expected[] = {5.15f, 5.3f, 5.45f, 5.6f, 5.6f, 5.6f};
    for (float e : expected) {
        script.OnCollisionEnter2D(contact);
        EXPECT_NEAR(script._speedY, e, 1e-4);
    }
}

TEST(BallBlocks, ThreeBlockContactsOpenTheBlockAndRelaunchTheBall) {
    LogCapture log;
    Field f({"20 00 00 00 00 00 00 00 00 00"});
    ASSERT_TRUE(f.ok);
    GameObject& ball = *f.h.Ball();
    auto& script = *ball.GetComponent<BallScript>();
    GameObject& block = *f.h.Tagged("Brick").at(0);
    auto& blockBox = *block.GetComponent<BoxCollider2D>();
    Collision2D hitBlock, hitPaddle;
    hitBlock.gameObject = &block;
    hitPaddle.gameObject = f.h.Game().paddle;

    script.OnCollisionEnter2D(hitBlock);
    script.OnCollisionEnter2D(hitBlock);
    EXPECT_EQ(script.countHitBlock, 2);
    script.OnCollisionEnter2D(hitPaddle);
    EXPECT_EQ(script.countHitBlock, 0) << "a paddle contact resets the count";

    f.Throw(ball, {0, 0.5f, 0}, {0, -5});
    f.h.RunFrames(1);
    for (int i = 0; i < 3; ++i) script.OnCollisionEnter2D(hitBlock);
    EXPECT_FALSE(blockBox.isTrigger()) << "not in the frame of the contact";
    f.h.RunFrames(1);
    Vec2 v = GameHarness::Velocity(ball);
    EXPECT_GT(v.x, 0.f) << "relaunched up and to the right";
    EXPECT_GT(v.y, 0.f);
    EXPECT_EQ(script.countHitBlock, 0);
    EXPECT_TRUE(log.Contains("Ball is Random Velocity  block is:3")) << log.Text();
    EXPECT_TRUE(blockBox.isTrigger()) << "the block lets balls through from the next frame";
    f.h.RunSeconds(0.3);
    EXPECT_TRUE(blockBox.isTrigger());
    f.h.RunSeconds(0.15);
    EXPECT_FALSE(blockBox.isTrigger()) << "and is solid again 0.4 s later";
    f.h.RunFrames(1);
    EXPECT_NEAR(GameHarness::Velocity(ball).Length(), script._speedY, 1e-3) << "back at its speed";
}

TEST(BallPause, APausedBallIsHeldAndGoesOnAsItWas) {
    Field f;
    ASSERT_TRUE(f.ok);
    GameObject& ball = *f.h.Ball();
    f.Throw(ball, {0, 0, 0}, {3, 4});
    f.h.RunFrames(2);
    const Vec3 held = ball.transform().position();
    const Vec2 v = GameHarness::Velocity(ball);
    f.h.Game().CurrentGameState = GameState::Pause;
    // Each step puts the ball back before the physics moves it, so what shows is one step on from there.
    f.h.RunFrames(1);
    const Vec3 shown = ball.transform().position();
    EXPECT_NEAR(shown.x, held.x + v.x / 60, 1e-3);
    EXPECT_NEAR(shown.y, held.y + v.y / 60, 1e-3);
    for (int i = 0; i < 60; ++i) {
        f.h.RunFrames(1);
        ASSERT_NEAR(ball.transform().position().x, shown.x, 1e-4) << "frame " << i;
        ASSERT_NEAR(ball.transform().position().y, shown.y, 1e-4) << "frame " << i;
    }
    f.h.Game().CurrentGameState = GameState::Playing;
    f.h.RunFrames(1);
    Vec2 after = GameHarness::Velocity(ball);
    EXPECT_NEAR(after.x, v.x, 1e-3) << "the old direction and speed";
    EXPECT_NEAR(after.y, v.y, 1e-3);
    EXPECT_GT(ball.transform().position().y, held.y);
    EXPECT_EQ(ball.GetComponent<BallScript>()->velocityTemp, Vec3{});
}

TEST(BallPaddle, ABallStillOnThePaddleIsFreedAtTheFirstStepOfPlay) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"})));
    ASSERT_TRUE(h.RunUntilStart());
    GameObject& ball = *h.Ball();
    ASSERT_NE(ball.transform().parent(), nullptr);
    h.Game().CurrentGameState = GameState::Playing;  // without a launch
    h.RunFrames(1);
    EXPECT_EQ(ball.transform().parent(), nullptr);
}

TEST(BallFire, TheTrailShowsOnlyInFireModeAndKeepsItsOrientation) {
    Field f;
    ASSERT_TRUE(f.ok);
    GameObject& ball = *f.h.Ball();
    auto& script = *ball.GetComponent<BallScript>();
    script.SetFireBall(false);  // not burning: only hides a hidden trail
    EXPECT_FALSE(script.fireBall->activeSelf());
    EXPECT_FALSE(script.isFireBall);
    script.SetFireBall(true);
    EXPECT_TRUE(script.fireBall->activeSelf());
    EXPECT_TRUE(script.isFireBall);
    ball.transform().SetRotation(50);
    f.h.RunFrames(1);
    EXPECT_NEAR(script.fireBall->transform().rotation(), 0, 1e-4);
    script.SetFireBall(false);
    EXPECT_FALSE(script.fireBall->activeSelf());
    EXPECT_FALSE(script.isFireBall);
}

TEST(BallBlocks, ABallInsideABrickUnderTheTopWallWhenItTurnsSolidGoesOnItsWay) {
    // The top row stands a hair below the top wall. A ball inside one of its bricks while balls may pass
    // (a block opened by the trap, a brick in fire mode) meets the brick's closing there: it must leave
    // as it goes, off the top wall and down out of the row, never squeezed up into the wall.
    struct Row {
        const char* what;
        const char* code;
        bool fireMode;  // else the block trap's routine opens and closes it
    };
    const Row rows[] = {{"an opened block closes", "20", false},
                        {"fire mode ends in a gold brick", "23", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string top;
        for (int c = 0; c < 10; ++c) top += std::string(c ? " " : "") + row.code;
        Field f({top});
        ASSERT_TRUE(f.ok);
        GameObject& ball = *f.h.Ball();
        auto& script = *ball.GetComponent<BallScript>();
        GameObject* brick = nullptr;  // the sixth of the row, just right of the middle
        for (GameObject* b : f.h.Tagged("Brick"))
            if (!brick || std::fabs(b->transform().position().x - 0.3f) <
                              std::fabs(brick->transform().position().x - 0.3f))
                brick = b;
        ASSERT_NE(brick, nullptr);
        auto& box = *brick->GetComponent<BoxCollider2D>();
        const float radius = ball.GetComponent<CircleCollider2D>()->radius;
        const float wallFace = f.h.Find("_topBlock")->transform().position().y -
                               f.h.Find("_topBlock")->GetComponent<BoxCollider2D>()->size.y / 2;
        const float rowBottom =
            brick->transform().position().y - box.size.y * brick->transform().lossyScale().y / 2;
        ASSERT_LT(wallFace - (rowBottom + box.size.y * brick->transform().lossyScale().y), 2 * radius)
            << "no room for a ball between the row and the wall";

        if (row.fireMode)
            f.h.Game().becomeBrickToTrigger(true);
        else
            script.StartCoroutine(script.ChangeBrickToTigger(brick, 0, true));
        f.h.RunFrames(1);
        ASSERT_TRUE(box.isTrigger());
        Vec3 at = brick->transform().position();
        f.Throw(ball, {at.x, at.y - 0.05f, 0}, {4.8f, 2.9f});  // up and to the right, as a relaunch leaves it
        f.h.RunFrames(2);
        if (row.fireMode)
            f.h.Game().becomeBrickToTrigger(false);
        else
            script.StartCoroutine(script.ChangeBrickToTigger(brick, 0, false));
        f.h.RunFrames(1);
        ASSERT_FALSE(box.isTrigger());

        float highest = -10;
        bool out = false;
        for (int i = 0; i < 60 && !out; ++i) {
            f.h.RunFrames(1);
            highest = std::max(highest, ball.transform().position().y);
            out = ball.transform().position().y < rowBottom - radius;
        }
        EXPECT_LT(highest, wallFace - radius + 0.01f) << "never into the top wall";
        EXPECT_TRUE(out) << "it came down out of the row; it is at " << ball.transform().position().y;
        EXPECT_NEAR(GameHarness::Velocity(ball).Length(), script._speedY, 1e-3);
        EXPECT_LT(GameHarness::Velocity(ball).y, 0.f);
    }
}

namespace {

// A game launched from a paddle put under the middle of column 4 (the ball on it), with no finger from then
// on and no limit: the ball flies straight up.
struct StillPaddle {
    explicit StillPaddle(const std::vector<std::string>& rows)
        : h(HarnessOptions().Level(1, LevelText(rows))) {
        if (!h.RunUntilStart()) return;
        h.Levels().LimitLevel = 1000000;
        // The middle of column 4 of the ten: the play field is as wide as the screen.
        const float width = h.Engine().activeScene().mainCamera()->VisibleWidth();
        x = -width / 2 + width * 4.5f / 10;
        GameObject& paddle = *h.Game().paddle;
        Vec3 p = paddle.transform().position();
        paddle.transform().SetPosition({x, p.y, p.z});
        h.Key(Key::Space);
        ok = h.Game().CurrentGameState == GameState::Playing;
    }
    GameHarness h;
    float x = 0;
    bool ok = false;
};

}  // namespace

// A ball launched straight up under a block comes straight back to a paddle held still, for ever: the
// second round at the same spot turns it out of the loop, and it then goes elsewhere.
TEST(BallLoops, ARoundThroughAStillPaddleThatRepeatsIsTurnedOutOfTheLoop) {
    LogCapture log;
    std::vector<std::string> rows(8, "00 00 00 00 00 00 00 00 00 00");
    rows[0] = "00 00 00 00 00 00 00 00 00 10";
    rows[7] = "00 00 00 00 20 00 00 00 00 00";
    StillPaddle s(rows);
    ASSERT_TRUE(s.ok);
    float widest = 0;
    for (int frame = 0; frame < 60 * 20 && s.h.Game().CurrentGameState == GameState::Playing; ++frame) {
        s.h.RunFrames(1);
        // The live balls, asked afresh each frame: a ball lost to the floor is freed, and the controller's
        // pointer to it is not cleared.
        for (GameObject* ball : s.h.Tagged("Ball"))
            widest = std::max(widest, std::fabs(ball->transform().position().x - s.x));
    }
    EXPECT_TRUE(log.Contains("Ball in a loop through the paddle")) << log.Text();
    EXPECT_GT(widest, 0.5f) << "the ball left the line it looped on";
}

// Only a repeat with nothing broken in between is a loop: a ball that breaks a brick on every round keeps
// the rebounds the paddle gives it, until nothing is left to break above it.
TEST(BallLoops, RoundsThatBreakBricksAreNoLoop) {
    LogCapture log;
    std::vector<std::string> rows(7, "00 00 00 00 10 00 00 00 00 00");
    rows[0] = "00 00 00 00 10 00 00 00 00 10";
    StillPaddle s(rows);
    ASSERT_TRUE(s.ok);
    auto left = [&] { return s.h.Tagged("Brick").size(); };
    ASSERT_EQ(left(), 8u);
    EXPECT_TRUE(s.h.RunUntil([&] { return left() == 1; }, 60 * 60)) << left() << " left";
    EXPECT_FALSE(log.Contains("Ball in a loop through the paddle")) << log.Text();
    ASSERT_EQ(s.h.Tagged("Ball").size(), 1u);
    EXPECT_NEAR(s.h.Tagged("Ball")[0]->transform().position().x, s.x, 0.01f)
        << "still on the line the paddle gave it";
    // Then it flies to the top wall and back, which is a loop.
    s.h.RunSeconds(8);
    EXPECT_TRUE(log.Contains("Ball in a loop through the paddle"));
}

namespace {

// A launched game with the ball brought down onto the paddle's middle, which sends it straight up, when
// `dry` seconds have passed without a brick broken. True once a brick has broken within `seconds`.
bool BreaksABrick(const std::vector<std::string>& rows, float dry, float seconds, float* reboundX = nullptr) {
    HarnessOptions options = HarnessOptions().Level(1, LevelText(rows));
    GameHarness h(options);
    if (!h.Launch()) return false;
    h.Levels().LimitLevel = 1000000;
    GameObject& ball = *h.Ball();
    const Vec3 paddle = h.Game().paddle->transform().position();
    ball.transform().SetPosition({paddle.x, paddle.y + 1, 0});
    ball.GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
    h.Game().TimeGameplay = 100;
    h.Game().lastBreakAt = 100 - dry;
    const int before = h.Game().bricksNumber;
    bool up = false;
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        h.RunFrames(1);
        if (h.Game().bricksNumber < before) return true;
        if (!up && GameHarness::Velocity(ball).y > 0) {
            up = true;
            if (reboundX) *reboundX = GameHarness::Velocity(ball).x;
        }
    }
    return false;
}

}  // namespace

// A hunt for the last bricks: once 8 s have passed without a brick broken, a rebound that leads to no
// brick that breaks at the hit is bent (by less than 30 degrees) to one that does; after 12 s by up to 90.
TEST(BallBends, AReboundToNoBrickIsBentTowardsOneAfterAWhileWithoutABreak) {
    // A brick in the top left corner: 21 degrees off straight up. One low on the left side with blocks
    // over it: 35 degrees off, and no way round off the ceiling.
    std::vector<std::string> corner(11, "00 00 00 00 00 00 00 00 00 00");
    corner[0] = "10 00 00 00 00 00 00 00 00 00";
    std::vector<std::string> low = corner;
    low[0] = "00 00 00 00 00 00 00 00 00 00";
    low[9] = "20 20 00 00 00 00 00 00 00 00";
    low[10] = "10 00 00 00 00 00 00 00 00 00";
    struct Row {
        const char* what;
        const std::vector<std::string>* rows;
        float dry;
        bool breaks;
    };
    // Silver straight above: three hits to break it; a plain brick in the corner breaks at once.
    std::vector<std::string> armour = corner;
    armour[0] = "10 00 00 00 22 00 00 00 00 00";
    const Row rows[] = {
        {"silver ahead, 7 s without a break", &armour, 7, false},
        {"silver ahead, 8 s without a break", &armour, 8, true},
        {"the corner, 7 s without a break", &corner, 7, false},
        {"the corner, 8 s without a break", &corner, 8, true},
        {"the low brick, 11 s without a break", &low, 11, false},
        {"the low brick, 12 s without a break", &low, 12, true},
    };
    for (const Row& r : rows) {
        float x = 1;
        EXPECT_EQ(BreaksABrick(*r.rows, r.dry, 2.5f, &x), r.breaks) << r.what;
        if (r.breaks) {
            EXPECT_LT(x, -0.5f) << r.what << ": bent to the left";
        } else {
            EXPECT_NEAR(x, 0, 1e-3) << r.what << ": straight up, as the paddle sent it";
        }
    }
}

// However long nothing broke, a rebound that already leads to a brick keeps the paddle's aim.
TEST(BallBends, AReboundThatLeadsToABrickIsLeftAsItIs) {
    std::vector<std::string> rows(4, "00 00 00 00 00 00 00 00 00 00");
    rows[0] = "10 00 00 00 00 00 00 00 00 00";
    rows[3] = "00 00 00 00 10 00 00 00 00 00";
    float x = 1;
    EXPECT_TRUE(BreaksABrick(rows, 30, 2.5f, &x));
    EXPECT_NEAR(x, 0, 1e-3);
}

// Physics through the components the game uses: bounces, queued contacts, triggers, filters, moving and
// resizing colliders.
#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/EngineFixture.h"

namespace {

// Builds small scenes from rigidbodies and colliders, runs them for a set number of steps, then
// checks where things are, how fast they move and which callbacks fired. SetUp starts each test
// with an empty scene, and tests that loop over rows call LoadEmpty again and make their objects
// anew, so rows do not affect each other. Ball and Box put objects into the current scene, and
// Probe components count collisions and triggers and can run a handler. Objects are set up before
// stepping, and Velocity and Position are read afterwards.
class Physics : public EngineFixture {
protected:
    void SetUp() override { LoadEmpty(); }

    // A bouncing ball as the game makes it: restitution 1, no friction, continuous collision.
    GameObject& Ball(Vec2 at, Vec2 velocity, std::string name = "Ball") {
        GameObject& g = scene().CreateObject(std::move(name));
        g.transform().localPosition = at;
        auto& rb = g.AddComponent<Rigidbody2D>();
        rb.bullet = true;
        rb.SetVelocity(velocity);
        auto& c = g.AddComponent<CircleCollider2D>();
        c.radius = 0.25f;
        // The boxes mostly keep their default material, and bounces off them are still lossless.
        // That fits Box2D's usual mixing: the larger restitution wins, and friction is a geometric
        // mean, so 0 with anything stays 0.
        c.material = {0, 1};
        return g;
    }
    // A static box (no rigidbody).
    GameObject& Box(Vec2 at, Vec2 size, std::string name = "Box") {
        GameObject& g = scene().CreateObject(std::move(name));
        g.transform().localPosition = at;
        g.AddComponent<BoxCollider2D>().size = size;
        return g;
    }
    // The object needs a Rigidbody2D of its own, as the pointer is used unchecked; a Box has none.
    static Vec2 Velocity(GameObject& g) { return g.GetComponent<Rigidbody2D>()->velocity(); }
    static Vec2 Position(GameObject& g) { return g.transform().position().xy(); }
};

constexpr float kSpeedTolerance = 1e-3f;

TEST_F(Physics, ABallBouncesOffAStaticBoxAndKeepsItsSpeed) {
    // The last shot covers 40 / 60 = 0.67 units in a step, more than the floor's thickness of 0.2,
    // so a ball tested only at the end of each step could have its centre jump across.
    const Vec2 shots[] = {{0, -6}, {3, -4}, {-5, -12}, {0.5f, -40}};
    for (Vec2 v : shots) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y);
        LoadEmpty();
        GameObject& ball = Ball({0, 0}, v);
        Box({0, -3}, {40, 0.2f}, "Floor");
        // The slowest fall, 4 units/s over the 2.65 units to contact, takes 0.66 s, so a second is
        // enough for every shot to bounce once, and nothing above sends it back.
        StepSeconds(1);
        Vec2 after = Velocity(ball);
        EXPECT_NEAR(after.x, v.x, kSpeedTolerance);
        EXPECT_NEAR(after.y, -v.y, kSpeedTolerance);
        EXPECT_GT(Position(ball).y, -2.9f) << "never through the floor";
    }
}

TEST_F(Physics, ContactsReachBothSidesWithTheOtherObjectAfterTheStep) {
    GameObject& ball = Ball({0, 0}, {0, -6});
    GameObject& floor = Box({0, -2}, {10, 1}, "Floor");
    Probe& ballProbe = AddProbe(ball, "ball", false);
    Probe& floorProbe = AddProbe(floor, "floor", false);
    Collision2D seenByBall, seenByFloor;
    Vec2 ballVelocityInHandler;
    // The handlers only record what they see, and the checks follow after the run. The contact is
    // copied whole so that it can still be read then.
    ballProbe.collision = [&](Probe& self, const Collision2D& c) {
        seenByBall = c;
        ballVelocityInHandler = self.gameObject().GetComponent<Rigidbody2D>()->velocity();
    };
    floorProbe.collision = [&](Probe&, const Collision2D& c) { seenByFloor = c; };
    // The ball meets the floor with its centre at -1.25, after about 0.21 s, and then rises
    // freely, so each side must count exactly one contact.
    StepSeconds(1);
    ASSERT_EQ(ballProbe.collisions, 1);
    ASSERT_EQ(floorProbe.collisions, 1);
    EXPECT_EQ(seenByBall.gameObject, &floor);
    EXPECT_EQ(seenByBall.collider, floor.GetComponent<BoxCollider2D>());
    // Seen from the receiver, collider belongs to the other object and otherCollider is the
    // receiver's own.
    EXPECT_EQ(seenByBall.otherCollider, ball.GetComponent<CircleCollider2D>());
    EXPECT_EQ(seenByBall.rigidbody, nullptr) << "the floor has no body of its own";
    EXPECT_EQ(seenByFloor.gameObject, &ball);
    EXPECT_EQ(seenByFloor.rigidbody, ball.GetComponent<Rigidbody2D>());
    ASSERT_FALSE(seenByBall.contacts.empty());
    ASSERT_FALSE(seenByFloor.contacts.empty());
    EXPECT_GT(seenByBall.contacts[0].normal.y, 0.99f) << "from the floor towards the ball";
    EXPECT_LT(seenByFloor.contacts[0].normal.y, -0.99f) << "from the ball towards the floor";
    // The floor is 1 high around -2, so its upper face lies at -1.5.
    EXPECT_NEAR(seenByBall.contacts[0].point.y, -1.5f, 0.05f);
    EXPECT_GT(ballVelocityInHandler.y, 0) << "dispatched after the step that bounced it";
}

TEST_F(Physics, AHandlerMaySetTheVelocityOfItsBall) {
    GameObject& ball = Ball({0, 0}, {0, -6});
    Box({0, -2}, {10, 1});
    // The bounce has already been worked out when the handler runs, so the velocity set here is
    // the one that lasts; were it overwritten, the ball would leave at 6 upwards.
    AddProbe(ball, "ball", false).collision = [](Probe& self, const Collision2D&) {
        self.gameObject().GetComponent<Rigidbody2D>()->SetVelocity({2, 9});
    };
    StepSeconds(1);
    EXPECT_NEAR(Velocity(ball).x, 2, kSpeedTolerance);
    EXPECT_NEAR(Velocity(ball).y, 9, kSpeedTolerance);
}

TEST_F(Physics, DestroyingTheOtherBodyInAHandlerStopsItCollidingFromTheNextStep) {
    // One long frame runs five steps before the sweep: the second ball reaches the brick in the second step.
    GameObject& brick = Box({0, 0}, {1, 1}, "Brick");
    int brickHits = 0;
    AddProbe(brick, "brick", false).collision = [&brickHits](Probe&, const Collision2D&) { ++brickHits; };
    // At 30 units/s a ball moves 0.5 in a step. This one starts 0.25 from the brick's upper face
    // and arrives in the first step; the second starts 0.85 from the lower face and arrives in the
    // next one.
    GameObject& first = Ball({0, 1.0f}, {0, -30}, "First");
    GameObject& second = Ball({0, -1.6f}, {0, 30}, "Second");
    // A shared negative group keeps the two balls from ever touching, so the brick is the only
    // thing either could bounce off.
    for (GameObject* b : {&first, &second}) b->GetComponent<CircleCollider2D>()->groupIndex = -1;
    AddProbe(first, "first", false).collision = [&brick](Probe& self, const Collision2D& c) {
        // The object itself lasts until the sweep at the end of the frame, but its collider has to
        // stop taking part before the next step of that same frame.
        if (c.gameObject == &brick) self.Destroy(brick);
    };
    Frame(5.f / 60);
    EXPECT_EQ(brickHits, 1) << "only the first ball met it";
    EXPECT_GT(Velocity(first).y, 29.f) << "the first ball bounced";
    EXPECT_NEAR(Velocity(second).y, 30.f, kSpeedTolerance) << "the second passed where the brick was";
    EXPECT_EQ(engine.Find("Brick"), nullptr);
    EXPECT_EQ(scene().physics().BodyCount(), 2) << "the brick's body went with the sweep";
}

TEST_F(Physics, AHandlerMayMakeANewBody) {
    GameObject& bonus = scene().CreateTemplate("Bonus");
    bonus.AddComponent<Rigidbody2D>().SetVelocity({0, -3});
    bonus.AddComponent<BoxCollider2D>().size = {0.3f, 0.3f};
    // A trigger falls through the floor and still reports it, so the fall can be measured without
    // a bounce.
    bonus.GetComponent<BoxCollider2D>()->SetTrigger(true);
    Probe& bonusProbe = bonus.AddComponent<Probe>();
    bonusProbe.label = "bonus";
    GameObject& brick = Box({0, 0}, {1, 0.5f}, "Brick");
    Box({0, -3}, {10, 0.5f}, "Floor");
    Ball({0, 2}, {0, -6});
    Vec2 droppedAt;
    AddProbe(brick, "brick", false).collision = [&](Probe& self, const Collision2D&) {
        // Both calls below change the world from inside a contact handler: one adds a body where
        // the brick stands, the other destroys the very object whose handler is running, so it
        // comes last.
        GameObject& made = self.scene().Instantiate(bonus, self.transform().position());
        droppedAt = Position(made);
        self.Destroy(self.gameObject());
    };
    // The ball reaches the brick after 0.25 s. That leaves the bonus 1.25 s at 3 units/s, or 3.75
    // units, enough to go down through the floor's upper face at -2.75.
    StepSeconds(1.5);
    // The copy carries its template's name, and the lookup has to give the copy in the scene, not
    // the template.
    GameObject* made = engine.Find("Bonus");
    ASSERT_NE(made, nullptr);
    EXPECT_LT(Position(*made).y, droppedAt.y - 1) << "it falls with the velocity of its template";
    EXPECT_GE(made->GetComponent<Probe>()->triggers, 1) << "and meets the floor";
}

TEST_F(Physics, TriggersReportTheOtherColliderAndDoNotBounce) {
    GameObject& ball = Ball({0, 0}, {0, -6});
    GameObject& gate = Box({0, -2}, {4, 0.5f}, "Gate");
    gate.GetComponent<BoxCollider2D>()->SetTrigger(true);
    Probe& ballProbe = AddProbe(ball, "ball", false);
    Probe& gateProbe = AddProbe(gate, "gate", false);
    Collider2D* ballSaw = nullptr;
    Collider2D* gateSaw = nullptr;
    ballProbe.trigger = [&](Probe&, Collider2D& other) { ballSaw = &other; };
    gateProbe.trigger = [&](Probe&, Collider2D& other) { gateSaw = &other; };
    StepSeconds(1);
    EXPECT_EQ(ballProbe.triggers, 1);
    EXPECT_EQ(gateProbe.triggers, 1);
    EXPECT_EQ(ballSaw, gate.GetComponent<BoxCollider2D>());
    EXPECT_EQ(gateSaw, ball.GetComponent<CircleCollider2D>());
    EXPECT_EQ(ballProbe.collisions + gateProbe.collisions, 0);
    // The speed is the same after a full second, so neither the gate nor any gravity acts on the
    // ball.
    EXPECT_NEAR(Velocity(ball).y, -6, kSpeedTolerance);
    EXPECT_LT(Position(ball).y, -4);
}

TEST_F(Physics, TheTriggerFlagCanChangeWhileTheBallIsOnItsWay) {
    struct Row {
        bool startsAsTrigger, switchedTo, bounces;
    };
    // Two rows change the flag and two set it to the value it already has, which must leave the
    // outcome as it was.
    const Row rows[] = {{false, true, false}, {true, false, true}, {false, false, true}, {true, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.startsAsTrigger << " -> " << row.switchedTo);
        LoadEmpty();
        GameObject& brick = Box({0, -2}, {2, 0.5f}, "Brick");
        auto* collider = brick.GetComponent<BoxCollider2D>();
        collider->SetTrigger(row.startsAsTrigger);
        GameObject& ball = Ball({0, 0}, {0, -6});
        Probe& probe = AddProbe(ball, "ball", false);
        // Five steps bring the ball to -0.5, while contact with the brick would come at -1.5. The
        // flag therefore changes on a shape that is already built but not yet touched.
        Step(5);  // both bodies exist in the world now
        collider->SetTrigger(row.switchedTo);
        StepSeconds(1);
        EXPECT_EQ(Velocity(ball).y > 0, row.bounces);
        // A meeting is reported as one kind or the other, never as both, and only once.
        EXPECT_EQ(probe.collisions, row.bounces ? 1 : 0);
        EXPECT_EQ(probe.triggers, row.bounces ? 0 : 1);
    }
}

TEST_F(Physics, ACollidingShapeThatTurnsSolidLetsWhatIsInsideItGoFirst) {
    // A brick right under a ceiling, with a gap narrower than the ball: a ball passing through the brick
    // while it is a trigger must not be squeezed out into the ceiling when the brick turns solid.
    struct Row {
        const char* what;
        bool ballTurnsSolid;  // else the brick does
    };
    const Row rows[] = {{"the brick turns solid", false}, {"the ball turns solid", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadEmpty();
        Box({0, 0.5f}, {6, 1}, "Ceiling");                        // lower face at 0
        Box({0, -3.5f}, {6, 1}, "Floor");                         // upper face at -3
        GameObject& brick = Box({0, -0.4f}, {1, 0.6f}, "Brick");  // from -0.7 to -0.1
        brick.GetComponent<BoxCollider2D>()->material = {0, 1};
        for (const char* name : {"Ceiling", "Floor"})
            engine.Find(name)->GetComponent<BoxCollider2D>()->material = {0, 1};
        GameObject& ball = Ball({0, -0.4f}, {0, 0});
        // The cast gives both branches of the conditional one common pointer type.
        Collider2D* solidified = row.ballTurnsSolid
                                     ? static_cast<Collider2D*>(ball.GetComponent<CircleCollider2D>())
                                     : brick.GetComponent<BoxCollider2D>();
        solidified->SetTrigger(true);
        Probe& probe = AddProbe(ball, "ball", false);
        // The ball rests inside the brick while these steps run, so the overlap already exists
        // before it starts to move.
        Step(2);
        ball.GetComponent<Rigidbody2D>()->SetVelocity({0.3f, 3});
        // At 3 units/s two steps lift the ball by 0.1, from -0.4 to -0.3. It would touch the
        // ceiling at -0.25, so the shape turns solid just before that bounce.
        Step(2);  // well inside the brick, on its way up
        solidified->SetTrigger(false);
        int brickHits = 0;
        // Set only after the switch, so what happened while the shape was a trigger is not
        // counted.
        probe.collision = [&](Probe&, const Collision2D& c) { brickHits += c.gameObject == &brick; };
        float highest = -10;
        bool below = false;
        // 150 steps are 2.5 s. Sent back by the ceiling, the ball reaches the floor and returns to
        // the brick about 1.45 s in; a second return would come near 2.65 s, so exactly one hit
        // fits.
        for (int i = 0; i < 150; ++i) {
            Step();
            highest = std::max(highest, Position(ball).y);
            // The brick's lower face is at -0.7 and the radius is 0.25, so below -0.95 the ball is
            // wholly out. From then on the brick is an ordinary obstacle and the ball may not rise
            // past that line again.
            if (Position(ball).y < -0.95f) below = true;
            if (below) {
                ASSERT_LT(Position(ball).y, -0.7f - 0.25f + 0.01f) << "step " << i << ": back in";
            }
        }
        EXPECT_LT(highest, -0.25f + 0.01f) << "never into the ceiling";
        EXPECT_TRUE(below) << "it left the brick downwards after the ceiling sent it back";
        EXPECT_EQ(brickHits, 1) << "no contact on the way out; one when it came back up from the floor";
        // Bounces turn the velocity but take nothing from it, so its length is compared, not its
        // direction.
        EXPECT_NEAR(Velocity(ball).Length(), Vec2(0.3f, 3).Length(), kSpeedTolerance);
    }
}

TEST_F(Physics, ABallOnceOutOfAShapeThatTurnedSolidAroundItIsStoppedByIt) {
    // Just out, the ball still touches the face within Box2D's skin; turned back there, it must bounce.
    GameObject& brick = Box({0, 0}, {1, 0.6f}, "Brick");  // from -0.3 to 0.3
    brick.GetComponent<BoxCollider2D>()->material = {0, 1};
    auto* box = brick.GetComponent<BoxCollider2D>();
    box->SetTrigger(true);
    // The small offset picks where the ball comes out: at 0.05 a step it is at -0.555 after 11
    // steps, only 0.005 past the line at -0.55.
    GameObject& ball = Ball({0, -0.005f}, {0, 0});
    Step(2);
    box->SetTrigger(false);
    auto* body = ball.GetComponent<Rigidbody2D>();
    body->SetVelocity({0, -3});
    const float out = -0.3f - 0.25f;  // the centre of a ball just below the face
    int steps = 0;
    while (Position(ball).y > out && steps < 40) Step(), ++steps;
    ASSERT_LT(Position(ball).y, out);
    ASSERT_GT(Position(ball).y, out - 0.01f) << "just out, within the skin";
    // So close to the face the contact may not have been reported as ended, so waiting for that
    // report alone would let the ball back in.
    body->SetVelocity({0, 3});
    for (int i = 0; i < 20; ++i) {
        Step();
        ASSERT_LT(Position(ball).y, out + 0.01f) << "step " << i << ": back into the brick";
    }
    EXPECT_LT(Velocity(ball).y, 0) << "it bounced off the face";
}

// A second engine in the process (the autoplayer's look-ahead is one) has a table of its own: what one
// engine switches off holds in all its scenes and in no other engine.
TEST_F(Physics, EachEngineHasItsOwnLayerTable) {
    const int ballLayer = Layers::NameToLayer("Ball");
    Engine other{Services()};
    engine.activeScene().physics().IgnoreLayerCollision(ballLayer, ballLayer);
    // Set through the active scene and read through the persistent one, which shows that the
    // scenes of one engine share the table.
    EXPECT_TRUE(engine.persistentScene().physics().GetIgnoreLayerCollision(ballLayer, ballLayer));
    EXPECT_FALSE(other.activeScene().physics().GetIgnoreLayerCollision(ballLayer, ballLayer));
    // Switching the pair off and on again in the other engine is the reverse check: with a shared
    // table the last call would also undo the setting of the first engine.
    other.activeScene().physics().IgnoreLayerCollision(ballLayer, ballLayer, true);
    other.activeScene().physics().IgnoreLayerCollision(ballLayer, ballLayer, false);
    EXPECT_TRUE(engine.activeScene().physics().GetIgnoreLayerCollision(ballLayer, ballLayer));
}

TEST_F(Physics, IgnoreLayerCollisionWorksBetweenLayersAndCanBeUndone) {
    const int ballLayer = Layers::NameToLayer("Ball");
    const int brickLayer = Layers::NameToLayer("Brick");
    ASSERT_NE(ballLayer, brickLayer);
    // Asking again for a known name must give the same number, or objects and rules set up at
    // different times would not match.
    EXPECT_EQ(Layers::NameToLayer("Ball"), ballLayer);
    EXPECT_EQ(Layers::LayerToName(ballLayer), "Ball");
    engine.activeScene().physics().IgnoreLayerCollision(ballLayer, brickLayer);
    // The layers are asked for in the opposite order, since the rule holds for the pair whichever
    // comes first.
    EXPECT_TRUE(engine.activeScene().physics().GetIgnoreLayerCollision(brickLayer, ballLayer));

    GameObject& brick = Box({0, -2}, {2, 0.5f}, "Brick");
    brick.layer = brickLayer;
    Box({0, -5}, {10, 0.5f}, "Floor");
    GameObject& through = Ball({0, 0}, {0, -6});
    through.layer = ballLayer;
    StepSeconds(1);
    // By now the ball has met the floor, at 0.75 s, and is back at about -3, still under the
    // brick, whose lower face is at -2.25.
    EXPECT_LT(Position(through).y, -2.5f) << "it went through the brick";
    StepSeconds(1);
    EXPECT_GT(Velocity(through).y, 0) << "and bounced off the floor, on the default layer";

    // The first ball has risen back through the brick to about 3 by this time, so no overlapping
    // pair starts to collide when the rule is lifted.
    engine.activeScene().physics().IgnoreLayerCollision(ballLayer, brickLayer, false);
    EXPECT_FALSE(engine.activeScene().physics().GetIgnoreLayerCollision(ballLayer, brickLayer));
    GameObject& stopped = Ball({0.5f, 0}, {0, -6}, "Stopped");
    stopped.layer = ballLayer;
    StepSeconds(1);
    EXPECT_GT(Velocity(stopped).y, 0);
    EXPECT_GT(Position(stopped).y, -1.75f) << "bounced off the brick again";
}

TEST_F(Physics, CollidersSharingANegativeGroupNeverTouch) {
    struct Row {
        int groupA, groupB;
        bool collide;
    };
    // The group decides only when both colliders share the same nonzero one: negative never
    // collides, positive does. With different groups, such as -1 and -2, or with a 0, the layers
    // decide, and here they allow it.
    const Row rows[] = {{-1, -1, false}, {1, 1, true}, {0, 0, true}, {-1, -2, true}, {-1, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.groupA << " " << row.groupB);
        LoadEmpty();
        GameObject& a = Ball({-2, 0}, {6, 0}, "A");
        GameObject& b = Ball({2, 0}, {-6, 0}, "B");
        a.GetComponent<CircleCollider2D>()->groupIndex = row.groupA;
        b.GetComponent<CircleCollider2D>()->groupIndex = row.groupB;
        // The balls close the 3.5 units between them at 12 units/s and meet after 0.29 s. Being
        // equal in mass they swap velocities, so the signs tell a bounce from a pass.
        StepSeconds(1);
        EXPECT_EQ(Velocity(a).x < 0, row.collide);
        EXPECT_EQ(Velocity(b).x > 0, row.collide);
    }
}

TEST_F(Physics, AKinematicBodyMovedByItsTransformCarriesItsChildCollider) {
    GameObject& paddle = scene().CreateObject("Paddle");
    paddle.transform().localPosition = {0, -3.5f, 0};
    paddle.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Kinematic);
    GameObject& pad = scene().CreateObject("Pad", &paddle);
    pad.transform().localPosition = {0, 0.5f, 0};
    pad.AddComponent<BoxCollider2D>().size = {2, 0.4f};
    Probe& paddleProbe = AddProbe(paddle, "paddle", false);
    Probe& padProbe = AddProbe(pad, "pad", false);
    // The body and the pad's shape must exist before the move, or they would simply be built at
    // the new place and the test would prove nothing.
    Step(2);
    paddle.transform().localPosition = {4, -3.5f, 0};  // as a script steering the paddle does
    Step();
    GameObject& onTarget = Ball({4, 0}, {0, -6}, "OnTarget");
    GameObject& wherePaddleWas = Ball({0, 0}, {0, -6}, "WherePaddleWas");
    StepSeconds(1);
    EXPECT_GT(Velocity(onTarget).y, 0) << "bounced off the pad at its new place";
    EXPECT_NEAR(Velocity(wherePaddleWas).y, -6, kSpeedTolerance) << "nothing is left at the old place";
    EXPECT_EQ(padProbe.collisions, 1);
    // The paddle has no collider itself, so this contact can only come through its body.
    EXPECT_EQ(paddleProbe.collisions, 1) << "the body's object hears of its child's contacts";
    EXPECT_EQ(Position(paddle), (Vec2{4, -3.5f})) << "a kinematic body stays where its script put it";
}

TEST_F(Physics, ScaleChangesResizeTheCollider) {
    struct Row {
        Vec3 builtAt, scaledTo;
        bool hits;
    };
    // The ball falls at x = 1.2: a box of width 1 misses it, one of width 3 does not.
    const Row rows[] = {
        {{1, 1, 1}, {3, 1, 1}, true},  {{3, 1, 1}, {1, 1, 1}, false}, {{1, 1, 1}, {1, 1, 1}, false},
        {{0, 0, 1}, {3, 1, 1}, true},  // a scale-in from nothing: no shape until it has a size
        {{3, 1, 1}, {0, 0, 1}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.builtAt.x << " -> " << row.scaledTo.x);
        LoadEmpty();
        // The box reaches x = 0.5 at width 1 and 1.5 at width 3, while the ball's near edge falls
        // at 1.2 - 0.25 = 0.95.
        GameObject& box = Box({0, -2}, {1, 0.5f});
        box.transform().localScale = row.builtAt;
        // These steps build the shape at its first scale, so the change that follows has to
        // replace it, create it or remove it.
        Step(2);
        box.transform().localScale = row.scaledTo;
        GameObject& ball = Ball({1.2f, 0}, {0, -6});
        StepSeconds(1);
        EXPECT_EQ(Velocity(ball).y > 0, row.hits);
    }
}

TEST_F(Physics, ResizingATriggerWithABallInsideIsNoNewContact) {
    // A squashing brick in fire mode changes its scale every frame while the ball passes through it.
    GameObject& ball = Ball({0, 0}, {0, -1.5f});
    GameObject& brick = Box({0, -1}, {2, 1}, "Brick");
    brick.GetComponent<BoxCollider2D>()->SetTrigger(true);
    Probe& probe = AddProbe(ball, "ball", false);
    // 90 frames take the ball from 0 to -2.25, past the brick's lower face, which is never below
    // -1.5, so entering, passing and leaving are all covered.
    for (int frame = 0; frame < 90; ++frame) {
        // The scale swings between 0.6 and 1, so the shape is resized again and again while the
        // ball overlaps it.
        float squash = 0.8f + 0.2f * std::cos(static_cast<float>(frame) * 0.3f);
        brick.transform().localScale = {squash, squash, 1};
        Step(1);
    }
    EXPECT_EQ(probe.triggers, 1);
}

TEST_F(Physics, AStaticColliderFollowsItsTransformThoughItsShapeStaysTheSame) {
    struct Row {
        const char* what;
        Vec2 movedTo;
        float degrees;
        float ballX;
        bool bounces;
    };
    // A wall 4 wide and thin, built at (0, -3) and then moved or turned by its transform alone.
    const Row rows[] = {
        {"moved, met at its new place", {4, -3}, 0, 4, true},
        {"moved, gone from the old place", {4, -3}, 0, 0, false},
        {"turned upright, no longer under the edge", {0, -3}, 90, 1.5f, false},
        {"turned upright, still under its middle", {0, -3}, 90, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LoadEmpty();
        GameObject& wall = Box({0, -3}, {4, 0.2f}, "Wall");
        // The wall is built in its first place here. After that only its position or angle
        // changes, which a check of its size alone would miss.
        Step(2);
        wall.transform().localPosition = row.movedTo;
        // Upright, the wall covers x from -0.1 to 0.1 and y from -5 to -1. A ball falling at x =
        // 1.5 passes it, and one at x = 0 bounces with its centre at -0.75.
        wall.transform().localRotation = row.degrees;
        Step();
        GameObject& ball = Ball({row.ballX, 0}, {0, -6});
        StepSeconds(1);
        EXPECT_EQ(Velocity(ball).y > 0, row.bounces);
    }
}

TEST_F(Physics, AColliderPutOnAnotherBodyGoesWithItAndLeavesNothingBehind) {
    enum class Change { GainsABodyOfItsOwn, MovesFromOneBodyToAnother, JoinsABodyFromNone };
    for (Change change :
         {Change::GainsABodyOfItsOwn, Change::MovesFromOneBodyToAnother, Change::JoinsABodyFromNone}) {
        SCOPED_TRACE(testing::Message() << "change " << static_cast<int>(change));
        LoadEmpty();
        GameObject& first = scene().CreateObject("First");
        first.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Kinematic);
        GameObject& second = scene().CreateObject("Second");
        second.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Kinematic);
        // In the first and last cases the pad starts without any body above it, so its collider is
        // static until the change.
        GameObject& pad =
            scene().CreateObject("Pad", change == Change::MovesFromOneBodyToAnother ? &first : nullptr);
        pad.transform().localPosition = {0, -2, 0};
        pad.AddComponent<BoxCollider2D>().size = {2, 0.4f};
        Probe& padProbe = AddProbe(pad, "pad", false);
        Step(2);
        GameObject* carrier = &second;
        if (change == Change::GainsABodyOfItsOwn) {
            pad.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Kinematic);
            carrier = &pad;
        } else {
            // Both possible parents stand at the origin, so the pad stays at (0, -2) and only the
            // body it belongs to changes.
            pad.transform().SetParent(&second.transform());
        }
        // The change of body is taken in before anything moves, so the move below tests the new
        // attachment alone.
        Step();
        carrier->transform().localPosition.x += 4;  // the new carrier moves, and the pad with it
        Step();
        GameObject& onTarget = Ball({4, 0}, {0, -6}, "OnTarget");
        // Falls where the pad began and would bounce off a shape left behind on the old body.
        GameObject& wherePadWas = Ball({0, 0}, {0, -6}, "WherePadWas");
        StepSeconds(1);
        EXPECT_GT(Velocity(onTarget).y, 0) << "met at its carrier's new place";
        EXPECT_NEAR(Velocity(wherePadWas).y, -6, kSpeedTolerance) << "nothing is left where it was";
        EXPECT_EQ(padProbe.collisions, 1);
    }
}

TEST_F(Physics, ABodyWeighsWhatItsRigidbodySaysWhateverItsShapesArea) {
    // A head-on bounce between two balls of one size shows their masses: 1 at 4 units/s into 3 at rest sends
    // them apart at -2 and 2; balls weighed by their area would trade speeds instead.
    enum class Shape { BuiltAtItsSize, ResizedAfterItWasBuilt };
    for (Shape shape : {Shape::BuiltAtItsSize, Shape::ResizedAfterItWasBuilt}) {
        SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape));
        LoadEmpty();
        GameObject& light = Ball({-3, 0}, {0, 0}, "Light");
        GameObject& heavy = Ball({0, 0}, {0, 0}, "Heavy");
        heavy.GetComponent<Rigidbody2D>()->mass = 3;
        // Box2D works out a body's mass from its shapes' density and area when they are attached,
        // so a rebuilt shape could replace the mass that was set. The scale goes back to 1 so that
        // the balls meet at the same size in both cases.
        if (shape == Shape::ResizedAfterItWasBuilt) {
            for (GameObject* g : {&light, &heavy}) g->transform().localScale = {0.8f, 0.8f, 1};
            Step(2);
            for (GameObject* g : {&light, &heavy}) g->transform().localScale = {1, 1, 1};
        }
        light.GetComponent<Rigidbody2D>()->SetVelocity({4, 0});
        // The balls touch after 2.5 / 4 = 0.63 s. With masses 1 and 3, the light one leaves at (1
        // - 3) / 4 * 4 = -2 and the heavy one at 2 * 1 / 4 * 4 = 2.
        StepSeconds(1.5);
        EXPECT_NEAR(Velocity(light).x, -2, 0.05f);
        EXPECT_NEAR(Velocity(heavy).x, 2, 0.05f);
    }
}

TEST_F(Physics, ABallScaledToNothingGrowsIntoItsCollider) {
    GameObject& wall = Box({0, 0}, {4, 1}, "Wall");
    Probe& wallProbe = AddProbe(wall, "wall", false);
    // Grown, the ball reaches down to 0.35, below the wall's upper face at 0.5. It is at rest, so
    // growth alone can bring about the contact.
    GameObject& ball = Ball({0, 0.6f}, {0, 0});
    ball.transform().localScale = {0, 0, 1};
    Step(10);
    EXPECT_EQ(wallProbe.collisions, 0);
    ball.transform().localScale = {1, 1, 1};
    Step(2);
    EXPECT_EQ(wallProbe.collisions, 1) << "once grown it overlaps the wall";
}

TEST_F(Physics, InactiveObjectsLeaveTheWorldUntilActiveAgain) {
    GameObject& brick = Box({0, -2}, {2, 0.5f}, "Brick");
    // Switched off before the first step, so the brick must not enter the world when the other
    // objects do.
    brick.SetActive(false);
    GameObject& first = Ball({0, 0}, {0, -6}, "First");
    StepSeconds(1);
    EXPECT_LT(Velocity(first).y, 0);
    // The first ball is near -6 by now, well clear of the brick, so the second one, falling from
    // above, is what tests its return.
    brick.SetActive(true);
    GameObject& second = Ball({0.5f, 0}, {0, -6}, "Second");
    StepSeconds(1);
    EXPECT_GT(Velocity(second).y, 0);
}

}  // namespace

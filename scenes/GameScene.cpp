#include <cmath>
#include <string>

#include "gameplay/BallScript.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayField.h"
#include "gameplay/VisualBehaviours.h"
#include "keys/Keys.h"
#include "kit/Palette.h"
#include "kit/ScreenKit.h"
#include "levels/LevelsManager.h"
#include "paddle/PaddleScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/os/Application.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Assets.h"
#include "scenes/Scenes.h"
#include "scenes/SharedObjects.h"
#include "screens/PlayInterruptions.h"
#include "screens/TutorialHand.h"
#include "screens/UiManager.h"

namespace {
constexpr float kOrthoSize = 5;
// The strip under the paddle left to the thumb that steers it, so the finger covers neither the paddle nor
// the ball as it comes down: a share of the play field's height.
constexpr float kThumbZone = 0.15f;
static_assert(kThumbZone >= 0.14f, "a thumb is about 14 % of a phone's play field high");
constexpr float kPaddleY = -kOrthoSize + kThumbZone * 2 * kOrthoSize;
constexpr float kBallRadius = 0.12f;

// Sorting orders, back to front.
enum Layer {
    kBackground = -100,
    kWalls = -10,
    kBricks = 0,
    kEffects = 5,
    kBonuses = 8,
    kPaddle = 10,
    kBall = 12,
    kPopups = 20
};

GameObject& AddSprite(Scene& scene, const std::string& name, GameObject* parent, const Sprite& sprite,
                      int order) {
    GameObject& g = scene.CreateObject(name, parent);
    auto& r = g.AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = order;
    return g;
}

GameObject& MakeWall(Scene& scene, const std::string& name, Vec3 at, Vec2 size) {
    GameObject& wall = scene.CreateObject(name);
    wall.transform().localPosition = at;
    auto& box = wall.AddComponent<BoxCollider2D>();
    box.size = size;
    box.material = {0, 1};
    return wall;
}

GameObject& MakeBallTemplate(Scene& scene, const Assets& assets) {
    GameObject& ball = scene.CreateTemplate("ball");
    ball.tag = "Ball";
    ball.layer = Layers::NameToLayer("Ball");
    auto& rb = ball.AddComponent<Rigidbody2D>();
    rb.SetBodyType(BodyType::Kinematic);
    rb.bullet = true;
    rb.gravityScale = 0;
    auto& circle = ball.AddComponent<CircleCollider2D>();
    circle.radius = kBallRadius;
    circle.material = {0, 1};
    circle.groupIndex = -1;  // balls never touch each other
    auto& script = ball.AddComponent<BallScript>();
    script._speedY = 5;
    script._maxSpeedY = 5.5f;
    AddSprite(scene, "glow", &ball, assets.SpriteOfHeight("ball_glow", kBallRadius * 5), kBall - 1)
        .GetComponent<SpriteRenderer>()
        ->color = kGlow;
    AddSprite(scene, "sprite", &ball, assets.SpriteOfHeight("ball", kBallRadius * 2.2f), kBall);

    GameObject& trail = scene.CreateObject("fireTrail", &ball);
    trail.SetActive(false);
    auto& fire = trail.AddComponent<ParticleSystem>();
    fire.sprite = assets.SpriteOfHeight("fire_particle", 1);
    // Reduced motion keeps a few embers of the fire and of each explosion's sparks.
    const bool calm = scene.engine().tweens().reducedMotion;
    fire.rate = calm ? 8 : 70;
    fire.duration = 0;
    fire.loop = true;
    fire.lifetimeMin = 0.25f, fire.lifetimeMax = 0.45f;
    fire.speedMin = 0.1f, fire.speedMax = 0.5f;
    fire.sizeMin = 0.22f, fire.sizeMax = 0.34f;
    fire.endSize = 0.2f;
    fire.startColor = {1, 0.75f, 0.25f, 0.9f};
    fire.endColor = {1, 0.2f, 0.05f, 0};
    fire.sortingOrder = kBall - 2;
    trail.AddComponent<Fireball>();
    AddSprite(scene, "burning", &trail, assets.SpriteOfHeight("ball_fire", kBallRadius * 2.6f), kBall + 1);
    script.fireBall = &trail;
    return ball;
}

GameObject& MakeExplosion(Scene& scene, const Assets& assets) {
    GameObject& boom = scene.CreateTemplate("explosion");
    auto& sparks = boom.AddComponent<ParticleSystem>();
    sparks.sprite = assets.SpriteOfHeight("spark", 1);
    sparks.burst = scene.engine().tweens().reducedMotion ? 3 : 14;
    sparks.duration = 0.1f;
    sparks.lifetimeMin = 0.25f, sparks.lifetimeMax = 0.55f;
    sparks.speedMin = 1.5f, sparks.speedMax = 4.f;
    sparks.sizeMin = 0.35f, sparks.sizeMax = 0.6f;  // in the effect's own scale (a brick's width / 2.2)
    sparks.worldSpace = false;
    sparks.drag = 3;
    sparks.startColor = {1, 0.95f, 0.7f, 1};
    sparks.endColor = {1, 0.5f, 0.2f, 0};
    sparks.sortingOrder = kEffects;
    GameObject& ring = scene.CreateObject("ring", &boom);
    auto& wave = ring.AddComponent<ParticleSystem>();
    wave.sprite = assets.SpriteOfHeight("ring", 1);
    wave.burst = 1;
    wave.duration = 0.1f;
    wave.speedMin = wave.speedMax = 0;
    wave.lifetimeMin = wave.lifetimeMax = 0.3f;
    wave.sizeMin = wave.sizeMax = 0.8f;
    wave.endSize = 2.2f;
    wave.worldSpace = false;
    wave.startColor = {1, 1, 1, 0.7f};
    wave.endColor = {1, 1, 1, 0};
    wave.sortingOrder = kEffects;
    auto& lifetime = boom.AddComponent<Destroy>();
    lifetime.lifetime = 0.8f;
    return boom;
}

GameObject& MakeBrickTemplate(Scene& scene, const Assets& assets, GameObject& explosion) {
    GameObject& brick = scene.CreateTemplate("brick");
    brick.tag = "Brick";
    auto& box = brick.AddComponent<BoxCollider2D>();
    box.size = {1, 1};
    box.material = {0, 1};
    auto& script = brick.AddComponent<Block_Script>();
    // With the colour-blind marks on, each kind that breaks comes with its own shape.
    const bool marks = Keys::ColourMarksOn(scene.engine().prefs());
    for (const BrickKind& k : BrickKinds())
        if (k.picture != BrickPicture::none)
            script.pictures[static_cast<size_t>(k.kind)] =
                assets.SpriteOfSize(BrickSpriteName(k.kind, marks), {1, 1});
    script.explostionPrefab = &explosion;
    AddSprite(scene, "picture", &brick, script.pictures[static_cast<size_t>(TypeBrick::blue)], kBricks);
    return brick;
}

GameObject& MakeBonus(Scene& scene, const Assets& assets, const char* name, const char* tag,
                      const char* sprite) {
    GameObject& bonus = scene.CreateTemplate(name);
    bonus.tag = tag;
    // A dynamic body with a trigger: bodies moved by script still meet the paddle and the floor.
    auto& rb = bonus.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0;
    auto& circle = bonus.AddComponent<CircleCollider2D>();
    circle.radius = 0.22f;
    circle.SetTrigger(true);
    bonus.AddComponent<BounusMove>().Speed = 2.2f;
    AddSprite(scene, "picture", &bonus, assets.SpriteOfHeight(sprite, 0.5f), kBonuses);
    return bonus;
}

GameObject& MakePopup(Scene& scene) {
    GameObject& popup = scene.CreateTemplate("ScoreAnimation");
    auto& text = popup.AddComponent<TextMesh>();
    text.text = "20";
    text.characterSize = 0.32f;
    text.color = Color::Rgb(0xffe27a);
    text.sortingOrder = kPopups;
    popup.AddComponent<TextScoreScript>();
    return popup;
}

// The count back into play after a pause, big in the middle of the field, over everything but the screens.
void AddPlayInterruptions(Scene& scene, const Assets& assets, UiManager& hud) {
    GameObject& canvas = scene.CreateObject("CountdownCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = 5;
    ScreenKit ui(scene, assets, kGameScreens);
    Text& count = ui.Label("_countdown", canvas, "3", 320, {0.5f, 0.5f}, {0, -60}, {600, 420}, kGold);
    count.gameObject().SetActive(false);
    auto& interruptions = scene.CreateObject("PlayInterruptions").AddComponent<PlayInterruptions>();
    interruptions.hud = &hud;
    interruptions._countdown = &count;
    hud.interruptions = &interruptions;
}

// A recorded run shown to the player: said in the thumb zone under the paddle, where no ball goes. The front
// end takes the player's own taps to skip it; the recorded taps never reach this.
void AddReplayBadge(Scene& scene, const Assets& assets) {
    GameObject& canvas = scene.CreateObject("ReplayCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = 6;
    ScreenKit ui(scene, assets, kGameScreens);
    GameObject& badge =
        ui.Picture("_replayBadge", canvas, "bar_back", {0.5f, 0}, {0, 110}, {560, 130}).gameObject();
    ui.Label("replayTitle", badge, "Replay", 52, {0.5f, 0.5f}, {0, 18}, {520, 64}, kGold);
    ui.Label("replayHint", badge, "Tap to skip", 30, {0.5f, 0.5f}, {0, -34}, {520, 44}, kPale);
}

}  // namespace

void BuildGameScene(Scene& scene, const Assets& assets) {
    Engine& engine = scene.engine();
    AddSoundManager(scene, assets);
    AddNoticeBanner(scene, assets);

    AddMainCamera(scene).orthographicSize = kOrthoSize;
    const float aspect = static_cast<float>(engine.ScreenWidth()) / static_cast<float>(engine.ScreenHeight());
    const float visibleWidth = kOrthoSize * 2 * aspect;
    AddSprite(scene, "background", nullptr, assets.SpriteOfSize("background", {visibleWidth, kOrthoSize * 2}),
              kBackground);

    // Walls stand just outside the screen; LimitScreenMove puts their inner faces on its edges.
    GameObject& left = MakeWall(scene, "_leftSide", {-4, 0, 0}, {PlayField::kWallThickness, 30});
    GameObject& right = MakeWall(scene, "_rightSide", {4, 0, 0}, {PlayField::kWallThickness, 30});
    GameObject& top = MakeWall(scene, "_topBlock", {0, 4, 0}, {30, PlayField::kWallThickness});
    AddSprite(scene, "rail", &left, assets.SpriteOfSize("wall_side", {0.12f, 10}), kWalls)
        .transform()
        .localPosition = {PlayField::kWallHalf, 0, 0};
    AddSprite(scene, "rail", &right, assets.SpriteOfSize("wall_side", {0.12f, 10}), kWalls)
        .transform()
        .localPosition = {-PlayField::kWallHalf, 0, 0};
    AddSprite(scene, "rail", &top, assets.SpriteOfSize("white", {30, 0.03f}), kWalls)
        .transform()
        .localPosition = {0, -PlayField::kWallHalf, 0};
    top.GetComponentInChildren<SpriteRenderer>()->color = {0.55f, 0.75f, 1, 0.5f};
    auto& limits = scene.CreateObject("LimitScreenMove").AddComponent<LimitScreenMove>();
    limits._leftSide = &left;
    limits._rightSide = &right;
    limits._topBlock = &top;

    GameObject& floor = scene.CreateObject("floor");
    floor.transform().localPosition = {0, -kOrthoSize - 0.8f, 0};
    auto& floorBox = floor.AddComponent<BoxCollider2D>();
    floorBox.size = {30, 1};
    floorBox.SetTrigger(true);
    floor.AddComponent<FloorScript>();

    GameObject& paddle = scene.CreateObject("paddle");
    paddle.tag = "Paddle";
    paddle.transform().localPosition = {0, kPaddleY, 0};
    paddle.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Kinematic);
    auto& paddleBox = paddle.AddComponent<BoxCollider2D>();
    paddleBox.material = {0, 1};
    auto& paddleScript = paddle.AddComponent<PaddleScript>();
    paddleBox.size = paddleScript.colliderRegularSize;
    // The body picture is scaled, not resized: at the regular scale it is as wide as the contact box.
    const Vec2 regular = paddleScript.paddleRegularSize;
    GameObject& body = AddSprite(
        scene, "body", &paddle,
        assets.SpriteOfSize("paddle", {paddleScript.colliderRegularSize.x / regular.x, 0.26f / regular.y}),
        kPaddle);
    body.transform().localScale = {regular.x, regular.y, 0};
    paddleScript.paddle = &body;
    paddleScript._leftBlockTransform = &left;
    paddleScript._rightBLockTransform = &right;
    paddleScript.pointerSteering = engine.application().platform != "Phone";
    paddleScript.keyboardSteering = true;
    paddleScript.relativeDrag = Keys::RelativeDragOn(engine.prefs());
    paddleScript.dragSpeed = static_cast<float>(Keys::DragSpeedPercent(engine.prefs())) / 100.f;

    // The wall is built below the top block; the container then settles it by the screen's width.
    GameObject& bricks = scene.CreateObject("Bricks");
    bricks.transform().localPosition = {0, 0.5f, 0};
    GameObject& explosion = MakeExplosion(scene, assets);
    GameObject& brick = MakeBrickTemplate(scene, assets, explosion);
    auto& levels = scene.CreateObject("LevelsManager").AddComponent<LevelsManager>();
    levels.brick = &brick;
    levels.parentBrick = &bricks;

    GameObject& finger = AddSprite(scene, "tutorialFinger", nullptr,
                                   assets.SpriteOfHeight("tutorial_finger", 0.9f), kPopups - 1);
    finger.transform().localPosition = {0.5f, kPaddleY - 0.55f, 0};
    auto& hand = finger.AddComponent<TutorialHand>();
    // Round the fingertip, closing in while the rules still ignore touches.
    GameObject& ring =
        AddSprite(scene, "waitRing", &finger, assets.SpriteOfHeight("ring", 0.32f), kPopups - 1);
    ring.transform().localPosition = {-0.06f, 0.28f, 0};
    ring.SetActive(false);
    hand.waitRing = &ring;

    auto& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
    gm.ballInstance = &MakeBallTemplate(scene, assets);
    gm.paddle = &paddle;
    gm.BStar = &MakeBonus(scene, assets, "BStar", "Star", "bonus_star");
    gm.BSuperStar = &MakeBonus(scene, assets, "BSuperStar", "SuperStar", "bonus_superstar");
    gm.BFireball = &MakeBonus(scene, assets, "BFireball", "FireBall", "bonus_fireball");
    gm.BScale = &MakeBonus(scene, assets, "BScale", "LargePaddle", "bonus_largepaddle");
    gm.BLive = &MakeBonus(scene, assets, "BLive", "Live", "bonus_live");
    gm.ScoreAnimation = &MakePopup(scene);
    gm.BBall = assets.SpriteOfHeight("ball", kBallRadius * 2);
    gm.maxLevel = engine.resources().Count("Levels");
    gm.tutorialFinger = &finger;
    UiManager& hud = BuildGameHud(scene, assets);
    gm.uiManager = &hud;
    // Level 1 says how to play, in the game's words, until the first launch.
    ScreenKit words(scene, assets, kGameScreens);
    hand.words =
        &words
             .Label("_howToPlay", hud.gameObject(), "Drag to move the paddle\nLift your finger to launch", 46,
                    {0.5f, 0}, {0, 600}, {940, 140}, kPale)
             .gameObject();
    hand.words->SetActive(false);
    AddPlayInterruptions(scene, assets, hud);
    if (engine.application().ShowingReplay()) AddReplayBadge(scene, assets);
}

#include "scenes/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "gameplay/BallScript.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSource.h"
#include "gameplay/VisualBehaviours.h"
#include "levels/LevelsManager.h"
#include "levels/TrialLevel.h"
#include "map/Map_Manager.h"
#include "paddle/PaddleScript.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "scenes/GameApp.h"
#include "scenes/Registrations.h"
#include "screens/NoticeBanner.h"
#include "services/AdsManager.h"
#include "services/SoundManager.h"

namespace {
const char* const kBonusTags[] = {"Star", "SuperStar", "Live", "FireBall", "LargePaddle"};

// ---- the strong player's view of the table ----

// Where the ball meets the paddle relative to the paddle's centre (ball x - paddle x). The rebound leaves
// along the line from the paddle's centre to the ball, so these fan out from straight up to about 70 degrees
// either side. Listed from the centre out: on a tie the safer, steeper rebound wins.
const float kOffsets[] = {0.f, -0.08f, 0.08f, -0.17f, 0.17f, -0.28f, 0.28f, -0.42f, 0.42f};
constexpr float kPlanLead = 0.5f;    // seconds before the contact at which a contact is planned
constexpr float kLookSeconds = 9.f;  // longest look-ahead: a ball may work inside a cage for a while
constexpr int kAheadFrames = 60;     // of a look-ahead's game, a step of a plan made in steps

float BallRadius(const GameObject& ball) {
    auto* circle = ball.GetComponent<CircleCollider2D>();
    Vec3 s = ball.transform().localScale;
    // The larger of the two scales counts: radius 0.12 at scale (2, 1) gives 0.24.
    return (circle ? circle->radius : 0.12f) * std::max(std::fabs(s.x), std::fabs(s.y));
}

// A brick or block as a player sees it.
struct Box {
    Vec2 centre, half;
    bool breakable;
};

// Whether the straight line from `from` to the middle of `target` passes through no other box (a little
// inside their edges, so that neighbours that touch do not hide each other).
bool InSight(Vec2 from, const Box& target, const std::vector<Box>& boxes) {
    Vec2 d = target.centre - from;
    for (const Box& b : boxes) {
        if (&b == &target) continue;
        float t0 = 0, t1 = 1;
        bool hits = true;
        for (int axis = 0; axis < 2 && hits; ++axis) {
            float o = axis == 0 ? from.x : from.y, v = axis == 0 ? d.x : d.y;
            float lo = (axis == 0 ? b.centre.x - b.half.x : b.centre.y - b.half.y) + 0.02f;
            float hi = (axis == 0 ? b.centre.x + b.half.x : b.centre.y + b.half.y) - 0.02f;
            if (std::fabs(v) < 1e-6f) {
                hits = o >= lo && o <= hi;
                continue;
            }
            float a = (lo - o) / v, c = (hi - o) / v;
            t0 = std::max(t0, std::min(a, c));
            t1 = std::min(t1, std::max(a, c));
            hits = t0 <= t1;
        }
        if (hits) return false;
    }
    return true;
}

// A well-stirred 64-bit number from `x` (SplitMix64's finaliser), so that seeds next to each other, or the
// same seed under another name, start generators with nothing in common.
uint64_t Stir(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

int HitsLeft(const Block_Script& b) {
    // A kindless brick (empty) is not counted: the planner's reckoning predates such walls.
    if (b.CurrentType == TypeBrick::empty) return 0;
    if (BrickStepsDown(b.CurrentType)) return HitsToBreak(b.CurrentType);
    return b.IsExplosion ? 0 : HitsToBreak(b.CurrentType);
}

}  // namespace

struct AutoPlayer::Table {
    float paddleY = -4, contactY = -3.83f, halfWidth = 2.8f;
    float paddleHalf = 0.6f;  // half the paddle's width
    // Stays at 1e9 when no bricks were read or none are left, so a test for being below the wall
    // then passes.
    float wallBottom = 1e9f;  // lower edge of the lowest brick or block
    int hits = 0;             // hits still needed to clear the wall
};

namespace {
using Table = AutoPlayer::Table;

// The bricks are read only when `bricks` is set: scanning them every frame would cost more than the game.
Table ReadTable(Engine& engine, GameObject& paddle, float radius, bool bricks) {
    Table t;
    t.paddleY = paddle.transform().position().y;
    auto* box = paddle.GetComponent<BoxCollider2D>();
    t.contactY = t.paddleY + (box ? box->size.y / 2 : 0.05f) + radius;
    if (box) t.paddleHalf = box->size.x / 2;
    if (Camera* camera = engine.activeScene().mainCamera()) t.halfWidth = camera->VisibleWidth() / 2;
    if (!bricks) return t;
    for (GameObject* brick : engine.FindGameObjectsWithTag("Brick")) {
        Vec3 p = brick->transform().position();
        t.wallBottom = std::min(t.wallBottom, p.y - std::fabs(brick->transform().localScale.y) / 2);
        if (auto* b = brick->GetComponent<Block_Script>()) t.hits += HitsLeft(*b);
    }
    return t;
}

struct Descent {
    GameObject* ball = nullptr;
    float seconds = 1e9f;  // until it meets the paddle
    float landingX = 0;
};

// The ball that will meet the paddle first, if any is coming down.
Descent FirstDown(const std::vector<GameObject*>& balls, const Table& t) {
    Descent d;
    for (GameObject* ball : balls) {
        auto* rb = ball->GetComponent<Rigidbody2D>();
        Vec2 v = rb ? rb->velocity() : Vec2{};
        Vec3 p = ball->transform().position();
        if (v.y >= -0.01f || p.y < t.contactY - 0.05f) continue;
        float s = (p.y - t.contactY) / -v.y;
        if (s < d.seconds) {
            float r = BallRadius(*ball);
            d = {ball, s, ReflectBetween(p.x + v.x * s, -t.halfWidth + r, t.halfWidth - r)};
        }
    }
    return d;
}

bool Rising(const std::vector<GameObject*>& balls, const GameObject* which) {
    // Pointers are only compared until a match is found in the current list, so `which` may point
    // to a ball that no longer exists. Answering true for it makes StrongTarget drop the aim.
    for (GameObject* ball : balls)
        if (ball == which) {
            auto* rb = ball->GetComponent<Rigidbody2D>();
            return !rb || rb->velocity().y > 0;
        }
    return true;  // gone
}

// What a look-ahead copies from the real game.
struct BrickState {
    TypeBrick type;
    bool trigger;
    bool exploding;
    Vec3 scale;
};
using BrickKey = std::pair<long, long>;
BrickKey KeyOf(Vec3 p) {
    // Rounding to 1/200 of a unit lets positions from two games match despite small float
    // differences: 1.234 and 1.2351 both give 247.
    return {std::lround(p.x * 200), std::lround(p.y * 200)};
}

struct Snapshot {
    std::string resourcesDir;
    std::string trialText;  // the level under test, when it is no shipped one
    int screenW = 1080, screenH = 1920;
    int level = 1;
    Random random;
    std::map<BrickKey, BrickState> bricks;
    Vec3 ballPos;
    Vec2 ballVel;
    Vec3 ballScale{1, 1, 1};
    float speed = 5;
    int countHitBlock = 0;
    BallScript::PaddleContact contacts[BallScript::kLoopMemory];
    int contactCount = 0;
    bool fire = false, trail = false;
    Vec3 paddlePos;
    Vec2 paddleBox{1.2f, 0.1f};
    Vec3 paddleBodyScale{1, 1, 1};
    bool paddleLarge = false;
    int score = 0, bricksNumber = 0;
    float dry = 0;  // seconds without a broken brick: the ball bends its rebounds after a while
};

Snapshot Take(Engine& engine, GameObject& ball) {
    Snapshot s;
    s.resourcesDir = engine.resources().Root();
    s.screenW = engine.ScreenWidth();
    s.screenH = engine.ScreenHeight();
    GameManager& gm = *GameManager::Instance;
    s.level = LevelsManager::Instance ? LevelsManager::Instance->LevelNumber : 1;
    if (TrialLevel* trial = TrialLevel::Playing(engine)) s.trialText = trial->text;
    s.random = engine.random();
    for (GameObject* brick : engine.FindGameObjectsWithTag("Brick")) {
        auto* b = brick->GetComponent<Block_Script>();
        auto* box = brick->GetComponent<BoxCollider2D>();
        if (!b) continue;
        s.bricks[KeyOf(brick->transform().position())] = {b->CurrentType, box && box->isTrigger(),
                                                          b->IsExplosion, brick->transform().localScale};
    }
    s.ballPos = ball.transform().position();
    s.ballScale = ball.transform().localScale;
    if (auto* rb = ball.GetComponent<Rigidbody2D>()) s.ballVel = rb->velocity();
    if (auto* script = ball.GetComponent<BallScript>()) {
        s.speed = script->_speedY;
        s.countHitBlock = script->countHitBlock;
        std::copy(std::begin(script->recentContacts), std::end(script->recentContacts), s.contacts);
        s.contactCount = script->recentCount;
        s.fire = script->isFireBall;
        s.trail = script->fireBall && script->fireBall->activeSelf();
    }
    s.paddlePos = gm.paddle->transform().position();
    if (auto* box = gm.paddle->GetComponent<BoxCollider2D>()) s.paddleBox = box->size;
    if (auto* p = gm.paddle->GetComponent<PaddleScript>(); p && p->paddle)
        s.paddleBodyScale = p->paddle->transform().localScale;
    s.paddleLarge = gm.paddleIsLarge;
    s.score = gm.Score;
    s.bricksNumber = gm.bricksNumber;
    s.dry = gm.SecondsWithoutABrick();
    return s;
}

// Sets up `app` (booted on the snapshot's level, ball waiting on the paddle) as the snapshot, ball in play.
GameObject* Restore(GameApp& app, const Snapshot& s) {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->ball || !gm->paddle) return nullptr;
    gm->StartGame();
    Scene& scene = app.engine().activeScene();
    for (GameObject* brick : app.engine().FindGameObjectsWithTag("Brick")) {
        auto it = s.bricks.find(KeyOf(brick->transform().position()));
        if (it == s.bricks.end()) {
            scene.Destroy(*brick);
            continue;
        }
        auto* b = brick->GetComponent<Block_Script>();
        if (b) {
            b->CurrentType = it->second.type;
            b->IsExplosion = it->second.exploding;
        }
        if (auto* box = brick->GetComponent<BoxCollider2D>()) box->SetTrigger(it->second.trigger);
        brick->transform().localScale = it->second.scale;
    }
    scene.Sweep();
    GameObject& ball = *gm->ball;
    ball.transform().SetPosition(s.ballPos);
    ball.transform().localScale = s.ballScale;
    if (auto* rb = ball.GetComponent<Rigidbody2D>()) rb->SetVelocity(s.ballVel);
    if (auto* script = ball.GetComponent<BallScript>()) {
        script->_speedY = s.speed;
        script->countHitBlock = s.countHitBlock;
        std::copy(std::begin(s.contacts), std::end(s.contacts), script->recentContacts);
        script->recentCount = s.contactCount;
        script->isFireBall = s.fire;
        if (script->fireBall) script->fireBall->SetActive(s.trail);
    }
    Vec3 p = gm->paddle->transform().localPosition;
    gm->paddle->transform().localPosition = {s.paddlePos.x, p.y, p.z};
    if (auto* box = gm->paddle->GetComponent<BoxCollider2D>()) box->SetSize(s.paddleBox);
    if (auto* ps = gm->paddle->GetComponent<PaddleScript>(); ps && ps->paddle)
        ps->paddle->transform().localScale = s.paddleBodyScale;
    gm->paddleIsLarge = s.paddleLarge;
    gm->Score = s.score;
    gm->bricksNumber = s.bricksNumber;
    gm->lastBreakAt = gm->TimeGameplay - s.dry;
    gm->CountBalls = 1;
    if (LevelsManager* levels = LevelsManager::Instance) levels->LimitLevel = 1000000;
    app.engine().random() = s.random;
    return &ball;
}

GameConfig QuietConfig(const std::string& resourcesDir, int level, uint64_t seed,
                       const std::string& trialText) {
    GameConfig config = GameConfig::Bare(resourcesDir);
    config.seed = seed;
    // A trial's level number is 0, which the store would not take as one; any shipped level opens the scene.
    config.level = trialText.empty() ? level : 1;
    config.trialLevel = trialText;
    return config;
}

}  // namespace

// The models' numbers; tools/README-levels.md ("Player models") says where they come from.
const PlayerModel& AutoPlayer::Model(Style style) {
    // Eyes: reaction, decide spread, lapse chance, lapse from, to. Hand: drag speed, drag accel, off after
    // the launch, launch wait from, to. Aim: judgement, aim, widest lean. Bonuses: noticed, sight, reach,
    // spare time.
    static const PlayerModel kNovice = {"novice",
                                        {0.28f, 0.08f, 0.020f, 0.30f, 0.70f},
                                        {2.2f, 18.f, 0.25f, 0.6f, 1.5f},
                                        {0.35f, 0.12f, 0.12f},
                                        {0.3f, 1.2f, 0.05f, 0.6f}};
    static const PlayerModel kTypical = {"typical",
                                         {0.22f, 0.06f, 0.012f, 0.25f, 0.60f},
                                         {3.0f, 25.f, 0.20f, 0.4f, 1.0f},
                                         {0.22f, 0.08f, 0.35f},
                                         {0.5f, 1.5f, 0.06f, 0.5f}};
    static const PlayerModel kSkilled = {"skilled",
                                         {0.17f, 0.04f, 0.005f, 0.20f, 0.50f},
                                         {4.0f, 35.f, 0.15f, 0.3f, 0.6f},
                                         {0.12f, 0.05f, 0.42f},
                                         {1.f, 100.f, 1.f, 0.f}};
    // Sees perfectly and plans its own aim and bonuses; only its hand is a person's (the skilled one's).
    static const PlayerModel kStrong = {
        "strong", {0, 0, 0, 0, 0}, {4.0f, 35.f, 0.15f, 0, 0}, {0, 0, 0.42f}, {1.f, 100.f, 1.f, 0}};
    switch (style) {
        case Style::Novice:
            return kNovice;
        case Style::Skilled:
            return kSkilled;
        case Style::Strong:
            return kStrong;
        case Style::Typical:
            break;
    }
    return kTypical;
}

bool AutoPlayer::Named(std::string_view name, Style& style) {
    for (Style s : kStyles)
        if (name == Name(s)) {
            style = s;
            return true;
        }
    return false;
}

AutoPlayer::AutoPlayer(Style style, uint64_t seed)
    : style_(style), random_(Stir(Stir(seed) + static_cast<uint64_t>(style) + 1)) {}

float AutoPlayer::Gauss() {
    // Box and Muller, on the player's own generator.
    float u = std::max(random_.Value(), 1e-7f), v = random_.Value();
    return std::sqrt(-2.f * std::log(u)) * std::cos(6.2831853f * v);
}

void AutoPlayer::Press(Engine& engine, float x, bool launch, float dt, InputFrame& frame) {
    GameManager* gm = GameManager::Instance;
    Camera* camera = engine.activeScene().mainCamera();
    const PlayerModel& m = Model(style_);
    float paddleY = gm->paddle->transform().position().y;
    if (!placed_) {  // the thumb comes down on the paddle
        finger_.Place(gm->paddle->transform().position().x);
        placed_ = true;
    }
    auto screen = [&](float at) { return camera->WorldToScreenPoint({at, paddleY, 0}); };
    if (!down_) {
        if (offFor_ > 0) {
            offFor_ -= dt;
            return;
        }
        down_ = true;
        frame.touches.push_back({0, TouchPhase::Began, screen(finger_.x())});
        return;
    }
    if (launch) {
        frame.touches.push_back({0, TouchPhase::Ended, screen(finger_.x())});
        down_ = false;
        offFor_ = m.hand.touchDown;
        return;
    }
    float width = camera->VisibleWidth();
    float before = finger_.x();
    finger_.Step(std::clamp(x, -width / 2, width / 2), dt, m.hand.dragSpeed * width,
                 m.hand.dragAccel * width);
    Vec2 at = screen(finger_.x());
    TouchPhase phase = std::fabs(at.x - screen(before).x) > 0.5f ? TouchPhase::Moved : TouchPhase::Stationary;
    frame.touches.push_back({0, phase, at});
}

void AutoPlayer::Fill(Engine& engine, InputFrame& frame) {
    GameManager* gm = GameManager::Instance;
    Camera* camera = engine.activeScene().mainCamera();
    if (!frame.touches.empty() || !gm || !camera || !gm->paddle) {
        down_ = placed_ = false;
        offFor_ = 0;
        sight_.Clear();
        return;
    }
    // It puts the finger where it wants the paddle: the player's drag setting is not its way to steer.
    if (auto* steering = gm->paddle->GetComponent<PaddleScript>()) steering->relativeDrag = false;
    float dt = engine.time().deltaTime;
    if (!(dt > 0) || dt > 0.1f) dt = 1.f / 60;
    now_ += dt;
    // The ball waits on the paddle: a person takes a moment before lifting the finger that launches it.
    bool launch = false;
    if (gm->CurrentGameState == GameState::Start) {
        const PlayerModel& m = Model(style_);
        if (launchAfter_ < 0)
            launchAfter_ = m.hand.launchMax > 0 ? random_.Range(m.hand.launchMin, m.hand.launchMax) : 0;
        waited_ += dt;
        launch = waited_ >= launchAfter_;
    } else {
        launchAfter_ = -1;
        waited_ = 0;
    }
    float x = finger_.x();  // by default the finger rests
    if (style_ == Style::Strong)
        StrongTarget(engine, x);
    else
        x = HumanTarget(engine, launch);
    Press(engine, x, launch, dt, frame);
}

float AutoPlayer::HumanTarget(Engine& engine, bool launching) {
    GameManager* gm = GameManager::Instance;
    std::vector<GameObject*> balls = engine.FindGameObjectsWithTag("Ball");
    float radius = balls.empty() ? 0.12f : BallRadius(*balls.front());
    Table t = ReadTable(engine, *gm->paddle, radius, false);
    std::vector<SeenBall> now;
    for (GameObject* ball : balls) {
        auto* rb = ball->GetComponent<Rigidbody2D>();
        Vec3 p = ball->transform().position();
        now.push_back({ball, {p.x, p.y}, rb ? rb->velocity() : Vec2{}});
    }
    sight_.Look(now_, std::move(now));
    if (!placed_) target_ = gm->paddle->transform().position().x;
    if (gm->CurrentGameState != GameState::Playing || launching) {
        seenBall_ = nullptr;
        target_ = placed_ ? finger_.x() : target_;
        return target_;
    }
    const PlayerModel& m = Model(style_);
    float lo = -t.halfWidth + radius, hi = t.halfWidth - radius;
    // The ball the eyes hold as coming down first.
    const SeenBall* first = nullptr;
    float seconds = 1e9f, landing = 0;
    std::vector<SeenBall> held = sight_.Held(now_, m.eyes.reaction, lo, hi);
    for (const SeenBall& b : held) {
        if (b.vel.y >= -0.01f || b.pos.y < t.contactY - 0.05f) continue;
        float s = (b.pos.y - t.contactY) / -b.vel.y;
        if (s < seconds) {
            seconds = s;
            first = &b;
            landing = ReflectBetween(b.pos.x + b.vel.x * s, lo, hi);
        }
    }
    if (first) {
        // A new response once the ball is seen turning other than off a side wall (whose turn the eyes
        // foresee).
        bool turned = first->id != seenBall_ || std::fabs(first->vel.y - seenVel_.y) > 0.05f ||
                      std::fabs(std::fabs(first->vel.x) - std::fabs(seenVel_.x)) > 0.05f;
        seenBall_ = first->id;
        seenVel_ = first->vel;
        if (turned) Respond(engine, t, landing);
        if (now_ >= respondAt_) target_ = landing + judge_ * m.aim.judgeError * seconds - lean_;
    } else {
        seenBall_ = nullptr;
        // Every ball seen on its way up: wait under the highest.
        float highest = -1e9f;
        for (const SeenBall& b : held)
            if (b.pos.y > highest) {
                highest = b.pos.y;
                target_ = b.pos.x;
            }
    }
    ChaseBonuses(engine, t, first != nullptr, seconds, landing);
    return target_;
}

// A falling bonus: the eyes are on the ball, so one is noticed (or not, once) only when it comes within the
// model's sight of the paddle, and fetched only within its reach of where the paddle is needed and when the
// finger can be back under the ball with time to spare. The paddle is where the finger is.
void AutoPlayer::ChaseBonuses(Engine& engine, const Table& t, bool coming, float seconds, float landing) {
    const PlayerModel& m = Model(style_);
    const float width = 2 * t.halfWidth, fingerSpeed = m.hand.dragSpeed * width;
    const float back = coming ? landing : finger_.x();
    // Anywhere on the paddle catches, so half of it is slack both ways.
    const float slack = t.paddleHalf / 2;
    float soonest = 1e9f;
    std::map<const void*, bool> noticed;
    for (const char* tag : kBonusTags)
        for (GameObject* bonus : engine.FindGameObjectsWithTag(tag)) {
            Vec3 p = bonus->transform().position();
            const float above = p.y - t.paddleY;
            auto seen = noticed_.find(bonus);
            if (seen == noticed_.end() && above > m.bonuses.sight) continue;
            bool notices = seen != noticed_.end() ? seen->second : random_.Value() < m.bonuses.notice;
            noticed[bonus] = notices;
            auto* move = bonus->GetComponent<BounusMove>();
            float speed = move && move->Speed > 0 ? move->Speed : 2.2f;
            if (!notices || above < -0.2f) continue;
            float lands =
                std::max(above / speed, std::max(0.f, std::fabs(p.x - finger_.x()) - slack) / fingerSpeed);
            float there = lands + std::max(0.f, std::fabs(p.x - back) - slack) / fingerSpeed;
            if (GoesFor(m.bonuses, above, std::fabs(p.x - back) / width, there, coming ? seconds : 10.f) &&
                lands < soonest) {
                soonest = lands;
                target_ = p.x;
            }
        }
    noticed_ = std::move(noticed);
}

void AutoPlayer::Respond(Engine& engine, const Table& t, float landing) {
    const PlayerModel& m = Model(style_);
    respondAt_ = now_ + random_.Range(0.f, m.eyes.decideSpread);
    if (random_.Value() < m.eyes.lapseChance) respondAt_ += random_.Range(m.eyes.lapseMin, m.eyes.lapseMax);
    judge_ = Gauss();
    // Where the rebound should go: along the line from the paddle's centre to the ball, at a brick the
    // player can see from where the ball will land (nothing in the way, within its widest lean), one of the
    // lowest row of them; with none in sight, one of the lowest row standing.
    float h = std::max(0.05f, t.contactY - t.paddleY);
    std::vector<Box> boxes;
    for (GameObject* brick : engine.FindGameObjectsWithTag("Brick")) {
        auto* b = brick->GetComponent<Block_Script>();
        if (!b) continue;
        Vec3 c = brick->transform().position(), sc = brick->transform().localScale;
        boxes.push_back({{c.x, c.y}, {std::fabs(sc.x) / 2, std::fabs(sc.y) / 2}, HitsLeft(*b) > 0});
    }
    auto want = [&](Vec2 a) { return h * (a.x - landing) / (a.y - t.contactY); };
    float lean = 0;
    for (bool sightOnly : {true, false}) {
        std::vector<Vec2> row;
        float lowest = 1e9f;
        const Vec2 from{landing, t.contactY};
        for (const Box& box : boxes) {
            if (!box.breakable || box.centre.y - t.contactY < 0.5f) continue;
            if (sightOnly && (std::fabs(want(box.centre)) > m.aim.maxLean || !InSight(from, box, boxes)))
                continue;
            if (box.centre.y < lowest - 0.1f) row.clear();
            if (box.centre.y < lowest + 0.1f) row.push_back(box.centre);
            lowest = std::min(lowest, box.centre.y);
        }
        if (row.empty()) continue;
        lean = want(row[static_cast<size_t>(random_.Range(0, static_cast<int>(row.size())))]);
        break;
    }
    lean_ = std::clamp(lean, -m.aim.maxLean, m.aim.maxLean) + Gauss() * m.aim.aimError;
}

bool AutoPlayer::StrongTarget(Engine& engine, float& x) {
    GameManager* gm = GameManager::Instance;
    std::vector<GameObject*> balls = engine.FindGameObjectsWithTag("Ball");
    if (balls.empty()) return false;
    Table t = ReadTable(engine, *gm->paddle, BallRadius(*balls.front()), false);
    // The aim is kept until its ball rises again, so a contact is planned once and not again in
    // each frame of the descent.
    if (aimBall_ && Rising(balls, aimBall_)) aimBall_ = nullptr;
    Descent d = FirstDown(balls, t);
    // Before the launch there is no descent to meet, so the paddle is handled as if the balls were
    // rising.
    if (gm->CurrentGameState != GameState::Playing) d = {};

    // Planning waits until the ball is clear of the lowest brick by 0.1, because the landing place
    // ignores bricks. The cheap tests stand first, so the bricks are scanned only in the last half
    // second of a descent that has no plan yet.
    if (d.ball && d.seconds <= kPlanLead && aimBall_ != d.ball &&
        d.ball->transform().position().y <
            ReadTable(engine, *gm->paddle, BallRadius(*d.ball), true).wallBottom - 0.1f) {
        aimBall_ = d.ball;
        // A look-ahead's own player has planning_ off and takes later contacts in the centre;
        // otherwise each look-ahead would start more of them without end.
        aimOffset_ = planning_ ? Plan(engine, *d.ball) : 0.f;
    }
    // A ball landing at 1.0 with offset 0.17 puts the paddle at 0.83, so the ball meets it 0.17
    // right of centre.
    float wanted = d.ball ? d.landingX - (aimBall_ == d.ball ? aimOffset_ : 0.f) : x;
    if (!d.ball) {
        // Every ball is on its way up: wait under the highest of them.
        float highest = -1e9f;
        for (GameObject* ball : balls)
            if (ball->transform().position().y > highest) {
                highest = ball->transform().position().y;
                wanted = ball->transform().position().x;
            }
    }
    // A falling bonus that lands before the paddle is needed, with time to get back: fetch it first.
    float spare = d.ball ? d.seconds : 1e9f;
    float soonest = 1e9f;
    for (const char* tag : kBonusTags)
        for (GameObject* bonus : engine.FindGameObjectsWithTag(tag)) {
            Vec3 p = bonus->transform().position();
            auto* move = bonus->GetComponent<BounusMove>();
            // The fallback also keeps a missing or zero speed out of the division below.
            float speed = move && move->Speed > 0 ? move->Speed : 2.2f;
            if (p.y < t.paddleY - 0.15f) continue;
            float lands = (p.y - t.paddleY) / speed;
            // The 0.3 is the time to get back: a bonus landing in 0.5 seconds is fetched only if
            // the ball needs more than 0.8. With no ball coming down, `spare` is 1e9 and the
            // soonest bonus is taken.
            if (lands + 0.3f < spare && lands < soonest) {
                soonest = lands;
                wanted = p.x;
            }
        }
    x = wanted;
    return true;
}

// One look-ahead: the game copied from the snapshot into a fresh game of its own, played with the offset
// until the ball comes back down (or the level ends), and what that came to. It plays a few frames a Step, so
// a plan can be spread over screen frames; its game keeps its own registrations and its log is muted while
// it runs, as the whole look-ahead was when it ran at once.
struct AutoPlayer::Ahead {
    Ahead(const AutoPlayer& from, Engine& engine, GameObject& ball, float offset);
    ~Ahead();
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;
    bool Step(int frames);  // true once it is over; then `value` holds
    double value = 0;

private:
    // The log as it was around the whole look-ahead: muted, into a sink that keeps nothing.
    struct Quiet {
        Quiet() : sink(Debug::SetSink([](std::string_view) {})), muted(Debug::SetMuted(true)) {}
        ~Quiet() {
            Debug::SetMuted(muted);
            Debug::SetSink(std::move(sink));
        }
        Debug::Sink sink;
        bool muted;
    };
    void Finish();

    Snapshot snap_;
    AutoPlayer player_;
    OwnRegistrations own_;  // the look-ahead's game starts with none and registers its own
    std::unique_ptr<NullRenderer> renderer_;
    std::unique_ptr<RecordingMixer> mixer_;
    std::unique_ptr<GameApp> app_;
    GameObject* simBall_ = nullptr;
    Table start_;
    bool touched_ = false, done_ = false;
    float nearest_ = 1e9f;
    int frame_ = 0;
};

struct AutoPlayer::Planned {
    AutoPlayer at;  // the player where Fill plans: each look-ahead copies it, as Plan copies itself
    GameObject* ball = nullptr;
    size_t next = 0;               // of kOffsets
    std::unique_ptr<Ahead> ahead;  // the look-ahead of kOffsets[next] under way
    float best = 0;
    double bestValue = -1e18;
    bool handed = false;  // whole, and the frame let go to take it
};

bool AutoPlayer::Prepare(Engine& engine) {
    if (style_ != Style::Strong || !planning_) return false;
    if (planned_ && planned_->handed) planned_.reset();  // taken by Fill, or the frame planned nothing
    if (!planned_) {
        AutoPlayer probe = *this;
        probe.capturing_ = true;
        InputFrame frame;
        probe.Fill(engine, frame);
        planned_ = std::move(probe.planned_);
        return planned_ != nullptr;
    }
    Planned& p = *planned_;
    if (p.next >= std::size(kOffsets)) {
        p.handed = true;
        return false;
    }
    // A look-ahead is made in one step and played a few frames a step after it.
    if (!p.ahead) {
        ++p.at.lookaheads_;
        p.ahead = std::make_unique<Ahead>(p.at, engine, *p.ball, kOffsets[p.next]);
        return true;
    }
    if (!p.ahead->Step(kAheadFrames)) return true;
    const double value = p.ahead->value;
    if (value > p.bestValue) {
        p.bestValue = value;
        p.best = kOffsets[p.next];
    }
    p.ahead.reset();
    ++p.next;
    return true;
}

int AutoPlayer::PlanStep() const {
    if (!planned_ || planned_->next >= std::size(kOffsets)) return 0;
    return planned_->ahead ? 2 : 1;
}

float AutoPlayer::Plan(Engine& engine, GameObject& ball) {
    if (capturing_) {
        planned_ = std::make_shared<Planned>();
        planned_->at = *this;
        planned_->at.capturing_ = false;
        planned_->at.planned_.reset();
        planned_->ball = &ball;
        return 0.f;
    }
    if (planned_ && planned_->handed && planned_->ball == &ball) {
        lookaheads_ += static_cast<int>(std::size(kOffsets));
        return std::exchange(planned_, nullptr)->best;
    }
    float best = 0;
    double bestValue = -1e18;
    for (float offset : kOffsets) {
        double value = Lookahead(engine, ball, offset);
        if (value > bestValue) {
            bestValue = value;
            best = offset;
        }
    }
    return best;
}

AutoPlayer::Ahead::Ahead(const AutoPlayer& from, Engine& engine, GameObject& ball, float offset)
    : snap_(Take(engine, ball)), player_(from) {
    player_.planning_ = false;
    player_.placed_ = player_.down_ = true;
    player_.offFor_ = 0;
    player_.planned_.reset();
    InPlace aside(own_);
    Quiet quiet;
    renderer_ = std::make_unique<NullRenderer>(snap_.screenW, snap_.screenH);
    mixer_ = std::make_unique<RecordingMixer>();
    app_ = std::make_unique<GameApp>(QuietConfig(snap_.resourcesDir, snap_.level, 1, snap_.trialText),
                                     *renderer_, *mixer_);
    GameApp& app = *app_;
    app.Boot();
    if (LevelsManager::Instance) LevelsManager::Instance->doAnimationCreateBrick = false;
    const float dt = 1.f / 60;
    // Two frames build the wall and put the ball on the paddle; its scale-in would hold the launch for
    // two seconds, so it is cut short.
    app.Frame(dt, {}, false);
    app.Frame(dt, {}, false);
    if (GameManager* opened = GameManager::Instance; opened && opened->ball) {
        app.engine().tweens().Cancel(*opened->ball);
        opened->ball->transform().localScale = snap_.ballScale;
    }
    simBall_ = Restore(app, snap_);
    GameManager* gm = GameManager::Instance;
    if (!simBall_ || !gm) {
        done_ = true;  // nothing to play: worth 0
        return;
    }
    player_.aimBall_ = simBall_;
    player_.aimOffset_ = offset;
    start_ = ReadTable(app.engine(), *gm->paddle, BallRadius(*simBall_), true);
}

AutoPlayer::Ahead::~Ahead() {
    // The game ends with its own registrations in place, so what clears them on the way out clears its own.
    InPlace in(own_);
    Quiet quiet;
    app_.reset();
}

bool AutoPlayer::Ahead::Step(int frames) {
    if (done_) return true;
    InPlace in(own_);
    Quiet quiet;
    GameApp& app = *app_;
    Engine& sim = app.engine();
    const float dt = 1.f / 60;
    const int last = static_cast<int>(kLookSeconds * 60);
    for (int i = 0; i < frames; ++i, ++frame_) {
        if (frame_ >= last) return Finish(), true;
        InputFrame input;
        player_.Fill(sim, input);
        app.Frame(dt, input, false);
        GameManager* gm = GameManager::Instance;
        if (!gm) return Finish(), true;
        if (gm->CurrentGameState == GameState::Won || gm->CurrentGameState == GameState::Lose)
            return Finish(), true;
        std::vector<GameObject*> balls = sim.FindGameObjectsWithTag("Ball");
        if (balls.empty()) return Finish(), true;
        if (!touched_) {
            touched_ = LevelsManager::Instance && LevelsManager::Instance->LimitLevel < 1000000;
            continue;
        }
        // How close the flight passes the bricks still standing, for a contact that breaks nothing
        // (every other frame is close enough: the ball moves a third of a brick's height a frame).
        Vec3 bp = simBall_->IsDestroyed() ? balls.front()->transform().position()
                                          : simBall_->transform().position();
        if (frame_ % 2 == 0)
            for (GameObject* brick : sim.FindGameObjectsWithTag("Brick")) {
                auto* b = brick->GetComponent<Block_Script>();
                if (!b || HitsLeft(*b) == 0) continue;
                Vec3 c = brick->transform().position(), s = brick->transform().localScale;
                float dx = std::max(0.f, std::fabs(bp.x - c.x) - std::fabs(s.x) / 2);
                float dy = std::max(0.f, std::fabs(bp.y - c.y) - std::fabs(s.y) / 2);
                nearest_ = std::min(nearest_, std::sqrt(dx * dx + dy * dy));
            }
        Descent d = FirstDown(balls, ReadTable(sim, *gm->paddle, BallRadius(*balls.front()), false));
        if (d.ball && d.seconds <= kPlanLead &&
            d.ball->transform().position().y <
                ReadTable(sim, *gm->paddle, BallRadius(*d.ball), true).wallBottom - 0.1f)
            return Finish(), true;  // back down where the next contact gets planned
    }
    return false;
}

void AutoPlayer::Ahead::Finish() {
    done_ = true;
    Engine& sim = app_->engine();
    GameManager* gm = GameManager::Instance;
    Table end = ReadTable(sim, *gm->paddle, 0.12f, true);
    int hits = start_.hits - end.hits;
    if (gm->CurrentGameState == GameState::Won)
        value = 1e9 - frame_;
    else if (gm->CurrentGameState == GameState::Lose || sim.FindGameObjectsWithTag("Ball").empty())
        value = -1e9 + hits * 1000.0;
    else
        value = hits * 1000.0 - (hits == 0 ? std::min(nearest_, 10.f) * 100.0 : 0.0) - frame_ * 0.05;
}

double AutoPlayer::Lookahead(Engine& engine, GameObject& ball, float offset) {
    ++lookaheads_;
    Ahead ahead(*this, engine, ball, offset);
    while (!ahead.Step(1 << 20)) {
    }
    return ahead.value;
}

constexpr int kUnlimited = 1000000;

uint64_t CertificationSeed(int level, uint64_t seed) {
    return Stir(Stir(seed) ^ static_cast<uint64_t>(level));
}

struct LevelRunner::State {
    explicit State(const LevelRunOptions& o)
        : options(o),
          app(QuietConfig(o.resourcesDir, o.level, o.seed, o.levelText), renderer, mixer),
          player(o.style, o.seed),
          maxFrames(static_cast<int>((o.maxSeconds + 10) * 60)) {}
    LevelRunOptions options;
    NullRenderer renderer;
    RecordingMixer mixer;
    GameApp app;
    AutoPlayer player;
    OwnRegistrations registrations;
    int maxFrames;
    int frame = 0;
    bool armed = false;
    int lastLimit = kUnlimited, lowest = kUnlimited;
    int lastLeft = -1;
    float lastBreak = 0, ninety = -1;
};

LevelRunner::LevelRunner(const LevelRunOptions& o) {
    OwnRegistrations mine;  // empty while the game is made, so it registers itself
    {
        InPlace in(mine);
        state_ = std::make_unique<State>(o);
        state_->app.Boot();
    }
    // Copied after the swap has ended, when `mine` holds what the game registered.
    state_->registrations = mine;
}

LevelRunner::~LevelRunner() {
    // The game ends with its own registrations in place, so what clears them on the way out clears its own.
    OwnRegistrations mine = state_->registrations;
    // Works on the local copy because the set inside state_ is destroyed with it, while the swap
    // is still in force.
    InPlace in(mine);
    state_.reset();
}

int LevelRunner::NextStepKind() const {
    return !done_ && state_->options.planInSteps ? state_->player.PlanStep() : 0;
}

float LevelRunner::Progress() const {
    if (done_) return 1;
    // No bricks are counted until the level is ready, so progress reads 0 and nothing is divided
    // by zero. With 15 of 60 left it is 0.75; a finished run reads 1 even when lost.
    if (run_.bricks <= 0) return 0;
    return std::clamp(1.f - static_cast<float>(run_.left) / static_cast<float>(run_.bricks), 0.f, 1.f);
}

bool LevelRunner::Step(int frames) {
    if (done_) return true;
    State& st = *state_;
    InPlace mine(st.registrations);
    const float dt = 1.f / 60;
    bool over = false;
    for (int i = 0; i < frames && !over; ++i) {
        if (st.frame >= st.maxFrames) {
            over = true;
            break;
        }
        if (st.options.planInSteps && st.player.Prepare(st.app.engine())) continue;
        ++st.frame;
        InputFrame input;
        st.player.Fill(st.app.engine(), input);
        st.app.Frame(dt, input, false);
        GameManager* gm = GameManager::Instance;
        LevelsManager* levels = LevelsManager::Instance;
        if (!gm || !levels) {
            over = true;
            break;
        }
        if (!st.armed && levels->isReady) {
            levels->LimitLevel = kUnlimited;
            run_.bricks = gm->startBricks;
            run_.left = gm->bricksNumber;
            st.lastLeft = gm->bricksNumber;
            st.armed = true;
        }
        if (!st.armed) continue;
        int limit = levels->LimitLevel;
        if (limit < st.lastLimit) run_.contacts += st.lastLimit - limit;
        st.lastLimit = limit;
        st.lowest = std::min(st.lowest, limit);
        float now = gm->TimeGameplay;
        if (gm->bricksNumber < st.lastLeft) {
            run_.longestDry = std::max(run_.longestDry, now - st.lastBreak);
            st.lastBreak = now;
            st.lastLeft = gm->bricksNumber;
        }
        if (st.ninety < 0 && gm->bricksNumber * 10 <= run_.bricks) st.ninety = now;
        run_.seconds = now;
        run_.score = gm->Score;
        run_.left = gm->bricksNumber;
        if (gm->CurrentGameState == GameState::Won) {
            run_.won = true;
            over = true;
            break;
        }
        if (gm->CurrentGameState == GameState::Lose) run_.missed = over = true;
        if (now >= st.options.maxSeconds) over = true;
    }
    if (!over) return false;
    if (!run_.won) run_.longestDry = std::max(run_.longestDry, run_.seconds - st.lastBreak);
    run_.lastTenth = run_.won && st.ninety >= 0 ? run_.seconds - st.ninety : 0;
    run_.need = kUnlimited - st.lowest;
    run_.lookaheads = st.player.Lookaheads();
    done_ = true;
    return true;
}

LevelRun PlayLevel(const LevelRunOptions& o) {
    LevelRunner runner(o);
    // Step stops by itself when the run is over, so the 600 frames, 10 seconds of play, only set
    // the size of a slice and not the result.
    while (!runner.Step(600)) {
    }
    return runner.Result();
}

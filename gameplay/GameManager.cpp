#include "gameplay/GameManager.h"

#include <limits>
#include <string>

#include "gameplay/BallScript.h"
#include "gameplay/Block_Script.h"
#include "gameplay/BonusCollector.h"
#include "gameplay/LevelSource.h"
#include "gameplay/Notices.h"
#include "gameplay/PaddleSizes.h"
#include "gameplay/VisualBehaviours.h"
#include "keys/Keys.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Tweens.h"
#include "services/ProcessSlots.h"
#include "services/SoundManager.h"

GameManager* GameManager::Instance = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&GameManager::Instance);
}  // namespace

void GameManager::Awake() {
    RegisterInvoke("ChangeFireBalls", [this] { ChangeFireBalls(); });
    RegisterInvoke("ReturnPaddleScale", [this] { ReturnPaddleScale(); });
}

void GameManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
    if (Instance && Instance != this && !Instance->gameObject().IsDestroyed()) {
        inert_ = true;
        return;
    }
    Instance = this;
    CurrentGameState = GameState::PreStart;
    PlayerPrefs& store = prefs();
    const int level = Keys::Get(store, Keys::CurrentLevel);
    haptics_ = Keys::HapticsOn(store);
    engine().application().targetFrameRate = 60;
    engine().time().targetFrameRate = 60;

    LevelSource* levels = LevelSource::Current;
    if (!levels) {
        Debug::Log("GameManager: no level loader in the scene");
        return;
    }
    if (level < 0) return RefuseLevel(level, "\"CurrentLevel\" holds no level number");
    levels->GetLevel(level);
    if (!levels->IsReady()) return RefuseLevel(levels->Number(), levels->LoadProblem());
    // Only once the level opens: one that cannot be played leaves the store as it was.
    const bool trial = levels->IsTrial();
    if (level == 0 && !trial) Keys::Set(store, Keys::CurrentLevel, 1);
    if ((levels->Number() >= 6 || trial) && tutorialFinger) tutorialFinger->SetActive(false);
    allBricks = FindGameObjectsWithTag("Brick");
    bricksNumber = startBricks = levels->BricksToClear();
    Debug::Log(std::to_string(bricksNumber));

    // A trial plays the level as it is: the boosters wait for a real one.
    if (trial) {
        CreateBall();
        return;
    }
    if (Keys::Get(store, Keys::Paddle) == 1) {
        if (auto* p = paddle ? paddle->GetComponent<PaddleSizes>() : nullptr) p->PaddleExtraLarge();
        paddleIsLarge = true;
    }
    CreateBall();
    if (Keys::Get(store, Keys::Fireball) == 1) {
        if (auto* b = ball ? ball->GetComponent<BallScript>() : nullptr) b->SetFireBall(true);
        becomeBrickToTrigger(true);
    }
    if (Keys::Get(store, Keys::Limit) == 1) {
        Keys::Set(store, Keys::Limit, 0);
        levels->AddToLimit(5);
    }
}

void GameManager::RefuseLevel(int level, const std::string& why) {
    refused_ = true;
    const std::string line = "level " + std::to_string(level) + " cannot be read: " + why;
    Debug::Log("GameManager: " + line + "; back to the map");
    engine().application().ReportError(line);
    if (Notices* banner = Notices::Current) {
        banner->Show(level >= 1 ? "Level " + std::to_string(level) + " could not be loaded"
                                : "This level could not be loaded",
                     "Its level file is missing or damaged");
    }
    LevelSource* levels = LevelSource::Current;
    engine().scenes().LoadScene(levels ? levels->HomeScene() : "Map");
}

void GameManager::CreateBall() {
    CountBalls = 1;
    if (!ballInstance || !paddle) {
        Debug::Log("GameManager: no ball template or paddle; no ball made");
        return;
    }
    ball = &scene().Instantiate(*ballInstance, paddle->transform().position());
    ball->transform().SetParent(&paddle->transform(), true);
    Vec3 p = ball->transform().position();
    ball->transform().SetPosition({p.x, p.y + 0.22f, p.z});
    Vec3 full = ball->transform().localScale;
    tweens().Scale(*ball, {0, 0, 0}, 0);
    tweens().Scale(*ball, full, 1.5f).Delay(0.5f).Ease(Ease::OutBounce).OnComplete([this] {
        CurrentGameState = GameState::Start;
    });
}

void GameManager::Update() {
    if (inert_ || refused_) return;
    if (CurrentGameState == GameState::Start) {
        Input& in = input();
        if (in.GetKeyDown(Key::Space)) StartGame();
        if (in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Ended) StartGame();
        return;
    }
    if (CurrentGameState != GameState::Playing) return;
    TimeGameplay += time().deltaTime;
    if (bricksNumber <= 0) {
        SaveLevel();
        CurrentGameState = GameState::Won;
        Buzz(winBuzzMs);
    }
    LevelSource* levels = LevelSource::Current;
    if (levels && levels->MovesLeft() < 0) {
        for (GameObject* b : FindGameObjectsWithTag("Ball")) Destroy(*b);
        ball = nullptr;
        CurrentGameState = GameState::Lose;
    }
}

void GameManager::StartGame() {
    if (ball && !ball->IsDestroyed()) {
        if (auto* b = ball->GetComponent<BallScript>()) b->StartBall();
        if (auto* rb = ball->GetComponent<Rigidbody2D>()) rb->SetBodyType(BodyType::Dynamic);
        ball->transform().SetParent(nullptr, true);
    }
    CurrentGameState = GameState::Playing;
    if (LevelSource* levels = LevelSource::Current; levels && levels->IsTrial()) return;
    PlayerPrefs& store = prefs();
    if (Keys::Get(store, Keys::Fireball) == 1) {
        Keys::Set(store, Keys::Fireball, 0);
        Invoke("ChangeFireBalls", kBoughtFireSeconds);
    }
    if (Keys::Get(store, Keys::Paddle) == 1) {
        Keys::Set(store, Keys::Paddle, 0);
        Invoke("ReturnPaddleScale", kLargePaddleSeconds);
    }
}

void GameManager::SaveLevel() {
    LevelSource* levels = LevelSource::Current;
    // A level that never opened has no win to record.
    if (!levels || !levels->IsReady() || refused_ || levels->IsTrial()) return;
    PlayerPrefs& store = prefs();
    // One commit for the whole win: a crash part way leaves the store as it was before the win.
    PlayerPrefs::Transaction win(store);
    const int n = levels->Number();
    const int result = levels->GetStarsLevel() + 1;
    const int state = Keys::Get(store, Keys::LevelKey(n));
    // A state outside 0..4 is none the game wrote: the real result replaces it.
    if (state <= 1 || state > 4 || state < result) Keys::Set(store, Keys::LevelKey(n), result);
    const bool hasNext = n < std::numeric_limits<int>::max();
    if (hasNext && Keys::Get(store, Keys::LevelKey(n + 1)) == 0) Keys::Set(store, Keys::LevelKey(n + 1), 1);
    if (n >= maxLevel) {
        engine().analytics().Send("finish_levels", {{"Levels", n}, {"Coins", Keys::Get(store, Keys::Gold)}});
        return;
    }
    // From here n < maxLevel, so n + 1 is a level number.
    if (Keys::Get(store, Keys::LimitKey(n + 1)) == 0) {
        int limit = levels->GetDataLevel(n + 1);
        Keys::Set(store, Keys::LimitKey(n + 1), limit);
        Debug::Log(std::to_string(n + 1) + "   Next Target  " + std::to_string(limit));
    }
    int current = Keys::Get(store, Keys::CurrentLevel, 1);
    // It holds the level being played; a value outside the levels moves on from the level won instead.
    if (current < 1 || current > maxLevel || current == std::numeric_limits<int>::max()) current = n;
    Keys::Set(store, Keys::CurrentLevel, current + 1);
    int reached = Keys::Get(store, Keys::CurrentLevel);
    if (Keys::Get(store, Keys::LastLevel) < reached) Keys::Set(store, Keys::LastLevel, reached);
}

void GameManager::RestBallPaddle() {
    for (GameObject* b : FindGameObjectsWithTag("Ball")) Destroy(*b);
    ball = nullptr;
    CreateBall();
    ChangeFireBalls();
    CurrentGameState = GameState::Again;
}

// ---- contact outcomes ----

void GameManager::ShowPopup(const char* points, Vec3 at) {
    if (!ScoreAnimation) return;
    if (auto* text = ScoreAnimation->GetComponentInChildren<TextMesh>(true)) text->text = points;
    scene().Instantiate(*ScoreAnimation, at);
}

void GameManager::BallCollider(GameObject& contact) {
    if (contact.tag != "Brick") return;
    if (auto* s = SoundManager::Instance) s->BrickSound();
    auto* brick = contact.GetComponent<Block_Script>();
    if (!brick) return;
    Vec3 at = contact.transform().position();
    const TypeBrick kind = brick->CurrentType;
    if (BrickStands(kind)) return;
    if (BrickStepsDown(kind)) {
        const int points = FindBrickKind(kind)->points;
        brick->HitMe();
        Score += points;
        ShowPopup(std::to_string(points).c_str(), at);
        return;
    }
    if (!brick->IsExplosion) {
        ChanceToBonus(at);
        const BrickKind* row = FindBrickKind(kind);
        const int points = row ? row->points : 20;
        ShowPopup(std::to_string(points).c_str(), at);
        bricksNumber -= 1;
        lastBreakAt = TimeGameplay;
        brick->PlayAnimation();
        Score += points;
    }
    Buzz(brickBuzzMs);
    Destroy(contact);
}

void GameManager::PaddleCollider(GameObject& contact) {
    const std::string& tag = contact.tag;
    LevelSource* levels = LevelSource::Current;
    Vec3 at = contact.transform().position();
    if (tag == "Ball") {
        if (auto* s = SoundManager::Instance) s->PaddleSound();
        Buzz(paddleBuzzMs);
        if (levels) levels->AddToLimit(-1);
    } else if (tag == "Star") {
        Score += 100;
        ShowPopup("100", at);
        if (uiManager) uiManager->CollectBonus(contact);
    } else if (tag == "SuperStar") {
        ShowPopup("200", at);
        if (uiManager) uiManager->CollectBonus(contact);
        Score += 200;
    } else if (tag == "Live") {
        if (uiManager) uiManager->CollectBonus(contact);
    } else if (tag == "FireBall") {
        if (auto* s = SoundManager::Instance) s->PaddleSound();
        std::vector<GameObject*> balls = FindGameObjectsWithTag("Ball");
        if (!ball || ball->IsDestroyed()) {
            ball = FindWithTag("Ball");
            if (ball)
                if (auto* b = ball->GetComponent<BallScript>()) b->SetFireBall(true);
        }
        for (GameObject* g : balls)
            if (auto* b = g->GetComponent<BallScript>()) b->SetFireBall(true);
        Invoke("ChangeFireBalls", kCaughtFireSeconds);
        Destroy(contact);
        becomeBrickToTrigger(true);
    } else if (tag == "LargePaddle") {
        if (auto* s = SoundManager::Instance) s->BonusSound();
        Debug::Log("LargePaddle ");
        if (!paddleIsLarge) Invoke("ReturnPaddleScale", kLargePaddleSeconds);
        PaddleLarge();
        Destroy(contact);
    }
}

void GameManager::FloorCollider(GameObject& contact) {
    if (contact.tag != "Ball") {
        Destroy(contact);
        return;
    }
    CountBalls -= 1;
    // The engine frees a destroyed object after the frame: a pointer kept to it would dangle.
    if (ball == &contact) ball = nullptr;
    Destroy(contact);
    if (CountBalls > 0) {
        ball = FindWithTag("Ball");
        Debug::Log(" Try find Ball");
        if (ball || !FindGameObjectsWithTag("Ball").empty()) return;
    }
    // A won level stays won: the ball that falls after the last brick broke loses nothing.
    if (CurrentGameState == GameState::Won) return;
    EnterLose();
}

void GameManager::Buzz(int milliseconds) {
    if (haptics_) engine().application().Vibrate(milliseconds);
}

void GameManager::EnterLose() {
    if (auto* s = SoundManager::Instance) s->PlayLoseSound();
    CurrentGameState = GameState::Lose;
    Debug::Log("  Count ball =" + std::to_string(CountBalls));
    CountBalls = 1;
}

// ---- bonus drops and power-ups ----

void GameManager::ChanceToBonus(Vec3 position) {
    LevelSource* levels = LevelSource::Current;
    int level = levels ? levels->Number() : 1;
    if (level <= 6) return MakeEasyChanceForStart(position);
    if (level <= 30) return MakeNormalChanceForStart(position);
    static const Draw hard[] = {{15, Drop::Star},  {28, Drop::SuperStar}, {14, Drop::ExtraBall},
                                {38, Drop::Scale}, {125, Drop::Fire},     {90, Drop::Live}};
    RunDraws(hard, position);
}

void GameManager::MakeEasyChanceForStart(Vec3 position) {
    static const Draw easy[] = {{40, Drop::Fire}, {24, Drop::Scale},     {50, Drop::Live},
                                {11, Drop::Star}, {16, Drop::SuperStar}, {10, Drop::ExtraBall}};
    RunDraws(easy, position);
}

void GameManager::MakeNormalChanceForStart(Vec3 position) {
    static const Draw normal[] = {{80, Drop::Fire}, {30, Drop::Scale},     {70, Drop::Live},
                                  {12, Drop::Star}, {20, Drop::SuperStar}, {12, Drop::ExtraBall}};
    RunDraws(normal, position);
}

void GameManager::RunDraws(const Draw (&table)[6], Vec3 position) {
    // Draws in order; the first that comes up 0 decides, and no later draw is made.
    for (const Draw& d : table) {
        if (random().Range(0, d.oneIn) != 0) continue;
        DropOutcome(d.drop, position);
        return;
    }
}

void GameManager::DropOutcome(Drop drop, Vec3 position) {
    auto copy = [&](GameObject* t) {
        if (t) scene().Instantiate(*t, position);
    };
    switch (drop) {
        case Drop::Star:
            copy(BStar);
            return;
        case Drop::SuperStar:
            copy(BSuperStar);
            return;
        case Drop::Scale:
            copy(BScale);
            return;
        case Drop::Live:
            copy(BLive);
            return;
        case Drop::Fire: {
            if (!ball || ball->IsDestroyed()) ball = FindWithTag("Ball");
            auto* b = ball ? ball->GetComponent<BallScript>() : nullptr;
            if (b && !b->isFireBall) copy(BFireball);
            return;
        }
        case Drop::ExtraBall: {
            if (!ball || ball->IsDestroyed()) {
                ball = FindWithTag("Ball");
                return;
            }
            CountBalls += 1;
            GameObject& extra = scene().Instantiate(*ball, position);
            auto* from = ball->GetComponent<BallScript>();
            if (auto* b = extra.GetComponent<BallScript>()) {
                if (from) b->_speedY = from->_speedY;
                b->MoveFireBehindBall();
                b->StartBall();
            }
            int layer = Layers::NameToLayer("Ball");
            scene().physics().IgnoreLayerCollision(layer, layer, true);
            return;
        }
    }
}

void GameManager::becomeBrickToTrigger(bool flag) {
    for (GameObject* g : FindGameObjectsWithTag("Brick")) {
        auto* brick = g->GetComponent<Block_Script>();
        if (brick && BrickStands(brick->CurrentType)) continue;
        if (auto* box = g->GetComponent<BoxCollider2D>()) box->SetTrigger(flag);
    }
}

void GameManager::ChangeFireBalls() {
    for (GameObject* g : FindGameObjectsWithTag("Ball"))
        if (auto* b = g->GetComponent<BallScript>()) b->SetFireBall(false);
    becomeBrickToTrigger(false);
}

void GameManager::PaddleLarge() {
    if (auto* p = paddle ? paddle->GetComponent<PaddleSizes>() : nullptr) p->PaddleLarge();
    paddleIsLarge = true;
}

void GameManager::ReturnPaddleScale() {
    Debug::Log("ReturnPaddleScale");
    if (auto* p = paddle ? paddle->GetComponent<PaddleSizes>() : nullptr) p->PaddleRegular();
    paddleIsLarge = false;
}

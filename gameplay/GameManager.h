#pragma once
// The game scene's controller: opens the level, puts a ball on the paddle, waits for the launch, runs the
// state machine, decides win and loss, saves progress on a win, and turns contacts into game events.
#include <string>
#include <vector>

#include "gameplay/GameState.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

class GameObject;
class BonusCollector;

class GameManager : public Cloneable<GameManager, Behaviour> {
public:
    static GameManager* Instance;
    // How long the power-ups last, in seconds: a fire ball bought in the shop, one caught, a large paddle
    // (bought or caught). The shop's blurbs say the same numbers.
    static constexpr int kBoughtFireSeconds = 15;
    static constexpr int kCaughtFireSeconds = 10;
    static constexpr int kLargePaddleSeconds = 35;

    GameState CurrentGameState = GameState::PreStart;
    GameObject* ballInstance = nullptr;  // editor setting: the ball template
    GameObject* paddle = nullptr;        // editor setting
    GameObject* ball = nullptr;          // the current ball
    GameObject* BStar = nullptr;         // editor settings: the five falling bonuses
    GameObject* BSuperStar = nullptr;
    GameObject* BFireball = nullptr;
    GameObject* BScale = nullptr;
    GameObject* BLive = nullptr;
    GameObject* ScoreAnimation = nullptr;  // editor setting: the score popup template
    Sprite BBall;
    int Score = 0;
    int bricksNumber = 0;
    int startBricks = 0;
    int maxLevel = 0;  // editor setting: the number of the last level
    std::vector<GameObject*> allBricks;
    bool paddleIsLarge = false;
    int CountBalls = 0;
    float TimeGameplay = 0;
    float lastBreakAt = 0;  // TimeGameplay when a brick last broke (0: none yet)
    float SecondsWithoutABrick() const { return TimeGameplay - lastBreakAt; }
    BonusCollector* uiManager = nullptr;   // editor setting: the game screen
    GameObject* tutorialFinger = nullptr;  // editor setting

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartGame();
    void CreateBall();
    void SaveLevel();
    void RestBallPaddle();

    // Contact outcomes.
    void BallCollider(GameObject& contact);
    void PaddleCollider(GameObject& contact);
    void FloorCollider(GameObject& contact);

    // Bonus drops and power-ups.
    void ChanceToBonus(Vec3 position);
    void MakeEasyChanceForStart(Vec3 position);
    void MakeNormalChanceForStart(Vec3 position);
    void PaddleLarge();
    void ReturnPaddleScale();
    void ChangeFireBalls();
    void becomeBrickToTrigger(bool flag);

    bool IsInert() const { return inert_; }
    // True when the level asked for could not be played: nothing was built and the map is on its way.
    bool RefusedLevel() const { return refused_; }

    // Editor settings: how long the device vibrates for a paddle contact, a brick broken and a win.
    int paddleBuzzMs = 12;
    int brickBuzzMs = 20;
    int winBuzzMs = 90;

private:
    enum class Drop { Star, SuperStar, Fire, Scale, Live, ExtraBall };
    struct Draw {
        int oneIn;  // the draw wins with probability 1 / oneIn
        Drop drop;
    };
    void RunDraws(const Draw (&table)[6], Vec3 position);
    void DropOutcome(Drop drop, Vec3 position);
    void ShowPopup(const char* points, Vec3 at);
    void EnterLose();
    // Reports a level that cannot be played, tells the player and goes back to the map.
    void RefuseLevel(int level, const std::string& why);
    // A short vibration, where the device has one and the player has not switched them off.
    void Buzz(int milliseconds);
    bool inert_ = false;
    bool refused_ = false;
    bool haptics_ = true;
};

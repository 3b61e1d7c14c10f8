/*
 * Boils the state of a running game down to one 32-bit number, so that two runs can be compared at
 * a given moment. The path is capture, then JSON text, then hash: a plain state struct is filled
 * from the live scene, written out as text, and the bytes of that text are hashed. Anything that
 * alters the text, such as a key, a number's type or the order of a list, changes the digest even
 * if the game played the same.
 */
#include "app/GameDigest.h"

#include <nlohmann/json.hpp>

#include "gameplay/BallScript.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "paddle/PaddleScript.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics2D.h"
#include "scenes/GameApp.h"

using nlohmann::json;

namespace {
// Bonuses are captured tag by tag in this order, and the order reaches the text, so reordering the
// tags changes digests.
constexpr const char* kBonusTags[] = {"Star", "SuperStar", "FireBall", "LargePaddle", "Live"};

// The 32-bit FNV-1a hash: xor the byte in, then multiply, wrapping modulo 2^32. Reading bytes as
// unsigned char keeps those from 0x80 up from being sign-extended, which would give other results
// where char is signed.
uint32_t Hash32(const std::string& bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

void CaptureGame(GameManager& gm, GameDigestState& s) {
    s.state = GameStateName(gm.CurrentGameState);
    s.score = gm.Score;
    LevelsManager* levels = LevelsManager::Instance;
    s.level = levels ? levels->LevelNumber : 0;
    s.limit = levels ? levels->LimitLevel : 0;
    s.bricksLeft = gm.bricksNumber;
    s.startBricks = gm.startBricks;
    s.countBalls = gm.CountBalls;
    s.timeGameplay = gm.TimeGameplay;
    for (GameObject* b : gm.engine().FindGameObjectsWithTag("Ball")) {
        const Vec3 p = b->transform().position();
        auto* body = b->GetComponent<Rigidbody2D>();
        // A ball without a body is recorded as standing still instead of being left out.
        const Vec2 v = body ? body->velocity() : Vec2{};
        auto* script = b->GetComponent<BallScript>();
        const bool fire = script && script->fireBall && script->fireBall->activeSelf();
        s.balls.push_back({p.x, p.y, v.x, v.y, fire});
    }
    for (const char* tag : kBonusTags)
        for (GameObject* b : gm.engine().FindGameObjectsWithTag(tag)) {
            const Vec3 p = b->transform().position();
            s.bonuses.push_back({tag, p.x, p.y});
        }
    for (GameObject* b : gm.engine().FindGameObjectsWithTag("Brick"))
        if (auto* box = b->GetComponent<BoxCollider2D>(); box && box->isTrigger()) s.fireMode = true;
    s.paddleIsLarge = gm.paddleIsLarge;
    if (gm.paddle) {
        auto* script = gm.paddle->GetComponent<PaddleScript>();
        const float width = script && script->collider ? script->collider->size.x : 0;
        const Vec3 body = script && script->paddle ? script->paddle->transform().localScale : Vec3{};
        s.paddle = GameDigestState::Paddle{gm.paddle->transform().position().x, width, body.x};
    }
}
}  // namespace

// Without a GameManager, or in a scene other than "Game", there is no state, and the digest is
// then that of the text "null".
std::optional<GameDigestState> CaptureGameDigestState(GameApp& app) {
    Engine& engine = app.engine();
    GameManager* gm = GameManager::Instance;
    if (!gm || engine.activeScene().name() != "Game") return std::nullopt;
    GameDigestState s;
    CaptureGame(*gm, s);
    LevelsManager* levels = LevelsManager::Instance;
    for (GameObject* b : engine.FindGameObjectsWithTag("Brick")) {
        GameDigestState::Brick brick;
        // Without a LevelsManager the row and column keep the values a new Brick starts with.
        if (levels) levels->CellOf(*b, brick.row, brick.col);
        auto* script = b->GetComponent<Block_Script>();
        brick.type = script ? TypeBrickName(script->CurrentType) : "";
        s.bricks.push_back(std::move(brick));
    }
    return s;
}

std::string GameDigestText(const std::optional<GameDigestState>& state) {
    // The JSON writer keeps an object's keys sorted and writes numbers as the first recordings have them.
    if (!state) return json().dump();
    const GameDigestState& s = *state;
    json game;
    game["state"] = s.state;
    game["score"] = s.score;
    game["level"] = s.level;
    game["limit"] = s.limit;
    game["bricksLeft"] = s.bricksLeft;
    game["startBricks"] = s.startBricks;
    game["countBalls"] = s.countBalls;
    game["timeGameplay"] = s.timeGameplay;
    json balls = json::array();
    for (const auto& b : s.balls)
        balls.push_back({{"x", b.x}, {"y", b.y}, {"vx", b.vx}, {"vy", b.vy}, {"fire", b.fire}});
    game["balls"] = balls;
    json bonuses = json::array();
    for (const auto& b : s.bonuses) bonuses.push_back({{"tag", b.tag}, {"x", b.x}, {"y", b.y}});
    game["bonuses"] = bonuses;
    game["fireMode"] = s.fireMode;
    game["paddleIsLarge"] = s.paddleIsLarge;
    // With no paddle the key is missing altogether, which gives a different text from a paddle at
    // 0.
    if (s.paddle)
        game["paddle"] = {{"x", s.paddle->x}, {"width", s.paddle->width}, {"scaleX", s.paddle->scaleX}};
    json bricks = json::array();
    for (const auto& b : s.bricks) bricks.push_back({{"row", b.row}, {"col", b.col}, {"type", b.type}});
    return json{{"game", game}, {"bricks", bricks}}.dump();
}

// Works on a state already captured, so one capture can serve for both the readable text and its
// digest.
uint32_t GameDigestOf(const std::optional<GameDigestState>& state) {
    return Hash32(GameDigestText(state));
}

uint32_t GameDigest(GameApp& app) {
    return GameDigestOf(CaptureGameDigestState(app));
}

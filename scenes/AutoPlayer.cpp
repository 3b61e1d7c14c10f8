#include "scenes/AutoPlayer.h"

#include <cmath>

#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace {
const char* const kBonusTags[] = {"Star", "SuperStar", "Live", "FireBall", "LargePaddle"};

// Where the paddle should be: under the ball that will come down first, else under a falling bonus.
bool Target(Engine& engine, float paddleY, float& x) {
    float best = 1e9f;
    bool found = false;
    for (GameObject* ball : engine.FindGameObjectsWithTag("Ball")) {
        Vec3 p = ball->transform().position();
        auto* rb = ball->GetComponent<Rigidbody2D>();
        Vec2 v = rb ? rb->velocity() : Vec2{};
        // Seconds until it reaches the paddle; rising balls come later.
        float t = v.y < -0.01f ? (p.y - paddleY) / -v.y : 10.f + (4.f - p.y);
        if (t < best) {
            best = t;
            x = p.x + (v.y < -0.01f ? v.x * t * 0.5f : 0.f);
            found = true;
        }
    }
    if (found && best < 0.6f) {
        // Close to the paddle: offset it so the rebound heads for the lowest brick still to clear.
        GameObject* aim = nullptr;
        for (GameObject* brick : engine.FindGameObjectsWithTag("Brick")) {
            auto* b = brick->GetComponent<Block_Script>();
            if (b && b->CurrentType == TypeBrick::block) continue;
            if (!aim || brick->transform().position().y < aim->transform().position().y) aim = brick;
        }
        if (aim) {
            Vec3 a = aim->transform().position();
            float dy = a.y - paddleY;
            float lean = dy > 0.5f ? 0.17f * (a.x - x) / dy : 0.f;
            x -= lean < -0.45f ? -0.45f : (lean > 0.45f ? 0.45f : lean);
        }
    }
    if (best > 1.2f) {
        float lowest = 1e9f;
        for (const char* tag : kBonusTags)
            for (GameObject* bonus : engine.FindGameObjectsWithTag(tag)) {
                Vec3 p = bonus->transform().position();
                if (p.y > paddleY - 0.2f && p.y < lowest) {
                    lowest = p.y;
                    x = p.x;
                    found = true;
                }
            }
    }
    return found;
}
}  // namespace

void AutoPlayer::Fill(Engine& engine, InputFrame& frame) {
    GameManager* gm = GameManager::Instance;
    Camera* camera = engine.activeScene().mainCamera();
    if (!frame.touches.empty() || !gm || !camera || !gm->paddle) {
        down_ = false;
        return;
    }
    float paddleY = gm->paddle->transform().position().y;
    float x = gm->paddle->transform().position().x;
    Target(engine, paddleY, x);
    Vec2 screen = camera->WorldToScreenPoint({x, paddleY, 0});
    if (lifting_) {  // the finger left last frame
        lifting_ = false;
        down_ = false;
        return;
    }
    if (!down_) {
        down_ = true;
        at_ = screen;
        frame.touches.push_back({0, TouchPhase::Began, at_});
        return;
    }
    if (gm->CurrentGameState == GameState::Start) {
        // Lift to launch.
        frame.touches.push_back({0, TouchPhase::Ended, at_});
        lifting_ = true;
        return;
    }
    TouchPhase phase = std::fabs(screen.x - at_.x) > 0.5f ? TouchPhase::Moved : TouchPhase::Stationary;
    at_ = screen;
    frame.touches.push_back({0, phase, at_});
}

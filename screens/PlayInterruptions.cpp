#include "screens/PlayInterruptions.h"

#include <string>

#include "gameplay/GameManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Widgets.h"
#include "screens/UiManager.h"

namespace {
constexpr int kCountFrom = 3;

bool Shown(const GameObject* screen) {
    return screen && screen->activeInHierarchy();
}

GameState State() {
    return GameManager::Instance ? GameManager::Instance->CurrentGameState : GameState::PreStart;
}
}  // namespace

void PlayInterruptions::Update() {
    if (input().GetKeyDown(Key::Escape)) Back();
    if (!Counting()) return;
    // Anything but a quiet pause (a scene leaving, a result) ends the count without starting play.
    if (State() != GameState::Pause || (hud && Shown(hud->_pauseCanvas))) {
        StopCount();
        return;
    }
    shownFor_ += time().deltaTime;
    if (shownFor_ + 1e-4f < stepSeconds) return;
    shownFor_ = 0;
    if (--left_ > 0) {
        ShowCount();
        return;
    }
    StopCount();
    if (GameManager* gm = GameManager::Instance) gm->CurrentGameState = GameState::Playing;
}

void PlayInterruptions::OnApplicationPause(bool paused) {
    if (paused) Interrupt();
}

void PlayInterruptions::OnApplicationFocus(bool focused) {
    if (!focused) Interrupt();
}

void PlayInterruptions::Interrupt() {
    if (!hud) return;
    if (Counting()) {
        // Back to the pause screen the count started from; still paused.
        StopCount();
        if (GameObject* pause = hud->_pauseCanvas) {
            pause->SetActive(true);
            if (auto* animator = pause->GetComponent<Animator>()) animator->SetBool("playCanvas", true);
        }
        return;
    }
    if (State() == GameState::Playing) hud->ShowPause();
}

void PlayInterruptions::Back() {
    if (!hud) return;
    // An advert keeps the key to itself; it has its own way out.
    if (SimulatedAdNetwork* ads = SimulatedAdNetwork::Find(engine()); ads && ads->IsShowing()) return;
    if (Counting() || State() == GameState::Playing) {
        Interrupt();
    } else if (Shown(hud->_pauseCanvas)) {
        hud->ContinueGame();
    } else if (Shown(hud->_rateUsCanvas)) {
        hud->CloseRateUs();
    } else if (Shown(hud->_rewardCanvas)) {
        hud->AgainLevel();  // its only button: play on, or the level again
    } else if (Shown(hud->_loseCanvas) || Shown(hud->_winCanvas)) {
        hud->GoMap();
    }
}

bool PlayInterruptions::CountIn() {
    if (State() != GameState::Pause || !_countdown) return false;
    left_ = kCountFrom;
    shownFor_ = 0;
    ShowCount();
    return true;
}

void PlayInterruptions::ShowCount() {
    if (!_countdown) return;
    GameObject& g = _countdown->gameObject();
    _countdown->text = std::to_string(left_);
    g.SetActive(true);
    tweens().Cancel(g);
    g.transform().localScale = {1.6f, 1.6f, 1};
    tweens().Scale(g, {1, 1, 1}, stepSeconds * 0.6f).Ease(Ease::OutBack);
}

void PlayInterruptions::StopCount() {
    left_ = 0;
    shownFor_ = 0;
    if (_countdown) _countdown->gameObject().SetActive(false);
}

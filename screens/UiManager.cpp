#include "screens/UiManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gameplay/GameManager.h"
#include "keys/Keys.h"
#include "kit/ButtonIcon.h"
#include "kit/TextFit.h"
#include "levels/LevelsManager.h"
#include "levels/TrialLevel.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "screens/CounterBurst.h"
#include "screens/PlayInterruptions.h"
#include "screens/StarMarks.h"
#include "services/AdsManager.h"
#include "services/SoundManager.h"

namespace {
bool IsRateLevel(int level) {
    return level == 6 || level == 26 || level == 51 || level == 84 || level == 137;
}

void ShowObject(Image* image) {
    if (image) image->gameObject().SetActive(true);
}
}  // namespace

void UiManager::Awake() {
    RegisterInvoke("ChangeAgainButton", [this] { ChangeAgainButton(); });
}

void UiManager::OnDestroy() {
    *alive_ = false;
}

void UiManager::Start() {
    StartCoroutine(Init());
    PlayerPrefs& store = prefs();
    SetIcon(_soundButton, Keys::Get(store, Keys::SoundOn) != 0 ? _soundOff : _soundOn);
    SetIcon(_musicButton, Keys::Get(store, Keys::MusicOn) != 0 ? _musicOff : _musicOn);
    if (Keys::Get(store, Keys::rateus) == 1) _showedRateUs = true;
}

namespace {
// The box's share a value may fill, so it keeps clear of what stands beside the box.
constexpr float kValueRoom = 0.9f;

// A word in a number's place (TEST, DAILY) is wider than the numbers the box is made for: it is drawn smaller
// to stay in its box, clear of the pause button beside it.
void FitInBox(Text& text, Renderer& renderer) {
    const auto* rect = text.gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const float room = rect->sizeDelta.x * kValueRoom;
    const float across = renderer.MeasureText(text.text, text.fontSize, text.bold).x;
    if (across > room) text.fontSize = std::max(kLeastTextSize, text.fontSize * room / across);
}
}  // namespace

Routine UiManager::Init() {
    while (!LevelsManager::Instance || !LevelsManager::Instance->isReady) co_await NextFrame{};
    LevelsManager& levels = *LevelsManager::Instance;
    const TrialLevel* trial = levels.IsTrial() ? TrialLevel::Find(engine()) : nullptr;
    if (_level) {
        _level->text = trial ? (trial->dailyDay >= 0 ? "DAILY" : "TEST") : std::to_string(levels.LevelNumber);
        FitInBox(*_level, engine().renderer());
    }
    if (_limit) _limit->text = std::to_string(levels.LimitLevel);
    _targetstar1 = levels.TargetStar1;
    _targetstar2 = levels.TargetStar2;
    _targetstar3 = levels.TargetStar3;
    if (_target) _target->text = std::to_string(_targetstar1);
    if (_sliderBar) _sliderBar->maxValue = static_cast<float>(_targetstar3);
    PlaceBarMarks();
    Debug::Log(std::to_string(_targetstar1) + " , " + std::to_string(_targetstar2) + " , " +
               std::to_string(_targetstar3));
    if (auto* ads = AdsManager::Instance) ads->Result = false;
}

void UiManager::PlaceBarMarks() {
    // Each mark stands where its threshold falls on the bar, moved apart where marks would crowd; how far
    // apart depends on the bar's length on this screen.
    if (!_sliderBar || _targetstar3 <= 0) return;
    Image* marks[3] = {_star1, _star2, _star3};
    RectTransform* sockets[3] = {};
    for (int i = 0; i < 3; ++i) {
        Transform* socket = marks[i] ? marks[i]->transform().parent() : nullptr;
        sockets[i] = socket ? socket->gameObject().GetComponent<RectTransform>() : nullptr;
    }
    auto* barRect = _sliderBar->gameObject().GetComponent<RectTransform>();
    Canvas* canvas = nullptr;
    for (Transform* t = &_sliderBar->transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject().GetComponent<Canvas>();
    if (!barRect || !canvas || !sockets[0]) return;
    const float bar =
        canvas->ScreenRect(_sliderBar->gameObject(), engine().ScreenWidth(), engine().ScreenHeight()).w;
    if (bar <= 0) return;
    const float scale = canvas->ScaleFactor(engine().ScreenWidth(), engine().ScreenHeight());
    const float mark = sockets[0]->sizeDelta.x * scale / bar;
    const auto places = StarMarkPlaces(_targetstar1, _targetstar2, _targetstar3, mark);
    for (int i = 0; i < 3; ++i)
        if (sockets[i]) sockets[i]->anchorMin.x = sockets[i]->anchorMax.x = places[static_cast<size_t>(i)];
    placedFor_ = {engine().ScreenWidth(), engine().ScreenHeight()};
}

void UiManager::Update() {
    // A window resized since: the bar's length changed, and with it the room between the marks.
    if (_targetstar3 > 0 &&
        (placedFor_.x != engine().ScreenWidth() || placedFor_.y != engine().ScreenHeight()))
        PlaceBarMarks();
    GameManager* gm = GameManager::Instance;
    LevelsManager* levels = LevelsManager::Instance;
    if (gm && _pauseButton) {
        // It still takes the finger, so a tap on it never launches the ball; it only looks unavailable.
        const GameState state = gm->CurrentGameState;
        const float shown = state == GameState::Playing || state == GameState::Pause ? 1.f : 0.45f;
        if (_pauseButton->targetGraphic) _pauseButton->targetGraphic->color.a = shown;
        if (GameObject* icon = _pauseButton->gameObject().FindChild("icon"))
            if (auto* picture = icon->GetComponent<Image>()) picture->color.a = shown;
    }
    if (gm && gm->CurrentGameState == GameState::Lose) GameOver();
    if (gm && gm->CurrentGameState == GameState::Won) GameWin();
    if (levels && _limit && levels->LimitLevel >= 0) {
        std::string shown = std::to_string(levels->LimitLevel);
        if (levels->LimitLevel <= 5 && _limit->text != shown) {
            Debug::Log("LevelsManager.Instance.LimitLevel " + shown);
            AnimationToLimit();
        }
        _limit->text = shown;
    }
    if (!gm) return;
    const int s = gm->Score;
    if (_score) _score->text = std::to_string(s);
    if (_sliderBar) _sliderBar->SetValue(static_cast<float>(s));
    CheckTargetStars(s);
}

void UiManager::CheckTargetStars(int scoreGame) {
    if (scoreGame <= _targetstar1) return;
    ShowObject(_star1);
    if (_target) _target->text = std::to_string(_targetstar2);
    if (scoreGame <= _targetstar2) return;
    ShowObject(_star2);
    if (_target) _target->text = std::to_string(_targetstar3);
    if (scoreGame > _targetstar3) ShowObject(_star3);
}

void UiManager::AnimationToLimit() {
    // Reduced motion: the number changes without the pulse.
    if (!_limit || tweens().reducedMotion) return;
    GameObject& g = _limit->gameObject();
    tweens().Cancel(g);
    tweens().Scale(g, {0.65f, 0.65f, 0.65f}, 0.4f).Ease(Ease::OutQuad).OnComplete([this, &g] {
        tweens().Scale(g, {0.5f, 0.5f, 0.5f}, 0.25f).Ease(Ease::InQuad);
    });
}

Sprite UiManager::IconOf(const Button* button) {
    return ::IconOf(button);
}

void UiManager::SetIcon(Button* button, const Sprite& icon) {
    ::SetIcon(button, icon);
}

void UiManager::SoundClick() {
    SoundManager* sound = SoundManager::Instance;
    if (sound) sound->PlaySound();
    if (!sound) return;
    bool on = sound->SoundOnOff();
    SetIcon(_soundButton, on ? _soundOn : _soundOff);
}

void UiManager::MusicClick() {
    SoundManager* sound = SoundManager::Instance;
    if (!sound) return;
    bool on = sound->MusicOnOff();
    SetIcon(_musicButton, on ? _musicOn : _musicOff);
}

Routine UiManager::ScoreRun(float time) {
    auto score = [] { return GameManager::Instance ? GameManager::Instance->Score : 0; };
    if (_winScore) _winScore->text = "0";
    co_await WaitForSeconds{0.5f};
    co_await WaitForSeconds{0.3f};
    const int step = static_cast<int>(std::floor(static_cast<float>(score()) * 0.04f));
    bool lit[3] = {false, false, false};
    const int* thresholds[3] = {&_targetstar1, &_targetstar2, &_targetstar3};
    Image* stars[3] = {_winStar1, _winStar2, _winStar3};
    auto light = [&](int v) {
        for (int i = 0; i < 3; ++i) {
            if (v < *thresholds[i] || lit[i]) continue;
            lit[i] = true;
            ShowObject(stars[i]);
            if (SoundManager* sound = SoundManager::Instance) {
                if (i == 0) sound->PlayStar1();
                if (i == 1) sound->PlayStar2();
                if (i == 2) sound->PlayStar3();
            }
        }
    };
    if (step <= 0) {
        // Too small a score to count in steps: one step straight to it.
        co_await WaitForSeconds{time};
        light(score());
        if (_winScore) _winScore->text = std::to_string(score());
        co_return;
    }
    for (int v = 0;; v += step) {
        if (v > score()) {
            if (_winScore) _winScore->text = std::to_string(score());
            co_return;
        }
        co_await WaitForSeconds{time};
        if (_winScore) _winScore->text = std::to_string(v);
        light(v);
    }
}

bool UiManager::Shown(const GameObject* screen) {
    return screen && screen->activeSelf();
}

// The bonuses still falling or flying to their counter go on as they were, out of sight: drawn in the world,
// they would stand over the result panel.
void UiManager::HideBonuses() {
    struct Hide {
        static void In(GameObject& g) {
            g.ForEachComponent<SpriteRenderer>([](SpriteRenderer& sprite) { sprite.color.a = 0; });
            for (Transform* child : g.transform().children()) In(child->gameObject());
        }
    };
    for (const char* tag : {"Star", "SuperStar", "FireBall", "LargePaddle", "Live"})
        for (GameObject* bonus : engine().FindGameObjectsWithTag(tag)) Hide::In(*bonus);
}

void UiManager::Show(GameObject* screen) {
    if (!screen) return;
    if (screen != _pauseCanvas) HideBonuses();
    screen->SetActive(true);
    if (auto* animator = screen->GetComponent<Animator>()) animator->SetBool("playCanvas", true);
}

// ---- result, pause and continue flow ----

// A test play ends on its own screen: no video, no continue, no stars, the way back is the editor's.
bool UiManager::ShowTrialEnd(bool won) {
    LevelsManager* levels = LevelsManager::Instance;
    if (!levels || !levels->IsTrial() || !_trialEndCanvas) return false;
    if (Shown(_trialEndCanvas)) return true;
    GameManager* gm = GameManager::Instance;
    const TrialLevel* trial = TrialLevel::Find(engine());
    const bool daily = trial && trial->dailyDay >= 0;
    if (_trialEndTitle)
        _trialEndTitle->text = daily ? (won ? "DAILY CLEARED" : "NOT CLEARED")
                               : won ? "TEST PASSED"
                                     : "TEST FAILED";
    if (_trialBackCaption) _trialBackCaption->text = daily ? "BACK TO MAP" : "BACK TO EDITOR";
    if (_trialEndLine && daily && won) {
        const int stars = levels->GetStarsLevel();
        _trialEndLine->text = std::to_string(stars) + (stars == 1 ? " star. Score " : " stars. Score ") +
                              std::to_string(gm ? gm->Score : 0);
    } else if (_trialEndLine) {
        const std::string score = "Score " + std::to_string(gm ? gm->Score : 0);
        if (won) {
            _trialEndLine->text = "Every brick cleared. " + score;
        } else {
            const bool outOfMoves = levels->LimitLevel < 0;
            _trialEndLine->text = std::string(outOfMoves ? "Out of moves. " : "Ball lost. ") + score;
        }
    }
    Show(_trialEndCanvas);
    return true;
}

void UiManager::GameOver() {
    if (ShowTrialEnd(false)) return;
    if (Shown(_rewardCanvas) || Shown(_loseCanvas) || Shown(_shopPanel)) return;
    Show(_loseCanvas);
    GameManager* gm = GameManager::Instance;
    if (_levelTextLose && _level) _levelTextLose->text = _level->text;
    if (_loseScore) _loseScore->text = std::to_string(gm ? gm->Score : 0);
    if (_loseTarget) _loseTarget->text = std::to_string(_targetstar1);
    if (_loseBricks && gm)
        _loseBricks->text = std::to_string(gm->bricksNumber) + "/" + std::to_string(gm->startBricks);
    if (AdsManager* ads = AdsManager::Instance; ads && !_watchRewarded && _rewardButton)
        _rewardButton->gameObject().SetActive(ads->IsAdReady());
    ShowLoseReason();
}

void UiManager::ShowLoseReason() {
    LevelsManager* levels = LevelsManager::Instance;
    // The limit is below 0 only when a paddle hit used the last move; otherwise the last ball fell.
    const bool outOfMoves = levels && levels->LimitLevel < 0;
    if (_loseReason) _loseReason->text = outOfMoves ? "Out of moves" : "Ball lost";
    const bool offered = _rewardButton && _rewardButton->gameObject().activeSelf();
    std::string hint, caption;
    if (_watchRewarded) {
        // The button stays where it was, plainly spent.
        hint = "You have used this level's continue";
        caption = "USED";
        if (_rewardButton) {
            _rewardButton->interactable = false;
            // Its icon and caption fade with it, so nothing on it still looks like a way on.
            for (Transform* child : _rewardButton->transform().children()) {
                if (auto* image = child->gameObject().GetComponent<Image>())
                    image->color.a = _rewardButton->disabledAlpha;
                if (auto* text = child->gameObject().GetComponent<Text>())
                    text->color.a = _rewardButton->disabledAlpha;
            }
        }
    } else if (!offered) {
        hint = "No video is ready just now";
    } else if (outOfMoves) {
        hint = "Watch a short video for " + std::to_string(kRewardMoves) + " more moves";
        caption = RewardMovesCaption();
    } else {
        hint = "Watch a video for a new ball and " + std::to_string(kRewardMoves) + " more moves";
        caption = "NEW BALL";
    }
    if (_loseHint) _loseHint->text = hint;
    if (_rewardCaption && !caption.empty()) _rewardCaption->text = caption;
}

void UiManager::ShowRewarded() {
    Debug::Log("UiManager: continue by rewarded video asked");
    if (_rewardButton) _rewardButton->interactable = false;
    if (_againButton) _againButton->interactable = false;
    Invoke("ChangeAgainButton", 2);
    AdsManager::RequestFor(alive_, [this](bool result) { RewardCallback(result); });
}

void UiManager::ChangeAgainButton() {
    if (_againButton) _againButton->interactable = true;
}

void UiManager::RewardCallback(bool result) {
    LevelsManager* levels = LevelsManager::Instance;
    engine().analytics().Send("reward_continue", {{"Level", levels ? levels->LevelNumber : 0}});
    if (_againButton) _againButton->interactable = true;
    GameManager* gm = GameManager::Instance;
    if (Shown(_rewardCanvas) || !gm || gm->CurrentGameState != GameState::Lose) return;
    if (_loseCanvas) _loseCanvas->SetActive(false);
    if (_rewardCanvas) _rewardCanvas->SetActive(true);
    if (_rewardSuccsess) _rewardSuccsess->SetActive(result);
    if (_rewardUnSuccsess) _rewardUnSuccsess->SetActive(!result);
}

void UiManager::AgainLevel() {
    if (Shown(_rewardCanvas)) _rewardCanvas->SetActive(false);
    AdsManager* ads = AdsManager::Instance;
    if (ads && ads->Result && !_watchRewarded) {
        if (GameManager* gm = GameManager::Instance) gm->RestBallPaddle();
        if (LevelsManager* levels = LevelsManager::Instance) {
            if (levels->LimitLevel < 0) levels->LimitLevel = 0;
            levels->AddToLimit(kRewardMoves);
        }
        ads->Result = false;
        _watchRewarded = true;
        if (Shown(_loseCanvas)) _loseCanvas->SetActive(false);
        return;
    }
    if (auto* sound = SoundManager::Instance) sound->PlaySound();
    engine().scenes().LoadScene("Game");
}

void UiManager::RetryLevel() {
    if (LevelsManager* levels = LevelsManager::Instance; levels && levels->IsTrial()) return AgainLevel();
    PlayerPrefs& store = prefs();
    // Compared before subtracting, so no stored value can overflow.
    const int c = Keys::Get(store, Keys::CurrentLevel);
    if (c >= 2) Keys::Set(store, Keys::CurrentLevel, c - 1);
    AgainLevel();
}

void UiManager::NextLevel() {
    if (auto* sound = SoundManager::Instance) sound->PlaySound();
    // A trial has no next level: its win goes back to where it came from.
    LevelsManager* levels = LevelsManager::Instance;
    engine().scenes().LoadScene(levels && levels->IsTrial() ? levels->HomeScene() : "Game");
}

void UiManager::GoMap() {
    if (auto* sound = SoundManager::Instance) sound->PlaySound();
    LevelsManager* levels = LevelsManager::Instance;
    engine().scenes().LoadScene(levels ? levels->HomeScene() : "Map");
}

void UiManager::GameWin() {
    if (ShowTrialEnd(true)) return;
    LevelsManager* levels = LevelsManager::Instance;
    if (levels && IsRateLevel(levels->LevelNumber) && !_showedRateUs) {
        if (!Shown(_rateUsCanvas)) Show(_rateUsCanvas);
        return;
    }
    ShowWinPopup();
}

void UiManager::CloseRateUs() {
    _showedRateUs = true;
    if (_rateUsCanvas) _rateUsCanvas->SetActive(false);
}

void UiManager::ShowWinPopup() {
    if (Shown(_winCanvas)) return;
    Show(_winCanvas);
    StartCoroutine(ScoreRun(0.02f));
}

void UiManager::ShowPause() {
    GameManager* gm = GameManager::Instance;
    if (Shown(_rewardCanvas) || Shown(_loseCanvas) || Shown(_winCanvas) || Shown(_trialEndCanvas)) return;
    if (interruptions && interruptions->Counting()) return interruptions->Back();  // back to the pause screen
    if (!gm || gm->CurrentGameState != GameState::Playing) return;
    if (Shown(_pauseCanvas)) {
        _pauseCanvas->SetActive(false);
        if (!interruptions || !interruptions->CountIn()) gm->CurrentGameState = GameState::Playing;
        if (auto* sound = SoundManager::Instance) sound->PlaySound();
        return;
    }
    if (auto* sound = SoundManager::Instance) sound->PlaySound();
    Show(_pauseCanvas);
    gm->CurrentGameState = GameState::Pause;
}

void UiManager::ContinueGame() {
    if (auto* sound = SoundManager::Instance) sound->PlaySound();
    if (_pauseCanvas) _pauseCanvas->SetActive(false);
    if (interruptions && interruptions->CountIn()) return;
    if (GameManager* gm = GameManager::Instance) gm->CurrentGameState = GameState::Playing;
}

Vec3 UiManager::WorldPointOf(Text* text) const {
    Camera* cam = scene().mainCamera();
    if (!text || !cam) return {};
    // The text's screen centre, taken back into the world.
    for (Transform* t = &text->transform(); t; t = t->parent()) {
        if (auto* canvas = t->gameObject().GetComponent<Canvas>()) {
            Rect r = canvas->ScreenRect(text->gameObject());
            return cam->ScreenToWorldPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
        }
    }
    return {};
}

void UiManager::CollectBonus(GameObject& bonus) {
    Vec3 scale = bonus.transform().localScale;
    Text* target = nullptr;
    if (bonus.tag == "Star" || bonus.tag == "SuperStar")
        target = _score;
    else if (bonus.tag == "Live")
        target = _limit;
    else
        return;
    Vec3 to = WorldPointOf(target);
    to.z = bonus.transform().localPosition.z;
    GameObject* b = &bonus;
    tweens().MoveLocal(bonus, to, 0.8f).OnComplete([this, b] { Arrive(b); });
    tweens().Scale(bonus, scale * 1.5f, 0.4f).OnComplete([this, b, scale] {
        tweens().Scale(*b, scale * 0.5f, 0.35f);
    });
}

void UiManager::Arrive(GameObject* bonus) {
    if (bonus->tag == "Live") {
        if (LevelsManager* levels = LevelsManager::Instance) levels->AddToLimit(5);
        AnimationToLimit();
        Destroy(*bonus);
        if (auto* s = SoundManager::Instance) s->BonusSound();
        if (!tweens().reducedMotion) {
            if (movesParticles) movesParticles->Play();
            if (movesBurst) movesBurst->Play();
        }
        return;
    }
    Destroy(*bonus);
    if (auto* s = SoundManager::Instance) s->BonusSound();
    if (!tweens().reducedMotion) {
        if (scoreParticles) scoreParticles->Play();
        if (scoreBurst) scoreBurst->Play();
    }
    PopScore();
}

void UiManager::PopScore() {
    if (!_score || tweens().reducedMotion) return;
    GameObject& g = _score->gameObject();
    tweens().Cancel(g);
    g.transform().localScale = {1, 1, 1};
    tweens().Scale(g, {1.3f, 1.3f, 1}, 0.12f).Ease(Ease::OutQuad).OnComplete([this, &g] {
        tweens().Scale(g, {1, 1, 1}, 0.25f).Ease(Ease::InOutSine);
    });
}

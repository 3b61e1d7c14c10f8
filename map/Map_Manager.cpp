#include "map/Map_Manager.h"

#include <algorithm>
#include <string>

#include "keys/Keys.h"
#include "kit/ButtonIcon.h"
#include "kit/LargerText.h"
#include "kit/RatePage.h"
#include "map/Level.h"
#include "map/MapCamera.h"
#include "map/MapScroll.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "services/BestRuns.h"
#include "services/ProcessSlots.h"
#include "services/SoundManager.h"

Map_Manager* Map_Manager::Instance = nullptr;
namespace {
[[maybe_unused]] const bool kListed = ProcessSlots::List(&Map_Manager::Instance);
}  // namespace

namespace {
float BottomOf(const Rect& r) {
    return r.y + r.h;
}
}  // namespace

void Map_Manager::Start() {
    if (Instance && Instance != this && !Instance->gameObject().IsDestroyed()) return;
    Instance = this;
    registered_ = true;
    PlayerPrefs& store = prefs();

    if (_rateUsButton) _rateUsButton->SetActive(Keys::Get(store, Keys::LevelKey(6)) >= 1);

    const int cur = Keys::Get(store, Keys::CurrentLevel);
    const int last = LevelReached(store, cur);

    const int templates = static_cast<int>(LevelsButtons.size());
    if (templates == 0) {
        Debug::Log("Map_Manager: no template level buttons; the map stays empty");
        DuplicateTimes = 0;
    } else {
        DuplicateTimes = maxLevel / templates + 1;
    }
    Debug::Log("Max Level = " + std::to_string(maxLevel) +
               "  DuplicateMap = " + std::to_string(DuplicateTimes));

    if (Keys::Get(store, Keys::LevelKey(1)) == 0) Keys::Set(store, Keys::LevelKey(1), 1);
    if (Keys::Get(store, Keys::LimitKey(1)) == 0) Keys::Set(store, Keys::LimitKey(1), 30);

    buttons_.clear();
    buttons_.reserve(static_cast<size_t>(std::max(maxLevel, templates)));
    TakeTemplateButtons();
    if (DuplicateTimes >= 2) RepeatStrips();

    Debug::Log(std::to_string(buttons_.size()) + "  " + std::to_string(cur));

    MarkReached(last);
    const int shown = std::clamp(last, 1, std::max(1, static_cast<int>(buttons_.size())));
    if (reachedCaption) {
        reachedCaption->text = "LEVEL " + std::to_string(shown);
        RefitLargerText(*reachedCaption);
    }

    // The map reopens where it was left; when the level reached is not in view there, it glides to it.
    if (marked_ && mapCamera && !InView(*marked_)) mapCamera->GlideTo(HeightShowing(*marked_), focusDelay);

    SetIcon(_soundButton, Keys::Get(store, Keys::SoundOn) != 0 ? _soundOff : _soundOn);
    SetIcon(_musicButton, Keys::Get(store, Keys::MusicOn) != 0 ? _musicOff : _musicOn);

    SortForCulling();
    // Everything starts drawn; the first cull leaves out the far ones.
    liveBegin_ = 0;
    liveEnd_ = culled_.size();
    Cull();
}

int Map_Manager::LevelReached(PlayerPrefs& store, int cur) {
    const int last = Keys::Get(store, Keys::LastLevel);
    // Only a level that exists is a level reached: a stray "CurrentLevel" is not copied on.
    if (cur > last && cur >= 1 && cur <= maxLevel) {
        Keys::Set(store, Keys::LastLevel, cur);
        return cur;
    }
    return last;
}

void Map_Manager::TakeTemplateButtons() {
    const int templates = static_cast<int>(LevelsButtons.size());
    for (int i = 0; i < templates; ++i) {
        Button* b = LevelsButtons[static_cast<size_t>(i)];
        if (!b) continue;
        if (auto* level = b->gameObject().GetComponent<Level>()) level->SetLevel(i + 1);
        buttons_.push_back(&b->gameObject());
        --maxLevel;
    }
}

void Map_Manager::RepeatStrips() {
    const int templates = static_cast<int>(LevelsButtons.size());
    int next = templates + 1;
    for (int j = 1; j < DuplicateTimes && maxLevel >= 1; ++j) {
        const float rise = DistanceBetweenBtn * static_cast<float>(j);
        for (int k = 0; k < templates && maxLevel >= 1; ++k) {
            Button* b = LevelsButtons[static_cast<size_t>(k)];
            if (!b) continue;
            GameObject& original = b->gameObject();
            const Vec3 at = original.transform().position();
            GameObject& copy = scene().Instantiate(original, {at.x, at.y + rise, at.z});
            // Widgets are laid out by their rect, so the strip is raised there as well.
            if (auto* rect = copy.GetComponent<RectTransform>()) rect->anchoredPosition.y += rise;
            if (auto* level = copy.GetComponent<Level>()) level->SetLevel(next);
            ++next;
            if (allLevels) copy.transform().SetParent(&allLevels->transform(), true);
            copy.transform().localScale = original.transform().localScale;
            BindLevelButton(copy);
            buttons_.push_back(&copy);
            --maxLevel;
        }
    }
}

void Map_Manager::MarkReached(int last) {
    // A "LastLevel" beyond the last button has no button to mark: the last one is the furthest there is.
    if (buttons_.empty()) return;
    size_t index = last >= 1 ? static_cast<size_t>(last - 1) : 0;
    if (index >= buttons_.size()) index = buttons_.size() - 1;
    GameObject& marked = *buttons_[index];
    marked_ = &marked;
    if (auto* level = marked.GetComponent<Level>(); level && level->picture)
        level->picture->sprite = levelCurrent;
    else if (auto* image = marked.GetComponent<Image>())
        image->sprite = levelCurrent;
    const Vec3 size = marked.transform().localScale;
    tweens().Scale(marked, {0, 0, 0}, 0);
    tweens().Scale(marked, size, 1.2f).Ease(Ease::OutBounce);
}

void Map_Manager::SortForCulling() {
    culled_.clear();
    // Only widgets can be left out of the draw pass.
    auto add = [this](GameObject* g) {
        if (auto* rect = g ? g->GetComponent<RectTransform>() : nullptr)
            culled_.push_back({rect->anchoredPosition.y, rect});
    };
    for (GameObject* g : buttons_) add(g);
    for (GameObject* g : scenery) add(g);
    std::stable_sort(culled_.begin(), culled_.end(),
                     [](const Culled& a, const Culled& b) { return a.y < b.y; });
}

void Map_Manager::LateUpdate() {
    Cull();
}

void Map_Manager::NudgeLockedAt(Vec2 point) {
    // A locked level ignores taps, as it must; a tap on it still answers: the button nudges with a click, so
    // it reads as shut, not broken. Only what the view shows between the bars can be tapped.
    const float top = topBar ? BottomOf(ScreenRectOf(*topBar)) : 0;
    const float bottom = dock ? ScreenRectOf(*dock).y : static_cast<float>(engine().ScreenHeight());
    if (point.y < top || point.y > bottom) return;
    for (size_t i = liveBegin_; i < liveEnd_ && i < culled_.size(); ++i) {
        GameObject& g = culled_[i].rect->gameObject();
        auto* button = g.GetComponent<Button>();
        if (!button || button->interactable || !g.activeInHierarchy()) continue;
        if (!ScreenRectOf(g).Contains(point)) continue;
        Click();
        tweens().Cancel(g);
        g.transform().localScale = {1, 1, 1};
        tweens().Scale(g, {1.12f, 1.12f, 1}, 0.08f).Ease(Ease::OutQuad).OnComplete([this, &g] {
            tweens().Scale(g, {1, 1, 1}, 0.3f).Ease(Ease::OutBack);
        });
        return;
    }
}

void Map_Manager::Cull() {
    if (culled_.empty() || !allLevels) return;
    auto* scroll = allLevels->GetComponent<MapScroll>();
    Camera* camera = scene().mainCamera();
    // Without the strip's scroll or a camera there is no view to measure: everything stays drawn.
    if (!scroll || !camera) return;
    const float view = 2 * camera->orthographicSize * scroll->unitsPerWorld;
    const float bottom = camera->transform().position().y * scroll->unitsPerWorld - scroll->baseY;
    const float margin = cullMargin >= 0 ? cullMargin : view;
    auto below = [](const Culled& c, float y) { return c.y < y; };
    const size_t begin = static_cast<size_t>(
        std::lower_bound(culled_.begin(), culled_.end(), bottom - margin, below) - culled_.begin());
    const size_t end = static_cast<size_t>(
        std::lower_bound(culled_.begin(), culled_.end(), bottom + view + margin, below) - culled_.begin());
    if (begin == liveBegin_ && end == liveEnd_) return;
    for (size_t i = liveBegin_; i < liveEnd_; ++i)
        if (i < begin || i >= end) culled_[i].rect->culled = true;
    for (size_t i = begin; i < end; ++i)
        if (i < liveBegin_ || i >= liveEnd_) culled_[i].rect->culled = false;
    liveBegin_ = begin;
    liveEnd_ = end;
}

void Map_Manager::Update() {
    if (Gold) Gold->text = std::to_string(Keys::Get(prefs(), Keys::Gold));
    // Before the camera's late step forgets whether the finger that lifted had dragged.
    if (mapCamera && mapCamera->PanelOpen()) return;
    for (const Touch& t : input().AllTouches())
        if (t.phase == TouchPhase::Ended && !(mapCamera && mapCamera->DraggedThisTouch()))
            NudgeLockedAt(t.position);
}

void Map_Manager::OnDestroy() {
    if (registered_ && Instance == this) Instance = nullptr;
}

void Map_Manager::BindLevelButton(GameObject& button) {
    auto* b = button.GetComponent<Button>();
    if (!b) return;
    GameObject* self = &button;
    b->onClick = [this, self] {
        if (mapCamera && mapCamera->DraggedThisTouch()) return;
        OnClickLevels(*self);
    };
}

void Map_Manager::Click() {
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound();
}

void Map_Manager::OnClickLevels(GameObject& level) {
    Click();
    auto* button = level.GetComponent<Level>();
    currentLevel = button ? button->LevelNumber : 0;
    if (playPanel) {
        playPanel->SetActive(true);
        if (auto* animator = playPanel->GetComponent<Animator>()) animator->SetBool("playCanvas", true);
    }
    PlayerPrefs& store = prefs();
    if (levelText) levelText->text = std::to_string(currentLevel);
    if (targetScore) targetScore->text = std::to_string(Keys::Get(store, Keys::LimitKey(currentLevel)));
    auto show = [](Image* image, bool on) {
        if (image) image->gameObject().SetActive(on);
    };
    const int state = Keys::Get(store, Keys::LevelKey(currentLevel));
    if (state >= 1 && state <= 4) {
        show(star1, state >= 2);
        show(star2, state >= 3);
        show(star3, state >= 4);
    }
    if (watchBestRun) watchBestRun->SetActive(BestRuns::Instance && BestRuns::Instance->Has(currentLevel));
    Keys::Set(store, Keys::CurrentLevel, currentLevel);
}

void Map_Manager::WatchBestRun() {
    Click();
    if (BestRuns::Instance && BestRuns::Instance->Has(currentLevel)) BestRuns::Instance->Watch(currentLevel);
}

void Map_Manager::PlayGame() {
    if (Camera* camera = scene().mainCamera())
        Keys::Set(prefs(), Keys::Camera, camera->transform().position().y);
    Click();
    Keys::Set(prefs(), Keys::CurrentLevel, currentLevel);
    engine().scenes().LoadScene("Game");
}

void Map_Manager::ClosePlay() {
    if (playPanel) playPanel->SetActive(false);
    Click();
}

void Map_Manager::ShowCloseSettings() {
    Click();
    if (settings) settings->SetActive(!settings->activeSelf());
}

void Map_Manager::SoundClick() {
    Click();
    if (SoundManager* sound = SoundManager::Instance)
        SetIcon(_soundButton, sound->SoundOnOff() ? _soundOn : _soundOff);
}

void Map_Manager::MusicClick() {
    Click();
    if (SoundManager* sound = SoundManager::Instance)
        SetIcon(_musicButton, sound->MusicOnOff() ? _musicOn : _musicOff);
}

void Map_Manager::GoToStart() {
    engine().scenes().LoadScene("Start");
    Click();
}

void Map_Manager::RateUs() {
    Click();
    OpenRatePage(engine().application(), storeAddress, projectPage);
    engine().analytics().Send("rate_us_map",
                              {{"Level", "Level_" + std::to_string(Keys::Get(prefs(), Keys::LastLevel))}});
}

void Map_Manager::ShowCurrentLevel() {
    Click();
    if (marked_ && mapCamera) mapCamera->GlideTo(HeightShowing(*marked_));
}

float Map_Manager::Scale() {
    for (Transform* t = allLevels ? &allLevels->transform() : nullptr; t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<Canvas>())
            return canvas->ScaleFactor(engine().ScreenWidth(), engine().ScreenHeight());
    return 1;
}

Rect Map_Manager::ScreenRectOf(GameObject& widget) {
    if (allLevels)
        if (auto* scroll = allLevels->GetComponent<MapScroll>()) scroll->Follow();
    for (Transform* t = &widget.transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<Canvas>())
            return canvas->ScreenRect(widget, engine().ScreenWidth(), engine().ScreenHeight());
    return {};
}

bool Map_Manager::InView(GameObject& button) {
    auto* rect = button.GetComponent<RectTransform>();
    if (!rect) return true;
    const Rect r = ScreenRectOf(button);
    // At its full size: the level reached may be growing in.
    const float half = (rect->sizeDelta.y * 0.5f + focusMargin) * Scale();
    const float centre = r.y + r.h * 0.5f;
    const float top = topBar ? BottomOf(ScreenRectOf(*topBar)) : 0;
    const float bottom = dock ? ScreenRectOf(*dock).y : static_cast<float>(engine().ScreenHeight());
    return centre - half >= top && centre + half <= bottom;
}

float Map_Manager::HeightShowing(GameObject& button) {
    Camera* camera = scene().mainCamera();
    auto* scroll = allLevels ? allLevels->GetComponent<MapScroll>() : nullptr;
    if (!camera || !scroll || scroll->unitsPerWorld == 0) return 0;
    const Rect r = ScreenRectOf(button);
    const float top = topBar ? BottomOf(ScreenRectOf(*topBar)) : 0;
    const float bottom = dock ? ScreenRectOf(*dock).y : static_cast<float>(engine().ScreenHeight());
    // Raising the camera moves the strip down the screen.
    const float pixels = (top + bottom) * 0.5f - (r.y + r.h * 0.5f);
    return camera->transform().position().y + pixels / Scale() / scroll->unitsPerWorld;
}

Sprite Map_Manager::IconOf(const Button* button) {
    return ::IconOf(button);
}

void Map_Manager::SetIcon(Button* button, const Sprite& icon) {
    ::SetIcon(button, icon);
}

/*
 * Runs the daily bonus panel: finds the tile to claim next, shows the countdown and pays after a
 * rewarded video. Awake prepares the stored days and picks the tile, Start reads the time of the
 * next claim, and LateUpdate compares it with the clock each frame. WatchVideo leads through
 * RewardCallback to GetBonus, which claims, moves the time on and searches again. The day keys in
 * the player's prefs decide which tiles are used.
 */
#include "progress/DailyBonus.h"

#include <utility>

#include "keys/Keys.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyBonusRules.h"
#include "progress/DailyModel.h"
#include "services/AdsManager.h"

namespace {
Text* LabelOf(Button* button) {
    return button ? button->gameObject().GetComponentInChildren<Text>(true) : nullptr;
}
}  // namespace

// After cloning, these pointers must lead to the copy's own objects; a new pointer field to a
// cloned object needs a line here too.
void DailyBonus::Remap(const CloneMap& map) {
    _dailyBonus = map.Map(_dailyBonus);
    _buttonDailyBonus = map.Map(_buttonDailyBonus);
    _timeText = map.Map(_timeText);
    _watchVideoButton = map.Map(_watchVideoButton);
    for (DailyModel*& day : _days) day = map.Map(day);
    _currentDayBonus = map.Map(_currentDayBonus);
}

int64_t DailyBonus::NowSeconds() const {
    return engine().clock().NowSeconds();
}

void DailyBonus::Awake() {
    alive_ = std::make_shared<bool>(true);
    if (Text* label = LabelOf(_watchVideoButton)) {
        // Taken before anything dims the label, because SetWatchLabel works from this colour.
        labelColor_ = label->color;
        labelColorKnown_ = true;
    }
    // Comes before the search, which reads the stored day keys.
    DailyBonusRules::OpenCycles(prefs(), static_cast<int>(_days.size()));
    SearchCurrentDay();
}

void DailyBonus::OnDestroy() {
    *alive_ = false;
}

void DailyBonus::SearchCurrentDay() {
    PlayerPrefs& store = prefs();
    for (size_t i = 0; i < _days.size(); ++i) {
        DailyModel* day = _days[i];
        if (!day) continue;
        // Tiles count from 0 and day keys from 1, so the first tile uses day 1.
        Keys::IntKey key = Keys::DayKey(static_cast<int>(i) + 1);
        if (Keys::Get(store, key) == 1) {
            day->SetUsed(true, key.name);
            continue;
        }
        // GetBonus claims under this name, so it must be set before the tile can be paid.
        day->Name = key.name;
        _currentDayBonus = day;
        break;
    }
    // The last tile's own name decides, as it was set up: the search above may not have reached it.
    DailyModel* last = _days.empty() ? nullptr : _days.back();
    if (!last || Keys::Get(store, Keys::IntKey{last->Name}) != 1) return;
    Debug::Log("Finished Daily Bonus - " + last->Name);
    if (_buttonDailyBonus) _buttonDailyBonus->interactable = false;
    // Reached when the last day is used. With a message the time text shows it; with none, both
    // the button and the text are hidden.
    std::string message = DailyBonusRules::UnlockMessage(store);
    if (message.empty()) {
        if (_buttonDailyBonus) _buttonDailyBonus->gameObject().SetActive(false);
        if (_timeText) _timeText->gameObject().SetActive(false);
        return;
    }
    ShowTime(message, false);
    // Keeps LateUpdate from replacing the message with the countdown on the next frame.
    lockDailyBonus = true;
}

void DailyBonus::Start() {
    PlayerPrefs& store = prefs();
    _nexTime = Clock::FromSeconds(DailyBonusRules::NextClaim(store, NowSeconds()));
    // Setting the flag in advance makes LateUpdate skip opening the panel by itself.
    if (Keys::Get(store, Keys::LevelKey(5)) <= 1) _showedDailyOnce = true;
    // The panel opens by itself on at most 3 visits in 5.
    if (random().Range(0, 5) <= 1) _showedDailyOnce = true;
}

void DailyBonus::SetWatchLabel(bool enabled) {
    Text* label = LabelOf(_watchVideoButton);
    if (!label || !labelColorKnown_) return;
    Color c = labelColor_;
    // Worked out from the remembered colour, so repeated calls do not fade the label further:
    // alpha 1 at 0.5 stays 0.5 rather than falling to 0.25.
    if (!enabled) c.a *= _watchVideoButton->disabledAlpha;
    label->color = c;
}

void DailyBonus::LateUpdate() {
    const int64_t now = NowSeconds();
    const int64_t next = Clock::ToSeconds(_nexTime);
    if (now >= next) {
        if (!lockDailyBonus) ShowTime("Get Bonus Now!", true);
        // What follows runs at most once until GetBonus clears the flag, so a panel the player
        // closes is not reopened every frame.
        if (_showedDailyOnce) return;
        if (_watchVideoButton) _watchVideoButton->interactable = true;
        SetWatchLabel(true);
        _showedDailyOnce = true;
        if (_currentDayBonus && _dailyBonus && !_dailyBonus->activeSelf()) _dailyBonus->SetActive(true);
        return;
    }
    // The clock reads whole seconds and the true moment lies somewhere within that second: counting from its
    // middle drops the fraction the way the text should, so a fresh claim reads 23:59:59, not a full day.
    if (!lockDailyBonus) ShowTime(DailyBonusRules::Countdown(static_cast<double>(next - now) - 0.5), false);
    if (_watchVideoButton) {
        // The label is dimmed only on the change from enabled to disabled, not on every waiting
        // frame.
        if (_watchVideoButton->interactable) SetWatchLabel(false);
        _watchVideoButton->interactable = false;
    }
}

void DailyBonus::ShowTime(std::string line, bool ready) {
    bonusReady_ = ready;
    // The text is copied to the widget before the line is moved away; the other order would show a
    // moved-from string.
    if (_timeText) _timeText->text = line;
    timeLine_ = std::move(line);
}

void DailyBonus::ShowHideDailyBonus() {
    if (_dailyBonus) _dailyBonus->SetActive(!_dailyBonus->activeSelf());
}

void DailyBonus::WatchVideo() {
    if (!_currentDayBonus) return;
    // The callback holds a bare pointer to this object, so the request also carries the shared
    // flag that OnDestroy sets to false.
    AdsManager::RequestFor(alive_, [this](bool result) { RewardCallback(result); });
}

void DailyBonus::RewardCallback(bool result) {
    Debug::Log("callback ads DailyBonus");
    if (result) {
        GetBonus();
        return;
    }
    Debug::Log("FALSE");
}

void DailyBonus::GetBonus() {
    Debug::Log("TRUE");
    // Checked again here because the reward arrives later than the check in WatchVideo.
    if (!_currentDayBonus) {
        Debug::Log("DailyBonus: a reward arrived with no tile to pay; nothing paid");
        return;
    }
    PlayerPrefs& store = prefs();
    if (_watchVideoButton) _watchVideoButton->interactable = false;
    // Needed here because LateUpdate dims the label only when it finds the button still enabled,
    // and the line above has just disabled it.
    SetWatchLabel(false);
    // Kept in a local because the search below may point _currentDayBonus at another tile.
    DailyModel* day = _currentDayBonus;
    const int64_t next =
        DailyBonusRules::Claim(store, Keys::IntKey{day->Name}, day->GoldAmount, NowSeconds());
    _nexTime = Clock::FromSeconds(next);
    day->SetUsed(true, day->Name);
    // Lets LateUpdate enable the button and open the panel again once the new time is reached.
    _showedDailyOnce = false;
    // Must follow the claim, so that the search reads the day keys as the claim left them.
    SearchCurrentDay();
    engine().analytics().Send(DailyBonusRules::ClaimEvent(store));
}

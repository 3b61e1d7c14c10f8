#pragma once
// The map's daily gold bonus: one tile paid per claim, each claim through a rewarded video, the next one 24
// hours later; three cycles over the same tiles, the second and third opened by winning levels 200 and 400.
// It drives the panel, the countdown beside the map's bonus button and the claim. The widgets are the
// scene's; the rules over the store are DailyBonusRules.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/os/Clock.h"

class Button;
class DailyModel;
class Text;

class DailyBonus : public Cloneable<DailyBonus, Behaviour> {
public:
    // Editor settings.
    GameObject* _dailyBonus = nullptr;    // the panel
    Button* _buttonDailyBonus = nullptr;  // the map's button
    Text* _timeText = nullptr;            // beside the button: countdown, "Get Bonus Now!" or unlock message
    Button* _watchVideoButton = nullptr;  // its label is the first text among its children
    std::vector<DailyModel*> _days;       // the tiles, in order
    bool _showedDailyOnce = false;        // true: availability neither opens the panel nor the button
    // State.
    DailyModel* _currentDayBonus = nullptr;  // the tile the next claim pays
    DateTime _nexTime;                       // from when the next claim is possible
    bool lockDailyBonus = false;             // a finished cycle waits for its level

    void Awake() override;       // the opening check and the first search, before anything else of the map
    void Start() override;       // reads "bonusday"; decides whether the panel may open by itself
    void LateUpdate() override;  // the availability check, after every other per-frame step
    void OnDestroy() override;

    void ShowHideDailyBonus();
    void WatchVideo();
    void RewardCallback(bool result);
    void GetBonus();

    void Remap(const CloneMap& map) override;

    // What the time text beside the map's button says, and whether that is the offer of a claim: views
    // word the state their own way from these, never from the widget's text.
    const std::string& TimeLine() const { return timeLine_; }
    bool BonusReady() const { return bonusReady_; }

private:
    void ShowTime(std::string line, bool ready);
    void SearchCurrentDay();
    void SetWatchLabel(bool enabled);
    int64_t NowSeconds() const;

    std::string timeLine_;
    bool bonusReady_ = false;
    Color labelColor_ = Color::White();
    bool labelColorKnown_ = false;
    // Tells a late video callback whether this object still lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

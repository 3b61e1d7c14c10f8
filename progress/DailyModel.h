#pragma once
// One day tile of the daily bonus: what it pays, its day key, and how it looks once claimed. The tile's own
// object carries the button image that a claim replaces.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

class DailyModel : public Cloneable<DailyModel, Behaviour> {
public:
    int GoldAmount = 0;                // editor setting
    std::string Name;                  // editor setting: the tile's day key ("day1", ...)
    Sprite _usedBonusImage;            // editor setting: the button's image once claimed
    GameObject* _usedBonus = nullptr;  // editor setting: the "claimed" mark, hidden until then

    // Takes `name` as the tile's day key; with `result`, shows the tile claimed (for the rest of the visit).
    void SetUsed(bool result, const std::string& name);
    bool IsShownUsed() const { return shownUsed_; }

    void Remap(const CloneMap& map) override { _usedBonus = map.Map(_usedBonus); }

private:
    bool shownUsed_ = false;
};

#pragma once
// The booster shop: three boosters for the next game, each bought with gold by a first tap of its toggle
// button (a check mark, the button's first child, shows it) and handed back by a second. What is bought is
// held in the booster flags; the game applies them when it starts. Also opens and closes the shop panel.
#include "keys/Keys.h"
#include "platform/core/Behaviour.h"

class Button;

namespace ShopRules {
enum class Toggle { HandedBack, TooLittleGold, Bought };
// The decision of one tap on a booster with flag `flag` and cost `cost`, with the flag written: handed back
// (flag 0), bought (flag 1), or nothing changed when the balance does not cover the cost. The caller moves
// the gold, so the balance changes in one place.
Toggle ToggleBooster(PlayerPrefs& prefs, const Keys::IntKey& flag, int cost);
}  // namespace ShopRules

class ShopManager : public Cloneable<ShopManager, Behaviour> {
public:
    static constexpr int kFireballCost = 6;
    static constexpr int kPaddleCost = 3;
    static constexpr int kLimitCost = 6;

    GameObject* _shopPanel = nullptr;  // editor setting

    void OpenCloseShop();
    // Each returns the decision of the tap, so a view can show it without working it out again.
    ShopRules::Toggle BuyFireball(Button* btn);
    ShopRules::Toggle BuyPaddle(Button* btn);
    ShopRules::Toggle BuyLimits(Button* btn);
    void UpdateGold(int sum);

    void Remap(const CloneMap& map) override { _shopPanel = map.Map(_shopPanel); }

private:
    ShopRules::Toggle Buy(Button* btn, const Keys::IntKey& flag, int cost);
};

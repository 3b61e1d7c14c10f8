/*
 * Turns a tap on a booster button into a changed flag, balance and check mark. ToggleBooster
 * decides and writes the flag alone; Buy then acts on that decision and moves the gold through
 * UpdateGold. The three public purchases differ only in the flag and cost they pass.
 */
#include "progress/ShopManager.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/os/Debug.h"
#include "platform/ui/Widgets.h"
#include "services/SoundManager.h"

namespace ShopRules {
Toggle ToggleBooster(PlayerPrefs& prefs, const Keys::IntKey& flag, int cost) {
    // Handing back is tested before the balance: with 6 gold and cost 6, the first tap leaves 0
    // and the second must still be accepted.
    if (Keys::Get(prefs, flag) != 0) {
        Keys::Set(prefs, flag, 0);
        return Toggle::HandedBack;
    }
    if (Keys::Get(prefs, Keys::Gold) < cost) return Toggle::TooLittleGold;
    Keys::Set(prefs, flag, 1);
    return Toggle::Bought;
}
}  // namespace ShopRules

namespace {
void ShowMark(Button* btn, bool shown) {
    if (!btn) return;
    // front() on an empty list is undefined, hence the check for a button without children.
    const auto& children = btn->gameObject().transform().children();
    if (children.empty()) {
        Debug::Log("ShopManager: booster button '" + btn->gameObject().name + "' has no check mark");
        return;
    }
    children.front()->gameObject().SetActive(shown);
}
}  // namespace

void ShopManager::OpenCloseShop() {
    if (auto* sound = SoundManager::Instance) sound->PlaySound();
    if (_shopPanel) _shopPanel->SetActive(!_shopPanel->activeSelf());
}

ShopRules::Toggle ShopManager::Buy(Button* btn, const Keys::IntKey& flag, int cost) {
    const ShopRules::Toggle decision = ShopRules::ToggleBooster(prefs(), flag, cost);
    switch (decision) {
        case ShopRules::Toggle::HandedBack:
            ShowMark(btn, false);
            // The refund is this call's cost, not a recorded price, so both taps must pass the
            // same one.
            UpdateGold(cost);
            break;
        case ShopRules::Toggle::TooLittleGold:
            // Opens the panel and leaves an open one open, where OpenCloseShop would close it.
            if (_shopPanel) _shopPanel->SetActive(true);
            break;
        case ShopRules::Toggle::Bought:
            if (auto* sound = SoundManager::Instance) sound->PlayBuyBoost();
            ShowMark(btn, true);
            UpdateGold(-cost);
            break;
    }
    return decision;
}

ShopRules::Toggle ShopManager::BuyFireball(Button* btn) {
    const ShopRules::Toggle decision = Buy(btn, Keys::Fireball, kFireballCost);
    if (decision == ShopRules::Toggle::Bought) Debug::Log("Ball buy");
    return decision;
}

ShopRules::Toggle ShopManager::BuyPaddle(Button* btn) {
    return Buy(btn, Keys::Paddle, kPaddleCost);
}

ShopRules::Toggle ShopManager::BuyLimits(Button* btn) {
    return Buy(btn, Keys::Limit, kLimitCost);
}

void ShopManager::UpdateGold(int sum) {
    // The sum may be negative; working in a wider type lets both ends be clamped before the cast
    // back.
    const long long balance = static_cast<long long>(Keys::Get(prefs(), Keys::Gold)) + sum;
    const long long top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    Keys::Set(prefs(), Keys::Gold,
              static_cast<int>(balance > top      ? top
                               : balance < bottom ? bottom
                                                  : balance));
}

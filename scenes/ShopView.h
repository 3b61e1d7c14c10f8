#pragma once
// The shop's balance line, read from the store every frame like the map's counter, and what the shop shows
// of its answer to a tap on a booster: a red flash of the balance when the booster costs more than it.
#include "platform/core/Behaviour.h"
#include "progress/ShopManager.h"

class Text;

class ShopView : public Cloneable<ShopView, Behaviour> {
public:
    ShopManager* shop = nullptr;
    Text* balance = nullptr;

    void LateUpdate() override;

    // Shows the shop's answer to a tap on a booster.
    void Answer(ShopRules::Toggle answer);
    // A red flash of the balance: the booster tapped costs more than it.
    void FlashShort();

    void Remap(const CloneMap& map) override;
};

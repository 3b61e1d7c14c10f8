#pragma once
// The shop's balance line, read from the store every frame like the map's counter, and what the shop shows
// of its answer to a tap on a booster: when the booster costs more than the balance, a red flash of the
// balance and, for a few seconds in the hint's place, a line that says so.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "progress/ShopManager.h"

class Text;

class ShopView : public Cloneable<ShopView, Behaviour> {
public:
    ShopManager* shop = nullptr;
    Text* balance = nullptr;
    Text* hint = nullptr;
    float shortSeconds = 2.5f;  // how long the line about too little gold stays

    void LateUpdate() override;

    // Shows the shop's answer to a tap on a booster.
    void Answer(ShopRules::Toggle answer);
    // A red flash of the balance: the booster tapped costs more than it.
    void FlashShort();
    // The hint line says the gold is short, then goes back to what it said.
    void SayShort();

    void Remap(const CloneMap& map) override;

private:
    void RestHint();
    std::string restText_;
    Color restColor_;
    float shortLeft_ = 0;
};

#pragma once
// The shop's balance line, read from the store every frame like the map's counter, and a red flash when a
// booster costs more than it.
#include "platform/core/Behaviour.h"

class ShopManager;
class Text;

class ShopView : public Cloneable<ShopView, Behaviour> {
public:
    ShopManager* shop = nullptr;
    Text* balance = nullptr;

    void LateUpdate() override;

    // A red flash of the balance: the booster tapped costs more than it.
    void FlashShort();

    void Remap(const CloneMap& map) override;
};

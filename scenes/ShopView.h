#pragma once
// The shop's balance line, read from the store every frame like the map's counter, and a red flash when a
// booster costs more than it.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class GameObject;
class ShopManager;
class Text;

class ShopView : public Cloneable<ShopView, Behaviour> {
public:
    ShopManager* shop = nullptr;
    Text* balance = nullptr;
    GameObject* panel = nullptr;
    Vec3 panelScale{1, 1, 1};

    void LateUpdate() override;

    // A red flash of the balance: the booster tapped costs more than it.
    void FlashShort();

    void Remap(const CloneMap& map) override;

private:
    bool wasShown_ = false;
};

#pragma once
// Shows the panel's own reading of the controller's state: the next tile pulses, the status line words the
// time line the controller shows beside the map's button.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class DailyBonus;
class DailyModel;
class GameObject;
class Text;

class DailyBonusView : public Cloneable<DailyBonusView, Behaviour> {
public:
    DailyBonus* bonus = nullptr;
    Text* status = nullptr;
    GameObject* panel = nullptr;
    Vec3 panelScale{1, 1, 1};

    void LateUpdate() override;

    void Remap(const CloneMap& map) override;

private:
    DailyModel* pulsing_ = nullptr;
    bool wasShown_ = false;
};

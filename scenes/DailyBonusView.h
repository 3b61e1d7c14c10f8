#pragma once
// Shows the panel's own reading of the controller's state: the next tile pulses, the status line words the
// time line the controller shows beside the map's button.
#include "platform/core/Behaviour.h"

class DailyBonus;
class DailyModel;
class Text;

class DailyBonusView : public Cloneable<DailyBonusView, Behaviour> {
public:
    DailyBonus* bonus = nullptr;
    Text* status = nullptr;

    void LateUpdate() override;

    void Remap(const CloneMap& map) override;

private:
    DailyModel* pulsing_ = nullptr;
};

#pragma once
// The settings panel's play-for-everyone switches: colour-blind marks on the bricks, reduced motion and
// vibrations. Each shows its state as it is stored and flips it when tapped; the game scene reads them when
// it is built.
#include "platform/core/Behaviour.h"

class Text;

class AccessSettings : public Cloneable<AccessSettings, Behaviour> {
public:
    Text* _colourMarksState = nullptr;  // scene references: the "ON" / "OFF" of each switch
    Text* _reducedMotionState = nullptr;
    Text* _hapticsState = nullptr;

    void Start() override;
    void ToggleColourMarks();
    void ToggleReducedMotion();
    void ToggleHaptics();

private:
    void Show();
};

#pragma once
// The settings panel's play-for-everyone switches: colour-blind marks on the bricks, reduced motion,
// vibrations, larger text, and how the paddle is steered (the finger's position, or a drag at a speed).
// Each shows its state as it is stored and changes it when tapped; the game scene reads them when it is
// built, and larger text changes the screens that are up at once.
#include "platform/core/Behaviour.h"

class Text;

class AccessSettings : public Cloneable<AccessSettings, Behaviour> {
public:
    Text* _colourMarksState = nullptr;  // scene references: the "ON" / "OFF" of each switch
    Text* _reducedMotionState = nullptr;
    Text* _hapticsState = nullptr;
    Text* _largerTextState = nullptr;
    Text* _controlsState = nullptr;   // "DIRECT" / "DRAG"
    Text* _dragSpeedState = nullptr;  // "1.5x"

    void Start() override;
    void ToggleColourMarks();
    void ToggleReducedMotion();
    void ToggleHaptics();
    void ToggleLargerText();
    void ToggleControls();
    void NextDragSpeed();  // the next speed of the list, round to the first

private:
    void Show();
};

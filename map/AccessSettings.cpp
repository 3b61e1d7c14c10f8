#include "map/AccessSettings.h"

#include "keys/Keys.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"
#include "services/SoundManager.h"

namespace {
void ShowState(Text* state, bool on) {
    if (state) state->text = on ? "ON" : "OFF";
}
void Click() {
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound();
}
}  // namespace

void AccessSettings::Start() {
    Show();
}

void AccessSettings::Show() {
    ShowState(_colourMarksState, Keys::ColourMarksOn(prefs()));
    ShowState(_reducedMotionState, Keys::ReducedMotionOn(prefs(), engine().application()));
    ShowState(_hapticsState, Keys::HapticsOn(prefs()));
}

void AccessSettings::ToggleColourMarks() {
    Click();
    Keys::Set(prefs(), Keys::ColourMarks, Keys::ColourMarksOn(prefs()) ? 0 : 1);
    Show();
}

void AccessSettings::ToggleReducedMotion() {
    Click();
    const bool on = !Keys::ReducedMotionOn(prefs(), engine().application());
    Keys::Set(prefs(), Keys::ReducedMotion, on ? 1 : 0);
    tweens().reducedMotion = on;
    Show();
}

void AccessSettings::ToggleHaptics() {
    Click();
    const bool on = !Keys::HapticsOn(prefs());
    Keys::Set(prefs(), Keys::Haptics, on ? 1 : 0);
    // A short buzz says the vibrations are back, where the device has them.
    if (on) engine().application().Vibrate(20);
    Show();
}

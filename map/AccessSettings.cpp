#include "map/AccessSettings.h"

#include <cstdio>
#include <iterator>

#include "keys/Keys.h"
#include "kit/LargerText.h"
#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"
#include "services/SoundManager.h"

namespace {
void ShowState(Text* state, bool on) {
    if (state) state->text = on ? "ON" : "OFF";
}
}  // namespace

void AccessSettings::Start() {
    Show();
}

void AccessSettings::Show() {
    ShowState(_colourMarksState, Keys::ColourMarksOn(prefs()));
    ShowState(_reducedMotionState, Keys::ReducedMotionOn(prefs(), engine().application()));
    ShowState(_hapticsState, Keys::HapticsOn(prefs()));
    ShowState(_largerTextState, Keys::LargerTextOn(prefs()));
    if (_controlsState) _controlsState->text = Keys::RelativeDragOn(prefs()) ? "DRAG" : "DIRECT";
    if (_dragSpeedState) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%gx", Keys::DragSpeedPercent(prefs()) / 100.0);
        _dragSpeedState->text = buf;
    }
}

void AccessSettings::ToggleColourMarks() {
    SoundManager::Click();
    Keys::Set(prefs(), Keys::ColourMarks, Keys::ColourMarksOn(prefs()) ? 0 : 1);
    Show();
}

void AccessSettings::ToggleReducedMotion() {
    SoundManager::Click();
    const bool on = !Keys::ReducedMotionOn(prefs(), engine().application());
    Keys::Set(prefs(), Keys::ReducedMotion, on ? 1 : 0);
    tweens().reducedMotion = on;
    Show();
}

void AccessSettings::ToggleHaptics() {
    SoundManager::Click();
    const bool on = !Keys::HapticsOn(prefs());
    Keys::Set(prefs(), Keys::Haptics, on ? 1 : 0);
    // A short buzz says the vibrations are back, where the device has them.
    if (on) engine().application().Vibrate(20);
    Show();
}

void AccessSettings::ToggleLargerText() {
    SoundManager::Click();
    const bool on = !Keys::LargerTextOn(prefs());
    Keys::Set(prefs(), Keys::LargerText, on ? 1 : 0);
    engine().largerText = on;
    // What outlives the scene (the notice banner) too, not only at the next start.
    ApplyLargerText(scene());
    ApplyLargerText(engine().persistentScene());
    Show();
}

void AccessSettings::ToggleControls() {
    SoundManager::Click();
    Keys::Set(prefs(), Keys::Controls, Keys::RelativeDragOn(prefs()) ? 0 : 1);
    Show();
}

void AccessSettings::NextDragSpeed() {
    SoundManager::Click();
    const int now = Keys::DragSpeedPercent(prefs());
    int next = Keys::kDragSpeeds[0];
    for (size_t i = 0; i + 1 < std::size(Keys::kDragSpeeds); ++i)
        if (Keys::kDragSpeeds[i] == now) next = Keys::kDragSpeeds[i + 1];
    Keys::Set(prefs(), Keys::DragSpeed, next);
    Show();
}

#pragma once
// A screen's panel pops in when the screen opens: it grows from part of its size to its size with a little
// overshoot. The game's screens and the map's play panel start it through their "playCanvas" animation;
// the map's bonus and shop panels, opened by controllers that know nothing of animation, through a watcher.
#include "kit/ScreenStyle.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class GameObject;
class Tweens;

// Pops `panel` in towards `rest`, its scale at rest; a pop still running starts over.
void PopIn(Tweens& tweens, GameObject& panel, Vec3 rest, const PopInStyle& style);

// Binds the "playCanvas" animation of `screen` (an Animator it gains) to a pop of `panel` towards the scale
// the panel has now.
void PopsInOnPlay(GameObject& screen, GameObject& panel, const PopInStyle& style);

// Pops `panel` in each time `screen` turns from hidden to shown. It sits on an object that stays active
// (the screen's controller), as a hidden screen's own behaviours do not run.
class PopInWhenShown : public Cloneable<PopInWhenShown, Behaviour> {
public:
    GameObject* screen = nullptr;
    GameObject* panel = nullptr;
    Vec3 rest{1, 1, 1};
    PopInStyle style{};

    void LateUpdate() override;

    void Remap(const CloneMap& map) override;

private:
    bool wasShown_ = false;
};

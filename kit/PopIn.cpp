/*
 * Shrinks a panel and tweens its scale back up, started by an animation binding or by a per-frame
 * check for the moment a screen appears.
 */
#include "kit/PopIn.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Animator.h"

void PopIn(Tweens& tweens, GameObject& panel, Vec3 rest, const PopInStyle& style) {
    // An older tween left running would fight the new one over the scale.
    tweens.Cancel(panel);
    panel.transform().localScale = {rest.x * style.from, rest.y * style.from, 1};
    tweens.Scale(panel, rest, style.seconds).Ease(Ease::OutBack);
}

void PopsInOnPlay(GameObject& screen, GameObject& panel, const PopInStyle& style) {
    Engine* engine = &screen.scene().engine();
    GameObject* p = &panel;
    // Read once, at binding: a panel caught halfway through a pop would keep that smaller scale as
    // its rest.
    const Vec3 rest = panel.transform().localScale;
    screen.AddComponent<Animator>().Bind("playCanvas", [engine, p, rest, style](bool on) {
        if (on) PopIn(engine->tweens(), *p, rest, style);
    });
}

void PopInWhenShown::LateUpdate() {
    const bool shown = screen && screen->activeInHierarchy();
    if (shown && !wasShown_ && panel) PopIn(tweens(), *panel, rest, style);
    wasShown_ = shown;
}

void PopInWhenShown::Remap(const CloneMap& map) {
    screen = map.Map(screen);
    panel = map.Map(panel);
}

/*
 * Turns the frame's touches into button presses. Process looks up the button under each new touch,
 * marks it pressed and keeps a record in held_ until that finger ends, is canceled or vanishes. A
 * held button may be freed between frames, so StillThere must confirm the record before its
 * pointer is used. Clicks are gathered during the pass and run at the end.
 */
#include "platform/ui/UiInput.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"

namespace {
Button* TopButtonAt(Engine& engine, Vec2 point) {
    // The persistent scene's canvases are collected first and the sort is stable, so at equal
    // sorting order they are asked before the active scene's.
    std::vector<Canvas*> canvases;
    for (Scene* s : {&engine.persistentScene(), &engine.activeScene()})
        for (Canvas* c : s->Canvases())
            if (c && !c->gameObject().IsDestroyed() && c->gameObject().activeInHierarchy())
                canvases.push_back(c);
    // Highest sorting order first: it is drawn last, on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    for (Canvas* c : canvases) {
        bool blocked = false;
        if (Button* b = c->HitTest(point, &blocked)) return b;
        // A graphic that is no button still stops the search, so a tap cannot fall through to a
        // lower canvas.
        if (blocked) return nullptr;
    }
    return nullptr;
}

}  // namespace

bool UiInput::StillThere(Engine& engine, const Held& h) const {
    // The button's scene may have ended, or the button been freed, since the finger went down.
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
        // The serial is compared first because a later scene could hold a different button at the
        // same address.
        if (s->serial() != h.sceneSerial) continue;
        // The held pointer is only compared here, never followed, so it may dangle.
        for (auto& g : s->Objects())
            if (g->GetComponent<Button>() == h.button) return !g->IsDestroyed();
    }
    return false;
}

void UiInput::Process(Engine& engine) {
    Input& input = engine.input();
    auto& held = held_;
    std::vector<Button*> clicks;
    for (const Touch& t : input.AllTouches()) {
        if (t.phase == TouchPhase::Began) {
            if (Button* b = TopButtonAt(engine, t.position)) {
                input.Capture(t.fingerId);
                b->SetPressed(true);
                held.push_back({t.fingerId, b, b->gameObject().scene().serial()});
            }
            continue;
        }
        for (size_t i = 0; i < held.size(); ++i) {
            if (held[i].fingerId != t.fingerId) continue;
            input.Capture(t.fingerId);
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) break;
            // Copied because the erase below would leave a reference into held_ pointing at
            // another entry or past the end.
            Held h = held[i];
            held.erase(held.begin() + static_cast<long>(i));
            if (!StillThere(engine, h)) break;
            h.button->SetPressed(false);
            // A click needs the button on top at the lifting point too; sliding off, a cover that
            // appeared meanwhile or a canceled touch only releases it.
            if (t.phase == TouchPhase::Ended && h.button->interactable &&
                TopButtonAt(engine, t.position) == h.button)
                clicks.push_back(h.button);
            break;
        }
    }
    // Fingers that vanished without an end (a scene switch ate the frame) release their buttons.
    for (size_t i = 0; i < held.size();) {
        bool present = false;
        for (const Touch& t : input.AllTouches()) present |= t.fingerId == held[i].fingerId;
        if (!present || !StillThere(engine, held[i])) {
            if (StillThere(engine, held[i])) held[i].button->SetPressed(false);
            held.erase(held.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Handlers may change scenes, so they run once neither the touches nor held_ is being walked.
    for (Button* b : clicks) b->Press();
}

Button* FindPressableButton(const GameObject& object) {
    if (object.IsDestroyed() || !object.activeInHierarchy()) return nullptr;
    auto* b = object.GetComponent<Button>();
    return b && b->interactable ? b : nullptr;
}

#include "scenes/Scenes.h"

#include <string_view>

#include "keys/Keys.h"
#include "levels/TrialLevel.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"

namespace {
struct SceneEntry {
    const char* name;
    void (*build)(Scene&, const Assets&);
};
// One table for the registry and for the command line's check of a scene name before anything opens.
constexpr SceneEntry kScenes[] = {{"Start", BuildStartScene},
                                  {"Map", BuildMapScene},
                                  {"Game", BuildGameScene},
                                  {"Editor", BuildEditorScene}};
}  // namespace

void RegisterScenes(Engine& engine, const Assets& assets) {
    for (const SceneEntry& e : kScenes)
        engine.scenes().Register(e.name, [&assets, &e](Scene& scene) {
            // Each scene takes the motion setting as it stands when it is built.
            Engine& owner = scene.engine();
            owner.tweens().reducedMotion = Keys::ReducedMotionOn(owner.prefs(), owner.application());
            owner.largerText = Keys::LargerTextOn(owner.prefs());
            // A trial lasts as long as the game scene plays it: any other scene ends it, however it was
            // reached.
            if (std::string_view(e.name) != "Game")
                if (TrialLevel* trial = TrialLevel::Find(owner)) trial->playing = false;
            e.build(scene, assets);
        });
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const SceneEntry& e : kScenes) names.emplace_back(e.name);
    return names;
}

#include "scenes/Scenes.h"

#include "platform/core/Engine.h"

namespace {
struct SceneEntry {
    const char* name;
    void (*build)(Scene&, const Assets&);
};
// One table for the registry and for the command line's check of a scene name before anything opens.
constexpr SceneEntry kScenes[] = {
    {"Start", BuildStartScene}, {"Map", BuildMapScene}, {"Game", BuildGameScene}};
}  // namespace

void RegisterScenes(Engine& engine, const Assets& assets) {
    for (const SceneEntry& e : kScenes)
        engine.scenes().Register(e.name, [&assets, build = e.build](Scene& scene) { build(scene, assets); });
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const SceneEntry& e : kScenes) names.emplace_back(e.name);
    return names;
}

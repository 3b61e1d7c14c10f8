#include "scenes/Scenes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "scenes/Assets.h"
#include "services/SoundManager.h"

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

void AddSoundManager(Scene& scene, const Assets& assets) {
    GameObject& object = scene.CreateObject("SoundManager");
    GameObject& musicObject = scene.CreateObject("_audio", &object);
    auto& music = musicObject.AddComponent<AudioSource>();
    music.clip = assets.Clip("music");
    music.loop = true;
    music.volume = 0.6f;
    GameObject& effectsObject = scene.CreateObject("_audioSound", &object);
    auto& effects = effectsObject.AddComponent<AudioSource>();
    auto& sound = object.AddComponent<SoundManager>();
    sound._audio = &music;
    sound._audioSound = &effects;
    sound.playSound = assets.Clip("playSound");
    sound.paddleSound = assets.Clip("paddleSound");
    sound.breakSound = assets.Clip("breakSound");
    sound.bonusSound = assets.Clip("bonusSound");
    sound.buyBoostSound = assets.Clip("buyBoostSound");
    sound.star1 = assets.Clip("star1");
    sound.star2 = assets.Clip("star2");
    sound.star3 = assets.Clip("star3");
    sound.loseSound = assets.Clip("loseSound");
}

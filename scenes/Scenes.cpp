#include "scenes/Scenes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "scenes/Assets.h"
#include "services/SoundManager.h"

void RegisterScenes(Engine& engine, const Assets& assets) {
    engine.scenes().Register("Start", [&assets](Scene& scene) { BuildStartScene(scene, assets); });
    engine.scenes().Register("Map", [&assets](Scene& scene) { BuildMapScene(scene, assets); });
    engine.scenes().Register("Game", [&assets](Scene& scene) { BuildGameScene(scene, assets); });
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

#pragma once
// The game's scenes by name. Each builder sets up its scene's objects, templates, sprites, sounds and the
// editor settings of their behaviours.
class Engine;
class Scene;
class Assets;

void RegisterScenes(Engine& engine, const Assets& assets);
void BuildGameScene(Scene& scene, const Assets& assets);
// The sound object every scene carries; the first one made survives and later ones remove themselves.
void AddSoundManager(Scene& scene, const Assets& assets);

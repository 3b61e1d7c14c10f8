#pragma once
// The game's scenes by name. Each builder sets up its scene's objects, templates, sprites, sounds and the
// editor settings of their behaviours.
#include <string>
#include <vector>

class Engine;
class Scene;
class Assets;
class UiManager;

void RegisterScenes(Engine& engine, const Assets& assets);
// The names RegisterScenes registers, in its order.
std::vector<std::string> SceneNames();
void BuildGameScene(Scene& scene, const Assets& assets);
void BuildStartScene(Scene& scene, const Assets& assets);
void BuildMapScene(Scene& scene, const Assets& assets);
// The sound object every scene carries; the first one made survives and later ones remove themselves.
void AddSoundManager(Scene& scene, const Assets& assets);
// The game scene's display and its pause, lose, continue, rate and win screens, with the advert wrapper.
UiManager& BuildGameHud(Scene& scene, const Assets& assets);
// The banner that tells the player what went wrong (a level that cannot be read, progress that cannot be
// saved) over every scene; the first one made survives and later ones remove themselves.
void AddNoticeBanner(Scene& scene, const Assets& assets);
// The advert wrapper over the run's advert network; the first one made survives, later ones stay inert.
void AddAdsManager(Scene& scene, const Assets& assets);

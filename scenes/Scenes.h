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
// The level editor: the player's own levels, made, tried, certified and kept.
void BuildEditorScene(Scene& scene, const Assets& assets);
// The game scene's display and its pause, lose, continue, rate and win screens, with the advert wrapper.
UiManager& BuildGameHud(Scene& scene, const Assets& assets);

#pragma once
// The map's two pop-up panels: the daily bonus and the booster shop. Each builder makes its panel under
// the map's canvas, hidden until opened.
class Scene;
class GameObject;
class Assets;

void BuildDailyBonus(Scene& scene, GameObject& canvas, const Assets& assets);
void BuildBoosterShop(Scene& scene, GameObject& canvas, const Assets& assets);

#pragma once
// The map's two pop-up panels, the daily bonus and the booster shop, each with the map button that opens
// it. The map buttons go on the map's `canvas`; the panels on a canvas of their own, "MapPanelsCanvas"
// (sorting order 50), so they draw over every map widget and take taps first.
//
// BuildDailyBonus makes:
//   "_buttonDailyBonus"  the round coin button at the left end of the map's dock, with
//   "_timeText"          beside it (countdown, "Get Bonus Now!" or the unlock message);
//   "_dailyBonus"        the panel (hidden): seven day tiles "day1".."day7", "_watchVideoButton", a close
//                        button; and a scene object "DailyBonus" holding the DailyBonus controller.
// BuildBoosterShop makes:
//   "_shopButton"        the round shop button at the right end of the dock, captioned;
//   "_shopPanel"         the panel (hidden): the balance, the three booster toggles "_fireballButton",
//                        "_paddleButton", "_limitButton" with their prices, a close button; and a scene
//                        object "ShopManager" holding the ShopManager controller.
// Both map buttons go on `dock`, a bar along the bottom of the map (they are anchored at its middle left
// and right), so they never stand on the level path. The map camera's `_dailyBonusPanel` and `_shopPanel` are
// the controllers' panel fields below.
class Scene;
class GameObject;
class Assets;
class DailyBonus;
class ShopManager;

// The height of the map's dock and the size of its round buttons, in canvas units.
inline constexpr float kMapDockHeight = 230;
inline constexpr float kMapDockButton = 150;
// The dock's buttons stand above its middle, leaving room under them for their captions clear of the edge,
// with LARGER TEXT on too.
inline constexpr float kMapDockRise = 40;

void BuildDailyBonus(Scene& scene, GameObject& dock, const Assets& assets);
void BuildBoosterShop(Scene& scene, GameObject& dock, const Assets& assets);

// The controllers the builders made in `scene`; nullptr before the builder ran. Their panels are
// `DailyBonus::_dailyBonus` and `ShopManager::_shopPanel`; their actions `ShowHideDailyBonus()` and
// `OpenCloseShop()` open and close them from any other button.
DailyBonus* FindDailyBonus(const Scene& scene);
ShopManager* FindShopManager(const Scene& scene);

#pragma once
// What every scene carries beside its own objects: the two services, the notice banner and the main camera;
// and the icons of the sound and music switches that the map and the game screen both show.
#include <string>

#include "scenes/Assets.h"

class Camera;
class Scene;

// The sound object every scene carries; the first one made survives and later ones remove themselves.
void AddSoundManager(Scene& scene, const Assets& assets);
// The advert wrapper over the run's advert network; the first one made survives, later ones stay inert.
void AddAdsManager(Scene& scene, const Assets& assets);
// The banner that tells the player what went wrong (a level that cannot be read, progress that cannot be
// saved) over every scene; the first one made survives and later ones remove themselves.
void AddNoticeBanner(Scene& scene, const Assets& assets);
// The scene's "Main Camera", clearing to the night behind every scene.
Camera& AddMainCamera(Scene& scene);
// The project's page, which the rate buttons open off the phone (the build's REBOUND_PROJECT_URL).
std::string ProjectPage();
// The on and off icons of a controller's sound and music switches.
template <class Switches>
void SetSwitchIcons(Switches& controller, const Assets& assets) {
    controller._soundOn = assets.UiSprite("icon_sound_on");
    controller._soundOff = assets.UiSprite("icon_sound_off");
    controller._musicOn = assets.UiSprite("icon_music_on");
    controller._musicOff = assets.UiSprite("icon_music_off");
}

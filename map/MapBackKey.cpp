#include "map/MapBackKey.h"

#include "map/Map_Manager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "services/SoundManager.h"

namespace {
bool Shown(const GameObject* panel) {
    return panel && panel->activeInHierarchy();
}
}  // namespace

void MapBackKey::Update() {
    if (input().GetKeyDown(Key::Escape)) Back();
}

void MapBackKey::Back() {
    // An advert keeps the key to itself; it has its own way out.
    if (SimulatedAdNetwork* ads = SimulatedAdNetwork::Find(engine()); ads && ads->IsShowing()) return;
    // The daily bonus and the shop lie over the play and settings panels.
    GameObject* over = Shown(dailyBonusPanel)   ? dailyBonusPanel
                       : Shown(shopPanel)       ? shopPanel
                       : Shown(dailyLevelPanel) ? dailyLevelPanel
                                                : nullptr;
    if (over) {
        // As their close buttons do.
        if (over == shopPanel)
            if (SoundManager* sound = SoundManager::Instance) sound->PlaySound();
        over->SetActive(false);
    } else if (map && Shown(map->playPanel)) {
        map->ClosePlay();
    } else if (map && Shown(map->settings)) {
        map->ShowCloseSettings();
    } else if (map) {
        map->GoToStart();
    }
}

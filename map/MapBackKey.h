#pragma once
// The back key on the map: it closes the panel on top, and with none open goes back to the title.
#include "platform/core/Behaviour.h"

class GameObject;
class Map_Manager;

class MapBackKey : public Cloneable<MapBackKey, Behaviour> {
public:
    Map_Manager* map = nullptr;  // editor settings
    GameObject* dailyBonusPanel = nullptr;
    GameObject* shopPanel = nullptr;
    GameObject* dailyLevelPanel = nullptr;

    void Update() override;
    void Back();
};

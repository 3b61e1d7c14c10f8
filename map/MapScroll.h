#pragma once
// The map's strip is a screen-space widget: it is shifted against the main camera's height every frame, so
// moving the camera up scrolls the strip down the screen as a world camera would.
#include "platform/core/Behaviour.h"

class MapScroll : public Cloneable<MapScroll, Behaviour> {
public:
    float baseY = 0;          // the strip's canvas height with the camera at 0
    float unitsPerWorld = 1;  // canvas units per world unit of camera travel

    void LateUpdate() override;
    void Follow();  // now, e.g. before the first frame is drawn
};

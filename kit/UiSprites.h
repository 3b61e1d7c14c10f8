#pragma once
// Where the kit finds a picture by name, at its reference size in canvas units. The scenes' assets are one.
#include <string>

#include "platform/render/Sprite.h"

class UiSprites {
public:
    virtual Sprite UiSprite(const std::string& name) const = 0;

protected:
    ~UiSprites() = default;
};

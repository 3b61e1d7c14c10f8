#pragma once
// A picture: a rectangle of a texture (usually the game's atlas) and its size in world units at scale 1.
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

struct Sprite {
    std::string name;
    TextureHandle texture = 0;
    RectI rect;
    Vec2 size{1, 1};  // world units (or canvas units in the UI) at scale 1
    bool valid() const { return texture != 0 && rect.w > 0 && rect.h > 0; }
    bool operator==(const Sprite& o) const {
        return name == o.name && texture == o.texture && rect == o.rect;
    }
};

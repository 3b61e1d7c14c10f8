#pragma once
// Text placed in the world (score popups). `characterSize` is the height of a line in world units.
#include <string>

#include "platform/render/Renderable.h"
#include "platform/render/Renderer.h"

class TextMesh : public Cloneable<TextMesh, Renderable> {
public:
    std::string text;
    float characterSize = 0.3f;
    Color color = Color::White();
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    bool shadow = true;  // a soft dark copy behind, so text reads on any background
    void Draw(const RenderContext& ctx) override;
};

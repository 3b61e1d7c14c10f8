#include "kit/LargerText.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Widgets.h"

namespace {
// A little short of the box, so neighbouring captions keep a gap.
constexpr float kRoomUsed = 0.92f;

float Grown(Engine& engine, const Text& text, const SmallText& small) {
    if (!engine.largerText) return small.baseSize;
    float grown = small.baseSize * kLargerTextScale;
    const float across = text.text.empty() ? 0 : engine.renderer().MeasureText(text.text, grown, text.bold).x;
    if (across > small.room * kRoomUsed && across > 0) grown *= small.room * kRoomUsed / across;
    return std::max(small.baseSize, grown);
}
}  // namespace

void SizeForLargerText(Text& text, float fontSize, float room) {
    text.fontSize = fontSize;
    if (fontSize > kSmallTextSize) return;
    auto& small = text.gameObject().AddComponent<SmallText>();
    small.baseSize = fontSize;
    small.room = room;
    text.fontSize = Grown(text.engine(), text, small);
}

void ApplyLargerText(Scene& scene) {
    for (auto& g : scene.Objects()) {
        auto* small = g->GetComponent<SmallText>();
        auto* text = g->GetComponent<Text>();
        if (small && text) text->fontSize = Grown(scene.engine(), *text, *small);
    }
}

void RefitLargerText(Text& text) {
    if (auto* small = text.gameObject().GetComponent<SmallText>())
        text.fontSize = Grown(text.engine(), text, *small);
}

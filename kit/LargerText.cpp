#include "kit/LargerText.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"

namespace {
float Grown(const Engine& engine, float base) {
    return engine.largerText ? base * kLargerTextScale : base;
}
}  // namespace

void SizeForLargerText(Text& text, float fontSize) {
    text.fontSize = fontSize;
    if (fontSize > kSmallTextSize) return;
    text.gameObject().AddComponent<SmallText>().baseSize = fontSize;
    text.fontSize = Grown(text.engine(), fontSize);
}

void ApplyLargerText(Scene& scene) {
    for (auto& g : scene.Objects()) {
        auto* small = g->GetComponent<SmallText>();
        auto* text = g->GetComponent<Text>();
        if (small && text) text->fontSize = Grown(scene.engine(), small->baseSize);
    }
}

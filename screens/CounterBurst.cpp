#include "screens/CounterBurst.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

void CounterBurst::Play() {
    age_ = 0;
    ++bursts_;
    for (Image* s : sparks)
        if (s) s->gameObject().SetActive(true);
    Update();
}

void CounterBurst::Hide() {
    age_ = -1;
    for (Image* s : sparks)
        if (s) s->gameObject().SetActive(false);
}

void CounterBurst::Update() {
    if (age_ < 0) return;
    const float t = age_ / seconds;
    age_ += time().deltaTime;
    if (t >= 1) {
        Hide();
        return;
    }
    const float out = ApplyEase(Ease::OutCubic, t);
    const size_t n = sparks.size();
    for (size_t i = 0; i < n; ++i) {
        Image* s = sparks[i];
        auto* rect = s ? s->gameObject().GetComponent<RectTransform>() : nullptr;
        if (!rect) continue;
        const float angle =
            6.2831853f * static_cast<float>(i) / static_cast<float>(n) + 0.45f * static_cast<float>(bursts_);
        // Every other spark flies a little shorter, so the burst reads as a ring of sparks, not a circle.
        const float d = reach * out * (i % 2 ? 0.7f : 1.f);
        rect->anchoredPosition = {std::cos(angle) * d, std::sin(angle) * d};
        const float size = 1 - 0.6f * t;
        s->gameObject().transform().localScale = {size, size, 1};
        s->color.a = 1 - t * t;
    }
}

void CounterBurst::Remap(const CloneMap& map) {
    for (Image*& s : sparks) s = map.Map(s);
}

#include "platform/ui/Widgets.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/RectTransform.h"

namespace {
// The tint a button gives its own image.
Color ButtonTint(const GameObject& g, const Image& image) {
    const GameObject* owner = &g;
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        if (auto* b = t->gameObject().GetComponent<Button>(); b && b->targetGraphic == &image) {
            owner = &t->gameObject();
            Color c = image.color;
            if (!b->interactable) c.a *= b->disabledAlpha;
            if (b->IsPressed()) c = {c.r * b->pressedTint, c.g * b->pressedTint, c.b * b->pressedTint, c.a};
            return c;
        }
    }
    (void)owner;
    return image.color;
}
}  // namespace

void Image::DrawInto(Renderer& renderer, Rect screen, float) {
    Color tint = ButtonTint(gameObject(), *this);
    if (tint.a <= 0.001f || screen.w < 0.5f || screen.h < 0.5f) return;
    if (!sprite.valid()) {
        // A plain colour fills from the left as a picture does: a progress bar drawn as a plate.
        Rect shown = screen;
        if (filled) shown.w *= Clamp(fillAmount, 0.f, 1.f);
        if (shown.w > 0) renderer.FillRect(shown, tint);
        return;
    }
    RectI src = sprite.rect;
    Rect dst = screen;
    if (preserveAspect && src.h > 0) {
        float aspect = static_cast<float>(src.w) / static_cast<float>(src.h);
        if (dst.w / dst.h > aspect) {
            float w = dst.h * aspect;
            dst.x += (dst.w - w) * 0.5f;
            dst.w = w;
        } else {
            float h = dst.w / aspect;
            dst.y += (dst.h - h) * 0.5f;
            dst.h = h;
        }
    }
    if (filled) {
        float f = Clamp(fillAmount, 0.f, 1.f);
        if (f <= 0) return;
        src.w = std::max(1, static_cast<int>(static_cast<float>(src.w) * f + 0.5f));
        dst.w *= f;
    }
    renderer.DrawSprite(sprite.texture, src, {dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f}, {dst.w, dst.h}, 0,
                        tint);
}

void Text::DrawInto(Renderer& renderer, Rect screen, float canvasScale) {
    if (text.empty() || color.a <= 0.001f) return;
    float px = fontSize * canvasScale;
    if (px < 2) return;
    if (!layers.empty()) {
        std::vector<TextLayer> onScreen(layers);
        for (TextLayer& l : onScreen) l.offset = {l.offset.x * canvasScale, -l.offset.y * canvasScale};
        renderer.DrawTextLayers(text, screen, px, onScreen.data(), static_cast<int>(onScreen.size()), color,
                                alignment, verticalAlignment, bold);
        return;
    }
    if (shadowColor.a > 0) {
        Rect s = screen;
        s.x += px * 0.05f;
        s.y += px * 0.07f;
        renderer.DrawText(text, s, px, shadowColor, alignment, verticalAlignment, bold);
    }
    renderer.DrawText(text, screen, px, color, alignment, verticalAlignment, bold);
}

Rect Text::DrawnBounds(Renderer& renderer, Rect screen, float canvasScale) const {
    const float px = fontSize * canvasScale;
    if (text.empty() || px < 2) return {screen.x + screen.w * 0.5f, screen.y + screen.h * 0.5f, 0, 0};
    const Vec2 size = renderer.MeasureText(text, px, bold);
    float x = screen.x, y = screen.y;
    if (alignment == TextAlign::Center) x += (screen.w - size.x) * 0.5f;
    if (alignment == TextAlign::Right) x += screen.w - size.x;
    if (verticalAlignment == TextVAlign::Middle) y += (screen.h - size.y) * 0.5f;
    if (verticalAlignment == TextVAlign::Bottom) y += screen.h - size.y;
    // The copies drawn beneath (shadow, outline layers) reach further than the letters themselves.
    float left = 0, right = 0, up = 0, down = 0;
    auto reach = [&](Vec2 offset) {
        left = std::min(left, offset.x), right = std::max(right, offset.x);
        up = std::min(up, offset.y), down = std::max(down, offset.y);
    };
    if (!layers.empty()) {
        for (const TextLayer& l : layers) reach({l.offset.x * canvasScale, -l.offset.y * canvasScale});
    } else if (shadowColor.a > 0) {
        reach({px * 0.05f, px * 0.07f});
    }
    return {x + left, y + up, size.x + right - left, size.y + down - up};
}

void Button::Press() {
    if (!interactable || !onClick) return;
    // Copy: the handler may replace onClick or load a scene that ends this button.
    auto fn = onClick;
    fn();
}

void Slider::SetValue(float v) {
    value_ = Clamp(v, minValue, maxValue);
    if (fill)
        if (auto* rt = fill->GetComponent<RectTransform>()) rt->anchorMax.x = normalizedValue();
}

float Slider::normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
}

void Animator::SetBool(const std::string& name, bool value) {
    params_[name] = value;
    auto it = bindings_.find(name);
    if (it != bindings_.end() && it->second) it->second(value);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second;
}

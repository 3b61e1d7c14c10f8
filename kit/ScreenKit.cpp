#include "kit/ScreenKit.h"

#include <cmath>

#include <algorithm>

#include "kit/LargerText.h"
#include "kit/UiSprites.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

float ScreenKit::CanvasHeight() const {
    Engine& e = scene_.engine();
    return static_cast<float>(e.ScreenHeight()) / Canvas().ScaleFactor(e.ScreenWidth(), e.ScreenHeight());
}

GameObject& ScreenKit::Widget(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& g = scene_.CreateObject(name, &parent);
    g.AddComponent<RectTransform>().Place(anchor, pos, size);
    return g;
}

Image& ScreenKit::Picture(const std::string& name, GameObject& parent, const std::string& sprite, Vec2 anchor,
                          Vec2 pos, Vec2 size) {
    auto& image = Widget(name, parent, anchor, pos, size).AddComponent<Image>();
    image.sprite = sprites_.UiSprite(sprite);
    image.raycastTarget = false;
    return image;
}

Image& ScreenKit::Plate(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                        Color color) {
    auto& image = Widget(name, parent, anchor, pos, size).AddComponent<Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

Image& ScreenKit::Background(GameObject& canvas) {
    GameObject& background = scene_.CreateObject("background", &canvas);
    background.AddComponent<RectTransform>().Stretch();
    auto& image = background.AddComponent<Image>();
    image.sprite = sprites_.UiSprite("background");
    image.raycastTarget = false;
    return image;
}

Text& ScreenKit::Label(const std::string& name, GameObject& parent, const std::string& text, float fontSize,
                       Vec2 anchor, Vec2 pos, Vec2 size, Color color, TextAlign align, bool bold) {
    auto& t = Widget(name, parent, anchor, pos, size).AddComponent<Text>();
    t.text = text;
    t.bold = bold;
    SizeForLargerText(t, fontSize, size.x);
    t.color = color;
    t.alignment = align;
    t.bold = bold;
    t.shadowColor = style_.textShadow;
    return t;
}

Button& ScreenKit::Pressable(GameObject& g, const std::string& sprite, std::function<void()> onClick) {
    auto& image = g.AddComponent<Image>();
    image.sprite = sprites_.UiSprite(sprite);
    auto& button = g.AddComponent<Button>();
    button.targetGraphic = &image;
    button.onClick = std::move(onClick);
    return button;
}

Button& ScreenKit::RoundButton(const std::string& name, GameObject& parent, const std::string& icon,
                               Vec2 anchor, Vec2 pos, float size, std::function<void()> onClick) {
    GameObject& g = Widget(name, parent, anchor, pos, {size, size});
    Button& button = Pressable(g, "button_round", std::move(onClick));
    const float iconSize = size * style_.roundIcon;
    Picture("icon", g, icon, {0.5f, 0.5f}, {0, size * 0.035f}, {iconSize, iconSize});
    return button;
}

Button& ScreenKit::CloseButton(const std::string& name, GameObject& panel, std::function<void()> onClick) {
    return RoundButton(name, panel, "icon_close", {1, 1}, {-44, -44}, 140, std::move(onClick));
}

Button& ScreenKit::Pill(const std::string& name, GameObject& parent, const std::string& sprite,
                        const std::string& caption, const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size,
                        const PillFace& face, std::function<void()> onClick) {
    GameObject& g = Widget(name, parent, anchor, pos, size);
    Button& button = Pressable(g, sprite, std::move(onClick));
    if (!icon.empty()) Picture("icon", g, icon, {0, 0.5f}, face.iconPos, {face.iconSize, face.iconSize});
    Rim(Label("caption", g, caption, face.captionSize, {0.5f, 0.5f}, face.captionPos, face.captionBox),
        sprite);
    return button;
}

Button& ScreenKit::PillButton(const std::string& name, GameObject& parent, const std::string& sprite,
                              const std::string& caption, const std::string& icon, Vec2 anchor, Vec2 pos,
                              Vec2 size, std::function<void()> onClick) {
    const PillStyle& s = style_.pill;
    // The sprite's face sits above its lip; the content is centred on the face.
    const float lift = size.y * 0.05f;
    const bool bare = icon.empty();
    const PillFace face{.iconPos = {size.x * s.iconX, lift},
                        .iconSize = size.y * 0.52f,
                        .captionPos = {bare ? 0 : size.x * s.captionX, lift},
                        .captionSize = size.y * (bare ? s.bareCaptionSize : s.captionSize),
                        .captionBox = {size.x * s.captionWidth, size.y * 0.6f}};
    return Pill(name, parent, sprite, caption, icon, anchor, pos, size, face, std::move(onClick));
}

GameObject& ScreenKit::Backdrop(const std::string& name, GameObject& canvas) {
    GameObject& root = scene_.CreateObject(name, &canvas);
    root.AddComponent<RectTransform>().Stretch();
    root.AddComponent<Image>().color = style_.backdrop;
    return root;
}

GameObject& ScreenKit::Panel(GameObject& screen, const std::string& name, float height) {
    const PanelStyle& s = style_.panel;
    const float h = CanvasHeight();
    GameObject& panel = Widget(name, screen, {0.5f, 0.5f}, {0, s.dropShare * h + s.drop}, {s.width, height});
    panel.AddComponent<Image>().sprite = sprites_.UiSprite("panel");
    const float fit = std::min(1.f, (h * s.fitShare - s.fitMargin) / height);
    panel.transform().localScale = {fit, fit, 1};
    return panel;
}

ScreenKit::Screen ScreenKit::HiddenScreen(const std::string& name, GameObject& canvas, float panelHeight) {
    GameObject& root = Backdrop(name, canvas);
    GameObject& panel = Panel(root, name + style_.panel.suffix, panelHeight);
    root.SetActive(false);
    return {root, panel};
}

Image& ScreenKit::Ribbon(GameObject& panel, const std::string& sprite) {
    const TitleStyle& s = style_.title;
    return Picture("titleRibbon", panel, sprite, {0.5f, 1}, {0, s.y}, s.ribbon);
}

Text& ScreenKit::Title(GameObject& panel, const std::string& text, const std::string& ribbon) {
    const TitleStyle& s = style_.title;
    Image& band = Ribbon(panel, ribbon);
    return Rim(Label("title", band.gameObject(), text, text.size() > 10 ? s.longFontSize : s.fontSize,
                     {0.5f, 0.5f}, {0, 10}, s.box),
               ribbon);
}

Text& ScreenKit::Rim(Text& text, const std::string& picture) {
    struct Hue {
        const char* picture;
        uint32_t rim;
    };
    static constexpr Hue kRims[] = {{"button_green", 0x0a3814},  {"button_orange", 0x4a1d00},
                                    {"button_red", 0x2a0208},    {"button_blue", 0x041230},
                                    {"button_purple", 0x1d0a40}, {"brick_gold", 0x3a2400}};
    Color rim = kRimDefault;
    for (const Hue& h : kRims)
        if (picture == h.picture) rim = Color::Rgb(h.rim);
    // A ring of copies a thin stroke wide, the letters over it; composed once, drawn as one picture.
    const float r = std::max(2.5f, text.fontSize * 0.06f);
    text.layers.clear();
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        text.layers.push_back({{r * std::cos(a), r * std::sin(a) - r * 0.5f}, rim});
    }
    text.layers.push_back({{0, 0}, Color::White()});
    text.shadowColor = {0, 0, 0, 0};
    return text;
}

GameObject& ScreenKit::Bar(const std::string& name, GameObject& canvas, Vec2 anchorMin, Vec2 anchorMax,
                           Vec2 pivot, Vec2 size, bool takesTaps) {
    GameObject& bar = scene_.CreateObject(name, &canvas);
    auto& rect = bar.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.sizeDelta = size;
    auto& back = bar.AddComponent<Image>();
    back.color = style_.bar;
    back.raycastTarget = takesTaps;
    BottomEdge(bar);
    return bar;
}

void ScreenKit::BottomEdge(GameObject& bar) {
    EdgeAt(bar, 0);
}

void ScreenKit::EdgeAt(GameObject& bar, float y) {
    GameObject& edge = scene_.CreateObject("edge", &bar);
    auto& rect = edge.AddComponent<RectTransform>();
    rect.anchorMin = {0, y};
    rect.anchorMax = {1, y};
    rect.sizeDelta = {0, 4};
    auto& image = edge.AddComponent<Image>();
    image.color = kBarEdge;
    image.raycastTarget = false;
}

GameObject& ScreenKit::Dock(const std::string& name, GameObject& canvas, float height) {
    GameObject& dock = scene_.CreateObject(name, &canvas);
    auto& rect = dock.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    rect.pivot = {0.5f, 0};
    rect.sizeDelta = {0, height};
    auto& back = dock.AddComponent<Image>();
    back.color = style_.bar;
    EdgeAt(dock, 1);
    return dock;
}

Image& ScreenKit::StarSocket(const std::string& socketName, const std::string& starName, GameObject& parent,
                             Vec2 anchor, Vec2 pos, float size) {
    Image& socket = Picture(socketName, parent, "star_empty", anchor, pos, {size, size});
    Image& star = Picture(starName, socket.gameObject(), "star_full", {0.5f, 0.5f}, {0, 0}, {size, size});
    star.gameObject().SetActive(false);
    return star;
}

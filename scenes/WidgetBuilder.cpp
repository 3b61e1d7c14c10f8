/*
 * Builds UI pieces as child objects with a placed rectangle and the components they need. Picture
 * and Label start from Widget, and RoundButton chains Widget, Pressable and Picture, so their
 * placement goes through one spot; BottomEdge sets its own anchors because it stretches with its
 * parent.
 */
#include "scenes/WidgetBuilder.h"

#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Assets.h"

GameObject& WidgetBuilder::Widget(const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos,
                                  Vec2 size) {
    GameObject& g = scene_.CreateObject(name, &parent);
    g.AddComponent<RectTransform>().Place(anchor, pos, size);
    return g;
}

Image& WidgetBuilder::Picture(const std::string& name, GameObject& parent, const std::string& sprite,
                              Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& image = Widget(name, parent, anchor, pos, size).AddComponent<Image>();
    image.sprite = assets_.UiSprite(sprite);
    // A picture ignores taps, so an icon laid over a button does not block it.
    image.raycastTarget = false;
    return image;
}

Text& WidgetBuilder::Label(const std::string& name, GameObject& parent, const std::string& text,
                           float fontSize, Vec2 anchor, Vec2 pos, Vec2 size, Color color, TextAlign align,
                           bool bold) {
    auto& t = Widget(name, parent, anchor, pos, size).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    t.bold = bold;
    t.shadowColor = textShadow_;
    return t;
}

// Expects an object already placed and adds its image and button here; the image keeps its default
// tap setting, unlike Picture's.
Button& WidgetBuilder::Pressable(GameObject& g, const std::string& sprite, std::function<void()> onClick) {
    auto& image = g.AddComponent<Image>();
    image.sprite = assets_.UiSprite(sprite);
    auto& button = g.AddComponent<Button>();
    button.targetGraphic = &image;
    button.onClick = std::move(onClick);
    return button;
}

Button& WidgetBuilder::RoundButton(const std::string& name, GameObject& parent, const std::string& icon,
                                   Vec2 anchor, Vec2 pos, float size, std::function<void()> onClick,
                                   float iconScale) {
    GameObject& g = Widget(name, parent, anchor, pos, {size, size});
    Button& button = Pressable(g, "button_round", std::move(onClick));
    // For size 200 and iconScale 0.5 the icon is 100 wide and sits 7 units above the centre.
    Picture("icon", g, icon, {0.5f, 0.5f}, {0, size * 0.035f}, {size * iconScale, size * iconScale});
    return button;
}

void WidgetBuilder::BottomEdge(GameObject& bar) {
    GameObject& edge = scene_.CreateObject("edge", &bar);
    auto& rect = edge.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    // The anchors span the bar's full width, so zero adds nothing to it and 4 is the height: a
    // 1080 wide bar gets a 1080 by 4 line.
    rect.sizeDelta = {0, 4};
    auto& image = edge.AddComponent<Image>();
    image.color = {0.55f, 0.7f, 1, 0.45f};
    image.raycastTarget = false;
}

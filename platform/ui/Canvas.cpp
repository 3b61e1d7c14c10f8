/*
 * Lays out a tree of interface objects inside a view and finds where they lie on screen. Walk goes
 * from parent to child, working out rectangles in canvas units and mapping them to the screen;
 * Draw, HitTest, ScreenRect and Layout each hand it a different visitor. FrameFor supplies the
 * starting rectangle and mapping. No layout is kept between calls. What is visited later lies on
 * top, and HitTest relies on that order.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"

namespace {
// Canvas-local to screen: p -> offset + scale * p, per axis (y scale is negative: screens grow downwards).
struct Mapping {
    float ox, oy, sx, sy;
    Vec2 Apply(Vec2 p) const { return {ox + sx * p.x, oy + sy * p.y}; }
    // The negative y scale swaps the corners, hence min and fabs: with oy 600 and sy -2, y from 10
    // to 30 maps to 580 and 540, giving y 540 and height 40.
    Rect Apply(const Rect& r) const {
        Vec2 a = Apply(Vec2{r.x, r.y}), b = Apply(Vec2{r.x + r.w, r.y + r.h});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
    // Shifts the offset so that the pivot stays put on screen: with ox 0, sx 2, pivot 50 and scale
    // 0.5, the offset becomes 50 and the scale 1, and 50 still lands on 100.
    Mapping ScaledAbout(Vec2 pivot, Vec3 s) const {
        return {ox + sx * pivot.x * (1 - s.x), oy + sy * pivot.y * (1 - s.y), sx * s.x, sy * s.y};
    }
};

template <class Visit>
void Walk(GameObject& node, const Rect& parentRect, const Mapping& parentMap, Visit& visit,
          bool drawing = false) {
    if (!node.activeSelf() || node.IsDestroyed()) return;
    auto* rt = node.GetComponent<RectTransform>();
    // Only Draw and Layout ask for this, so HitTest and ScreenRect still reach culled objects.
    if (drawing && rt && rt->culled) return;
    // An object without a RectTransform fills its parent's rectangle and scales about the centre.
    // Children are laid out in the unscaled rectangle; scaling reaches them through the mapping
    // alone.
    Rect local = rt ? rt->ComputeRect(parentRect) : parentRect;
    Vec2 pivot = rt ? Vec2{local.x + local.w * rt->pivot.x, local.y + local.h * rt->pivot.y}
                    : Vec2{local.x + local.w * 0.5f, local.y + local.h * 0.5f};
    Vec3 s = node.transform().localScale;
    Mapping map = parentMap.ScaledAbout(pivot, s);
    visit(node, map.Apply(local), std::fabs(map.sx));
    for (Transform* child : node.transform().children())
        Walk(child->gameObject(), local, map, visit, drawing);
}
}  // namespace

float Canvas::ScaleFactor(int viewW, int viewH) const {
    return std::min(static_cast<float>(viewW) / referenceResolution.x,
                    static_cast<float>(viewH) / referenceResolution.y);
}

Rect Canvas::View() const {
    const RectI v = engine().View();
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.w),
            static_cast<float>(v.h)};
}

namespace {
// The canvas's own rectangle, in canvas units, and the mapping of canvas units onto the view.
struct Frame {
    Rect root;
    Mapping map;
};
// Canvas y runs up from the view's bottom edge: for a 1600 by 900 view at the origin and k 1.5, y
// 0 maps to 900 and y 600 to 0.
Frame FrameFor(const Canvas& canvas, const Rect& view) {
    const float k = canvas.ScaleFactor(view);
    return {{0, 0, view.w / k, view.h / k}, {view.x, view.y + view.h, k, -k}};
}
}  // namespace

Vec2 Canvas::CanvasToScreen(Vec2 p, const Rect& view) const {
    return FrameFor(*this, view).map.Apply(p);
}

Vec2 Canvas::ScreenToCanvas(Vec2 p, const Rect& view) const {
    const float k = ScaleFactor(view);
    return {(p.x - view.x) / k, (view.y + view.h - p.y) / k};
}

void Canvas::Draw(Renderer& renderer) {
    Draw(renderer, View());
}

void Canvas::Draw(Renderer& renderer, const Rect& view) {
    const Frame frame = FrameFor(*this, view);
    auto visit = [&renderer](GameObject& g, const Rect& screen, float scale) {
        g.ForEachComponent<Graphic>([&](Graphic& graphic) { graphic.DrawInto(renderer, screen, scale); });
    };
    // The canvas object itself covers the whole view; its children are laid out in it.
    for (Transform* child : gameObject().transform().children())
        Walk(child->gameObject(), frame.root, frame.map, visit, true);
}

Button* Canvas::HitTest(Vec2 point, bool* blocked) {
    return HitTest(point, View(), blocked);
}

Button* Canvas::HitTest(Vec2 point, const Rect& view, bool* blocked) {
    const Frame frame = FrameFor(*this, view);
    Button* top = nullptr;
    bool topIsBlocker = false;
    auto visit = [&](GameObject& g, const Rect& screen, float) {
        if (!screen.Contains(point)) return;
        auto* button = g.GetComponent<Button>();
        bool takesTaps = button && button->interactable;
        bool blocks = false;
        g.ForEachComponent<Graphic>([&](Graphic& graphic) { blocks = blocks || graphic.raycastTarget; });
        // A button that is not interactable blocks as well, even without a raycast graphic; an
        // object with neither leaves the result as it was.
        if (takesTaps) {
            top = button;
            topIsBlocker = false;
        } else if (blocks || button) {
            // A graphic over a button's own image still belongs to that button.
            bool insideTop = top && g.transform().IsChildOf(top->gameObject().transform());
            if (!insideTop) {
                top = nullptr;
                topIsBlocker = true;
            }
        }
    };
    for (Transform* child : gameObject().transform().children())
        Walk(child->gameObject(), frame.root, frame.map, visit);
    // False both when a button was found and when nothing was hit.
    if (blocked) *blocked = topIsBlocker;
    return top;
}

Rect Canvas::ScreenRect(GameObject& object) {
    return ScreenRect(object, View());
}

Rect Canvas::ScreenRect(GameObject& object, const Rect& view) {
    const Frame frame = FrameFor(*this, view);
    // Stays empty when the walk does not meet the object: it is inactive, under an inactive
    // parent, outside this canvas or the canvas object itself.
    Rect found{};
    auto visit = [&](GameObject& g, const Rect& screen, float) {
        if (&g == &object) found = screen;
    };
    for (Transform* child : gameObject().transform().children())
        Walk(child->gameObject(), frame.root, frame.map, visit);
    return found;
}

std::vector<Canvas::Placed> Canvas::Layout() {
    const Frame frame = FrameFor(*this, View());
    std::vector<Placed> out;
    auto visit = [&out](GameObject& g, const Rect& screen, float scale) {
        out.push_back({&g, screen, scale});
    };
    for (Transform* child : gameObject().transform().children())
        Walk(child->gameObject(), frame.root, frame.map, visit, true);
    return out;
}

// The scene is handed a bare pointer, so the removal in OnSweep has to stay paired with this.
void Canvas::OnAttach() {
    scene().AddCanvas(this);
}
void Canvas::OnSweep() {
    scene().RemoveCanvas(this);
}

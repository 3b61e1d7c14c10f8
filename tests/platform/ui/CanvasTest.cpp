// The canvas scale on every screen shape and the layout of widgets in it.
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/RectTransform.h"
#include "tests/platform/EngineFixture.h"

namespace {

// The expected scale is the smaller of width / 1080 and height / 1920, and the spare screen
// becomes extra canvas. At 1536x2048 the ratios are 1.422 and 1.067, so the height wins; at
// 1080x2400 they are 1 and 1.25, so the width wins.
TEST(CanvasScale, TheWholeReferenceScreenFitsInTheView) {
    struct Row {
        int w, h;
        float scale;
    };
    const Row rows[] = {
        {1080, 1920, 1},
        {540, 960, 0.5f},
        {2160, 3840, 2},
        {1080, 2400, 1},              // a tall phone: its width decides, the canvas grows taller
        {1080, 2520, 1},              // 9:21
        {1536, 2048, 2048.f / 1920},  // a tablet: its height decides, the canvas grows wider
        {810, 1080, 1080.f / 1920},   // 3:4, as a landscape window shows the game
    };
    for (const Row& row : rows) {
        Canvas canvas;
        const float k = canvas.ScaleFactor(row.w, row.h);
        EXPECT_NEAR(k, row.scale, 1e-4f) << row.w << "x" << row.h;
        EXPECT_LE(1080 * k, row.w + 1e-3f) << "the reference width is never cut";
        EXPECT_LE(1920 * k, row.h + 1e-3f) << "the reference height is never cut";
    }
}

// Canvas y runs up from the bottom edge and screen y runs down from the top, so converting scales
// the point and flips its y. At 540x960 the scale is 0.5: canvas (270, 480) becomes x 135 and y
// 960 - 240 = 720.
TEST(CanvasScale, CanvasAndScreenPointsConvertBothWays) {
    Canvas canvas;
    struct Row {
        int w, h;
        Vec2 canvasPoint, screenPoint;
    };
    const Row rows[] = {{1080, 1920, {270, 480}, {270, 1440}},
                        {540, 960, {270, 480}, {135, 720}},
                        {1080, 1920, {0, 0}, {0, 1920}}};
    for (const Row& row : rows) {
        EXPECT_EQ(canvas.CanvasToScreen(row.canvasPoint, row.w, row.h), row.screenPoint);
        EXPECT_EQ(canvas.ScreenToCanvas(row.screenPoint, row.w, row.h), row.canvasPoint);
    }
}

TEST(RectLayout, AnchorsPivotAndStretch) {
    const Rect parent{0, 0, 1080, 1920};
    auto placed = [](Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
        RectTransform rt;
        rt.Place(anchor, position, size);
        rt.pivot = pivot;
        return rt;
    };
    struct Row {
        const char* what;
        RectTransform rt;
        Rect expected;
    };
    RectTransform stretched;
    // The margins are left, bottom, right and top: the width is 1080 - 10 - 30 = 1040 and the
    // height 1920 - 20 - 40 = 1860.
    stretched.Stretch(10, 20, 30, 40);
    RectTransform bottomBar;
    // The anchors span the parent's width but meet in y, so sizeDelta adds 0 to 1080 across and is
    // the whole height, 150, upwards from the pivot.
    bottomBar.anchorMin = {0, 0};
    bottomBar.anchorMax = {1, 0};
    bottomBar.pivot = {0.5f, 0};
    bottomBar.sizeDelta = {0, 150};
    RectTransform middleHalf;
    // The anchors span 270..810 by 480..1440; anchoredPosition then shifts the left edge to 280
    // and leaves the size alone.
    middleHalf.anchorMin = {0.25f, 0.25f};
    middleHalf.anchorMax = {0.75f, 0.75f};
    middleHalf.sizeDelta = {0, 0};
    middleHalf.anchoredPosition = {10, 0};
    // A rect's x and y are its left and bottom edges. The top-left case has its pivot at y 1920 -
    // 30 = 1890 and hangs 100 down from it, which gives 1790.
    const Row rows[] = {
        {"centred", placed({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}), {490, 910, 100, 100}},
        {"top-left corner", placed({0, 1}, {0, 1}, {20, -30}, {200, 100}), {20, 1790, 200, 100}},
        {"bottom-right corner", placed({1, 0}, {1, 0}, {-10, 10}, {100, 50}), {970, 10, 100, 50}},
        {"pivot at the left edge", placed({0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 100}), {540, 910, 100, 100}},
        {"stretched with margins", stretched, {10, 20, 1040, 1860}},
        {"bar along the bottom", bottomBar, {0, 0, 1080, 150}},
        {"between anchors, moved", middleHalf, {280, 480, 540, 960}},
    };
    for (const Row& row : rows) EXPECT_EQ(row.rt.ComputeRect(parent), row.expected) << row.what;
}

class CanvasLayout : public EngineFixture {
protected:
    void SetUp() override {
        LoadEmpty();
        canvas = &scene().CreateObject("Canvas").AddComponent<Canvas>();
    }
    // With no parent given the widget hangs directly under the canvas. Its RectTransform is left
    // for the test to place.
    GameObject& Widget(const std::string& name, GameObject* parent = nullptr) {
        GameObject& g = scene().CreateObject(name, parent ? parent : &canvas->gameObject());
        g.AddComponent<RectTransform>();
        return g;
    }
    Canvas* canvas = nullptr;
};

// A screen rect's y is its top edge: the widget's canvas top, 1890, lands at 1920 - 1890 = 30.
TEST_F(CanvasLayout, ScreenRectsFollowTheScreenSize) {
    GameObject& corner = Widget("Corner");
    corner.GetComponent<RectTransform>()->Place({0, 1}, {20, -30}, {200, 100});
    corner.GetComponent<RectTransform>()->pivot = {0, 1};
    struct Row {
        int w, h;
        Rect expected;
    };
    const float k = 2048.f / 1920;
    const Row rows[] = {
        {1080, 1920, {20, 30, 200, 100}},
        {540, 960, {10, 15, 100, 50}},
        {1080, 2400, {20, 30, 200, 100}},  // a top-left widget stays in the top-left corner
        {1536, 2048, {20 * k, 30 * k, 200 * k, 100 * k}},
    };
    for (const Row& row : rows) {
        Rect r = canvas->ScreenRect(corner, row.w, row.h);
        EXPECT_NEAR(r.x, row.expected.x, 1e-3f) << row.w << "x" << row.h;
        EXPECT_NEAR(r.y, row.expected.y, 1e-3f) << row.w << "x" << row.h;
        EXPECT_NEAR(r.w, row.expected.w, 1e-3f) << row.w << "x" << row.h;
        EXPECT_NEAR(r.h, row.expected.h, 1e-3f) << row.w << "x" << row.h;
    }
}

// Close is centred on the panel's corner (840, 1160), so its canvas top is 1210 and its screen y
// 1920 - 1210 = 710.
TEST_F(CanvasLayout, ChildrenAreLaidOutInTheirParentAndScaledAboutItsPivot) {
    GameObject& panel = Widget("Panel");
    panel.GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0},
                                               {600, 400});  // canvas 240..840, 760..1160
    GameObject& close = Widget("Close", &panel);
    close.GetComponent<RectTransform>()->Place({1, 1}, {0, 0}, {100, 100});  // centred on the panel's corner
    EXPECT_EQ(canvas->ScreenRect(close, 1080, 1920), (Rect{790, 710, 100, 100}));
    EXPECT_EQ(canvas->ScreenRect(panel, 1080, 1920), (Rect{240, 760, 600, 400}));

    // The panel shrinks about its pivot (540, 960), so its corner moves in to (690, 1060). Close
    // stays centred there at half size: x is 690 - 25 = 665 and screen y 1920 - 1085 = 835.
    panel.transform().localScale = {0.5f, 0.5f, 1};  // a pop-in tween half way
    EXPECT_EQ(canvas->ScreenRect(panel, 1080, 1920), (Rect{390, 860, 300, 200}));
    EXPECT_EQ(canvas->ScreenRect(close, 1080, 1920), (Rect{665, 835, 50, 50})) << "children shrink with it";
}

}  // namespace

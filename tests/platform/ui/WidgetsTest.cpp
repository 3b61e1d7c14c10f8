// Sliders, animators and plain-colour images.
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/EngineFixture.h"

namespace {

using Widgets = EngineFixture;

TEST_F(Widgets, ASliderClampsItsValueAndMovesItsFill) {
    LoadEmpty();
    GameObject& canvasObject = scene().CreateObject("Canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    GameObject& bar = scene().CreateObject("Bar", &canvasObject);
    bar.AddComponent<RectTransform>().Place({0, 0}, {540, 960}, {800, 40});  // canvas x 140..940
    GameObject& fill = scene().CreateObject("Fill", &bar);
    fill.AddComponent<RectTransform>().Stretch();
    fill.GetComponent<RectTransform>()->anchorMax.x = 0;
    auto& slider = bar.AddComponent<Slider>();
    slider.fill = &fill;
    slider.minValue = 0;
    slider.maxValue = 3000;
    struct Row {
        float set, value, normalized;
    };
    const Row rows[] = {{1500, 1500, 0.5f}, {0, 0, 0},  {3000, 3000, 1},
                        {4200, 3000, 1},    {-5, 0, 0}, {750, 750, 0.25f}};
    for (const Row& row : rows) {
        slider.SetValue(row.set);
        EXPECT_FLOAT_EQ(slider.value(), row.value) << row.set;
        EXPECT_FLOAT_EQ(slider.normalizedValue(), row.normalized) << row.set;
        Rect r = canvas.ScreenRect(fill, 1080, 1920);
        EXPECT_NEAR(r.x, 140, 1e-3f) << row.set;
        EXPECT_NEAR(r.w, 800 * row.normalized, 1e-3f) << "the fill covers the value's share of the bar";
    }
    slider.maxValue = slider.minValue = 10;
    slider.SetValue(10);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0) << "an empty range reads empty, not NaN";
}

// Keeps the rectangles it is asked to fill.
class FillsKept : public NullRenderer {
public:
    FillsKept() : NullRenderer(1080, 1920) {}
    void FillRect(Rect r, Color) override { fills.push_back(r); }
    std::vector<Rect> fills;
};

// A progress bar drawn as a plate of colour shows its share from the left, as a picture's fill does.
TEST_F(Widgets, APlainColourImageFillsItsShareFromTheLeft) {
    LoadEmpty();
    auto& image = scene().CreateObject("Bar").AddComponent<Image>();
    struct Row {
        bool filled;
        float amount, width;  // the width drawn of a 400-wide image; 0: nothing drawn
    };
    const Row rows[] = {{false, 0.25f, 400}, {true, 0.25f, 100}, {true, 1, 400},
                        {true, 1.5f, 400},   {true, 0, 0},       {true, -1, 0}};
    for (const Row& row : rows) {
        image.filled = row.filled;
        image.fillAmount = row.amount;
        FillsKept renderer;
        image.DrawInto(renderer, {100, 50, 400, 20}, 1);
        SCOPED_TRACE(std::to_string(row.filled) + " " + std::to_string(row.amount));
        if (row.width == 0) {
            EXPECT_TRUE(renderer.fills.empty());
            continue;
        }
        ASSERT_EQ(renderer.fills.size(), 1u);
        EXPECT_FLOAT_EQ(renderer.fills[0].x, 100);
        EXPECT_FLOAT_EQ(renderer.fills[0].w, row.width);
        EXPECT_FLOAT_EQ(renderer.fills[0].h, 20);
    }
}

TEST_F(Widgets, SetBoolPlaysWhatItIsBoundTo) {
    LoadEmpty();
    auto& animator = scene().CreateObject("Panel").AddComponent<Animator>();
    std::vector<bool> played;
    animator.Bind("playCanvas", [&](bool on) { played.push_back(on); });
    EXPECT_FALSE(animator.GetBool("playCanvas"));
    animator.SetBool("playCanvas", true);
    animator.SetBool("playCanvas", false);
    EXPECT_EQ(played, (std::vector<bool>{true, false}));
    EXPECT_FALSE(animator.GetBool("playCanvas"));
    animator.SetBool("unbound", true);
    EXPECT_TRUE(animator.GetBool("unbound")) << "a parameter with nothing bound is still kept";
    EXPECT_EQ(played.size(), 2u);
}

}  // namespace

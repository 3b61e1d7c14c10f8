// Sliders and animators.
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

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

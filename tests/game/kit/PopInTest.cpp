// A screen's panel pops in when the screen opens, however the screen is opened: through its "playCanvas"
// animation or by being shown. It grows from part of its resting size past it and settles at it exactly.
#include "kit/PopIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "kit/ScreenStyle.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Animator.h"
#include "tests/platform/EngineFixture.h"

namespace {

class PopInTest : public EngineFixture {
protected:
    void SetUp() override { LoadEmpty(); }

    GameObject& RestingPanel(const std::string& name, GameObject* parent, float rest) {
        GameObject& panel = scene().CreateObject(name, parent);
        panel.transform().localScale = {rest, rest, 1};
        return panel;
    }

    // Steps through `seconds` and a little more; the largest scale seen on the way.
    float RunThrough(const GameObject& panel, float seconds) {
        float largest = 0;
        const int frames = static_cast<int>(seconds * 60) + 6;
        for (int i = 0; i < frames; ++i) {
            Step();
            largest = std::max(largest, panel.transform().localScale.x);
        }
        return largest;
    }
};

TEST_F(PopInTest, GrowsFromTheStylesShareOfItsRestPastItAndSettlesAtIt) {
    struct Row {
        const char* family;
        PopInStyle style;
        float rest;  // a panel shrunk to fit a short screen rests below 1
    };
    const Row rows[] = {
        {"game screens", kGameScreens.popIn, 1},
        {"map panels", kMapPanels.popIn, 1},
        {"shrunk to fit", kMapScreens.popIn, 0.75f},
    };
    for (const Row& r : rows) {
        GameObject& panel = RestingPanel(r.family, nullptr, r.rest);
        PopIn(engine.tweens(), panel, panel.transform().localScale, r.style);
        EXPECT_FLOAT_EQ(panel.transform().localScale.x, r.rest * r.style.from) << r.family;
        EXPECT_FLOAT_EQ(panel.transform().localScale.y, r.rest * r.style.from) << r.family;
        EXPECT_GT(RunThrough(panel, r.style.seconds), r.rest) << r.family << ": a pop overshoots";
        EXPECT_FLOAT_EQ(panel.transform().localScale.x, r.rest) << r.family;
        EXPECT_FLOAT_EQ(panel.transform().localScale.y, r.rest) << r.family;
        EXPECT_EQ(panel.transform().localScale.z, 1) << r.family;
    }
}

TEST_F(PopInTest, APopStillRunningStartsOverAndEndsAtTheSameRest) {
    const PopInStyle style = kGameScreens.popIn;
    GameObject& panel = RestingPanel("panel", nullptr, 0.8f);
    const Vec3 rest = panel.transform().localScale;
    PopIn(engine.tweens(), panel, rest, style);
    Step(5);
    ASSERT_NE(panel.transform().localScale.x, rest.x * style.from);
    // It starts over from the style's share of the rest, not from where the first pop has got to.
    PopIn(engine.tweens(), panel, rest, style);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, rest.x * style.from);
    RunThrough(panel, style.seconds);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, rest.x);
}

TEST_F(PopInTest, PlayCanvasPopsThePanelEachTimeItIsSetAndNotWhenCleared) {
    const PopInStyle style = kGameScreens.popIn;
    GameObject& screen = scene().CreateObject("screen");
    GameObject& panel = RestingPanel("panel", &screen, 0.9f);
    PopsInOnPlay(screen, panel, style);
    auto* animator = screen.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);

    animator->SetBool("playCanvas", false);
    EXPECT_FLOAT_EQ(panel.transform().localScale.x, 0.9f) << "clearing it plays nothing";
    for (int time = 1; time <= 2; ++time) {
        animator->SetBool("playCanvas", true);
        EXPECT_FLOAT_EQ(panel.transform().localScale.x, 0.9f * style.from) << "opening " << time;
        RunThrough(panel, style.seconds);
        EXPECT_FLOAT_EQ(panel.transform().localScale.x, 0.9f) << "opening " << time;
    }
}

TEST_F(PopInTest, TheWatcherPopsThePanelWhenItsScreenTurnsShownOnly) {
    const PopInStyle style = kMapPanels.popIn;
    GameObject& controller = scene().CreateObject("controller");
    GameObject& canvas = scene().CreateObject("canvas");
    GameObject& screen = scene().CreateObject("screen", &canvas);
    GameObject& panel = RestingPanel("panel", &screen, 1);
    screen.SetActive(false);
    auto& pop = controller.AddComponent<PopInWhenShown>();
    pop.screen = &screen;
    pop.panel = &panel;
    pop.rest = panel.transform().localScale;
    pop.style = style;
    const float popped = style.from;
    auto scale = [&] { return panel.transform().localScale.x; };

    Step(3);
    EXPECT_FLOAT_EQ(scale(), 1) << "hidden: nothing pops";
    screen.SetActive(true);
    Step();
    EXPECT_LT(scale(), 1) << "shown: it pops";
    EXPECT_GE(scale(), popped);
    RunThrough(panel, style.seconds);
    EXPECT_FLOAT_EQ(scale(), 1);
    Step(30);
    EXPECT_FLOAT_EQ(scale(), 1) << "staying shown pops nothing more";

    screen.SetActive(false);
    Step();
    screen.SetActive(true);
    Step();
    EXPECT_LT(scale(), 1) << "shown again: it pops again";
    RunThrough(panel, style.seconds);

    // Hidden and shown through a parent, as a canvas is.
    canvas.SetActive(false);
    Step();
    canvas.SetActive(true);
    Step();
    EXPECT_LT(scale(), 1) << "its canvas shown again";
    RunThrough(panel, style.seconds);
    EXPECT_FLOAT_EQ(scale(), 1);
}

TEST_F(PopInTest, AWatcherWithoutItsScreenOrPanelDoesNothing) {
    GameObject& controller = scene().CreateObject("controller");
    GameObject& screen = scene().CreateObject("screen");
    auto& noPanel = controller.AddComponent<PopInWhenShown>();
    noPanel.screen = &screen;
    controller.AddComponent<PopInWhenShown>();  // no screen either
    Step(3);                                    // and no crash
    SUCCEED();
}

}  // namespace

// A screen's panel fits the screen it is shown on: whole on the reference screen and taller ones, shrunk
// where needed on short ones (3:4, where the game's tallest screen shrinks) so that its foot stays on the
// canvas and its title clears the top bar, in every family's style.
#include "kit/ScreenKit.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/ScreenStyle.h"
#include "kit/UiSprites.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Pictures by name only, with no texture.
class NamedSprites : public UiSprites {
public:
    Sprite UiSprite(const std::string& name) const override {
        Sprite s;
        s.name = name;
        return s;
    }
};

class ScreenKitTest : public EngineFixture {};

TEST_F(ScreenKitTest, PanelsAreWholeOnTallScreensAndShrinkToStayOnShortOnes) {
    struct Family {
        const char* name;
        const ScreenStyle* style;
        float tallest;  // the tallest panel the family shows
        // What the panel and its title ribbon stay below: the game's top bar is the top 17.5 % of the
        // canvas, the map's 230 units; the map's panels may cover the bar.
        float barShare;
        float bar;
    };
    const Family families[] = {
        {"game screens", &kGameScreens, 1240, 0.175f, 0},
        {"map screens", &kMapScreens, 900, 0, 230},
        {"map panels", &kMapPanels, 1400, 0, 0},
    };
    struct Size {
        int w, h;
        bool whole;  // every family's tallest panel keeps its size
    };
    const Size sizes[] = {{1080, 1920, true}, {540, 960, true}, {720, 1680, true}, {768, 1024, false}};
    const NamedSprites sprites;
    for (const Size& size : sizes) {
        renderer.Resize(size.w, size.h);
        Scene& s = LoadEmpty();
        GameObject& canvas = s.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        for (const Family& f : families) {
            ScreenKit kit(s, sprites, *f.style);
            const std::string what =
                std::string(f.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h);
            ScreenKit::Screen screen = kit.HiddenScreen("screen", canvas, f.tallest);
            EXPECT_FALSE(screen.root.activeSelf()) << what;
            EXPECT_EQ(screen.panel.name, std::string("screen") + f.style->panel.suffix) << what;
            const float scale = screen.panel.transform().localScale.x;
            EXPECT_EQ(screen.panel.transform().localScale.y, scale) << what;
            if (size.whole) {
                EXPECT_EQ(scale, 1) << what;
            } else {
                EXPECT_LE(scale, 1) << what << ": a panel never grows past its size";
            }
            const float canvasH = kit.CanvasHeight();
            const auto* rect = screen.panel.GetComponent<RectTransform>();
            const float centre = canvasH * 0.5f + rect->anchoredPosition.y;
            const float half = f.tallest * scale * 0.5f;
            const TitleStyle& title = f.style->title;
            const float ribbonTop = centre + half + (title.ribbon.y * 0.5f + title.y) * scale;
            EXPECT_GE(centre - half, 0) << what << ": the panel's foot leaves the screen";
            EXPECT_LE(ribbonTop, canvasH * (1 - f.barShare) - f.bar)
                << what << ": the title runs into the bar";
        }
    }
}

}  // namespace

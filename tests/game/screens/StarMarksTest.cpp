// The HUD's star marks never crowd: on every screen shape, whatever a level's thresholds, each mark stands a
// mark's width clear of the next, whole on the bar, and where its threshold puts it when there is room.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "levels/LevelFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "screens/StarMarks.h"
#include "screens/UiManager.h"
#include "tests/game/GameHarness.h"

namespace {

const std::pair<int, int> kShapes[] = {{540, 960},   {720, 1280},  {1080, 1920}, {1080, 2340},
                                       {1170, 2532}, {1536, 2048}, {1920, 1080}};

Rect ScreenRectOf(GameHarness& h, GameObject& g) {
    for (Transform* t = &g.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>())
            return c->ScreenRect(g, h.Engine().ScreenWidth(), h.Engine().ScreenHeight());
    ADD_FAILURE() << g.name << " is on no canvas";
    return {};
}

// The mark sockets' screen rectangles, first to third.
std::array<Rect, 3> Marks(GameHarness& h) {
    UiManager& hud = h.Hud();
    Image* stars[3] = {hud._star1, hud._star2, hud._star3};
    std::array<Rect, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[static_cast<size_t>(i)] = ScreenRectOf(h, stars[i]->transform().parent()->gameObject());
    return out;
}

struct Targets {
    int level, t1, t2, t3;
};

std::vector<Targets> ShippedTargets() {
    Resources resources(REBOUND_DATA_DIR);
    std::vector<Targets> out;
    for (int n = 1; n <= resources.Count("Levels"); ++n) {
        const std::string path = "Levels/" + std::to_string(n);
        const LevelFile f = ParseLevelFile(resources.LoadText(path).value_or(""), path);
        out.push_back({n, f.star1.value_or(0), f.star2.value_or(0), f.star3.value_or(0)});
    }
    return out;
}

}  // namespace

// Every shipped level's thresholds, at the mark size each screen shape gives the bar.
TEST(StarMarks, EveryLevelsMarksStandApartOnEveryScreen) {
    const std::vector<Targets> levels = ShippedTargets();
    ASSERT_GE(levels.size(), 100u);
    int moved = 0;
    for (auto [w, hgt] : kShapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        GameHarness h(HarnessOptions().Screen(w, hgt).Level(1, LevelText({"10 10"})));
        h.RunFrames(2);
        const Rect bar = ScreenRectOf(h, h.Hud()._sliderBar->gameObject());
        const float mark = Marks(h)[0].w / bar.w;
        ASSERT_GT(mark, 0.02f);
        for (const Targets& t : levels) {
            SCOPED_TRACE("level " + std::to_string(t.level));
            const auto p = StarMarkPlaces(t.t1, t.t2, t.t3, mark);
            EXPECT_FLOAT_EQ(p[2], 1);
            EXPECT_GE(p[0], mark * 0.5f - 1e-5f);
            EXPECT_GE(p[1] - p[0], 2 * mark - 1e-5f);
            EXPECT_GE(p[2] - p[1], 2 * mark - 1e-5f);
            // Only marks that would crowd are moved.
            const float own[2] = {static_cast<float>(t.t1) / t.t3, static_cast<float>(t.t2) / t.t3};
            const bool room = own[0] >= mark * 0.5f && own[1] - own[0] >= 2 * mark && 1 - own[1] >= 2 * mark;
            if (room) {
                EXPECT_FLOAT_EQ(p[0], own[0]);
                EXPECT_FLOAT_EQ(p[1], own[1]);
            } else {
                ++moved;
            }
        }
    }
    EXPECT_GT(moved, 0) << "no level was crowded anywhere: the table proves little";
}

// On the real bar, at every shape: the marks of a crowded level and of an odd one are a mark's width apart.
TEST(StarMarks, TheBarsMarksNeverOverlap) {
    struct Level {
        int t1, t2, t3;
    };
    const Level levels[] = {{350, 360, 380}, {100, 200, 300}, {0, 0, 10}, {500, 400, 300}, {5, 5, 0}};
    for (auto [w, hgt] : kShapes) {
        for (const Level& l : levels) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt) + " " + std::to_string(l.t1) + "," +
                         std::to_string(l.t2) + "," + std::to_string(l.t3));
            GameHarness h(
                HarnessOptions().Screen(w, hgt).Level(1, LevelText({"10 10"}, 30, l.t1, l.t2, l.t3)));
            h.RunFrames(2);
            const std::array<Rect, 3> m = Marks(h);
            const Rect bar = ScreenRectOf(h, h.Hud()._sliderBar->gameObject());
            for (int i = 0; i < 2; ++i)
                EXPECT_GE(m[i + 1].x - (m[i].x + m[i].w), m[i].w - 0.5f)
                    << "marks " << i + 1 << " and " << i + 2;
            EXPECT_GE(m[0].x, bar.x - 0.5f) << "the first mark is whole on the bar";
        }
    }
}

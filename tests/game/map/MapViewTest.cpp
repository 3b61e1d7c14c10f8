// What the map's view does for a player finding their way: no control stands on a level at any height of the
// camera and on any screen, the map glides to the level reached when it opens elsewhere, a drag let go with
// speed flings on and comes softly to rest, and the dock's button brings the level reached back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "map/MapCamera.h"
#include "map/Map_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "tests/game/GameHarness.h"

namespace {

// A map of `levels` small levels, every one open, so each button takes taps.
HarnessOptions OpenMap(int levels, int w = 1080, int h = 1920) {
    HarnessOptions o;
    o.firstScene = "Map";
    o.Screen(w, h);
    for (int n = 1; n <= levels; ++n) {
        o.Level(n, LevelText({"10 10"}, 30, 100, 200, 300, n));
        o.Pref(std::to_string(n), 1);
    }
    return o;
}

struct View {
    explicit View(HarnessOptions o) : h(std::move(o)) { h.RunFrames(1); }
    // The map opened again with this height saved, as after a level was started there.
    View(HarnessOptions o, float saved) : h(std::move(o)) {
        h.Prefs().SetFloat("Camera", saved);
        h.Engine().scenes().LoadScene("Map");
        h.RunFrames(2);  // the switch, then the new map's first frame
    }

    Map_Manager& Map() { return *Map_Manager::Instance; }
    MapCamera& Cam() { return *h.Find("Main Camera")->GetComponent<MapCamera>(); }
    float CameraY() { return h.Engine().activeScene().mainCamera()->transform().position().y; }
    void PutCamera(float y) {
        h.Engine().activeScene().mainCamera()->transform().SetPosition({0, y, 0});
        h.RunFrames(1);
    }
    // A widget's screen rectangle, read through the canvas it is drawn on.
    Rect RectOf(GameObject& g) {
        for (Transform* t = &g.transform(); t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<Canvas>())
                return c->ScreenRect(g, h.Engine().ScreenWidth(), h.Engine().ScreenHeight());
        ADD_FAILURE() << g.name << " is on no canvas";
        return {};
    }
    float BarBottom() {
        const Rect r = RectOf(*h.Find("topBar"));
        return r.y + r.h;
    }
    float DockTop() { return RectOf(*h.Find("dock")).y; }
    // Whether the button lies whole between the bars.
    bool Between(GameObject& button) {
        const Rect r = RectOf(button);
        return r.h > 0 && r.y >= BarBottom() && r.y + r.h <= DockTop();
    }
    // The button a finger going down here would press, as the UI input finds it: canvases from the top.
    Button* ButtonAt(Vec2 p) {
        std::vector<Canvas*> canvases;
        for (Canvas* c : h.Engine().activeScene().Canvases())
            if (c->gameObject().activeInHierarchy()) canvases.push_back(c);
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
        for (Canvas* c : canvases) {
            bool blocked = false;
            if (Button* b = c->HitTest(p, h.Engine().ScreenWidth(), h.Engine().ScreenHeight(), &blocked))
                return b;
            if (blocked) return nullptr;
        }
        return nullptr;
    }
    // Every shown button off the strip: the bars' and the dock's controls.
    std::vector<GameObject*> Controls() {
        std::vector<GameObject*> out;
        for (const auto& g : h.Engine().activeScene().Objects()) {
            auto* b = g->GetComponent<Button>();
            if (!b || !g->activeInHierarchy() || g->IsDestroyed()) continue;
            bool onStrip = false;
            for (Transform* t = &g->transform(); t; t = t->parent())
                onStrip |= t->gameObject().name == "allLevels";
            if (!onStrip) out.push_back(g.get());
        }
        return out;
    }

    GameHarness h;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

// At every shape and every camera height, the part of each level button not under a bar is free of every
// control and takes its own taps; the controls sit on the bars.
TEST(MapView, NoControlStandsOnALevelAtAnyHeight) {
    const std::pair<int, int> shapes[] = {{540, 960}, {720, 1280}, {1080, 2340}, {1170, 2532}, {1536, 2048}};
    for (auto [w, hgt] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        View v(OpenMap(40, w, hgt));
        const std::vector<GameObject*> controls = v.Controls();
        ASSERT_GE(controls.size(), 5u);  // back, settings, daily bonus, level reached, shop
        const Rect bar = v.RectOf(*v.h.Find("topBar")), dock = v.RectOf(*v.h.Find("dock"));
        for (GameObject* c : controls)
            EXPECT_TRUE(Inside(v.RectOf(*c), bar) || Inside(v.RectOf(*c), dock))
                << c->name << " is off the bars";

        const float top = v.Cam().endMap;
        ASSERT_GT(top, 0);
        int checked = 0;
        // Steps that do not divide the strip's period, so the path passes the bars at many phases.
        for (float y = 0;; y = std::min(top, y + 97)) {
            v.PutCamera(y);
            const float viewTop = v.BarBottom(), viewBottom = v.DockTop();
            for (GameObject* level : v.Map().Buttons()) {
                const Rect r = v.RectOf(*level);
                const float a = std::max(r.y, viewTop), b = std::min(r.y + r.h, viewBottom);
                if (b - a < 2) continue;  // under a bar or off the screen
                const Rect seen{r.x, a, r.w, b - a};
                for (GameObject* c : controls)
                    EXPECT_FALSE(Overlap(seen, v.RectOf(*c)))
                        << c->name << " on " << level->name << " at " << y;
                const Vec2 middle{r.x + r.w * 0.5f, (a + b) * 0.5f};
                EXPECT_EQ(v.ButtonAt(middle), level->GetComponent<Button>()) << level->name << " at " << y;
                ++checked;
            }
            if (y >= top) break;
        }
        EXPECT_GT(checked, 100);
        // The limits show the first and the last level whole.
        v.PutCamera(v.Cam().startMap);
        EXPECT_TRUE(v.Between(*v.Map().Buttons().front()));
        v.PutCamera(top);
        EXPECT_TRUE(v.Between(*v.Map().Buttons().back()));
    }
}

// The map reopens at the saved height; when the level reached is not whole in view there, it glides to it
// over many frames, and otherwise it stays put.
TEST(MapView, GlidesToTheLevelReachedOnlyWhenItIsOutOfView) {
    struct Row {
        float saved;
        int last;
        bool glides;
    };
    const Row rows[] = {{0, 1, false}, {0, 3, false},   {0, 30, true},
                        {0, 40, true}, {4000, 2, true}, {4000, 20, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE("saved " + std::to_string(r.saved) + ", level " + std::to_string(r.last));
        HarnessOptions o = OpenMap(40);
        o.Pref("LastLevel", r.last);
        View v(o, r.saved);
        EXPECT_FLOAT_EQ(v.CameraY(), r.saved);
        GameObject* marked = v.Map().MarkedButton();
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(marked->name, "Level" + std::to_string(r.last));

        std::vector<float> heights;
        for (int i = 0; i < 150; ++i) {
            v.h.RunFrames(1);
            heights.push_back(v.CameraY());
        }
        EXPECT_TRUE(v.Between(*marked));
        if (!r.glides) {
            for (float y : heights) ASSERT_FLOAT_EQ(y, r.saved);
            continue;
        }
        // It rests first, so the player sees where the map was left, then moves in small steps.
        EXPECT_FLOAT_EQ(heights[5], r.saved);
        const float travel = std::fabs(heights.back() - r.saved);
        ASSERT_GT(travel, 100);
        int moving = 0;
        float biggest = 0;
        for (size_t i = 1; i < heights.size(); ++i) {
            const float step = std::fabs(heights[i] - heights[i - 1]);
            moving += step > 0 ? 1 : 0;
            biggest = std::max(biggest, step);
        }
        EXPECT_GE(moving, 20) << "animated, not a jump";
        EXPECT_LT(biggest, travel / 8);
    }
}

// The dock's button brings the level reached back from wherever the map was dragged, and a finger on the
// glass stops the glide where it is.
TEST(MapView, TheDockButtonBringsTheLevelReachedBack) {
    HarnessOptions o = OpenMap(40);
    o.Pref("LastLevel", 12);
    View v(o);
    GameObject& marked = *v.Map().MarkedButton();
    v.h.RunSeconds(2);  // the map opened at its foot and glided up to it
    ASSERT_TRUE(v.Between(marked));
    for (float away : {v.Cam().endMap, 0.f}) {
        SCOPED_TRACE(away);
        v.PutCamera(away);
        if (away > 0) {
            EXPECT_FALSE(v.Between(marked));
        }
        const int clicks = v.h.CountEffects("playSound");
        ASSERT_TRUE(v.h.Press("_currentLevelButton"));
        EXPECT_EQ(v.h.CountEffects("playSound"), clicks + 1);
        v.h.RunSeconds(1.5);
        EXPECT_TRUE(v.Between(marked));
    }
    v.PutCamera(v.Cam().endMap);
    ASSERT_TRUE(v.h.Press("_currentLevelButton"));
    v.h.RunSeconds(0.3);
    v.h.Down(0.5f, 0.5f);
    v.h.RunFrames(1);
    const float held = v.CameraY();
    EXPECT_LT(held, v.Cam().endMap);
    v.h.RunFrames(20);
    EXPECT_FLOAT_EQ(v.CameraY(), held);
    EXPECT_FALSE(v.Between(marked));
}

namespace {
// A drag of `frames` frames, the finger moving `perFrame` screen fractions each (down the screen raises
// the camera), then resting `rest` frames and lifting; returns the camera's height each frame after.
std::vector<float> Drag(View& v, float from, float perFrame, int frames, int rest, int after) {
    v.h.Down(0.5f, from);
    v.h.RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        v.h.Move(0.5f, from + perFrame * static_cast<float>(i));
        v.h.RunFrames(1);
    }
    v.h.RunFrames(rest);
    v.h.Up();
    v.h.RunFrames(1);
    std::vector<float> heights{v.CameraY()};
    for (int i = 0; i < after; ++i) {
        v.h.RunFrames(1);
        heights.push_back(v.CameraY());
    }
    return heights;
}
}  // namespace

// Let go with speed, the map runs on the way it went, slower every frame, and stops; let go after a rest,
// it stays where the finger left it.
TEST(MapView, AFastDragFlingsOnWithFriction) {
    struct Row {
        float perFrame;
        int rest;
        bool flings;
    };
    const Row rows[] = {{0.02f, 0, true}, {-0.02f, 0, true}, {0.02f, 12, false}, {0.001f, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.perFrame) + " rest " + std::to_string(r.rest));
        View v(OpenMap(120));
        v.PutCamera(v.Cam().endMap * 0.5f);
        const std::vector<float> h = Drag(v, r.perFrame > 0 ? 0.3f : 0.7f, r.perFrame, 10, r.rest, 240);
        const float sign = r.perFrame > 0 ? 1 : -1;
        if (!r.flings) {
            for (float y : h) ASSERT_FLOAT_EQ(y, h.front());
            continue;
        }
        float last = 1e9f;
        int moved = 0;
        for (size_t i = 1; i < h.size(); ++i) {
            const float step = (h[i] - h[i - 1]) * sign;
            ASSERT_GE(step, 0) << "frame " << i << ": the fling turned back";
            ASSERT_LE(step, last + 1e-3f) << "frame " << i << ": the fling sped up";
            last = step;
            moved += step > 0 ? 1 : 0;
        }
        EXPECT_GT((h.back() - h.front()) * sign, 200);
        EXPECT_GT(moved, 30);
        EXPECT_FLOAT_EQ(h.back(), h[h.size() - 2]) << "at rest within four seconds";
    }
}

// A fling into a limit brakes on the way and comes to rest on the limit, never beyond it; a finger going
// down stops a fling at once.
TEST(MapView, AFlingStopsSoftlyAtTheLimits) {
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "top" : "bottom");
        View v(OpenMap(40));
        const float limit = up ? v.Cam().endMap : v.Cam().startMap;
        v.PutCamera(up ? limit - 600 : limit + 600);
        const std::vector<float> h = Drag(v, up ? 0.2f : 0.8f, up ? 0.03f : -0.03f, 6, 0, 120);
        float biggest = 0, lastStep = 0;
        for (size_t i = 1; i < h.size(); ++i) {
            const float step = std::fabs(h[i] - h[i - 1]);
            EXPECT_TRUE(up ? h[i] <= limit : h[i] >= limit) << "beyond the limit at frame " << i;
            biggest = std::max(biggest, step);
            if (step > 0) lastStep = step;
        }
        EXPECT_FLOAT_EQ(h.back(), limit);
        EXPECT_GT(biggest, 20);
        EXPECT_LT(lastStep, biggest / 4) << "it ran into the limit at speed";
    }
    View v(OpenMap(120));
    v.PutCamera(v.Cam().endMap * 0.5f);
    Drag(v, 0.3f, 0.02f, 10, 0, 3);
    ASSERT_GT(v.Cam().FlingSpeed(), 0);
    v.h.Down(0.5f, 0.5f);
    v.h.RunFrames(1);
    const float caught = v.CameraY();
    v.h.Up();
    v.h.RunFrames(30);
    EXPECT_FLOAT_EQ(v.CameraY(), caught);
}

// A release faster than the fastest fling goes at that speed and no faster, either way, and the frame after
// it travels no further than that speed allows.
TEST(MapView, AFlingGoesNoFasterThanItsCap) {
    for (const float perFrame : {0.03f, -0.03f}) {
        SCOPED_TRACE(perFrame);
        View v(OpenMap(120));
        v.PutCamera(v.Cam().endMap * 0.5f);
        v.Cam().minFling = 10;
        v.Cam().maxFling = 200;
        const std::vector<float> h = Drag(v, perFrame > 0 ? 0.3f : 0.7f, perFrame, 10, 0, 1);
        EXPECT_GT(std::fabs(v.Cam().FlingSpeed()), 0.f) << "it flings";
        EXPECT_LE(std::fabs(v.Cam().FlingSpeed()), 200.f);
        EXPECT_LE(std::fabs(h[1] - h[0]), 200.f / 60 + 1e-3f);
    }
}

// Before the first level, the play panel says what wins it, on its own line in the panel.
TEST(MapView, ThePlayPanelStatesTheGoal) {
    for (auto [w, hgt] : {std::pair{540, 960}, std::pair{1080, 2340}, std::pair{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        View v(OpenMap(3, w, hgt));
        ASSERT_TRUE(v.h.Press("Level1"));
        v.h.RunSeconds(1);  // popped in
        GameObject& line = *v.h.Find("goalLine");
        EXPECT_TRUE(line.activeInHierarchy());
        EXPECT_EQ(line.GetComponent<Text>()->text, "Clear every brick.\nEach paddle hit uses a move.");
        EXPECT_TRUE(Inside(v.RectOf(line), v.RectOf(line.transform().parent()->gameObject())));
    }
}

// A locked level ignores the tap, but answers it: the button nudges with a click. A drag that starts on it
// does not.
TEST(MapView, ATapOnALockedLevelAnswers) {
    HarnessOptions o = OpenMap(8);
    o.Pref("5", 0);
    View v(o);
    GameObject& locked = *v.h.Find("Level5");
    ASSERT_FALSE(locked.GetComponent<Button>()->interactable);
    const Rect r = v.RectOf(locked);
    const float x = (r.x + r.w * 0.5f) / 1080.f, y = (r.y + r.h * 0.5f) / 1920.f;
    const int clicks = v.h.CountEffects("playSound");
    v.h.Tap(x, y);
    v.h.RunFrames(3);
    EXPECT_GT(locked.transform().localScale.x, 1.03f);
    EXPECT_EQ(v.h.CountEffects("playSound"), clicks + 1);
    EXPECT_FALSE(v.h.Find("playPanel")->activeInHierarchy());
    v.h.RunSeconds(0.6);
    EXPECT_FLOAT_EQ(locked.transform().localScale.x, 1);

    v.h.Down(x, y);
    v.h.RunFrames(1);
    for (int i = 1; i <= 5; ++i) {
        v.h.Move(x, y - 0.02f * static_cast<float>(i));
        v.h.RunFrames(1);
    }
    v.h.Up();
    v.h.RunFrames(3);
    EXPECT_EQ(v.h.CountEffects("playSound"), clicks + 1);
    EXPECT_FLOAT_EQ(locked.transform().localScale.x, 1);
}

// Every screen at every phone shape, read off the state dump the way a layout check reads a screenshot:
// where each widget lies, the safe area, and the view the game is shown in. Each rule of the layout is a row
// of kRules, checked against every screen at every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "gameplay/GameManager.h"
#include "levels/DailyLevel.h"
#include "levels/LevelsManager.h"
#include "levels/TrialLevel.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"
#include "screens/UiManager.h"
#include "tests/app/HeadlessGame.h"

using nlohmann::json;

namespace {

struct Shape {
    int w, h;
    Insets insets;  // a notch and a home bar, or none
};
const Shape kShapes[] = {
    {540, 960, {}},   {720, 1280, {}},
    {720, 1600, {}},  // 360 x 800 CSS pixels at twice the density
    {768, 1024, {}},  {1080, 2340, {}},
    {1080, 2520, {}},  // 9:21, the narrowest the game is laid out for
    {1170, 2532, {}}, {1170, 2532, {0, 141, 0, 102}},
    {1536, 2048, {}}, {960, 540, {}},
    {1920, 1080, {}}, {1920, 1080, {132, 0, 132, 63}},  // a phone on its side
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.w << "x" << s.h << " insets " << s.insets.left << "," << s.insets.top << "," << s.insets.right
        << "," << s.insets.bottom;
}

// One screen as the dump shows it.
struct Shot {
    std::string shape, screen;
    json dump;
};

struct Box {
    float x0, y0, x1, y1;
};
Box BoxOf(const json& r) {
    return {r[0].get<float>(), r[1].get<float>(), r[0].get<float>() + r[2].get<float>(),
            r[1].get<float>() + r[3].get<float>()};
}
std::string Describe(const json& widget) {
    return widget["path"].get<std::string>() + " " + widget["rect"].dump();
}

// What the player sees drawn: shown widgets with letters or a picture.
std::vector<json> Drawn(const Shot& s) {
    std::vector<json> out;
    for (const json& w : s.dump["widgets"])
        if (w["visible"].get<bool>() && !w["rect"].is_null() && !w["graphic"].is_null() &&
            w["rect"][2].get<float>() > 0 && w["rect"][3].get<float>() > 0)
            out.push_back(w);
    return out;
}

// Fills (backgrounds, bars, dimmers) span the view from side to side on purpose, and the map's strip scrolls
// under the top bar and out of the view: neither is a picture the edges cut.
bool Scrolls(const json& widget) {
    return widget["path"].get<std::string>().find("/allLevels/") != std::string::npos;
}
bool Exempt(const json& widget, const Box& view) {
    const Box b = BoxOf(widget["rect"]);
    return widget["graphic"] == "image" && b.x0 <= view.x0 + 0.5f && b.x1 >= view.x1 - 0.5f;
}

struct Rule {
    const char* name;
    std::function<void(const Shot&)> check;
};

bool Overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 - 0.5f && b.x0 < a.x1 - 0.5f && a.y0 < b.y1 - 0.5f && b.y0 < a.y1 - 0.5f;
}

// A CSS pixel of a 360 x 800 phone, in output pixels: that phone's width is the canvas's 1080 units, so a CSS
// pixel is three canvas units at whatever scale the canvas has on this shape.
float CssPixel(const Shot& s) {
    const Box view = BoxOf(s.dump["screen"]["playfield"]);
    return 3.f * std::min((view.x1 - view.x0) / 1080.f, (view.y1 - view.y0) / 1920.f);
}
constexpr float kThumbCss = 44, kReadableCss = 11;

const Rule kRules[] = {
    {"every control a thumb can press is at least 44 x 44 CSS pixels of a 360 x 800 phone",
     [](const Shot& s) {
         const float least = kThumbCss * CssPixel(s) - 0.5f;
         for (const json& w : s.dump["widgets"]) {
             if (!w["interactable"].get<bool>() || w["rect"].is_null()) continue;
             const Box b = BoxOf(w["rect"]);
             EXPECT_TRUE(b.x1 - b.x0 >= least && b.y1 - b.y0 >= least)
                 << "too small for a thumb (" << least << " px): " << Describe(w);
         }
     }},
    {"every text a player reads is at least 11 CSS pixels of a 360 x 800 phone",
     [](const Shot& s) {
         const float least = kReadableCss * CssPixel(s) - 0.05f;
         for (const json& w : Drawn(s)) {
             if (w["graphic"] != "text" || w["text"].get<std::string>().empty() || w["fontPx"].is_null())
                 continue;
             EXPECT_GE(w["fontPx"].get<float>(), least)
                 << "too small to read: " << Describe(w) << " " << w["text"];
         }
     }},
    {"no text of the game's top bar stands on a control it is not written on",
     [](const Shot& s) {
         const std::vector<json> drawn = Drawn(s);
         for (const json& text : drawn) {
             const std::string path = text["path"].get<std::string>();
             if (text["graphic"] != "text" || text["text"].get<std::string>().empty() ||
                 path.rfind("Canvas/topBar/", 0) != 0)
                 continue;
             for (const json& control : drawn) {
                 if (!control["interactable"].get<bool>()) continue;
                 const std::string on = control["path"].get<std::string>() + "/";
                 if (path.rfind(on, 0) == 0) continue;
                 EXPECT_FALSE(Overlap(BoxOf(text["rect"]), BoxOf(control["rect"])))
                     << Describe(text) << " " << text["text"] << " on " << Describe(control);
             }
         }
     }},
    {"no two texts of the map's dock come within a CSS pixel of each other",
     [](const Shot& s) {
         const float gap = CssPixel(s);
         std::vector<json> texts;
         for (const json& w : Drawn(s))
             if (w["graphic"] == "text" && !w["text"].get<std::string>().empty() &&
                 w["path"].get<std::string>().rfind("MapHud/dock/", 0) == 0)
                 texts.push_back(w);
         for (size_t i = 0; i < texts.size(); ++i)
             for (size_t j = i + 1; j < texts.size(); ++j) {
                 Box a = BoxOf(texts[i]["rect"]);
                 a.x0 -= gap;
                 a.x1 += gap;
                 EXPECT_FALSE(Overlap(a, BoxOf(texts[j]["rect"])))
                     << texts[i]["text"] << " against " << texts[j]["text"];
             }
     }},
    {"no control of the editor's table stands on its grid, and the grid fits the view",
     [](const Shot& s) {
         if (!s.dump.contains("editor") || !s.dump["editor"]["open"].get<bool>()) return;
         const Box grid = BoxOf(s.dump["editor"]["gridRect"]);
         const Box view = BoxOf(s.dump["screen"]["playfield"]);
         EXPECT_TRUE(grid.x0 >= view.x0 - 0.5f && grid.x1 <= view.x1 + 0.5f && grid.y0 >= view.y0 &&
                     grid.y1 <= view.y1);
         for (const json& w : Drawn(s)) {
             const std::string path = w["path"].get<std::string>();
             if (path.rfind("EditorHud/_editScreen/", 0) != 0) continue;
             EXPECT_FALSE(Overlap(BoxOf(w["rect"]), grid)) << "on the grid: " << Describe(w);
         }
     }},
    {"every picture and text stays 2 % of the width clear of the view's edges, inside the safe area",
     [](const Shot& s) {
         const Box view = BoxOf(s.dump["screen"]["playfield"]);
         const Box safe = BoxOf(s.dump["screen"]["safeArea"]);
         const float margin = 0.02f * (view.x1 - view.x0);
         for (const json& w : Drawn(s)) {
             const Box b = BoxOf(w["rect"]);
             if (Scrolls(w)) continue;
             EXPECT_TRUE(b.x0 >= safe.x0 - 0.5f && b.y0 >= safe.y0 - 0.5f && b.x1 <= safe.x1 + 0.5f &&
                         b.y1 <= safe.y1 + 0.5f)
                 << "outside the safe area: " << Describe(w);
             if (Exempt(w, view)) continue;
             EXPECT_TRUE(b.x0 >= view.x0 + margin - 0.5f && b.x1 <= view.x1 - margin + 0.5f &&
                         b.y0 >= view.y0 + margin - 0.5f && b.y1 <= view.y1 - margin + 0.5f)
                 << "cut or too near an edge: " << Describe(w);
         }
     }},
    {"the game is a portrait game: a wider output shows it at full height in the middle",
     [](const Shot& s) {
         const json& screen = s.dump["screen"];
         const Box view = BoxOf(screen["playfield"]), safe = BoxOf(screen["safeArea"]);
         const float w = view.x1 - view.x0, h = view.y1 - view.y0;
         EXPECT_GE(w / h, 9.f / 21 - 0.005f);
         EXPECT_LE(w / h, 0.75f + 0.005f);
         if ((safe.x1 - safe.x0) / (safe.y1 - safe.y0) > 0.75f) {
             EXPECT_EQ(h, safe.y1 - safe.y0) << "full height";
             EXPECT_NEAR(view.x0 - safe.x0, safe.x1 - view.x1, 1) << "in the middle";
         } else {
             EXPECT_EQ(w, safe.x1 - safe.x0) << "a portrait output is filled";
         }
         // The play field's walls stand on the view's sides, as in the portrait game.
         for (const json& o : s.dump["objects"]) {
             const float side = 5.f * w / h + 0.55f;
             if (o["name"] == "_leftSide") {
                 EXPECT_NEAR(o["x"].get<float>(), -side, 1e-3f);
             } else if (o["name"] == "_rightSide") {
                 EXPECT_NEAR(o["x"].get<float>(), side, 1e-3f);
             }
         }
     }},
};

// Boots the game headless on one shape, with the renderer's real text measures but no art or sound.
class Run : public HeadlessGame {
public:
    Run(const Shape& shape, const std::string& scene, int level = 1)
        : HeadlessGame(shape.w, shape.h, scene, level, /*art=*/false, shape.insets) {}
};

// Every screen a player meets, in the order they meet them.
std::vector<Shot> Walk(const Shape& shape) {
    std::string name = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    if (!(shape.insets == Insets{})) name += " with insets";
    std::vector<Shot> shots;
    // Each screen is checked only once what makes it is seen to be up.
    auto shoot = [&](Run& run, const std::string& screen, const char* shows = nullptr) {
        json dump = run.Dump();
        if (shows) {
            bool up = false;
            for (const json& w : dump["widgets"]) up |= w["name"] == shows && w["visible"].get<bool>();
            EXPECT_TRUE(up) << name << ", " << screen << ": " << shows << " is not shown";
        }
        shots.push_back({name, screen, std::move(dump)});
    };
    {
        Run title(shape, "Start");
        title.Seconds(1);
        shoot(title, "title");
    }
    {
        Run map(shape, "Map");
        map.Seconds(1);
        shoot(map, "map");
        const std::pair<const char*, const char*> panels[] = {{"Level1", "closePlay"},
                                                              {"_settingsButton", "closeSettings"},
                                                              {"_buttonDailyBonus", "closeDailyBonus"},
                                                              {"_shopButton", "closeShop"}};
        for (auto [open, close] : panels) {
            EXPECT_TRUE(map.Tap(open)) << name << ": " << open;
            shoot(map, std::string("map, ") + open);
            EXPECT_TRUE(map.Tap(close)) << name << ": " << close;
        }
    }
    {
        // The widest captions the dock shows: the last level reached, with LARGER TEXT on.
        Run map(shape, "Map", 500);
        map.Seconds(1);
        EXPECT_TRUE(map.Tap("_settingsButton")) << name;
        EXPECT_TRUE(map.Tap("_largerTextButton")) << name;
        EXPECT_TRUE(map.Tap("closeSettings")) << name;
        shoot(map, "map at level 500, larger text");
        // Built anew under the setting, as the next visit of the map is.
        map.engine().scenes().LoadScene("Map");
        map.Seconds(1);
        shoot(map, "map at level 500, built with larger text");
    }
    {
        Run game(shape, "Game");
        game.Seconds(2.5);
        shoot(game, "level ready");
        game.Key(Key::Space);
        game.Seconds(0.5);
        shoot(game, "in play");
        EXPECT_TRUE(game.Tap("_pauseButton")) << name;
        shoot(game, "pause", "_pauseCanvas");
        EXPECT_TRUE(game.Tap("_resumeButton")) << name;
        shoot(game, "counting back in", "_countdown");
        game.Seconds(2);
        LevelsManager::Instance->LimitLevel = -1;
        game.Seconds(1);
        shoot(game, "lose", "_loseCanvas");
        static_cast<UiManager*>(GameManager::Instance->uiManager)->RewardCallback(true);
        game.Seconds(0.5);
        shoot(game, "continue", "_rewardSuccsess");
    }
    {
        Run editor(shape, "Editor");
        editor.Seconds(0.5);
        shoot(editor, "my levels", "_listScreenBox");
        EXPECT_TRUE(editor.Tap("_newButton")) << name;
        shoot(editor, "editor", "_editScreen");
        EXPECT_TRUE(editor.Tap("_movesButton")) << name;
        shoot(editor, "editor, moves and stars", "_targetsPanelBox");
        EXPECT_TRUE(editor.Tap("_targetsDone")) << name;
        EXPECT_TRUE(editor.Tap("_nameButton")) << name;
        shoot(editor, "editor, name", "_namePanelBox");
        EXPECT_TRUE(editor.Tap("_nameCancel")) << name;
        editor.Key(Key::Escape);
        editor.Seconds(0.6);
        shoot(editor, "editor, leaving unsaved", "_leavePanelBox");
    }
    {
        // A test play from the editor, lost: its own end screen.
        Run test(shape, "Editor");
        test.Seconds(0.5);
        std::string level = "0\n20\n100\n200\n300\n10 10 10 10 10 10 10 10 10 10\n";
        for (int row = 1; row < 14; ++row) level += "00 00 00 00 00 00 00 00 00 00\n";
        TrialLevel::Begin(test.engine(), level, "Editor");
        test.engine().scenes().LoadScene("Game");
        test.Seconds(2.5);
        test.Key(Key::Space);
        test.Seconds(0.3);
        LevelsManager::Instance->LimitLevel = -1;
        test.Seconds(1.5);
        shoot(test, "test play ended", "_trialEndCanvas");
    }
    for (int day : {-1, DailyDayNumber({2027, 1, 4})}) {
        // A level played as a trial names itself in the level number's place: TEST, or DAILY.
        Run trial(shape, "Editor");
        trial.Seconds(0.5);
        std::string level = "0\n20\n100\n200\n300\n00 00 00 10 10 10 10 00 00 00\n";
        for (int row = 1; row < 14; ++row) level += "00 00 00 00 00 00 00 00 00 00\n";
        TrialLevel::Begin(trial.engine(), level, "Editor").dailyDay = day;
        trial.engine().scenes().LoadScene("Game");
        trial.Seconds(2.5);
        trial.Key(Key::Space);
        trial.Seconds(0.3);
        shoot(trial, day < 0 ? "test play" : "daily level in play", "_level");
    }
    for (int level : {1, 6}) {  // a plain win, and one at a level that asks for a rating first
        Run game(shape, "Game", level);
        game.Seconds(2.5);
        game.Key(Key::Space);
        game.Seconds(0.2);
        GameManager::Instance->bricksNumber = 0;
        game.Seconds(2);
        shoot(game, level == 6 ? "rate prompt" : "win", level == 6 ? "_rateUsCanvas" : "_winCanvas");
    }
    return shots;
}

class ScreenShapes : public testing::TestWithParam<Shape> {
protected:
    void SetUp() override { Debug::SetQuiet(true); }
    void TearDown() override { Debug::SetQuiet(false); }
};

TEST_P(ScreenShapes, EveryScreenKeepsEveryRule) {
    for (const Shot& shot : Walk(GetParam()))
        for (const Rule& rule : kRules) {
            SCOPED_TRACE(shot.shape + ", " + shot.screen + ": " + rule.name);
            rule.check(shot);
        }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, ScreenShapes, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) {
                             const Shape& s = info.param;
                             return std::to_string(s.w) + "x" + std::to_string(s.h) +
                                    (s.insets == Insets{} ? "" : "Inset");
                         });

}  // namespace

// The level map as the player meets it: the real map scene booted through the game with the real level
// files (all of them), progress seeded into the store, buttons pressed or tapped where they are drawn.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "keys/Keys.h"
#include "map/Level.h"
#include "map/MapCamera.h"
#include "map/Map_Manager.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/os/Application.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"
#include "scenes/SharedObjects.h"
#include "tests/game/GameHarness.h"

namespace {

// The shipped level files: the map shows one button for each.
int ShippedLevels() {
    return Resources(REBOUND_DATA_DIR).Count("Levels");
}

HarnessOptions MapOptions(std::vector<std::pair<std::string, int>> prefs = {}) {
    HarnessOptions o;
    o.firstScene = "Map";
    for (auto& [key, value] : prefs) o.Pref(key, value);
    return o;
}

// Boots the map and runs its first frame (the map starts then).
struct MapFixture {
    explicit MapFixture(HarnessOptions options = MapOptions()) : h(std::move(options)) { h.RunFrames(1); }

    Map_Manager& Map() {
        EXPECT_NE(Map_Manager::Instance, nullptr);
        return *Map_Manager::Instance;
    }
    GameObject& Object(const std::string& name) {
        GameObject* g = h.Find(name);
        if (!g) ADD_FAILURE() << "no object " << name;
        return *g;
    }
    Level& LevelButton(int n) { return *Object("Level" + std::to_string(n)).GetComponent<Level>(); }
    MapCamera& Camera() { return *Object("Main Camera").GetComponent<MapCamera>(); }
    float CameraY() { return h.Engine().activeScene().mainCamera()->transform().position().y; }
    bool Shown(const std::string& name) {
        GameObject* g = h.Find(name);
        return g && g->activeInHierarchy();
    }
    bool Press(const std::string& name) {
        GameObject* g = h.Find(name);
        Button* b = g ? FindPressableButton(*g) : nullptr;
        if (!b) return false;
        b->Press();
        return true;
    }
    // Where a widget of the strip is on the screen now, as screen fractions.
    Vec2 ScreenFraction(GameObject& widget) {
        auto* canvas = Object("MapCanvas").GetComponent<Canvas>();
        const int w = h.Engine().ScreenWidth(), hh = h.Engine().ScreenHeight();
        Rect r = canvas->ScreenRect(widget, w, hh);
        return {(r.x + r.w * 0.5f) / static_cast<float>(w), (r.y + r.h * 0.5f) / static_cast<float>(hh)};
    }
    float PixelsToFraction(float px) { return px / static_cast<float>(h.Engine().ScreenHeight()); }

    GameHarness h;
};

bool Visible(const Image* image) {
    return image && image->gameObject().activeInHierarchy();
}

}  // namespace

TEST(Map, FirstVisitUnlocksLevelOneAndMarksIt) {
    MapFixture f;
    PlayerPrefs& p = f.h.Prefs();
    EXPECT_EQ(p.GetInt("1"), 1);
    EXPECT_EQ(p.GetInt("TargetLevel1"), 30);
    EXPECT_EQ(p.GetInt("LastLevel"), 0);
    Map_Manager& map = f.Map();
    EXPECT_EQ(f.Map().Buttons().size(), static_cast<size_t>(ShippedLevels()));

    Level& one = f.LevelButton(1);
    EXPECT_EQ(one.picture->sprite, map.levelCurrent);
    EXPECT_EQ(one.numberText->text, "1");
    EXPECT_TRUE(Visible(one.star1Empty) && Visible(one.star2Empty) && Visible(one.star3Empty));
    EXPECT_FALSE(Visible(one.star1) || Visible(one.star2) || Visible(one.star3));
    for (int n : {2, 60, 120}) {
        Level& locked = f.LevelButton(n);
        EXPECT_EQ(locked.picture->sprite, map.lockLevel) << n;
        EXPECT_EQ(locked.numberText->text, "") << n;
        EXPECT_FALSE(locked.gameObject().GetComponent<Button>()->interactable) << n;
    }
    EXPECT_FALSE(f.Shown("_rateUsButton"));
    // The marked button grows back from nothing.
    EXPECT_LT(one.gameObject().transform().localScale.x, 0.5f);
    f.h.RunSeconds(1.3);
    EXPECT_FLOAT_EQ(one.gameObject().transform().localScale.x, 1);
}

TEST(Map, ButtonsShowTheStoredStateOfTheirLevel) {
    struct Row {
        int level, state;
        bool open;
        int filled;  // -1: as the template has them
    };
    const Row rows[] = {{1, 4, true, 3},  {2, 3, true, 2},  {3, 2, true, 1},   {4, 1, true, 0},
                        {5, 0, false, 0}, {20, 3, true, 2}, {33, 9, true, -1}, {100, 4, true, 3}};
    HarnessOptions o = MapOptions({{"CurrentLevel", 4}});
    for (const Row& r : rows) o.Pref(std::to_string(r.level), r.state);
    MapFixture f(o);
    Map_Manager& map = f.Map();
    for (const Row& r : rows) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        Level& b = f.LevelButton(r.level);
        EXPECT_EQ(b.LevelNumber, r.level);
        EXPECT_EQ(b.gameObject().GetComponent<Button>()->interactable, r.open);
        if (r.level == 4)
            EXPECT_EQ(b.picture->sprite, map.levelCurrent);
        else
            EXPECT_EQ(b.picture->sprite, r.open ? map.levelUnlock : map.lockLevel);
        EXPECT_EQ(b.numberText->text, r.open ? std::to_string(r.level) : "");
        if (!r.open) {
            for (Image* s : {b.star1, b.star2, b.star3, b.star1Empty, b.star2Empty, b.star3Empty})
                EXPECT_FALSE(Visible(s));
            continue;
        }
        EXPECT_EQ(b.star1->sprite, map.star);
        EXPECT_EQ(b.star1Empty->sprite, map.starempty);
        if (r.filled < 0) continue;
        Image* filled[] = {b.star1, b.star2, b.star3};
        Image* empty[] = {b.star1Empty, b.star2Empty, b.star3Empty};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Visible(filled[i]), i < r.filled) << "star " << i + 1;
            EXPECT_EQ(Visible(empty[i]), i >= r.filled) << "empty star " << i + 1;
        }
    }
}

TEST(Map, StripsRepeatTheTemplatesUpwardsNumberedWithoutGaps) {
    struct Row {
        int maxLevel;
        int duplicateTimes;
        size_t buttons;
    };
    // Sixteen template buttons.
    const Row rows[] = {{100, 7, 100}, {10, 1, 16}, {16, 2, 16}, {17, 2, 17}, {0, 1, 16}};
    for (const Row& r : rows) {
        SCOPED_TRACE("maxLevel " + std::to_string(r.maxLevel));
        GameHarness h(MapOptions());
        auto* map = h.Find("Map_Manager")->GetComponent<Map_Manager>();
        ASSERT_EQ(map->LevelsButtons.size(), 16u);
        map->maxLevel = r.maxLevel;
        h.RunFrames(1);
        EXPECT_EQ(map->DuplicateTimes, r.duplicateTimes);
        ASSERT_EQ(map->Buttons().size(), r.buttons);
        for (size_t i = 0; i < map->Buttons().size(); ++i) {
            GameObject& b = *map->Buttons()[i];
            EXPECT_EQ(b.GetComponent<Level>()->LevelNumber, static_cast<int>(i) + 1);
            EXPECT_EQ(b.transform().parent(), &map->allLevels->transform());
            if (i < 16) continue;
            // A copy stands where its template does, raised by a strip per repetition.
            GameObject& original = map->LevelsButtons[i % 16]->gameObject();
            const float rise = map->DistanceBetweenBtn * static_cast<float>(i / 16);
            auto* rect = b.GetComponent<RectTransform>();
            auto* originalRect = original.GetComponent<RectTransform>();
            EXPECT_FLOAT_EQ(rect->anchoredPosition.x, originalRect->anchoredPosition.x);
            EXPECT_FLOAT_EQ(rect->anchoredPosition.y, originalRect->anchoredPosition.y + rise);
            EXPECT_FLOAT_EQ(b.transform().position().y, original.transform().position().y + rise);
        }
    }
}

TEST(Map, NumberSizesByDigits) {
    MapFixture f(MapOptions({{"5", 1}, {"42", 1}, {"120", 1}}));
    const std::pair<int, float> rows[] = {{5, 120}, {42, 115}, {120, 110}, {1, 120}, {99, 115}, {100, 110}};
    for (auto [level, size] : rows) EXPECT_FLOAT_EQ(f.LevelButton(level).numberText->fontSize, size) << level;
    EXPECT_FLOAT_EQ(Level::NumberFontSize(1000), 0);
}

TEST(Map, TheLevelReachedIsRaisedToTheCurrentLevelAndMarked) {
    struct Row {
        int current, last, stored, marked;
    };
    // Beyond the last button the last one is marked.
    const int last = ShippedLevels();
    const Row rows[] = {{7, 5, 7, 7}, {3, 9, 9, 9}, {0, 0, 0, 1}, {0, last + 10, last + 10, last}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.current) + "/" + std::to_string(r.last));
        MapFixture f(MapOptions({{"CurrentLevel", r.current}, {"LastLevel", r.last}}));
        EXPECT_EQ(f.h.Prefs().GetInt("LastLevel"), r.stored);
        for (int n : {1, r.marked, r.marked == last ? last - 1 : r.marked + 1}) {
            const bool marked = f.LevelButton(n).picture->sprite == f.Map().levelCurrent;
            EXPECT_EQ(marked, n == r.marked) << n;
        }
    }
}

TEST(Map, StrayStoredLevelsAreNotCopiedOn) {
    // Only a "CurrentLevel" that names one of the real map's levels raises the level reached.
    struct Row {
        int current, last, stored, marked;
    };
    const int n = ShippedLevels();
    const Row rows[] = {{INT_MAX, 5, 5, 5},        {n + 1, 5, 5, 5},     {n, 5, n, n},
                        {-1, INT_MIN, INT_MIN, 1}, {INT_MIN, -1, -1, 1}, {3, INT_MAX, INT_MAX, n}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.current) + "/" + std::to_string(r.last));
        MapFixture f(MapOptions({{"CurrentLevel", r.current}, {"LastLevel", r.last}}));
        EXPECT_EQ(f.h.Prefs().GetInt("LastLevel"), r.stored);
        EXPECT_EQ(f.h.Prefs().GetInt("CurrentLevel"), r.current) << "the map does not write it on its own";
        EXPECT_EQ(f.LevelButton(r.marked).picture->sprite, f.Map().levelCurrent);
    }
}

TEST(Map, RateButtonComesWithLevelSixAndReportsTheLevelReached) {
    for (int six : {0, 1, 3}) {
        MapFixture f(MapOptions({{"6", six}, {"LastLevel", 12}}));
        EXPECT_EQ(f.Shown("_rateUsButton"), six >= 1) << six;
    }
    struct Row {
        const char* platform;
        bool opens;  // the store's page; else the project's
    };
    for (Row r : {Row{"Linux", false}, Row{"Phone", true}, Row{"WindowsEditor", true}}) {
        MapFixture f(MapOptions({{"6", 1}, {"LastLevel", 12}}));
        f.h.App().application().platform = r.platform;
        const int clicks = f.h.CountEffects("playSound");
        ASSERT_TRUE(f.Press("_rateUsButton"));
        EXPECT_EQ(f.h.CountEffects("playSound"), clicks + 1);
        const auto& urls = f.h.App().application().OpenedURLs();
        if (r.opens) {
            ASSERT_EQ(urls.size(), 1u) << r.platform;
            EXPECT_EQ(urls[0], "market://details?id=" + f.h.App().application().identifier);
        } else if (ProjectPage().empty()) {
            EXPECT_TRUE(urls.empty()) << "no page of ours is set: nothing opens";
        } else {
            ASSERT_EQ(urls.size(), 1u) << r.platform;
            EXPECT_EQ(urls[0], ProjectPage()) << "off the phone, the project's page";
        }
        const auto& sent = f.h.Analytics().Sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().name, "rate_us_map");
        ASSERT_EQ(sent.back().params.size(), 1u);
        EXPECT_EQ(sent.back().params[0].first, "Level");
        EXPECT_EQ(std::get<std::string>(sent.back().params[0].second), "Level_12");
    }
}

TEST(Map, PlayPanelShowsTheChosenLevel) {
    struct Row {
        int state;
        bool s1, s2, s3;
    };
    const Row rows[] = {
        {1, false, false, false}, {2, true, false, false}, {3, true, true, false}, {4, true, true, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE("state " + std::to_string(r.state));
        MapFixture f(MapOptions({{"3", r.state}, {"TargetLevel3", 25}}));
        Map_Manager& map = f.Map();
        EXPECT_FALSE(f.Shown("playPanel"));
        const int clicks = f.h.CountEffects("playSound");
        ASSERT_TRUE(f.Press("Level3"));
        EXPECT_TRUE(f.Shown("playPanel"));
        EXPECT_EQ(f.h.CountEffects("playSound"), clicks + 1);
        EXPECT_EQ(map.currentLevel, 3);
        EXPECT_EQ(map.levelText->text, "3");
        EXPECT_EQ(map.targetScore->text, "25");
        EXPECT_EQ(Visible(map.star1), r.s1);
        EXPECT_EQ(Visible(map.star2), r.s2);
        EXPECT_EQ(Visible(map.star3), r.s3);
        EXPECT_EQ(f.h.Prefs().GetInt("CurrentLevel"), 3);
    }
}

TEST(Map, PlayPanelLimitIsZeroWhenTheLevelHasNone) {
    MapFixture f(MapOptions({{"2", 1}}));
    ASSERT_TRUE(f.Press("Level2"));
    EXPECT_EQ(f.Map().targetScore->text, "0");
    // Closing and choosing another level shows that one.
    ASSERT_TRUE(f.Press("closePlay"));
    EXPECT_FALSE(f.Shown("playPanel"));
    f.h.RunFrames(1);
    ASSERT_TRUE(f.Press("Level1"));
    EXPECT_EQ(f.Map().targetScore->text, "30");
}

TEST(Map, PlaySavesTheCameraAndTheLevelAndOpensTheGame) {
    MapFixture f(MapOptions({{"2", 1}}));
    ASSERT_TRUE(f.Press("Level2"));
    f.h.Prefs().SetInt("CurrentLevel", 9);  // Play writes the chosen level again
    f.h.Engine().activeScene().mainCamera()->transform().SetPosition({0, 640.5f, 0});
    ASSERT_TRUE(f.Press("_playButton"));
    EXPECT_FLOAT_EQ(f.h.Prefs().GetFloat("Camera"), 640.5f);
    EXPECT_EQ(f.h.Prefs().GetInt("CurrentLevel"), 2);
    f.h.RunFrames(1);
    EXPECT_EQ(f.h.Engine().activeScene().name(), "Game");
}

TEST(Map, TappingButtonsWhereTheyAreDrawn) {
    MapFixture f(MapOptions({{"2", 1}}));
    // A locked button ignores the tap.
    Vec2 locked = f.ScreenFraction(f.Object("Level3"));
    f.h.Tap(locked.x, locked.y);
    EXPECT_FALSE(f.Shown("playPanel"));
    // A drag that starts on an open button scrolls the map and does not open the level.
    Vec2 open = f.ScreenFraction(f.Object("Level2"));
    f.h.Down(open.x, open.y);
    f.h.RunFrames(1);
    for (int i = 1; i <= 4; ++i) {
        f.h.Move(open.x, open.y + 0.02f * static_cast<float>(i));
        f.h.RunFrames(1);
    }
    f.h.Up();
    f.h.RunFrames(1);
    EXPECT_FALSE(f.Shown("playPanel"));
    EXPECT_GT(f.CameraY(), 100);
    // A still tap opens it.
    open = f.ScreenFraction(f.Object("Level2"));
    f.h.Tap(open.x, open.y);
    EXPECT_TRUE(f.Shown("playPanel"));
    EXPECT_EQ(f.Map().currentLevel, 2);
}

TEST(Map, SettingsSwitchesFollowTheInvertedKeys) {
    struct Row {
        const char* button;
        const char* key;
        int stored;
    };
    const Row rows[] = {{"_soundButton", "SoundOn", 0},
                        {"_soundButton", "SoundOn", 1},
                        {"_musicButton", "MusicOn", 0},
                        {"_musicButton", "MusicOn", 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + "=" + std::to_string(r.stored));
        MapFixture f(MapOptions({{r.key, r.stored}}));
        Map_Manager& map = f.Map();
        const bool sound = std::string(r.button) == "_soundButton";
        Button* button = sound ? map._soundButton : map._musicButton;
        const Sprite on = sound ? map._soundOn : map._musicOn, off = sound ? map._soundOff : map._musicOff;
        EXPECT_EQ(Map_Manager::IconOf(button), r.stored ? off : on);

        EXPECT_FALSE(f.Shown("settings"));
        ASSERT_TRUE(f.Press("_settingsButton"));
        EXPECT_TRUE(f.Shown("settings"));
        const int clicks = f.h.CountEffects("playSound");
        ASSERT_TRUE(f.Press(r.button));
        EXPECT_EQ(f.h.Prefs().GetInt(r.key), r.stored ? 0 : 1);
        EXPECT_EQ(Map_Manager::IconOf(button), r.stored ? on : off);
        ASSERT_TRUE(f.Press(r.button));
        EXPECT_EQ(f.h.Prefs().GetInt(r.key), r.stored);
        EXPECT_EQ(Map_Manager::IconOf(button), r.stored ? off : on);
        // The click is played before the switch, so turning effects on is heard and off is not.
        EXPECT_GE(f.h.CountEffects("playSound"), clicks + 1);
        ASSERT_TRUE(f.Press("closeSettings"));
        EXPECT_FALSE(f.Shown("settings"));
    }
}

TEST(Map, GoldTextFollowsTheStoreEveryFrame) {
    MapFixture f(MapOptions({{"Gold", 12}}));
    EXPECT_EQ(f.Map().Gold->text, "12");
    f.h.Prefs().SetInt("Gold", 431);
    f.h.RunFrames(1);
    EXPECT_EQ(f.Map().Gold->text, "431");
}

TEST(Map, BackGoesToTheStartScene) {
    MapFixture f;
    const int clicks = f.h.CountEffects("playSound");
    ASSERT_TRUE(f.Press("_backButton"));
    EXPECT_EQ(f.h.CountEffects("playSound"), clicks + 1);
    f.h.RunFrames(1);
    EXPECT_EQ(f.h.Engine().activeScene().name(), "Start");
    EXPECT_EQ(Map_Manager::Instance, nullptr);
}

TEST(Map, ALiveMapManagerKeepsItsRegistration) {
    MapFixture f;
    Map_Manager* first = Map_Manager::Instance;
    auto& second = f.h.Engine().activeScene().CreateObject("second").AddComponent<Map_Manager>();
    f.h.RunFrames(1);
    EXPECT_EQ(Map_Manager::Instance, first);
    EXPECT_TRUE(second.Buttons().empty());
}

// --- the map camera ---

namespace {
// A map camera with the documented speed and wide limits, so drags read in round numbers.
MapFixture& WideCamera(MapFixture& f) {
    f.Camera().speed = 0.1f;
    f.Camera().startMap = -1000;
    f.Camera().endMap = 1000;
    return f;
}
}  // namespace

TEST(MapCamera, DragIsAbsoluteFromWhereTheTouchBegan) {
    MapFixture f;
    WideCamera(f);
    const float px = f.PixelsToFraction(1);
    f.h.Down(0.5f, 0.5f);
    f.h.RunFrames(1);
    f.h.Move(0.5f, 0.5f + 40 * px);
    f.h.RunFrames(1);
    f.h.Move(0.5f, 0.5f + 100 * px);  // 100 pixels down
    f.h.RunFrames(1);
    EXPECT_NEAR(f.CameraY(), 10, 1e-3);
    f.h.RunFrames(3);  // resting leaves it
    EXPECT_NEAR(f.CameraY(), 10, 1e-3);
    f.h.Move(0.5f, 0.5f - 30 * px);
    f.h.RunFrames(1);
    EXPECT_NEAR(f.CameraY(), -3, 1e-3);
    f.h.Move(0.5f, 0.5f);  // back to where it went down
    f.h.RunFrames(1);
    EXPECT_NEAR(f.CameraY(), 0, 1e-3);
    f.h.Up();
    f.h.RunFrames(1);
    EXPECT_NEAR(f.Camera().currenPos.y, 0, 1e-3);
}

TEST(MapCamera, ASecondFingerHoldsTheMap) {
    MapFixture f;
    WideCamera(f);
    const float px = f.PixelsToFraction(1);
    f.h.Down(0.5f, 0.5f);
    f.h.RunFrames(1);
    f.h.Move(0.5f, 0.5f + 50 * px);
    f.h.RunFrames(1);
    EXPECT_NEAR(f.CameraY(), 5, 1e-3);
    f.h.Down(0.9f, 0.7f, 1);  // clear of every button
    f.h.Move(0.5f, 0.5f + 200 * px);
    f.h.RunFrames(1);
    EXPECT_NEAR(f.CameraY(), 5, 1e-3);
    f.h.Up(1);
    f.h.RunFrames(2);
    // One finger again, no new touch: measured from the first finger's origin.
    f.h.Move(0.5f, 0.5f + 120 * px);
    f.h.RunFrames(1);
    EXPECT_NEAR(f.CameraY(), 12, 1e-3);
}

TEST(MapCamera, OpenPanelsHoldTheMap) {
    for (const char* opener : {"Level1", "_settingsButton", "_shopButton", "_buttonDailyBonus"}) {
        SCOPED_TRACE(opener);
        MapFixture f;
        WideCamera(f);
        ASSERT_TRUE(f.Press(opener));
        f.h.RunFrames(1);
        f.h.Down(0.5f, 0.6f);
        f.h.RunFrames(1);
        f.h.Move(0.5f, 0.8f);
        f.h.RunFrames(1);
        EXPECT_FLOAT_EQ(f.CameraY(), 0);
    }
}

TEST(MapCamera, OpensAtTheSavedHeightAndKeepsToItsLimits) {
    struct Row {
        float saved;
        float opened;
        float afterTouch;
    };
    // The scene's limits: 0 at the bottom; the top well above the screen with all the levels.
    // A height that is not a number opens the map at its foot.
    const Row rows[] = {{0, 0, 0},        {350.25f, 350.25f, 350.25f},
                        {-80, -80, 0},    {1e7f, 1e7f, -1},
                        {NAN, 0, 0},      {INFINITY, 0, 0},
                        {-INFINITY, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.saved);
        GameHarness h(MapOptions());
        Keys::Set(h.Prefs(), Keys::Camera, r.saved);
        h.Engine().scenes().LoadScene("Map");
        h.RunFrames(1);
        auto* cam = h.Engine().activeScene().mainCamera();
        auto* map = h.Find("Main Camera")->GetComponent<MapCamera>();
        cam->transform().SetPosition({3, cam->transform().position().y, 2});
        EXPECT_FLOAT_EQ(cam->transform().position().y, r.opened);
        h.Down(0.5f, 0.5f);
        h.RunFrames(1);
        const float expected = r.afterTouch < 0 ? map->endMap : r.afterTouch;
        EXPECT_FLOAT_EQ(cam->transform().position().y, expected);
        if (r.opened != r.afterTouch) {
            EXPECT_FLOAT_EQ(cam->transform().position().x, 0);
            EXPECT_FLOAT_EQ(cam->transform().position().z, 0);
        }
    }
}

TEST(MapCamera, ReopensWhereALevelWasStarted) {
    MapFixture f;
    const float px = f.PixelsToFraction(1);
    f.h.Down(0.5f, 0.3f);
    f.h.RunFrames(1);
    f.h.Move(0.5f, 0.3f + 500 * px);
    f.h.RunFrames(1);
    f.h.Up();
    f.h.RunFrames(1);
    const float height = f.CameraY();
    EXPECT_GT(height, 0);
    ASSERT_TRUE(f.Press("Level1"));
    ASSERT_TRUE(f.Press("_playButton"));
    f.h.RunFrames(2);
    ASSERT_EQ(f.h.Engine().activeScene().name(), "Game");
    f.h.Engine().scenes().LoadScene("Map");
    f.h.RunFrames(2);
    EXPECT_FLOAT_EQ(f.CameraY(), height);
    // The strip is drawn from the same height: level 1 is where it was left.
    EXPECT_EQ(f.h.Engine().activeScene().name(), "Map");
}

TEST(MapCamera, TheSceneLimitsShowTheFirstAndTheLastLevel) {
    MapFixture f;
    MapCamera& cam = f.Camera();
    EXPECT_FLOAT_EQ(cam.startMap, 0);
    f.h.Engine().activeScene().mainCamera()->transform().SetPosition({0, cam.endMap, 0});
    f.h.RunFrames(1);
    for (int n : {1, ShippedLevels()}) {
        f.h.Engine().activeScene().mainCamera()->transform().SetPosition(
            {0, n == 1 ? cam.startMap : cam.endMap, 0});
        f.h.RunFrames(1);
        Vec2 at = f.ScreenFraction(f.Object("Level" + std::to_string(n)));
        EXPECT_GT(at.y, 0.15f) << n;  // below the top bar
        EXPECT_LT(at.y, 0.95f) << n;
    }
}

// The draw pass takes only the strip near the view, wherever the camera goes and however far it jumps;
// a button far away stays active, tappable by name and as its level has it.
TEST(Map, OnlyTheStripNearTheViewIsDrawn) {
    MapFixture f(MapOptions({{"400", 3}}));
    Camera& camera = *f.h.Engine().activeScene().mainCamera();
    const float top = f.Camera().endMap;
    const float heights[] = {0, top * 0.5f, top, top, 1500, 0, top * 0.25f};
    for (float y : heights) {
        SCOPED_TRACE("camera at " + std::to_string(y));
        camera.transform().SetPosition({0, y, 0});
        f.h.RunFrames(1);
        ASSERT_FLOAT_EQ(f.CameraY(), y);
        int drawn = 0;
        std::vector<GameObject*> strip = f.Map().Buttons();
        strip.insert(strip.end(), f.Map().scenery.begin(), f.Map().scenery.end());
        for (GameObject* g : strip) {
            // Screen fractions from the top: 0..1 is the screen, a screen's margin each side is drawn.
            const float at = f.ScreenFraction(*g).y;
            const bool culled = g->GetComponent<RectTransform>()->culled;
            if (at > -0.9f && at < 1.9f) {
                EXPECT_FALSE(culled) << g->name << " at " << at;
            }
            if (at < -1.2f || at > 2.2f) {
                EXPECT_TRUE(culled) << g->name << " at " << at;
            }
            EXPECT_TRUE(g->activeSelf()) << g->name;
            drawn += culled ? 0 : 1;
        }
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, static_cast<int>(strip.size()) / 4);
    }
    Level& far = f.LevelButton(400);
    EXPECT_TRUE(far.gameObject().GetComponent<RectTransform>()->culled);
    EXPECT_TRUE(Visible(far.star2));
    EXPECT_FALSE(Visible(far.star3));
    ASSERT_TRUE(f.Press("Level400"));
    EXPECT_EQ(f.Map().currentLevel, 400);
}

// The map scene: a winding path of round level buttons climbing a scrolling strip between a top bar (the way
// back, the gold, the settings) and a dock (the daily bonus, the way to the level reached, the shop), and the
// play and settings panels, laid out in the 1080 x 1920 reference canvas. No control stands on the strip, so
// a tap on a level is never taken by one. The strip is a widget that follows the main camera; one world unit
// of camera travel is one canvas unit, so the camera's limits and its saved height read in the same units as
// the layout.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "kit/Palette.h"
#include "kit/PopIn.h"
#include "kit/ScreenKit.h"
#include "map/AccessSettings.h"
#include "map/DailyChallenge.h"
#include "map/Level.h"
#include "map/MapBackKey.h"
#include "map/MapCamera.h"
#include "map/MapScroll.h"
#include "map/Map_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/os/Application.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyBonus.h"
#include "progress/ShopManager.h"
#include "scenes/Assets.h"
#include "scenes/MapPanels.h"
#include "scenes/ProgressButtons.h"
#include "scenes/Scenes.h"
#include "scenes/SharedObjects.h"
#include "scenes/StrongCertification.h"
#include "services/SoundManager.h"

namespace {

// The strip: sixteen hand-placed buttons make two waves of the path; further strips repeat it upwards.
constexpr int kButtonsPerStrip = 16;
constexpr int kButtonsPerSwing = 8;  // one swing of the path, left and back
constexpr float kButtonSize = 176;
constexpr float kStep = 215;       // height from one button to the next
constexpr float kAmplitude = 310;  // how far the path swings to each side
constexpr float kDotGap = 44;
// A button's stars hang below it; the first button stands that far and a little more above the dock.
constexpr float kStarsBelow = 119;
constexpr float kFirstY = kMapDockHeight + kStarsBelow + 50;

// Where the path stands at a (fractional) button index; whole swings per strip, so strips join up.
Vec2 PathPoint(float index) {
    const float phase = index * 2 * 3.14159265f / kButtonsPerSwing;
    return {kAmplitude * std::sin(phase), kFirstY + index * kStep};
}

// One template level button: its picture, its number (at half scale, so the sizes the map gives it read as
// a comfortable height) and three star sockets with a star over each.
Button& LevelButton(ScreenKit& b, GameObject& strip, Map_Manager& map, int index) {
    const Vec2 at = PathPoint(static_cast<float>(index));
    GameObject& g =
        b.Widget("Level" + std::to_string(index + 1), strip, {0.5f, 0.5f}, at, {kButtonSize, kButtonSize});
    g.transform().localPosition = {at.x, at.y, 0};
    Button& button = b.Pressable(g, "level_open", {});
    auto& level = g.AddComponent<Level>();
    level.picture = button.targetGraphic;
    level.namePrefix = "Level";
    Text& number = ScreenKit::Rim(
        b.Label("number", g, std::to_string(index + 1), 120, {0.5f, 0.5f}, {0, 10}, {300, 200}),
        "level_open");
    number.gameObject().transform().localScale = {0.5f, 0.5f, 1};
    level.numberText = &number;
    const Vec2 slots[3] = {{-58, -74}, {0, -90}, {58, -74}};
    Image** empties[3] = {&level.star1Empty, &level.star2Empty, &level.star3Empty};
    Image** fulls[3] = {&level.star1, &level.star2, &level.star3};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        *empties[i] = &b.Picture("star" + n + "Empty", g, "star_empty", {0.5f, 0.5f}, slots[i], {58, 58});
        *fulls[i] = &b.Picture("star" + n, g, "star_full", {0.5f, 0.5f}, slots[i], {58, 58});
    }
    map.BindLevelButton(g);
    return button;
}

void BuildStrip(ScreenKit& b, GameObject& canvas, Map_Manager& map, int levels) {
    GameObject& strip = b.scene().CreateObject("allLevels", &canvas);
    strip.AddComponent<RectTransform>().Place({0.5f, 0}, {0, 0}, {0, 0});
    strip.AddComponent<MapScroll>();
    map.allLevels = &strip;

    // The path first, so the buttons sit on it.
    const int total = std::max(levels, kButtonsPerStrip);
    for (int i = 0; i + 1 < total; ++i) {
        const Vec2 from = PathPoint(static_cast<float>(i)), to = PathPoint(static_cast<float>(i + 1));
        const float length = (to - from).Length();
        // Dots between the rims of the two buttons, a finger's width apart.
        const float rim = kButtonSize * 0.5f + 22;
        const int dots = std::max(1, static_cast<int>((length - 2 * rim) / kDotGap) + 1);
        for (int d = 0; d < dots; ++d) {
            const float along = dots == 1 ? length * 0.5f : rim + (length - 2 * rim) * d / (dots - 1);
            const Vec2 at = PathPoint(static_cast<float>(i) + along / length);
            Image& dot = b.Picture("pathDot", strip, "map_path_dot", {0.5f, 0.5f}, at, {30, 30});
            dot.color = kPathDot;
            map.scenery.push_back(&dot.gameObject());
        }
    }
    for (int i = 0; i < kButtonsPerStrip; ++i) map.LevelsButtons.push_back(&LevelButton(b, strip, map, i));
    map.DistanceBetweenBtn = kStep * kButtonsPerStrip;
}

void BuildTopBar(ScreenKit& b, GameObject& canvas, Map_Manager& map) {
    // It takes the taps that land on it: the strip scrolls away under it.
    GameObject& bar = b.Bar("topBar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, kTopBarHeight}, true);
    map.topBar = &bar;

    const float rowY = -118;
    b.RoundButton("_backButton", bar, "icon_back", {0, 1}, {100, rowY}, 136, [&map] { map.GoToStart(); });
    b.RoundButton("_settingsButton", bar, "icon_settings", {1, 1}, {-100, rowY}, 136,
                  [&map] { map.ShowCloseSettings(); });
    Button& rate =
        b.RoundButton("_rateUsButton", bar, "star_full", {1, 1}, {-260, rowY}, 136, [&map] { map.RateUs(); });
    map._rateUsButton = &rate.gameObject();

    // The gold counter: a coin on a dark pill.
    GameObject& pill = b.Picture("goldPill", bar, "bar_back", {0.5f, 1}, {0, rowY}, {330, 112}).gameObject();
    b.Picture("coin", pill, "coin", {0, 0.5f}, {40, 2}, {104, 104});
    Text& gold = b.Label("Gold", pill, "0", 64, {0.5f, 0.5f}, {36, 0}, {230, 90}, kGold);
    map.Gold = &gold;
}

// The dock along the bottom: the daily bonus at the left, the shop at the right and, before it, the way back
// to the level reached and the player's own levels. Like the top bar it takes the taps that land on it.
GameObject& BuildDock(ScreenKit& b, GameObject& canvas, Map_Manager& map) {
    GameObject& dock = b.Dock("dock", canvas, kMapDockHeight);
    map.dock = &dock;
    Engine& engine = b.scene().engine();
    Button& own = b.RoundButton("_myLevelsButton", dock, "icon_edit", {1, 0.5f}, {-540, kMapDockRise},
                                kMapDockButton, [&engine] {
                                    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound();
                                    engine.scenes().LoadScene("Editor");
                                });
    b.Label("caption", own.gameObject(), "MY LEVELS", 36, {0.5f, 0}, {0, -20}, {220, 44});
    Button& find = b.RoundButton("_currentLevelButton", dock, "icon_locate", {1, 0.5f}, {-300, kMapDockRise},
                                 kMapDockButton, [&map] { map.ShowCurrentLevel(); });
    // Named by the level it leads to, which tells it apart from the own levels beside it; a size smaller than
    // its neighbours, so "LEVEL 500" keeps clear of SHOP with LARGER TEXT on.
    map.reachedCaption =
        &b.Label("caption", find.gameObject(), "LEVEL 1", 34, {0.5f, 0}, {0, -20}, {210, 44});
    return dock;
}

// The daily level: its button on the dock beside the daily bonus, its panel above the map.
void BuildDailyLevel(Scene& scene, ScreenKit& b, GameObject& dock, GameObject& canvas) {
    Engine& engine = scene.engine();
    GameObject& controller = scene.CreateObject("DailyChallenge");
    auto& daily = controller.AddComponent<DailyChallenge>();
    const std::string resources = engine.resources().Root();
    daily.makeCertifyJob = [resources, seeds = daily.certifySeeds, &engine](const std::string& text) {
        if (!engine.application().realTime)
            return std::make_unique<StrongCertification>(resources, text, seeds,
                                                         DailyChallenge::kCountedFrames);
        return std::make_unique<StrongCertification>(resources, text, seeds, DailyChallenge::kSliceFrames,
                                                     DailyChallenge::kSliceMs);
    };
    daily.linkBase = ProjectPage().empty() ? engine.application().pageAddress : ProjectPage();
    // On the dock: a star with the day of the month on it, the day's best stars under the number. No caption:
    // the daily bonus's line runs under this place.
    Button& button = b.RoundButton("_dailyButton", dock, "star_full", {0, 0.5f}, {370, kMapDockRise},
                                   kMapDockButton, [&daily] { daily.Show(); });
    daily._dailyCaption = &b.Label("_dailyDay", button.gameObject(), "", 44, {0.5f, 0.5f}, {0, 10}, {120, 56},
                                   kNight, TextAlign::Center, true);
    for (int s = 0; s < 3; ++s)
        daily.buttonStars[s] =
            &b.StarSocket("dot" + std::to_string(s + 1), "dotStar" + std::to_string(s + 1),
                          button.gameObject(), {0.5f, 0.5f}, {-30.f + 30.f * static_cast<float>(s), -36}, 30);
    ScreenKit::Screen screen = b.HiddenScreen("_dailyPanel", canvas, 1000);
    daily._dailyPanel = &screen.root;
    GameObject& box = screen.panel;
    b.Title(box, "DAILY LEVEL", "button_orange");
    b.CloseButton("closeDaily", box, [&daily] { daily.Hide(); });
    daily._dailyDate = &b.Label("_dailyDate", box, "", 40, {0.5f, 1}, {0, -230}, {880, 60}, kGold);
    for (int s = 0; s < 3; ++s)
        daily.dailyStars[s] =
            &b.StarSocket("socket" + std::to_string(s + 1), "star" + std::to_string(s + 1), box, {0.5f, 1},
                          {-150.f + 150.f * static_cast<float>(s), -360}, 130);
    // Beside the stars, for a day whose best win is kept.
    Button& watch = b.RoundButton("_dailyWatchButton", box, "icon_video", {0.5f, 1}, {370, -360}, 136,
                                  [&daily] { daily.WatchBestRun(); });
    b.Label("caption", watch.gameObject(), "Watch\nbest run", 34, {0.5f, 0}, {0, -50}, {170, 90});
    watch.gameObject().SetActive(false);
    daily._dailyWatchButton = &watch.gameObject();
    daily._dailyBest = &b.Label("_dailyBest", box, "", 44, {0.5f, 1}, {0, -480}, {880, 60}, Color::White());
    daily._dailyStreak = &b.Label("_dailyStreak", box, "", 36, {0.5f, 1}, {0, -560}, {880, 56}, kPale);
    daily._dailyStatus = &b.Label("_dailyStatus", box, "", 32, {0.5f, 1}, {0, -650}, {900, 50}, kPale);
    GameObject& progress =
        b.Plate("_dailyProgress", box, {0.5f, 1}, {0, -720}, {760, 18}, kTile).gameObject();
    daily._dailyProgress = &progress;
    Image& fill = b.Plate("fill", progress, {0.5f, 0.5f}, {0, 0}, {760, 18}, kGold);
    fill.filled = true;
    fill.fillAmount = 0;
    daily._dailyBar = &fill;
    progress.SetActive(false);
    daily._dailyPlayButton = &b.PillButton("_dailyPlayButton", box, "button_green", "PLAY", "icon_play",
                                           {0.5f, 0}, {-160, 120}, {290, 136}, [&daily] { daily.Play(); });
    daily._dailyShareButton = &b.PillButton("_dailyShareButton", box, "button_blue", "SHARE", "", {0.5f, 0},
                                            {160, 120}, {290, 136}, [&daily] { daily.Share(); });
}

void BuildPlayPanel(ScreenKit& b, GameObject& canvas, Map_Manager& map) {
    ScreenKit::Screen screen = b.HiddenScreen("playPanel", canvas, 960);
    GameObject* box = &screen.panel;
    PopsInOnPlay(screen.root, *box, b.style().popIn);
    map.playPanel = &screen.root;

    Image& band = b.Ribbon(*box, "button_orange");
    Text& caption = ScreenKit::Rim(
        b.Label("levelCaption", band.gameObject(), "LEVEL", 62, {0.5f, 0.5f}, {-95, 10}, {300, 100}),
        "button_orange");
    caption.alignment = TextAlign::Right;
    Text& number =
        ScreenKit::Rim(b.Label("levelText", band.gameObject(), "1", 70, {0.5f, 0.5f}, {170, 10}, {200, 100}),
                       "button_orange");
    number.alignment = TextAlign::Left;
    map.levelText = &number;
    b.CloseButton("closePlay", *box, [&map] { map.ClosePlay(); });

    // Three stars in an arc, the middle one raised and larger.
    struct Slot {
        Vec2 pos;
        float size;
    };
    const Slot slots[3] = {{{-205, -290}, 170}, {{0, -250}, 210}, {{205, -290}, 170}};
    Image** stars[3] = {&map.star1, &map.star2, &map.star3};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        *stars[i] = &b.StarSocket("socket" + n, "star" + n, *box, {0.5f, 1}, slots[i].pos, slots[i].size);
    }

    // The limit: the paddle hits the level allows.
    GameObject& movesBox =
        b.Plate("movesBox", *box, {0.5f, 0.5f}, {0, -40}, {560, 190}, b.style().card).gameObject();
    b.Label("movesCaption", movesBox, "MOVES", 40, {0.5f, 1}, {0, -40}, {400, 60}, kCaption);
    map.targetScore =
        &b.Label("targetScore", movesBox, "0", 86, {0.5f, 0}, {0, 66}, {400, 100}, Color::White());

    // What wins a level, said before the first one: only clearing the wall does.
    b.Label("goalLine", *box, "Clear every brick.\nEach paddle hit uses a move.", 36, {0.5f, 0}, {0, 288},
            {840, 96}, kPale);

    b.PillButton("_playButton", *box, "button_green", "PLAY", "icon_play", {0.5f, 0}, {0, 140}, {520, 175},
                 [&map] { map.PlayGame(); });

    // Beside the limit, for a level whose best win is kept.
    Button& watch = b.RoundButton("_watchBestRunButton", *box, "icon_video", {0.5f, 0.5f}, {355, -10}, 136,
                                  [&map] { map.WatchBestRun(); });
    b.Label("caption", watch.gameObject(), "Watch\nbest run", 34, {0.5f, 0}, {0, -50}, {170, 90});
    watch.gameObject().SetActive(false);
    map.watchBestRun = &watch.gameObject();
}

// The play-for-everyone switches and the controls, two to a row under the sound and music: what each is
// above, its state on a pill a thumb can press.
void BuildAccessRows(ScreenKit& b, GameObject& box, float top) {
    auto& access = box.AddComponent<AccessSettings>();
    struct Row {
        const char* name;
        const char* caption;
        Text* AccessSettings::*state;
        void (AccessSettings::*toggle)();
    };
    const Row rows[] = {
        {"_colourMarksButton", "COLOUR MARKS", &AccessSettings::_colourMarksState,
         &AccessSettings::ToggleColourMarks},
        {"_reducedMotionButton", "REDUCED MOTION", &AccessSettings::_reducedMotionState,
         &AccessSettings::ToggleReducedMotion},
        {"_hapticsButton", "VIBRATION", &AccessSettings::_hapticsState, &AccessSettings::ToggleHaptics},
        {"_largerTextButton", "LARGER TEXT", &AccessSettings::_largerTextState,
         &AccessSettings::ToggleLargerText},
        {"_controlsButton", "CONTROLS", &AccessSettings::_controlsState, &AccessSettings::ToggleControls},
        {"_dragSpeedButton", "DRAG SPEED", &AccessSettings::_dragSpeedState, &AccessSettings::NextDragSpeed},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        const float x = i % 2 ? 210.f : -210.f, y = top - 205.f * static_cast<float>(i / 2);
        b.Label(std::string(row.name) + "Caption", box, row.caption, 36, {0.5f, 1}, {x, y}, {420, 50},
                kCaption);
        Button& pill = b.PillButton(row.name, box, "button_blue", "OFF", "", {0.5f, 1}, {x, y - 100},
                                    {330, 136}, [&access, toggle = row.toggle] { (access.*toggle)(); });
        access.*row.state = pill.gameObject().FindChild("caption")->GetComponent<Text>();
    }
}

void BuildSettings(ScreenKit& b, GameObject& canvas, Map_Manager& map) {
    ScreenKit::Screen screen = b.HiddenScreen("settings", canvas, 1560);
    GameObject* box = &screen.panel;
    map.settings = &screen.root;
    b.Title(*box, "SETTINGS", "button_blue");
    b.CloseButton("closeSettings", *box, [&map] { map.ShowCloseSettings(); });
    // The progress as a file the player keeps (a download where the platform has them, else the data
    // folder's rebound-progress.json, named in a notice), and one step back from an import.
    Engine& engine = b.scene().engine();
    b.Label("progressFileCaption", *box, "PROGRESS FILE", 36, {0.5f, 1}, {0, -200}, {700, 50}, kPale);
    b.PillButton("exportProgressButton", *box, "button_blue", "EXPORT", "", {0.5f, 1}, {-200, -300},
                 {360, 140}, [&engine] { ExportProgressFromSettings(engine); });
    b.PillButton("importProgressButton", *box, "button_green", "IMPORT", "", {0.5f, 1}, {200, -300},
                 {360, 140}, [&engine] { ImportProgressFromSettings(engine); });
    b.PillButton("undoImportButton", *box, "button_orange", "UNDO IMPORT", "", {0.5f, 1}, {0, -455},
                 {460, 136}, [&engine] { UndoImportFromSettings(engine); });
    map._soundButton = &b.RoundButton("_soundButton", *box, "icon_sound_on", {0.5f, 1}, {-210, -625}, 160,
                                      [&map] { map.SoundClick(); });
    map._musicButton = &b.RoundButton("_musicButton", *box, "icon_music_on", {0.5f, 1}, {210, -625}, 160,
                                      [&map] { map.MusicClick(); });
    b.Label("soundCaption", *box, "SOUND", 36, {0.5f, 1}, {-210, -735}, {240, 50}, kCaption);
    b.Label("musicCaption", *box, "MUSIC", 36, {0.5f, 1}, {210, -735}, {240, 50}, kCaption);
    BuildAccessRows(b, *box, -820);
    b.Label("settingsHint", *box, "Tap to switch", 34, {0.5f, 0}, {0, 60}, {700, 50}, kPale);
}

}  // namespace

void BuildMapScene(Scene& scene, const Assets& assets) {
    Engine& engine = scene.engine();
    AddSoundManager(scene, assets);
    AddAdsManager(scene, assets);
    AddNoticeBanner(scene, assets);
    ScreenKit b(scene, assets, kMapScreens);
    const float canvasH = b.CanvasHeight();
    const float scale = Canvas().ScaleFactor(engine.ScreenWidth(), engine.ScreenHeight());

    Camera& camera = AddMainCamera(scene);
    camera.orthographicSize = canvasH * 0.5f;
    GameObject& cameraObject = camera.gameObject();

    GameObject& backdrop = scene.CreateObject("MapBackground");
    backdrop.AddComponent<Canvas>().sortingOrder = -10;
    b.Background(backdrop);

    GameObject& managerObject = scene.CreateObject("Map_Manager");
    auto& map = managerObject.AddComponent<Map_Manager>();
    map.star = assets.UiSprite("star_full");
    map.starempty = assets.UiSprite("star_empty");
    map.lockLevel = assets.UiSprite("level_locked");
    map.levelUnlock = assets.UiSprite("level_open");
    map.levelCurrent = assets.UiSprite("level_current");
    SetSwitchIcons(map, assets);
    map.maxLevel = engine.resources().Count("Levels");
    map.projectPage = ProjectPage();

    GameObject& stripCanvas = scene.CreateObject("MapCanvas");
    stripCanvas.AddComponent<Canvas>();
    BuildStrip(b, stripCanvas, map, map.maxLevel);

    GameObject& hud = scene.CreateObject("MapHud");
    hud.AddComponent<Canvas>().sortingOrder = 10;
    BuildTopBar(b, hud, map);
    // The daily bonus and the booster shop put their buttons on the dock and their panels on a canvas above
    // everything of the map.
    GameObject& dock = BuildDock(b, hud, map);
    BuildDailyBonus(scene, dock, assets);
    BuildBoosterShop(scene, dock, assets);

    GameObject& panels = scene.CreateObject("MapScreens");
    panels.AddComponent<Canvas>().sortingOrder = 20;
    BuildPlayPanel(b, panels, map);
    BuildDailyLevel(scene, b, dock, panels);
    BuildSettings(b, panels, map);
    if (TakeSettingsAgain(engine)) map.settings->SetActive(true);

    auto& mapCamera = cameraObject.AddComponent<MapCamera>();
    // The strip follows the finger exactly: one screen pixel of travel is 1/scale canvas units.
    mapCamera.speed = 1 / scale;
    const int shown = std::max(map.maxLevel, kButtonsPerStrip);
    // At the top limit the last button stands as far below the bar as the first stands above the dock.
    const float top = PathPoint(static_cast<float>(shown - 1)).y + kButtonSize * 0.5f + kTopBarHeight + 50;
    mapCamera.startMap = 0;
    mapCamera.endMap = std::max(0.f, top - canvasH);
    mapCamera._playPanel = map.playPanel;
    mapCamera._settingsPanel = map.settings;
    if (DailyBonus* bonus = FindDailyBonus(scene)) mapCamera._dailyBonusPanel = bonus->_dailyBonus;
    if (ShopManager* shop = FindShopManager(scene)) mapCamera._shopPanel = shop->_shopPanel;
    map.mapCamera = &mapCamera;
    auto& back = managerObject.AddComponent<MapBackKey>();
    back.map = &map;
    back.dailyBonusPanel = mapCamera._dailyBonusPanel;
    back.shopPanel = mapCamera._shopPanel;
    for (auto& g : scene.Objects())
        if (auto* daily = g->GetComponent<DailyChallenge>()) back.dailyLevelPanel = daily->_dailyPanel;
}

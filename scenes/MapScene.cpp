// The map scene: a winding path of round level buttons climbing a scrolling strip, a top bar with the way
// back, the gold and the settings, and the play and settings panels, laid out in the 1080 x 1920 reference
// canvas. The strip is a widget that follows the main camera; one world unit of camera travel is one canvas
// unit, so the camera's limits and its saved height read in the same units as the layout.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "map/Level.h"
#include "map/MapBackKey.h"
#include "map/MapCamera.h"
#include "map/MapScroll.h"
#include "map/Map_Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyBonus.h"
#include "progress/ShopManager.h"
#include "scenes/Assets.h"
#include "scenes/MapPanels.h"
#include "scenes/Scenes.h"
#include "scenes/WidgetBuilder.h"

namespace {

// The strip: sixteen hand-placed buttons make two waves of the path; further strips repeat it upwards.
constexpr int kButtonsPerStrip = 16;
constexpr int kButtonsPerSwing = 8;  // one swing of the path, left and back
constexpr float kButtonSize = 176;
constexpr float kStep = 215;       // height from one button to the next
constexpr float kFirstY = 300;     // the first button's height above the bottom of the screen
constexpr float kAmplitude = 310;  // how far the path swings to each side
constexpr float kTopBar = 300;     // the panels of the bonus and the shop expect their buttons below it
constexpr float kDotGap = 44;

// Where the path stands at a (fractional) button index; whole swings per strip, so strips join up.
Vec2 PathPoint(float index) {
    const float phase = index * 2 * 3.14159265f / kButtonsPerSwing;
    return {kAmplitude * std::sin(phase), kFirstY + index * kStep};
}

class Builder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;

    Button& PillButton(const std::string& name, GameObject& parent, const std::string& sprite,
                       const std::string& caption, const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size,
                       std::function<void()> onClick) {
        GameObject& g = Widget(name, parent, anchor, pos, size);
        Button& button = Pressable(g, sprite, std::move(onClick));
        const float face = size.y * 0.05f;  // the face sits above the button's lip
        Picture("icon", g, icon, {0, 0.5f}, {size.x * 0.2f, face}, {size.y * 0.52f, size.y * 0.52f});
        Label("caption", g, caption, size.y * 0.34f, {0.5f, 0.5f}, {size.x * 0.08f, face},
              {size.x * 0.7f, size.y * 0.6f});
        return button;
    }

    // A full-screen hidden screen: a dimmed backdrop that takes every tap and a centred panel.
    GameObject& Screen(const std::string& name, GameObject& canvas, float panelHeight, GameObject*& boxOut) {
        GameObject& root = scene_.CreateObject(name, &canvas);
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Image>().color = {0.01f, 0.01f, 0.06f, 0.66f};
        GameObject& box = Widget(name + "Box", root, {0.5f, 0.5f}, {0, -30}, {880, panelHeight});
        auto& image = box.AddComponent<Image>();
        image.sprite = assets_.UiSprite("panel");
        image.raycastTarget = true;
        const float fit = std::min(1.f, (CanvasHeight() - 300) / panelHeight);
        box.transform().localScale = {fit, fit, 1};
        boxOut = &box;
        root.SetActive(false);
        return root;
    }

    // Pops the panel in each time the screen's "playCanvas" is set.
    void PopIn(GameObject& root, GameObject& box) {
        Engine* engine = &scene_.engine();
        GameObject* p = &box;
        const float fit = box.transform().localScale.x;
        root.AddComponent<Animator>().Bind("playCanvas", [engine, p, fit](bool on) {
            if (!on) return;
            engine->tweens().Cancel(*p);
            p->transform().localScale = {0.6f * fit, 0.6f * fit, 1};
            engine->tweens().Scale(*p, {fit, fit, 1}, 0.35f).Ease(Ease::OutBack);
        });
    }

    void Title(GameObject& box, const std::string& text, const std::string& ribbon) {
        Image& band = Picture("titleRibbon", box, ribbon, {0.5f, 1}, {0, -10}, {640, 165});
        Label("title", band.gameObject(), text, 62, {0.5f, 0.5f}, {0, 10}, {600, 100});
    }

    float CanvasWidth() const {
        Engine& e = scene_.engine();
        return static_cast<float>(e.ScreenWidth()) / Canvas().ScaleFactor(e.ScreenWidth(), e.ScreenHeight());
    }
    float CanvasHeight() const {
        Engine& e = scene_.engine();
        return static_cast<float>(e.ScreenHeight()) / Canvas().ScaleFactor(e.ScreenWidth(), e.ScreenHeight());
    }
};

// One template level button: its picture, its number (at half scale, so the sizes the map gives it read as
// a comfortable height) and three star sockets with a star over each.
Button& LevelButton(Builder& b, GameObject& strip, Map_Manager& map, int index) {
    const Vec2 at = PathPoint(static_cast<float>(index));
    GameObject& g =
        b.Widget("Level" + std::to_string(index + 1), strip, {0.5f, 0.5f}, at, {kButtonSize, kButtonSize});
    g.transform().localPosition = {at.x, at.y, 0};
    Button& button = b.Pressable(g, "level_open", {});
    auto& level = g.AddComponent<Level>();
    level.picture = button.targetGraphic;
    level.namePrefix = "Level";
    Text& number = b.Label("number", g, std::to_string(index + 1), 120, {0.5f, 0.5f}, {0, 10}, {300, 200});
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

void BuildStrip(Builder& b, GameObject& canvas, Map_Manager& map, int levels) {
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
            dot.color = {1, 1, 1, 0.85f};
            map.scenery.push_back(&dot.gameObject());
        }
    }
    for (int i = 0; i < kButtonsPerStrip; ++i) map.LevelsButtons.push_back(&LevelButton(b, strip, map, i));
    map.DistanceBetweenBtn = kStep * kButtonsPerStrip;
}

void BuildTopBar(Builder& b, GameObject& canvas, Map_Manager& map) {
    Scene& scene = b.scene();
    GameObject& bar = scene.CreateObject("topBar", &canvas);
    auto& rect = bar.AddComponent<RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 230};
    auto& back = bar.AddComponent<Image>();
    back.color = {0.02f, 0.03f, 0.12f, 0.9f};  // the strip scrolls away under it
    b.BottomEdge(bar);

    const float rowY = -118;
    b.RoundButton("_backButton", bar, "icon_back", {0, 1}, {100, rowY}, 136, [&map] { map.GoToStart(); });
    b.RoundButton("_settingsButton", bar, "icon_settings", {1, 1}, {-100, rowY}, 136,
                  [&map] { map.ShowCloseSettings(); });
    Button& rate =
        b.RoundButton("_rateUsButton", bar, "star_full", {1, 1}, {-260, rowY}, 136, [&map] { map.RateUs(); });
    map._rateUsButton = &rate.gameObject();

    // The gold counter: a coin on a dark pill.
    GameObject& pill = b.Widget("goldPill", bar, {0.5f, 1}, {0, rowY}, {330, 112});
    auto& pillImage = pill.AddComponent<Image>();
    pillImage.sprite = b.assets().UiSprite("bar_back");
    pillImage.raycastTarget = false;
    b.Picture("coin", pill, "coin", {0, 0.5f}, {40, 2}, {104, 104});
    Text& gold = b.Label("Gold", pill, "0", 64, {0.5f, 0.5f}, {36, 0}, {230, 90}, kGold);
    map.Gold = &gold;
}

void BuildPlayPanel(Builder& b, GameObject& canvas, Map_Manager& map) {
    GameObject* box = nullptr;
    GameObject& screen = b.Screen("playPanel", canvas, 900, box);
    b.PopIn(screen, *box);
    map.playPanel = &screen;

    Image& band = b.Picture("titleRibbon", *box, "button_orange", {0.5f, 1}, {0, -10}, {640, 165});
    Text& caption =
        b.Label("levelCaption", band.gameObject(), "LEVEL", 62, {0.5f, 0.5f}, {-95, 10}, {300, 100});
    caption.alignment = TextAlign::Right;
    Text& number = b.Label("levelText", band.gameObject(), "1", 70, {0.5f, 0.5f}, {170, 10}, {200, 100});
    number.alignment = TextAlign::Left;
    map.levelText = &number;
    b.RoundButton("closePlay", *box, "icon_close", {1, 1}, {-40, -40}, 120, [&map] { map.ClosePlay(); });

    // Three stars in an arc, the middle one raised and larger.
    struct Slot {
        Vec2 pos;
        float size;
    };
    const Slot slots[3] = {{{-205, -290}, 170}, {{0, -250}, 210}, {{205, -290}, 170}};
    Image** stars[3] = {&map.star1, &map.star2, &map.star3};
    for (int i = 0; i < 3; ++i) {
        Image& socket = b.Picture("socket" + std::to_string(i + 1), *box, "star_empty", {0.5f, 1},
                                  slots[i].pos, {slots[i].size, slots[i].size});
        Image& star = b.Picture("star" + std::to_string(i + 1), socket.gameObject(), "star_full",
                                {0.5f, 0.5f}, {0, 0}, {slots[i].size, slots[i].size});
        star.gameObject().SetActive(false);
        *stars[i] = &star;
    }

    // The limit: the paddle hits the level allows.
    GameObject& movesBox = b.Widget("movesBox", *box, {0.5f, 0.5f}, {0, -40}, {560, 190});
    auto& movesImage = movesBox.AddComponent<Image>();
    movesImage.color = {0.55f, 0.65f, 1, 0.1f};
    movesImage.raycastTarget = false;
    b.Label("movesCaption", movesBox, "MOVES", 40, {0.5f, 1}, {0, -40}, {400, 60}, kCaption);
    map.targetScore =
        &b.Label("targetScore", movesBox, "0", 86, {0.5f, 0}, {0, 66}, {400, 100}, Color::White());

    b.PillButton("_playButton", *box, "button_green", "PLAY", "icon_play", {0.5f, 0}, {0, 140}, {520, 175},
                 [&map] { map.PlayGame(); });
}

void BuildSettings(Builder& b, GameObject& canvas, Map_Manager& map) {
    GameObject* box = nullptr;
    GameObject& screen = b.Screen("settings", canvas, 640, box);
    map.settings = &screen;
    b.Title(*box, "SETTINGS", "button_blue");
    b.RoundButton("closeSettings", *box, "icon_close", {1, 1}, {-40, -40}, 120,
                  [&map] { map.ShowCloseSettings(); });
    map._soundButton = &b.RoundButton("_soundButton", *box, "icon_sound_on", {0.5f, 0.5f}, {-150, 10}, 190,
                                      [&map] { map.SoundClick(); });
    map._musicButton = &b.RoundButton("_musicButton", *box, "icon_music_on", {0.5f, 0.5f}, {150, 10}, 190,
                                      [&map] { map.MusicClick(); });
    b.Label("soundCaption", *box, "SOUND", 40, {0.5f, 0.5f}, {-150, -130}, {240, 60}, kCaption);
    b.Label("musicCaption", *box, "MUSIC", 40, {0.5f, 0.5f}, {150, -130}, {240, 60}, kCaption);
    b.Label("settingsHint", *box, "Tap to switch on or off", 34, {0.5f, 0}, {0, 70}, {700, 50}, kPale);
}

}  // namespace

void BuildMapScene(Scene& scene, const Assets& assets) {
    Engine& engine = scene.engine();
    AddSoundManager(scene, assets);
    AddAdsManager(scene, assets);
    AddNoticeBanner(scene, assets);
    Builder b(scene, assets);
    const float canvasH = b.CanvasHeight();
    const float scale = Canvas().ScaleFactor(engine.ScreenWidth(), engine.ScreenHeight());

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = canvasH * 0.5f;
    camera.backgroundColor = Color::Rgb(0x0b1030);

    GameObject& backdrop = scene.CreateObject("MapBackground");
    backdrop.AddComponent<Canvas>().sortingOrder = -10;
    GameObject& background = scene.CreateObject("background", &backdrop);
    background.AddComponent<RectTransform>().Stretch();
    auto& backgroundImage = background.AddComponent<Image>();
    backgroundImage.sprite = assets.UiSprite("background");
    backgroundImage.raycastTarget = false;

    GameObject& managerObject = scene.CreateObject("Map_Manager");
    auto& map = managerObject.AddComponent<Map_Manager>();
    map.star = assets.UiSprite("star_full");
    map.starempty = assets.UiSprite("star_empty");
    map.lockLevel = assets.UiSprite("level_locked");
    map.levelUnlock = assets.UiSprite("level_open");
    map.levelCurrent = assets.UiSprite("level_current");
    map._soundOn = assets.UiSprite("icon_sound_on");
    map._soundOff = assets.UiSprite("icon_sound_off");
    map._musicOn = assets.UiSprite("icon_music_on");
    map._musicOff = assets.UiSprite("icon_music_off");
    map.maxLevel = engine.resources().Count("Levels");

    GameObject& stripCanvas = scene.CreateObject("MapCanvas");
    stripCanvas.AddComponent<Canvas>();
    BuildStrip(b, stripCanvas, map, map.maxLevel);

    GameObject& hud = scene.CreateObject("MapHud");
    hud.AddComponent<Canvas>().sortingOrder = 10;
    BuildTopBar(b, hud, map);
    // The daily bonus and the booster shop put their buttons under the bar and their panels on a canvas above
    // everything of the map.
    BuildDailyBonus(scene, hud, assets);
    BuildBoosterShop(scene, hud, assets);

    GameObject& panels = scene.CreateObject("MapScreens");
    panels.AddComponent<Canvas>().sortingOrder = 20;
    BuildPlayPanel(b, panels, map);
    BuildSettings(b, panels, map);

    auto& mapCamera = cameraObject.AddComponent<MapCamera>();
    // The strip follows the finger exactly: one screen pixel of travel is 1/scale canvas units.
    mapCamera.speed = 1 / scale;
    const int shown = std::max(map.maxLevel, kButtonsPerStrip);
    const float top = PathPoint(static_cast<float>(shown - 1)).y + kButtonSize * 0.5f + kTopBar + 140;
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
}

// The game scene's display and screens: the top bar, the pause, lose, continue, rate and win screens, all
// laid out in the 1080 x 1920 reference canvas. The top bar stretches over the strip above the playfield (its
// top 17.5 %), so it meets the top rail on every screen from 3:4 to 9:21; the screens are centred panels no
// wider than the narrowest of those screens.
#include <algorithm>
#include <functional>
#include <string>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Assets.h"
#include "scenes/Scenes.h"
#include "scenes/WidgetBuilder.h"
#include "screens/RateUs.h"
#include "screens/UiManager.h"
#include "services/AdsManager.h"

namespace {
constexpr float kPanelWidth = 880;

class Builder : public WidgetBuilder {
public:
    using WidgetBuilder::WidgetBuilder;

    // A glossy pill button with a caption, and an icon before it when given.
    Button& PillButton(const std::string& name, GameObject& parent, const std::string& sprite,
                       const std::string& caption, const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size,
                       std::function<void()> onClick) {
        GameObject& g = Widget(name, parent, anchor, pos, size);
        Button& button = Pressable(g, sprite, std::move(onClick));
        // The sprite's face sits above its lip; centre the content on the face.
        const float faceShift = size.y * 0.05f;
        float textX = 0;
        if (!icon.empty()) {
            float iconSize = size.y * 0.52f;
            Picture("icon", g, icon, {0, 0.5f}, {size.x * 0.17f, faceShift}, {iconSize, iconSize});
            textX = size.x * 0.1f;
        }
        Label("caption", g, caption, size.y * (icon.empty() ? 0.34f : 0.3f), {0.5f, 0.5f}, {textX, faceShift},
              {size.x * 0.8f, size.y * 0.6f});
        return button;
    }

    // A full-screen, hidden screen: a dimmed backdrop that takes every tap, and a panel that pops in each
    // time the screen's "playCanvas" is set.
    GameObject& Screen(const std::string& name, GameObject& canvas, GameObject*& panelOut, float panelHeight,
                       bool withAnimator = true) {
        GameObject& root = scene_.CreateObject(name, &canvas);
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Image>().color = {0.01f, 0.01f, 0.06f, 0.62f};
        GameObject& panel = PanelOn(root, name + "Panel", panelHeight);
        panelOut = &panel;
        if (withAnimator) {
            Engine* engine = &scene_.engine();
            GameObject* p = &panel;
            const float fit = p->transform().localScale.x;
            root.AddComponent<Animator>().Bind("playCanvas", [engine, p, fit](bool on) {
                if (!on) return;
                engine->tweens().Cancel(*p);
                p->transform().localScale = {0.6f * fit, 0.6f * fit, 1};
                engine->tweens().Scale(*p, {fit, fit, 1}, 0.35f).Ease(Ease::OutBack);
            });
        }
        root.SetActive(false);
        return root;
    }

    GameObject& PanelOn(GameObject& parent, const std::string& name, float height) {
        GameObject& panel = Widget(name, parent, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, height});
        auto& image = panel.AddComponent<Image>();
        image.sprite = assets_.UiSprite("panel");
        // On short screens (3:4) a tall panel would cover the top bar: shrink it to fit below it.
        // Panels sit a little low, clear of the bar, with room for the title ribbon above.
        const float h = CanvasHeight();
        const float fit = std::min(1.f, (h * 0.77f - 170) / height);
        panel.transform().localScale = {fit, fit, 1};
        panel.GetComponent<RectTransform>()->anchoredPosition = {0, -0.06f * h};
        return panel;
    }

    float CanvasHeight() const {
        Engine& e = scene_.engine();
        return static_cast<float>(e.ScreenHeight()) / Canvas().ScaleFactor(e.ScreenWidth(), e.ScreenHeight());
    }

    // The ribbon a panel's title sits on, across its top edge.
    void Title(GameObject& panel, const std::string& text, const std::string& ribbon = "button_orange") {
        GameObject& band = Widget("titleRibbon", panel, {0.5f, 1}, {0, -10}, {700, 170});
        auto& image = band.AddComponent<Image>();
        image.sprite = assets_.UiSprite(ribbon);
        image.raycastTarget = false;
        Label("title", band, text, text.size() > 10 ? 52 : 62, {0.5f, 0.5f}, {0, 10}, {640, 100});
    }
};

// A caption over a value, for the top bar and the result panels.
Text& Stat(Builder& b, GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
           Vec2 pos, float width, float valueSize, Color valueColor) {
    b.Label(name + "Caption", parent, caption, 32, anchor, {pos.x, pos.y + valueSize * 0.62f}, {width, 44},
            kCaption);
    return b.Label(name, parent, "0", valueSize, anchor, pos, {width, valueSize * 1.25f}, valueColor);
}

void BuildTopBar(Builder& b, GameObject& canvas, UiManager& hud) {
    Scene& scene = b.scene();
    GameObject& bar = scene.CreateObject("topBar", &canvas);
    auto& rect = bar.AddComponent<RectTransform>();
    rect.anchorMin = {0, 0.825f};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& back = bar.AddComponent<Image>();
    back.color = {0.02f, 0.03f, 0.12f, 0.72f};
    back.raycastTarget = false;
    b.BottomEdge(bar);

    // Upper row, from the top: pause, level, moves in the middle, score.
    const float rowY = -100;
    b.RoundButton("_pauseButton", bar, "icon_pause", {0, 1}, {104, rowY}, 128, [&hud] { hud.ShowPause(); });
    hud._level = &Stat(b, bar, "_level", "LEVEL", {0, 1}, {262, rowY - 14}, 170, 64, Color::White());
    hud._score = &Stat(b, bar, "_score", "SCORE", {1, 1}, {-170, rowY - 14}, 300, 64, kGold);

    GameObject& moves = b.Widget("movesBadge", bar, {0.5f, 1}, {0, rowY - 20}, {176, 176});
    auto& disc = moves.AddComponent<Image>();
    disc.sprite = b.assets().UiSprite("level_current");
    disc.raycastTarget = false;
    b.Label("limitCaption", moves, "MOVES", 24, {0.5f, 0.5f}, {0, -44}, {160, 34}, kPale);
    // The counter rests at half scale, so the pulse can grow it without blurring.
    hud._limit = &b.Label("_limit", moves, "0", 140, {0.5f, 0.5f}, {0, 14}, {300, 170});
    hud._limit->gameObject().transform().localScale = {0.5f, 0.5f, 0.5f};

    // Lower row: the score bar towards the third star, with a mark per star, and the next target.
    GameObject& barObject = scene.CreateObject("_sliderBar", &bar);
    auto& barRect = barObject.AddComponent<RectTransform>();
    barRect.anchorMin = {0, 0};
    barRect.anchorMax = {1, 0};
    barRect.sizeDelta = {-420, 38};
    barRect.anchoredPosition = {-110, 56};
    auto& barBack = barObject.AddComponent<Image>();
    barBack.sprite = b.assets().UiSprite("bar_back");
    barBack.raycastTarget = false;
    GameObject& fill = scene.CreateObject("fill", &barObject);
    fill.AddComponent<RectTransform>().Stretch(3, 3, 3, 3);
    auto& fillImage = fill.AddComponent<Image>();
    fillImage.sprite = b.assets().UiSprite("bar_fill");
    fillImage.raycastTarget = false;
    auto& slider = barObject.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.fill = &fill;
    slider.SetValue(0);
    hud._sliderBar = &slider;
    Image** marks[3] = {&hud._star1, &hud._star2, &hud._star3};
    for (int i = 0; i < 3; ++i) {
        const float at = (i + 1) / 3.f;  // until the level's thresholds place them
        Image& socket =
            b.Picture("mark" + std::to_string(i + 1), barObject, "star_empty", {at, 0.5f}, {0, 2}, {78, 78});
        Image& star = b.Picture("_star" + std::to_string(i + 1), socket.gameObject(), "star_full",
                                {0.5f, 0.5f}, {0, 0}, {78, 78});
        star.gameObject().SetActive(false);
        *marks[i] = &star;
    }
    b.Label("targetCaption", bar, "TARGET", 28, {1, 0}, {-150, 82}, {240, 36}, kCaption);
    hud._target = &b.Label("_target", bar, "0", 44, {1, 0}, {-150, 46}, {240, 54}, Color::White());
}

void BuildPause(Builder& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._pauseCanvas = &b.Screen("_pauseCanvas", canvas, panel, 900);
    b.Title(*panel, "PAUSED", "button_blue");
    b.PillButton("_resumeButton", *panel, "button_green", "RESUME", "icon_play", {0.5f, 0.5f}, {0, 150},
                 {560, 187}, [&hud] { hud.ContinueGame(); });
    hud._soundButton = &b.RoundButton("_soundButton", *panel, "icon_sound_on", {0.5f, 0.5f}, {-170, -80}, 170,
                                      [&hud] { hud.SoundClick(); });
    hud._musicButton = &b.RoundButton("_musicButton", *panel, "icon_music_on", {0.5f, 0.5f}, {0, -80}, 170,
                                      [&hud] { hud.MusicClick(); });
    b.RoundButton("_pauseMapButton", *panel, "icon_map", {0.5f, 0.5f}, {170, -80}, 170,
                  [&hud] { hud.GoMap(); });
    b.Label("soundCaption", *panel, "SOUND", 30, {0.5f, 0.5f}, {-170, -195}, {170, 40}, kCaption);
    b.Label("musicCaption", *panel, "MUSIC", 30, {0.5f, 0.5f}, {0, -195}, {170, 40}, kCaption);
    b.Label("mapCaption", *panel, "MAP", 30, {0.5f, 0.5f}, {170, -195}, {170, 40}, kCaption);
    b.Label("pauseHint", *panel, "Take a breath. The ball waits for you.", 34, {0.5f, 0.5f}, {0, -300},
            {760, 50}, kPale);
}

void BuildLose(Builder& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._loseCanvas = &b.Screen("_loseCanvas", canvas, panel, 1240);
    b.Title(*panel, "LEVEL FAILED", "button_red");
    b.Label("levelCaption", *panel, "LEVEL", 44, {0.5f, 1}, {-112, -190}, {200, 60}, kCaption,
            TextAlign::Right);
    hud._levelTextLose = &b.Label("_levelTextLose", *panel, "0", 64, {0.5f, 1}, {110, -186}, {200, 80},
                                  Color::White(), TextAlign::Left);
    // Three stat tiles: score, first star target, bricks left.
    const char* captions[3] = {"SCORE", "TARGET", "BRICKS"};
    Text** values[3] = {&hud._loseScore, &hud._loseTarget, &hud._loseBricks};
    const char* names[3] = {"_loseScore", "_loseTarget", "_loseBricks"};
    for (int i = 0; i < 3; ++i) {
        float x = (i - 1) * 250.f;
        GameObject& tile = b.Widget(std::string(names[i]) + "Tile", *panel, {0.5f, 1}, {x, -345}, {230, 170});
        auto& tileImage = tile.AddComponent<Image>();
        tileImage.color = {0.03f, 0.05f, 0.2f, 0.7f};
        tileImage.raycastTarget = false;
        b.Label("caption", tile, captions[i], 30, {0.5f, 1}, {0, -38}, {220, 40}, kCaption);
        *values[i] = &b.Label(names[i], tile, "0", 54, {0.5f, 0.5f}, {0, -22}, {220, 70},
                              i == 0 ? kGold : Color::White());
    }
    b.Label("loseHint", *panel, "Watch a short video for 3 more moves", 34, {0.5f, 0.5f}, {0, 25}, {780, 50},
            kPale);
    hud._rewardButton = &b.PillButton("_rewardButton", *panel, "button_green", "+3 MOVES", "icon_video",
                                      {0.5f, 0.5f}, {0, -105}, {600, 200}, [&hud] { hud.ShowRewarded(); });
    hud._againButton = &b.PillButton("_againButton", *panel, "button_orange", "TRY AGAIN", "icon_retry",
                                     {0.5f, 0.5f}, {0, -320}, {600, 200}, [&hud] { hud.AgainLevel(); });
    b.RoundButton("_loseMapButton", *panel, "icon_map", {0.5f, 0}, {0, 95}, 140, [&hud] { hud.GoMap(); });
}

void BuildReward(Builder& b, GameObject& canvas, UiManager& hud) {
    GameObject& root = b.scene().CreateObject("_rewardCanvas", &canvas);
    root.AddComponent<RectTransform>().Stretch();
    root.AddComponent<Image>().color = {0.01f, 0.01f, 0.06f, 0.62f};
    hud._rewardCanvas = &root;

    GameObject& ok = b.PanelOn(root, "_rewardSuccsess", 820);
    b.Title(ok, "GREAT!", "button_green");
    b.Label("rewardLine", ok, "+3 MOVES", 110, {0.5f, 0.5f}, {0, 120}, {760, 140}, kGold);
    b.Label("rewardHint", ok, "Tap continue to play on.", 36, {0.5f, 0.5f}, {0, 10}, {760, 50}, kPale);
    b.PillButton("_continueButton", ok, "button_green", "CONTINUE", "icon_play", {0.5f, 0.5f}, {0, -190},
                 {600, 200}, [&hud] { hud.AgainLevel(); });
    hud._rewardSuccsess = &ok;

    GameObject& no = b.PanelOn(root, "_rewardUnSuccsess", 820);
    b.Title(no, "NO REWARD", "button_red");
    b.Label("noRewardLine", no, "The video did not finish.", 46, {0.5f, 0.5f}, {0, 110}, {760, 70},
            Color::White());
    b.Label("noRewardHint", no, "Try the level again from the start.", 36, {0.5f, 0.5f}, {0, 30}, {760, 50},
            kPale);
    b.PillButton("_tryAgainButton", no, "button_orange", "TRY AGAIN", "icon_retry", {0.5f, 0.5f}, {0, -190},
                 {600, 200}, [&hud] { hud.AgainLevel(); });
    hud._rewardUnSuccsess = &no;
    root.SetActive(false);
}

void BuildRate(Builder& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._rateUsCanvas = &b.Screen("_rateUsCanvas", canvas, panel, 960);
    b.Title(*panel, "ENJOYING IT?", "button_blue");
    for (int i = 0; i < 5; ++i)
        b.Picture("rateStar" + std::to_string(i + 1), *panel, "star_full", {0.5f, 0.5f},
                  {(i - 2) * 140.f, 200 + (i == 2 ? 20.f : 0.f)}, {130, 130});
    b.Label("rateLine", *panel, "A rating helps us make more levels!", 38, {0.5f, 0.5f}, {0, 60}, {780, 60},
            kPale);
    auto& rate = b.scene().CreateObject("RateUs", hud._rateUsCanvas).AddComponent<RateUs>();
    RateUs* rater = &rate;
    b.PillButton("_rateButton", *panel, "button_green", "RATE US", "star_full", {0.5f, 0.5f}, {0, -110},
                 {600, 200}, [&hud, rater] {
                     rater->Rateus();
                     hud.CloseRateUs();
                 });
    b.PillButton("_closeRateButton", *panel, "button_blue", "LATER", "", {0.5f, 0.5f}, {0, -320}, {420, 150},
                 [&hud] { hud.CloseRateUs(); });
}

void BuildWin(Builder& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._winCanvas = &b.Screen("_winCanvas", canvas, panel, 1160);
    b.Title(*panel, "LEVEL COMPLETE", "button_green");
    Image** stars[3] = {&hud._winStar1, &hud._winStar2, &hud._winStar3};
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        const float size = middle ? 250 : 200;
        Image& socket = b.Picture("winMark" + std::to_string(i + 1), *panel, "star_empty", {0.5f, 1},
                                  {(i - 1) * 235.f, middle ? -300.f : -330.f}, {size, size});
        Image& star = b.Picture("_winStar" + std::to_string(i + 1), socket.gameObject(), "star_full",
                                {0.5f, 0.5f}, {0, 0}, {size, size});
        star.gameObject().SetActive(false);
        *stars[i] = &star;
    }
    b.Label("winScoreCaption", *panel, "SCORE", 40, {0.5f, 0.5f}, {0, 10}, {400, 60}, kCaption);
    hud._winScore = &b.Label("_winScore", *panel, "0", 120, {0.5f, 0.5f}, {0, -85}, {700, 150}, kGold);
    b.RoundButton("_winMapButton", *panel, "icon_map", {0.5f, 0}, {-300, 175}, 150, [&hud] { hud.GoMap(); });
    b.RoundButton("_retryButton", *panel, "icon_retry", {0.5f, 0}, {-140, 175}, 150,
                  [&hud] { hud.RetryLevel(); });
    b.PillButton("_nextLevelButton", *panel, "button_green", "NEXT", "icon_next", {0.5f, 0}, {155, 170},
                 {400, 170}, [&hud] { hud.NextLevel(); });
}
}  // namespace

void AddAdsManager(Scene& scene, const Assets& assets) {
    GameObject& object = scene.CreateObject("AdsManager");
    SimulatedAdNetwork* network = SimulatedAdNetwork::Find(scene.engine());
    if (!network) network = &object.AddComponent<SimulatedAdNetwork>();
    if (!network->panelSprite.valid()) {
        network->panelSprite = assets.UiSprite("panel");
        network->buttonSprite = assets.UiSprite("button_blue");
    }
    auto& ads = object.AddComponent<AdsManager>();
    ads.network = network;
}

UiManager& BuildGameHud(Scene& scene, const Assets& assets) {
    AddAdsManager(scene, assets);
    Builder b(scene, assets);
    GameObject& hudCanvas = scene.CreateObject("Canvas");
    hudCanvas.AddComponent<Canvas>();
    auto& hud = hudCanvas.AddComponent<UiManager>();
    BuildTopBar(b, hudCanvas, hud);

    // The screens draw over the bar and take every tap while one is up.
    GameObject& screens = scene.CreateObject("ScreensCanvas");
    screens.AddComponent<Canvas>().sortingOrder = 10;
    BuildPause(b, screens, hud);
    BuildLose(b, screens, hud);
    BuildReward(b, screens, hud);
    BuildRate(b, screens, hud);
    BuildWin(b, screens, hud);

    hud._soundOn = assets.UiSprite("icon_sound_on");
    hud._soundOff = assets.UiSprite("icon_sound_off");
    hud._musicOn = assets.UiSprite("icon_music_on");
    hud._musicOff = assets.UiSprite("icon_music_off");
    return hud;
}

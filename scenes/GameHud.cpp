// The game scene's display and screens: the top bar, the pause, lose, continue, rate and win screens, all
// laid out in the 1080 x 1920 reference canvas. The top bar stretches over the strip above the playfield (its
// top 17.5 %), so it meets the top rail on every screen from 3:4 to 9:21; the screens are centred panels no
// wider than the narrowest of those screens.
#include <string>

#include "kit/Palette.h"
#include "kit/PopIn.h"
#include "kit/ScreenKit.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Assets.h"
#include "scenes/Scenes.h"
#include "scenes/SharedObjects.h"
#include "screens/CounterBurst.h"
#include "screens/RateUs.h"
#include "screens/UiManager.h"

namespace {
// A hidden screen whose panel pops in each time its "playCanvas" is set.
GameObject& PoppingScreen(ScreenKit& b, const std::string& name, GameObject& canvas, GameObject*& panelOut,
                          float panelHeight) {
    ScreenKit::Screen screen = b.HiddenScreen(name, canvas, panelHeight);
    PopsInOnPlay(screen.root, screen.panel, b.style().popIn);
    panelOut = &screen.panel;
    return screen.root;
}

// A caption over a value, for the top bar and the result panels.
Text& Stat(ScreenKit& b, GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
           Vec2 pos, float width, float valueSize, Color valueColor) {
    b.Label(name + "Caption", parent, caption, 36, anchor, {pos.x, pos.y + valueSize * 0.64f}, {width, 48},
            kCaption);
    return b.Label(name, parent, "0", valueSize, anchor, pos, {width, valueSize * 1.25f}, valueColor);
}

// Sparks round a counter, hidden until a caught bonus reaches it.
CounterBurst& Burst(ScreenKit& b, GameObject& bar, const std::string& name, Vec2 anchor, Vec2 pos,
                    Color color) {
    GameObject& g = b.Widget(name, bar, anchor, pos, {0, 0});
    auto& burst = g.AddComponent<CounterBurst>();
    for (int i = 0; i < 10; ++i) {
        Image& spark = b.Picture("spark", g, "map_path_dot", {0.5f, 0.5f}, {0, 0},
                                 {i % 2 ? 20.f : 28.f, i % 2 ? 20.f : 28.f});
        spark.color = color;
        spark.gameObject().SetActive(false);
        burst.sparks.push_back(&spark);
    }
    return burst;
}

void BuildTopBar(ScreenKit& b, const Assets& assets, GameObject& canvas, UiManager& hud) {
    Scene& scene = b.scene();
    GameObject& bar = b.Bar("topBar", canvas, {0, 0.825f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, false);

    // Upper row, from the top: pause, level, moves in the middle, score.
    const float rowY = -100;
    hud._pauseButton = &b.RoundButton("_pauseButton", bar, "icon_pause", {0, 1}, {104, rowY}, 140,
                                      [&hud] { hud.ShowPause(); });
    hud._level = &Stat(b, bar, "_level", "LEVEL", {0, 1}, {262, rowY - 14}, 170, 64, Color::White());
    hud._score = &Stat(b, bar, "_score", "SCORE", {1, 1}, {-170, rowY - 14}, 300, 64, kGold);

    GameObject& moves =
        b.Picture("movesBadge", bar, "level_current", {0.5f, 1}, {0, rowY - 28}, {190, 190}).gameObject();
    ScreenKit::Rim(b.Label("limitCaption", moves, "MOVES", 34, {0.5f, 0.5f}, {0, -52}, {180, 44}, kPale),
                   "button_orange");
    // The counter rests at half scale, so the pulse can grow it without blurring.
    hud._limit = &ScreenKit::Rim(b.Label("_limit", moves, "0", 140, {0.5f, 0.5f}, {0, 18}, {300, 170}),
                                 "button_orange");
    hud._limit->gameObject().transform().localScale = {0.5f, 0.5f, 0.5f};

    // Lower row: the score bar towards the third star, with a mark per star, and the next target.
    GameObject& barObject = scene.CreateObject("_sliderBar", &bar);
    auto& barRect = barObject.AddComponent<RectTransform>();
    barRect.anchorMin = {0, 0};
    barRect.anchorMax = {1, 0};
    barRect.sizeDelta = {-420, 38};
    barRect.anchoredPosition = {-110, 56};
    auto& barBack = barObject.AddComponent<Image>();
    barBack.sprite = assets.UiSprite("bar_back");
    barBack.raycastTarget = false;
    GameObject& fill = scene.CreateObject("fill", &barObject);
    fill.AddComponent<RectTransform>().Stretch(3, 3, 3, 3);
    auto& fillImage = fill.AddComponent<Image>();
    fillImage.sprite = assets.UiSprite("bar_fill");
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
        const std::string n = std::to_string(i + 1);
        *marks[i] = &b.StarSocket("mark" + n, "_star" + n, barObject, {at, 0.5f}, {0, 2}, 78);
    }
    // The bursts at the score and at the limit, made last so they draw over the bar's other pieces.
    hud.scoreBurst = &Burst(b, bar, "scoreBurst", {1, 1}, {-170, rowY - 14}, kGold);
    hud.movesBurst = &Burst(b, bar, "movesBurst", {0.5f, 1}, {0, rowY + 16}, kCheck);

    b.Label("targetCaption", bar, "NEXT STAR", 34, {1, 0}, {-150, 86}, {280, 44}, kCaption);
    hud._target = &b.Label("_target", bar, "0", 44, {1, 0}, {-150, 46}, {240, 54}, Color::White());
}

void BuildPause(ScreenKit& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._pauseCanvas = &PoppingScreen(b, "_pauseCanvas", canvas, panel, 900);
    b.Title(*panel, "PAUSED", "button_blue");
    b.PillButton("_resumeButton", *panel, "button_green", "RESUME", "icon_play", {0.5f, 0.5f}, {0, 150},
                 {560, 187}, [&hud] { hud.ContinueGame(); });
    hud._soundButton = &b.RoundButton("_soundButton", *panel, "icon_sound_on", {0.5f, 0.5f}, {-170, -80}, 170,
                                      [&hud] { hud.SoundClick(); });
    hud._musicButton = &b.RoundButton("_musicButton", *panel, "icon_music_on", {0.5f, 0.5f}, {0, -80}, 170,
                                      [&hud] { hud.MusicClick(); });
    b.RoundButton("_pauseMapButton", *panel, "icon_map", {0.5f, 0.5f}, {170, -80}, 170,
                  [&hud] { hud.GoMap(); });
    b.Label("soundCaption", *panel, "SOUND", 36, {0.5f, 0.5f}, {-170, -195}, {170, 40}, kCaption);
    b.Label("musicCaption", *panel, "MUSIC", 36, {0.5f, 0.5f}, {0, -195}, {170, 40}, kCaption);
    b.Label("mapCaption", *panel, "MAP", 36, {0.5f, 0.5f}, {170, -195}, {170, 40}, kCaption);
    b.Label("pauseHint", *panel, "Take a breath. The ball waits for you.", 34, {0.5f, 0.5f}, {0, -300},
            {760, 50}, kPale);
}

void BuildLose(ScreenKit& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._loseCanvas = &PoppingScreen(b, "_loseCanvas", canvas, panel, 1240);
    b.Title(*panel, "LEVEL FAILED", "button_red");
    // Why, first and large; then which level.
    hud._loseReason =
        &b.Label("_loseReason", *panel, "Out of moves", 64, {0.5f, 1}, {0, -190}, {800, 84}, kGold);
    b.Label("levelCaption", *panel, "LEVEL", 36, {0.5f, 1}, {-112, -272}, {200, 50}, kCaption,
            TextAlign::Right);
    hud._levelTextLose = &b.Label("_levelTextLose", *panel, "0", 48, {0.5f, 1}, {112, -270}, {200, 64},
                                  Color::White(), TextAlign::Left);
    // Three stat tiles: score, first star target, bricks left.
    const char* captions[3] = {"SCORE", "1ST STAR", "BRICKS LEFT"};
    Text** values[3] = {&hud._loseScore, &hud._loseTarget, &hud._loseBricks};
    const char* names[3] = {"_loseScore", "_loseTarget", "_loseBricks"};
    for (int i = 0; i < 3; ++i) {
        float x = (i - 1) * 250.f;
        GameObject& tile =
            b.Plate(std::string(names[i]) + "Tile", *panel, {0.5f, 1}, {x, -410}, {230, 170}, b.style().card)
                .gameObject();
        b.Label("caption", tile, captions[i], 34, {0.5f, 1}, {0, -38}, {226, 46}, kCaption);
        *values[i] = &b.Label(names[i], tile, "0", 54, {0.5f, 0.5f}, {0, -22}, {220, 70},
                              i == 0 ? kGold : Color::White());
    }
    hud._loseHint =
        &b.Label("_loseHint", *panel,
                 "Watch a short video for " + std::to_string(UiManager::kRewardMoves) + " more moves", 34,
                 {0.5f, 0.5f}, {0, 25}, {800, 50}, kPale);
    hud._rewardButton =
        &b.PillButton("_rewardButton", *panel, "button_green", UiManager::RewardMovesCaption(), "icon_video",
                      {0.5f, 0.5f}, {0, -105}, {600, 200}, [&hud] { hud.ShowRewarded(); });
    hud._rewardCaption = hud._rewardButton->gameObject().GetComponentInChildren<Text>(true);
    hud._againButton = &b.PillButton("_againButton", *panel, "button_orange", "TRY AGAIN", "icon_retry",
                                     {0.5f, 0.5f}, {0, -320}, {600, 200}, [&hud] { hud.AgainLevel(); });
    b.RoundButton("_loseMapButton", *panel, "icon_map", {0.5f, 0}, {0, 95}, 140, [&hud] { hud.GoMap(); });
}

void BuildReward(ScreenKit& b, GameObject& canvas, UiManager& hud) {
    GameObject& root = b.Backdrop("_rewardCanvas", canvas);
    hud._rewardCanvas = &root;

    GameObject& ok = b.Panel(root, "_rewardSuccsess", 820);
    b.Title(ok, "GREAT!", "button_green");
    b.Label("rewardLine", ok, UiManager::RewardMovesCaption(), 110, {0.5f, 0.5f}, {0, 120}, {760, 140},
            kGold);
    b.Label("rewardHint", ok, "Tap continue to play on.", 36, {0.5f, 0.5f}, {0, 10}, {760, 50}, kPale);
    b.PillButton("_continueButton", ok, "button_green", "CONTINUE", "icon_play", {0.5f, 0.5f}, {0, -190},
                 {600, 200}, [&hud] { hud.AgainLevel(); });
    hud._rewardSuccsess = &ok;

    GameObject& no = b.Panel(root, "_rewardUnSuccsess", 820);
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

void BuildRate(ScreenKit& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._rateUsCanvas = &PoppingScreen(b, "_rateUsCanvas", canvas, panel, 960);
    b.Title(*panel, "ENJOYING IT?", "button_blue");
    for (int i = 0; i < 5; ++i)
        b.Picture("rateStar" + std::to_string(i + 1), *panel, "star_full", {0.5f, 0.5f},
                  {(i - 2) * 140.f, 200 + (i == 2 ? 20.f : 0.f)}, {130, 130});
    b.Label("rateLine", *panel, "A rating helps us make more levels!", 38, {0.5f, 0.5f}, {0, 60}, {780, 60},
            kPale);
    auto& rate = b.scene().CreateObject("RateUs", hud._rateUsCanvas).AddComponent<RateUs>();
    rate.projectPage = ProjectPage();
    RateUs* rater = &rate;
    b.PillButton("_rateButton", *panel, "button_green", "RATE US", "star_full", {0.5f, 0.5f}, {0, -110},
                 {600, 200}, [&hud, rater] {
                     rater->Rateus();
                     hud.CloseRateUs();
                 });
    b.PillButton("_closeRateButton", *panel, "button_blue", "LATER", "", {0.5f, 0.5f}, {0, -320}, {420, 150},
                 [&hud] { hud.CloseRateUs(); });
}

void BuildWin(ScreenKit& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._winCanvas = &PoppingScreen(b, "_winCanvas", canvas, panel, 1160);
    b.Title(*panel, "LEVEL COMPLETE", "button_green");
    Image** stars[3] = {&hud._winStar1, &hud._winStar2, &hud._winStar3};
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        const std::string n = std::to_string(i + 1);
        *stars[i] = &b.StarSocket("winMark" + n, "_winStar" + n, *panel, {0.5f, 1},
                                  {(i - 1) * 235.f, middle ? -300.f : -330.f}, middle ? 250.f : 200.f);
    }
    b.Label("winScoreCaption", *panel, "SCORE", 40, {0.5f, 0.5f}, {0, 10}, {400, 60}, kCaption);
    hud._winScore = &b.Label("_winScore", *panel, "0", 120, {0.5f, 0.5f}, {0, -85}, {700, 150}, kGold);
    b.RoundButton("_winMapButton", *panel, "icon_map", {0.5f, 0}, {-300, 175}, 150, [&hud] { hud.GoMap(); });
    b.RoundButton("_retryButton", *panel, "icon_retry", {0.5f, 0}, {-140, 175}, 150,
                  [&hud] { hud.RetryLevel(); });
    b.PillButton("_nextLevelButton", *panel, "button_green", "NEXT", "icon_next", {0.5f, 0}, {155, 170},
                 {400, 170}, [&hud] { hud.NextLevel(); });
}
// A test play's end, won or lost: how it went, and the two ways on.
void BuildTrialEnd(ScreenKit& b, GameObject& canvas, UiManager& hud) {
    GameObject* panel = nullptr;
    hud._trialEndCanvas = &PoppingScreen(b, "_trialEndCanvas", canvas, panel, 820);
    hud._trialEndTitle = &b.Title(*panel, "TEST PASSED", "button_blue");
    hud._trialEndLine =
        &b.Label("_trialEndLine", *panel, "", 44, {0.5f, 1}, {0, -230}, {800, 70}, Color::White());
    b.PillButton("_trialAgainButton", *panel, "button_orange", "TRY AGAIN", "icon_retry", {0.5f, 0}, {0, 330},
                 {600, 170}, [&hud] { hud.AgainLevel(); });
    Button& back = b.PillButton("_trialEditorButton", *panel, "button_blue", "BACK TO EDITOR", "", {0.5f, 0},
                                {0, 130}, {600, 170}, [&hud] { hud.GoMap(); });
    hud._trialBackCaption = back.gameObject().FindChild("caption")->GetComponent<Text>();
    hud._trialBackCaption->fontSize = 46;  // three words across
}
}  // namespace

UiManager& BuildGameHud(Scene& scene, const Assets& assets) {
    AddAdsManager(scene, assets);
    ScreenKit b(scene, assets, kGameScreens);
    GameObject& hudCanvas = scene.CreateObject("Canvas");
    hudCanvas.AddComponent<Canvas>();
    auto& hud = hudCanvas.AddComponent<UiManager>();
    BuildTopBar(b, assets, hudCanvas, hud);

    // The screens draw over the bar and take every tap while one is up.
    GameObject& screens = scene.CreateObject("ScreensCanvas");
    screens.AddComponent<Canvas>().sortingOrder = 10;
    BuildPause(b, screens, hud);
    BuildLose(b, screens, hud);
    BuildReward(b, screens, hud);
    BuildRate(b, screens, hud);
    BuildWin(b, screens, hud);
    BuildTrialEnd(b, screens, hud);

    SetSwitchIcons(hud, assets);
    return hud;
}

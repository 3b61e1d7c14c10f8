// The title screen: the game's name in big glossy letters over a bobbing wall of bricks, a ball bouncing on a
// paddle below it, and the pulsing play button. Laid out in the 1080 x 1920 reference canvas.
#include <cmath>
#include <string>

#include "kit/Palette.h"
#include "kit/ScreenKit.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "scenes/Assets.h"
#include "scenes/Scenes.h"
#include "scenes/SharedObjects.h"
#include "screens/RateUs.h"
#include "screens/StartMenu.h"

namespace {

// The title screen's text is centred; only some of it casts a shadow.
Text& Label(ScreenKit& ui, const std::string& name, GameObject& parent, const std::string& text, float size,
            Vec2 pos, Vec2 box, Color color, Color shadow = {0, 0, 0, 0}) {
    Text& t = ui.Label(name, parent, text, size, {0.5f, 0.5f}, pos, box, color);
    t.shadowColor = shadow;
    return t;
}

// Keeps a widget bobbing up and down around its place, forever.
void Bob(Engine& engine, GameObject& g, float height, float seconds, float delay) {
    auto* rect = g.GetComponent<RectTransform>();
    const float base = rect->anchoredPosition.y;
    engine.tweens()
        .Value(g, -height, height, seconds, [rect, base](float v) { rect->anchoredPosition.y = base + v; })
        .Delay(delay)
        .Ease(Ease::InOutSine)
        .Repeat(-1);
}

// The name: a dark outline, an orange body and a lighter face raised above it, with a white glint on top.
void Logo(ScreenKit& ui, GameObject& canvas) {
    GameObject& logo = ui.Widget("logo", canvas, {0.5f, 0.5f}, {0, 360}, {1000, 360});
    const float size = 188;  // with its outline, clear of the edges of the narrowest screen
    const Vec2 box{1000, 340};
    // One text drawn as a stack of layers, which the renderer composes once instead of every frame.
    Text& name = Label(ui, "name", logo, "Rebound", size, {0, 0}, box, Color::White());
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 6;
        name.layers.push_back({{12 * std::cos(a), 12 * std::sin(a) - 6}, kLogoOutline});
    }
    name.layers.push_back({{0, -16}, kLogoShade});
    name.layers.push_back({{0, -6}, kLogoBody});
    name.layers.push_back({{0, 0}, kLogoFace});
    name.layers.push_back({{0, 5}, kLogoGlint});
    Label(ui, "tagline", logo, "BREAK EVERY BRICK", 52, {0, -180}, {900, 80}, kCaption,
          WithAlpha(kTextShadow, 0.6f));
    Bob(ui.scene().engine(), logo, 10, 1.8f, 0);
}

// A little wall over the name, its bricks drifting each at its own pace.
void BrickWall(ScreenKit& ui, GameObject& canvas) {
    const char* colours[] = {"brick_red",    "brick_yellow", "brick_green", "brick_blue",
                             "brick_purple", "brick_gold",   "brick_white", "brick_silver"};
    const int rows = 2, cols = 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int i = r * cols + c;
            const float x = (static_cast<float>(c) - 1.5f) * 222 + (r % 2 ? 40 : -40);
            const float y = 700 + static_cast<float>(r) * 120;
            Image& brick = ui.Picture("brick", canvas, colours[i], {0.5f, 0.5f}, {x, y}, {208, 104});
            Bob(ui.scene().engine(), brick.gameObject(), 8 + static_cast<float>(i % 3) * 3,
                1.4f + static_cast<float>(i % 4) * 0.25f, static_cast<float>(i) * 0.13f);
        }
}

// A ball bouncing on a paddle: the height follows a parabola, so it slows at the top like a thrown ball.
void BouncingBall(ScreenKit& ui, GameObject& canvas) {
    ui.Picture("paddle", canvas, "paddle", {0.5f, 0.5f}, {0, -340}, {330, 58});
    Image& glow = ui.Picture("ballGlow", canvas, "ball_glow", {0.5f, 0.5f}, {0, -270}, {170, 170});
    glow.color = kGlow;
    Image& ball = ui.Picture("ball", canvas, "ball", {0.5f, 0.5f}, {0, -270}, {76, 76});
    auto* ballRect = ball.gameObject().GetComponent<RectTransform>();
    auto* glowRect = glow.gameObject().GetComponent<RectTransform>();
    ui.scene()
        .engine()
        .tweens()
        .Value(ball.gameObject(), 0, 1, 0.55f,
               [ballRect, glowRect](float t) {
                   const float y = -282 + 300 * (1 - (1 - t) * (1 - t));
                   ballRect->anchoredPosition.y = y;
                   glowRect->anchoredPosition.y = y;
               })
        .Ease(Ease::Linear)
        .Repeat(-1);
}

}  // namespace

void BuildStartScene(Scene& scene, const Assets& assets) {
    Engine& engine = scene.engine();
    // Nothing here is sized when it is built: a window resized on the title lays it out anew.
    engine.FollowOutputShape(scene);
    AddSoundManager(scene, assets);
    AddAdsManager(scene, assets);
    AddNoticeBanner(scene, assets);

    AddMainCamera(scene);

    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    ScreenKit ui(scene, assets, kTitleScreen);
    ui.Background(canvas);
    BrickWall(ui, canvas);
    Logo(ui, canvas);
    BouncingBall(ui, canvas);

    auto& menu = scene.CreateObject("StartMenu").AddComponent<StartMenu>();

    // The play button breathes, so the eye finds it.
    GameObject& play = ui.Widget("_startButton", canvas, {0.5f, 0.5f}, {0, -600}, {600, 200});
    ui.Pressable(play, "button_green", [&menu] { menu.GoMap(); });
    ui.Picture("icon", play, "icon_play", {0, 0.5f}, {130, 10}, {110, 110});
    ScreenKit::Rim(Label(ui, "caption", play, "PLAY", 84, {40, 10}, {360, 130}, Color::White(),
                         WithAlpha(kTextShadow, 0.5f)),
                   "button_green");
    engine.tweens().Scale(play, {1.06f, 1.06f, 1}, 0.8f).Ease(Ease::InOutSine).Repeat(-1);

    auto& rate = scene.CreateObject("RateUs").AddComponent<RateUs>();
    rate.projectPage = ProjectPage();
    GameObject& rateObject = ui.Widget("_rateButton", canvas, {0, 0}, {130, 175}, {150, 150});
    ui.Pressable(rateObject, "button_round", [&rate] { rate.Rateus(); });
    ui.Picture("icon", rateObject, "star_full", {0.5f, 0.5f}, {0, 6}, {86, 86});
    Label(ui, "rateCaption", rateObject, "RATE", 36, {0, -100}, {200, 48}, kPale,
          WithAlpha(kTextShadow, 0.6f));
}

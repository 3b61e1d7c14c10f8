// The daily bonus and booster shop panels of the map, laid out in the 1080 x 1920 reference canvas. Each is
// a full-screen, dimmed screen holding a centred panel that shrinks to fit short screens (3:4), and a round
// button on the map that opens it.
#include "scenes/MapPanels.h"

#include <string>

#include "gameplay/GameManager.h"
#include "keys/Keys.h"
#include "kit/Palette.h"
#include "kit/PopIn.h"
#include "kit/ScreenKit.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Widgets.h"
#include "progress/DailyBonus.h"
#include "progress/DailyModel.h"
#include "progress/ShopManager.h"
#include "scenes/Assets.h"
#include "scenes/DailyBonusView.h"
#include "scenes/ShopView.h"

namespace {

// The dock's end buttons, in from its ends.
constexpr float kMapButtonX = 110;

// The panels draw over every widget of the map, whatever order the map made them in, and take taps first.
constexpr int kPanelsSortingOrder = 50;

// One canvas for both panels, made by whichever builder runs first.
GameObject& PanelsCanvas(Scene& scene) {
    for (const auto& object : scene.Objects())
        if (object->name == "MapPanelsCanvas" && !object->IsDestroyed()) return *object;
    GameObject& canvas = scene.CreateObject("MapPanelsCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = kPanelsSortingOrder;
    return canvas;
}

// The first live object's `T`, made by a builder below.
template <class T>
T* FindLive(const Scene& scene) {
    for (const auto& object : scene.Objects())
        if (auto* c = object->GetComponent<T>(); c && !object->IsDestroyed()) return c;
    return nullptr;
}

// The gold each day tile pays, day 1 first: a week that grows towards a big seventh day.
constexpr int kDayGold[] = {5, 6, 8, 10, 12, 15, 25};

// A hidden screen on the panels' canvas whose panel pops in each time the screen is shown; the watcher
// goes on the controller's object, which stays active.
GameObject& PoppingScreen(ScreenKit& l, GameObject& controller, const std::string& name, float panelHeight,
                          GameObject*& panelOut) {
    ScreenKit::Screen screen = l.HiddenScreen(name, PanelsCanvas(l.scene()), panelHeight);
    auto& pop = controller.AddComponent<PopInWhenShown>();
    pop.screen = &screen.root;
    pop.panel = &screen.panel;
    pop.rest = screen.panel.transform().localScale;
    pop.style = l.style().popIn;
    panelOut = &screen.panel;
    return screen.root;
}

// Coin icon and an amount side by side, centred on `pos`.
Text& CoinAmount(ScreenKit& l, GameObject& parent, const std::string& name, const std::string& amount,
                 float size, Vec2 anchor, Vec2 pos, Color color = Color::White()) {
    const float textW = size * 0.62f * static_cast<float>(amount.size()) + 10;
    const float total = size + 8 + textW;
    l.Picture(name + "Coin", parent, "coin", anchor, {pos.x - total * 0.5f + size * 0.5f, pos.y},
              {size, size});
    Text& t = l.Label(name, parent, amount, size * 0.9f, anchor, {pos.x + total * 0.5f - textW * 0.5f, pos.y},
                      {textW, size * 1.2f}, color);
    t.alignment = TextAlign::Left;
    return t;
}

}  // namespace

void BuildDailyBonus(Scene& scene, GameObject& dock, const Assets& assets) {
    ScreenKit l(scene, assets, kMapPanels);
    GameObject& controller = scene.CreateObject("DailyBonus");
    auto& bonus = controller.AddComponent<DailyBonus>();

    // On the dock: the coin button and the time text beside it.
    bonus._buttonDailyBonus =
        &l.RoundButton("_buttonDailyBonus", dock, "coin", {0, 0.5f}, {kMapButtonX, kMapDockRise},
                       kMapDockButton, [&bonus] { bonus.ShowHideDailyBonus(); });
    // Under it, where the other buttons have their captions, from the dock's left edge: beside it the line
    // would run into the next button's caption. Built with its longest line, so LARGER TEXT grows it only as
    // far as its box leaves room.
    const float textLeft = 36, textWidth = 380;
    bonus._timeText = &l.Label("_timeText", dock, "Get Bonus Now!", 34, {0, 0.5f},
                               {textLeft + textWidth * 0.5f, kMapDockRise - kMapDockButton * 0.5f - 14},
                               {textWidth, 44}, Color::White(), TextAlign::Left);

    // The panel.
    GameObject* box = nullptr;
    constexpr float kHeight = 1400;
    bonus._dailyBonus = &PoppingScreen(l, controller, "_dailyBonus", kHeight, box);
    l.Title(*box, "DAILY BONUS", "button_orange");
    l.CloseButton("closeDailyBonus", *box, [&bonus] { bonus.ShowHideDailyBonus(); });
    l.Label("subtitle", *box, "Watch a video each day for free gold", 38, {0.5f, 1}, {0, -190}, {820, 60},
            kCaption);

    // Seven tiles: two rows of three and the big seventh day.
    const Vec2 tile{240, 250};
    const float rowY[] = {-385, -670};
    const float colX[] = {-265, 0, 265};
    const int days = static_cast<int>(std::size(kDayGold));
    for (int i = 0; i < days; ++i) {
        const bool last = i == days - 1;
        const Vec2 pos = last ? Vec2{0, -950} : Vec2{colX[i % 3], rowY[i / 3]};
        const Vec2 size = last ? Vec2{480, 230} : tile;
        GameObject& t = l.Widget("day" + std::to_string(i + 1), *box, {0.5f, 1}, pos, size);
        auto& image = t.AddComponent<Image>();
        image.sprite = assets.UiSprite("brick_gold");
        image.raycastTarget = false;
        auto& model = t.AddComponent<DailyModel>();
        model.GoldAmount = kDayGold[i];
        model.Name = Keys::DayKey(i + 1).name;
        model._usedBonusImage = assets.UiSprite("brick_silver");
        ScreenKit::Rim(
            l.Label("dayLabel", t, "DAY " + std::to_string(i + 1), 40, {0.5f, 1}, {0, -42}, {size.x, 56}),
            "brick_gold");
        ScreenKit::Rim(CoinAmount(l, t, "amount", "+" + std::to_string(kDayGold[i]), last ? 90 : 66,
                                  {0.5f, 0.5f}, {0, -26}, Color::White()),
                       "brick_gold");
        // The claimed mark: the tile darkened under a big check.
        Image& shade = l.Picture("_usedBonus", t, "brick_block", {0.5f, 0.5f}, {0, 0}, size);
        shade.color = kShade;
        GameObject& mark = shade.gameObject();
        l.Label("check", mark, "\u2714", last ? 150 : 130, {0.5f, 0.5f}, {0, 0}, size, kCheck,
                TextAlign::Center, false);
        mark.SetActive(false);
        model._usedBonus = &mark;
        bonus._days.push_back(&model);
    }

    // The claim: a green pill with the video icon; its caption is its label.
    const ScreenKit::PillFace watchFace{.iconPos = {95, 8},
                                        .iconSize = 92,
                                        .captionPos = {55, 8},
                                        .captionSize = 50,
                                        .captionBox = {430, 90}};
    bonus._watchVideoButton =
        &l.Pill("_watchVideoButton", *box, "button_green", "WATCH VIDEO", "icon_video", {0.5f, 0}, {0, 190},
                {600, 170}, watchFace, [&bonus] { bonus.WatchVideo(); });

    Text& status = l.Label("dailyStatus", *box, "", 40, {0.5f, 0}, {0, 70}, {820, 60}, kPale);
    auto& view = controller.AddComponent<DailyBonusView>();
    view.bonus = &bonus;
    view.status = &status;
}

void BuildBoosterShop(Scene& scene, GameObject& dock, const Assets& assets) {
    ScreenKit l(scene, assets, kMapPanels);
    GameObject& controller = scene.CreateObject("ShopManager");
    auto& shop = controller.AddComponent<ShopManager>();
    auto& view = controller.AddComponent<ShopView>();
    view.shop = &shop;

    Button& open =
        l.RoundButton("_shopButton", dock, "bonus_fireball", {1, 0.5f}, {-kMapButtonX, kMapDockRise},
                      kMapDockButton, [&shop] { shop.OpenCloseShop(); });
    l.Label("caption", open.gameObject(), "SHOP", 36, {0.5f, 0}, {0, -20}, {200, 44});

    GameObject* box = nullptr;
    constexpr float kHeight = 1200;
    shop._shopPanel = &PoppingScreen(l, controller, "_shopPanel", kHeight, box);
    l.Title(*box, "BOOSTERS", "button_orange");
    l.CloseButton("closeShop", *box, [&shop] { shop.OpenCloseShop(); });

    // The balance.
    GameObject& balanceRow = l.Widget("balanceRow", *box, {0.5f, 1}, {0, -210}, {600, 100});
    l.Picture("coin", balanceRow, "coin", {0.5f, 0.5f}, {-70, 0}, {86, 86});
    Text& balance = l.Label("goldBalance", balanceRow, "0", 72, {0.5f, 0.5f}, {60, 0}, {200, 100}, kGold);
    balance.alignment = TextAlign::Left;
    balance.gameObject().GetComponent<RectTransform>()->pivot = {0, 0.5f};
    balance.gameObject().GetComponent<RectTransform>()->anchoredPosition = {-10, 0};
    view.balance = &balance;

    struct Card {
        const char* button;
        const char* icon;
        const char* name;
        std::string blurb;
        int cost;
        ShopRules::Toggle (ShopManager::*buy)(Button*);
    };
    const Card cards[] = {
        {"_fireballButton", "bonus_fireball", "FIRE BALL",
         "Smashes through, " + std::to_string(GameManager::kBoughtFireSeconds) + " s",
         ShopManager::kFireballCost, &ShopManager::BuyFireball},
        {"_paddleButton", "bonus_largepaddle", "BIG PADDLE",
         "A wider paddle, " + std::to_string(GameManager::kLargePaddleSeconds) + " s",
         ShopManager::kPaddleCost, &ShopManager::BuyPaddle},
        {"_limitButton", "bonus_live", "+5 MOVES", "Five more paddle hits", ShopManager::kLimitCost,
         &ShopManager::BuyLimits},
    };
    float y = -400;
    for (const Card& c : cards) {
        GameObject& card =
            l.Plate(std::string(c.button) + "Card", *box, {0.5f, 1}, {0, y}, {800, 230}, l.style().card)
                .gameObject();
        l.Picture("icon", card, c.icon, {0, 0.5f}, {105, 0}, {150, 150});
        Text& name = l.Label("name", card, c.name, 50, {0, 0.5f}, {375, 36}, {400, 64});
        name.alignment = TextAlign::Left;
        Text& blurb = l.Label("blurb", card, c.blurb, 34, {0, 0.5f}, {375, -34}, {400, 50}, kPale,
                              TextAlign::Center, false);
        blurb.alignment = TextAlign::Left;

        // The toggle: its first child is the check mark.
        GameObject& toggle = l.Widget(c.button, card, {1, 0.5f}, {-135, 0}, {230, 140});
        Button* self = nullptr;
        Button& button = l.Pressable(toggle, "button_orange", {});
        self = &button;
        GameObject& check = l.Widget("check", toggle, {1, 1}, {-10, -5}, {110, 110});
        l.Label("mark", check, "\u2714", 110, {0.5f, 0.5f}, {0, 0}, {110, 110}, kCheck, TextAlign::Center,
                false);
        check.SetActive(false);
        ScreenKit::Rim(CoinAmount(l, toggle, "price", std::to_string(c.cost), 62, {0.5f, 0.5f}, {-6, 6}),
                       "button_orange");
        ShopManager* s = &shop;
        ShopView* v = &view;
        auto buy = c.buy;
        button.onClick = [s, v, self, buy] { v->Answer((s->*buy)(self)); };
        y -= 260;
    }
    view.hint = &l.Label("_shopHint", *box, "Boosters work in your next level", 36, {0.5f, 0}, {0, 80},
                         {820, 56}, kPale, TextAlign::Center, false);
}

DailyBonus* FindDailyBonus(const Scene& scene) {
    return FindLive<DailyBonus>(scene);
}

ShopManager* FindShopManager(const Scene& scene) {
    return FindLive<ShopManager>(scene);
}

#include "scenes/ShopView.h"

#include <string>

#include "keys/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"
#include "progress/ShopManager.h"
#include "scenes/WidgetBuilder.h"

void ShopView::LateUpdate() {
    if (!shop) return;
    const bool shown = shop->_shopPanel && shop->_shopPanel->activeInHierarchy();
    if (shown && !wasShown_ && panel) {
        tweens().Cancel(*panel);
        panel->transform().localScale = {panelScale.x * 0.7f, panelScale.y * 0.7f, 1};
        tweens().Scale(*panel, panelScale, 0.3f).Ease(Ease::OutBack);
    }
    wasShown_ = shown;
    if (balance) balance->text = std::to_string(Keys::Get(prefs(), Keys::Gold));
}

void ShopView::FlashShort() {
    if (!balance) return;
    GameObject& g = balance->gameObject();
    Text* text = balance;
    tweens().Cancel(g);
    g.transform().localScale = {1.25f, 1.25f, 1};
    tweens().Scale(g, {1, 1, 1}, 0.35f).Ease(Ease::OutBack);
    tweens().Value(g, 0, 1, 0.6f, [text](float v) {
        text->color = {1, 0.35f + (kGold.g - 0.35f) * v, 0.3f + (kGold.b - 0.3f) * v, 1};
    });
}

void ShopView::Remap(const CloneMap& map) {
    shop = map.Map(shop);
    balance = map.Map(balance);
    panel = map.Map(panel);
}

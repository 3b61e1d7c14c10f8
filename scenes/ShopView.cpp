/*
 * Refreshes the balance text from the store and borrows the hint line for a timed message. Answer
 * starts the flash and the message together; the flash then runs on tweens, while LateUpdate
 * counts shortLeft_ down and RestHint puts the saved hint back. A shortLeft_ above zero means the
 * borrowed line is showing.
 */
#include "scenes/ShopView.h"

#include <string>

#include "keys/Keys.h"
#include "kit/Palette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Widgets.h"
#include "progress/ShopManager.h"

void ShopView::LateUpdate() {
    if (!shop) return;
    if (balance) balance->text = std::to_string(Keys::Get(prefs(), Keys::Gold));
    if (shortLeft_ <= 0) return;
    shortLeft_ -= time().deltaTime;
    // Closing the shop ends the line too: it answered a tap the player has left behind.
    const bool open = shop->_shopPanel && shop->_shopPanel->activeSelf();
    if (shortLeft_ <= 0 || !open) RestHint();
}

void ShopView::Answer(ShopRules::Toggle answer) {
    if (answer != ShopRules::Toggle::TooLittleGold) return;
    FlashShort();
    SayShort();
}

void ShopView::SayShort() {
    if (!hint) return;
    // A second tap during the message only restarts its time; saving again would store the warning
    // as the resting text.
    if (shortLeft_ <= 0) {
        restText_ = hint->text;
        restColor_ = hint->color;
    }
    hint->text = "Not enough gold for that booster";
    hint->color = kShort;
    shortLeft_ = shortSeconds;
}

void ShopView::RestHint() {
    shortLeft_ = 0;
    if (!hint) return;
    hint->text = restText_;
    hint->color = restColor_;
}

void ShopView::FlashShort() {
    if (!balance) return;
    GameObject& g = balance->gameObject();
    Text* text = balance;
    // Ends a flash still running, so two do not drive the same scale and colour.
    tweens().Cancel(g);
    g.transform().localScale = {1.25f, 1.25f, 1};
    tweens().Scale(g, {1, 1, 1}, 0.35f).Ease(Ease::OutBack);
    tweens().Value(g, 0, 1, 0.6f, [text](float v) {
        text->color = {Lerp(kShort.r, kGold.r, v), Lerp(kShort.g, kGold.g, v), Lerp(kShort.b, kGold.b, v), 1};
    });
}

void ShopView::Remap(const CloneMap& map) {
    shop = map.Map(shop);
    balance = map.Map(balance);
    hint = map.Map(hint);
}

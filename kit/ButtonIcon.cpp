/*
 * Both functions find the Image first through one lookup, so what is set is what is read back.
 */
#include "kit/ButtonIcon.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

namespace {
Image* IconImage(const Button& button) {
    // An "icon" child that has no Image does not end the search.
    if (GameObject* icon = button.gameObject().FindChild("icon"))
        if (auto* image = icon->GetComponent<Image>()) return image;
    if (button.targetGraphic) return button.targetGraphic;
    return button.gameObject().GetComponent<Image>();
}
}  // namespace

Sprite IconOf(const Button* button) {
    Image* image = button ? IconImage(*button) : nullptr;
    // A null button reads as an empty Sprite.
    return image ? image->sprite : Sprite{};
}

void SetIcon(Button* button, const Sprite& icon) {
    if (Image* image = button ? IconImage(*button) : nullptr) image->sprite = icon;
}

/*
 * Stores a tile's key and, once claimed, swaps its picture and shows its mark; nothing here
 * reverses that.
 */
#include "progress/DailyModel.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

void DailyModel::SetUsed(bool result, const std::string& name) {
    Name = name;
    if (!result) return;
    shownUsed_ = true;
    Image* image = nullptr;
    // The button's own graphic goes first; the object's image is the fallback.
    if (auto* button = gameObject().GetComponent<Button>()) image = button->targetGraphic;
    if (!image) image = gameObject().GetComponent<Image>();
    if (image) image->sprite = _usedBonusImage;
    if (_usedBonus) _usedBonus->SetActive(true);
}

#include "map/Level.h"

#include <string>

#include "keys/Keys.h"
#include "map/Map_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

float Level::NumberFontSize(int number) {
    if (number < 10) return 120;
    if (number < 100) return 115;
    if (number < 1000) return 110;
    return 0;
}

void Level::SetLevel(int number) {
    LevelNumber = number;
    if (!namePrefix.empty()) gameObject().name = namePrefix + std::to_string(number);
    if (numberText)
        if (float size = NumberFontSize(number); size > 0) numberText->fontSize = size;
    const int state = Keys::Get(prefs(), Keys::LevelKey(number));
    Map_Manager* map = Map_Manager::Instance;
    Image* filled[] = {star1, star2, star3};
    Image* empty[] = {star1Empty, star2Empty, star3Empty};
    auto show = [](Image* image, bool on) {
        if (image) image->gameObject().SetActive(on);
    };
    auto* button = gameObject().GetComponent<Button>();
    if (state == 0) {
        if (picture && map) picture->sprite = map->lockLevel;
        if (numberText) numberText->text = "";
        for (int i = 0; i < 3; ++i) show(filled[i], false), show(empty[i], false);
        if (button) button->interactable = false;
        return;
    }
    if (button) button->interactable = true;
    if (picture && map) picture->sprite = map->levelUnlock;
    if (numberText) numberText->text = std::to_string(number);
    if (map)
        for (int i = 0; i < 3; ++i) {
            if (filled[i]) filled[i]->sprite = map->star;
            if (empty[i]) empty[i]->sprite = map->starempty;
        }
    // Values outside the encoding leave the stars as the template has them.
    if (state < 1 || state > 4) return;
    const int stars = state - 1;
    for (int i = 0; i < 3; ++i) {
        show(filled[i], i < stars);
        show(empty[i], i >= stars);
    }
}

void Level::Remap(const CloneMap& map) {
    for (Image** image : {&star1, &star2, &star3, &star1Empty, &star2Empty, &star3Empty, &picture})
        *image = map.Map(*image);
    numberText = map.Map(numberText);
}

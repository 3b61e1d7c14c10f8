#pragma once
// One round level button on the map: its number, its lock and its stars, drawn from the level's stored state.
// The six star images, the picture and the number text are widgets of the button's own hierarchy.
#include <string>

#include "platform/core/Behaviour.h"

class Image;
class Text;

class Level : public Cloneable<Level, Behaviour> {
public:
    Image* star1 = nullptr;
    Image* star2 = nullptr;
    Image* star3 = nullptr;
    Image* star1Empty = nullptr;
    Image* star2Empty = nullptr;
    Image* star3Empty = nullptr;
    int LevelNumber = 0;
    Image* picture = nullptr;    // the button's own picture
    Text* numberText = nullptr;  // the child text with the number
    std::string namePrefix;      // when set, the button is named after its level ("Level" -> "Level12")

    // Needs the registered map for its pictures; without one only the number and the switch are set.
    void SetLevel(int number);

    // The number text's size for a level number; 0 keeps the template's size.
    static float NumberFontSize(int number);

    void Remap(const CloneMap& map) override;
};

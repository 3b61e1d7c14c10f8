#pragma once
// A button's icon: the picture of its child named "icon" when it has one (round buttons do), else the
// button's own picture. Both the map and the game screen switch their sound and music icons through it.
#include "platform/render/Sprite.h"

class Button;

Sprite IconOf(const Button* button);
void SetIcon(Button* button, const Sprite& icon);

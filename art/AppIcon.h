#pragma once
// The game's icon for a phone's home screen, drawn from the game's own sprites: a few bricks, the ball and
// the paddle on the loading screen's colours. A maskable icon keeps everything inside the middle circle that
// every launcher's mask leaves, and fills the square to its edges; the other one is a rounded square.
#include "art/Atlas.h"

AtlasImage DrawAppIcon(int size, bool maskable);

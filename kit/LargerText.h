#pragma once
// The larger-text setting: captions and hints (texts of at most kSmallTextSize canvas units) are drawn
// kLargerTextScale times larger while it is on, as far as their boxes leave room across (a caption does not
// run into its neighbour). The kit's labels remember the size they were built with, so the setting can
// change the screens that are up without building them again.
#include "platform/core/Component.h"

class Scene;
class Text;

inline constexpr float kSmallTextSize = 40;
inline constexpr float kLargerTextScale = 1.25f;

// On a small label: the size it was laid out with.
class SmallText : public Cloneable<SmallText> {
public:
    float baseSize = 0;
    float room = 0;  // canvas units across its box
};

// Gives a label built at `fontSize` its size under the engine's setting, and marks it when it is small.
void SizeForLargerText(Text& text, float fontSize, float room);
// Every marked label of the scene takes the engine's setting again.
void ApplyLargerText(Scene& scene);
// A marked label whose words changed takes its size again, so longer words still keep to its box.
void RefitLargerText(Text& text);

#pragma once
// The burst at a HUD counter when a caught bonus reaches it: small sparks fly out of the counter's middle,
// slowing, shrinking and fading. They are widgets of the counter's own canvas, so they draw over the bar
// that a world particle effect would hide behind.
#include <vector>

#include "platform/core/Behaviour.h"

class Image;

class CounterBurst : public Cloneable<CounterBurst, Behaviour> {
public:
    std::vector<Image*> sparks;  // children of this object, hidden at rest
    float seconds = 0.55f;       // editor setting: one burst's life
    float reach = 120;           // editor setting: canvas units a spark flies

    void Play();  // again from the start if one is still going
    bool Playing() const { return age_ >= 0; }
    void Update() override;
    void Remap(const CloneMap& map) override;

private:
    void Hide();
    float age_ = -1;
    int bursts_ = 0;  // each burst turns a little, so two in a row do not look the same
};

#pragma once
// What the output shows around the game's view: the backdrop picture spread over the whole output, kept in
// proportion (cut, never stretched), darkened so the eye stays on the game. Drawn last, it also hides
// whatever of the scene lies beyond the view.
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

class Renderer;

// The bands of `output` that `view` leaves uncovered: left, right, top and bottom; empty ones have no size.
struct Bands {
    RectI side[4];
};
Bands BandsAround(const RectI& output, const RectI& view);

// A backdrop without a picture fills the bands with its colour alone.
void DrawLetterbox(Renderer& renderer, const Sprite& backdrop, const RectI& output, const RectI& view);

#pragma once
// An off-screen renderer for the headless front end and tests: the SDL renderer drawing on a surface in
// memory, so screenshots work without a display server.
#include <memory>

#include "platform/render/Renderer.h"
#include "platform/sdl/FontFiles.h"

// Never null: if SDL cannot make the surface, a NullRenderer of that size comes back (with a diagnostic
// line). Sizes below 1 are raised to 1.
std::unique_ptr<Renderer> MakeSoftwareRenderer(int w, int h);
std::unique_ptr<Renderer> MakeSoftwareRenderer(int w, int h, const FontFiles& fonts);

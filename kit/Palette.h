#pragma once
// Every colour the screens are painted with, by what it is for. A screen that needs a colour names one here
// rather than writing it out, so the screens cannot drift apart again.
#include "platform/core/Math.h"

constexpr Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Text.
inline constexpr Color kCaption = Color::Rgb(0x9fb4ff);     // the small caption over a value
inline constexpr Color kGold = Color::Rgb(0xffd54a);        // scores, gold, what the player earns
inline constexpr Color kPale = Color::Rgb(0xdfe6ff);        // hints and status lines
inline constexpr Color kCheck = Color::Rgb(0x5cf06a);       // the check mark of a claimed or bought thing
inline constexpr Color kShort = {1, 0.35f, 0.3f, 1};        // a balance that does not cover the price
inline constexpr Color kTextShadow = {0, 0, 0.08f, 1};      // at each screen's own strength
inline constexpr Color kRimDefault = Color::Rgb(0x1a1040);  // the rim of letters on a glossy picture

// Surfaces.
inline constexpr Color kNight = Color::Rgb(0x0b1030);          // behind every scene, where no picture is
inline constexpr Color kDimmer = {0.01f, 0.01f, 0.06f, 1};     // over the scene behind a screen
inline constexpr Color kBarGlass = {0.02f, 0.03f, 0.12f, 1};   // the top bars
inline constexpr Color kBarEdge = {0.55f, 0.7f, 1, 0.45f};     // the light line under a bar
inline constexpr Color kTile = {0.03f, 0.05f, 0.2f, 0.7f};     // a dark tile set into a panel
inline constexpr Color kTint = {0.55f, 0.65f, 1, 1};           // a light card set into a panel
inline constexpr Color kShade = {0, 0, 0, 0.45f};              // darkens what is used up
inline constexpr Color kNoticeBack = {0.05f, 0.06f, 0.2f, 1};  // under the notice card's glass

// Pictures.
inline constexpr Color kGlow = {0.6f, 0.8f, 1, 0.55f};  // the halo round a ball
inline constexpr Color kPathDot = {1, 1, 1, 0.85f};     // the map's path
inline constexpr Color kFaintIcon = {1, 1, 1, 0.6f};    // an icon that only hints at a tap

// The title's letters, back to front: outline, shade, body, face, glint.
inline constexpr Color kLogoOutline = Color::Rgb(0x1c0838);
inline constexpr Color kLogoShade = Color::Rgb(0xb8410e);
inline constexpr Color kLogoBody = Color::Rgb(0xff8a1f);
inline constexpr Color kLogoFace = Color::Rgb(0xffc93c);
inline constexpr Color kLogoGlint = {1, 0.97f, 0.8f, 0.35f};

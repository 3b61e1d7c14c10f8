#pragma once
// What sets one family of screens apart from another: the game's display and result screens, the map, the
// map's bonus and shop panels and the title screen were drawn apart and differ in these values only. A new
// screen takes the style of the family it belongs to.
#include "kit/Palette.h"
#include "platform/core/Math.h"

// A screen's centred panel, shrunk on short screens to fit above and below it.
struct PanelStyle {
    float width;
    // The panel's centre sits `dropShare` of the canvas height plus `drop` units from the canvas centre.
    float dropShare;
    float drop;
    // Its scale is at most 1 and at most (fitShare x canvas height - fitMargin) / its height.
    float fitShare;
    float fitMargin;
    const char* suffix;  // the panel is named after its screen with this after it
};

// The ribbon across a panel's top edge and the title on it.
struct TitleStyle {
    Vec2 ribbon;
    float y;  // the ribbon's centre below the panel's top edge (negative: below)
    float fontSize;
    float longFontSize;  // for a title longer than ten letters
    Vec2 box;
};

// A glossy pill button: an icon at the left, the caption beside it; shares of the button's size.
struct PillStyle {
    float iconX;        // the icon's centre from the left edge, a share of the width
    float captionX;     // the caption's shift right of centre when an icon comes first
    float captionSize;  // font size, with an icon / without, a share of the height
    float bareCaptionSize;
    float captionWidth;
};

// The panel grows from `from` of its size to its size when its screen opens.
struct PopInStyle {
    float from;
    float seconds;
};

struct ScreenStyle {
    Color textShadow;
    Color backdrop;   // over the scene behind a screen
    Color bar;        // the top bar
    Color card;       // a card set into a panel
    float roundIcon;  // a round button's icon, a share of its size
    PanelStyle panel;
    TitleStyle title;
    PillStyle pill;
    PopInStyle popIn;
};

// The game scene's display and its pause, result and rate screens.
inline constexpr ScreenStyle kGameScreens{
    .textShadow = WithAlpha(kTextShadow, 0.55f),
    .backdrop = WithAlpha(kDimmer, 0.62f),
    .bar = WithAlpha(kBarGlass, 0.72f),
    .card = kTile,
    .roundIcon = 0.56f,
    // Panels sit a little low, clear of the bar, with room for the title ribbon above; on short screens
    // (3:4) they shrink to fit below the bar.
    .panel = {.width = 880,
              .dropShare = -0.06f,
              .drop = 0,
              .fitShare = 0.77f,
              .fitMargin = 170,
              .suffix = "Panel"},
    .title = {.ribbon = {700, 170}, .y = -10, .fontSize = 62, .longFontSize = 52, .box = {640, 100}},
    .pill = {.iconX = 0.17f,
             .captionX = 0.1f,
             .captionSize = 0.3f,
             .bareCaptionSize = 0.34f,
             .captionWidth = 0.8f},
    .popIn = {.from = 0.6f, .seconds = 0.35f},
};

// The map: its top bar and its play and settings screens.
inline constexpr ScreenStyle kMapScreens{
    .textShadow = WithAlpha(kTextShadow, 0.55f),
    .backdrop = WithAlpha(kDimmer, 0.66f),
    .bar = WithAlpha(kBarGlass, 0.9f),  // the strip scrolls away under it
    .card = WithAlpha(kTint, 0.1f),
    .roundIcon = 0.56f,
    .panel = {.width = 880, .dropShare = 0, .drop = -30, .fitShare = 1, .fitMargin = 300, .suffix = "Box"},
    .title = {.ribbon = {640, 165}, .y = -10, .fontSize = 62, .longFontSize = 62, .box = {600, 100}},
    .pill = {.iconX = 0.2f,
             .captionX = 0.08f,
             .captionSize = 0.34f,
             .bareCaptionSize = 0.34f,
             .captionWidth = 0.7f},
    .popIn = {.from = 0.6f, .seconds = 0.35f},
};

// The map's daily bonus and shop panels: their text sits on busier backgrounds, under a slightly darker
// shadow, and their round buttons carry slightly larger icons.
inline constexpr ScreenStyle kMapPanels{
    .textShadow = WithAlpha(kTextShadow, 0.6f),
    .backdrop = WithAlpha(kDimmer, 0.66f),
    .bar = WithAlpha(kBarGlass, 0.9f),
    .card = WithAlpha(kTint, 0.09f),
    .roundIcon = 0.58f,
    .panel = {.width = 900, .dropShare = 0, .drop = -40, .fitShare = 1, .fitMargin = 260, .suffix = "Box"},
    .title = {.ribbon = {660, 165}, .y = -5, .fontSize = 60, .longFontSize = 60, .box = {600, 100}},
    .pill = kMapScreens.pill,
    .popIn = {.from = 0.7f, .seconds = 0.3f},
};

// The title screen: its big centred text casts no shadow unless it asks for one.
inline constexpr ScreenStyle kTitleScreen{
    .textShadow = {0, 0, 0, 0},
    .backdrop = kGameScreens.backdrop,
    .bar = kGameScreens.bar,
    .card = kGameScreens.card,
    .roundIcon = kGameScreens.roundIcon,
    .panel = kGameScreens.panel,
    .title = kGameScreens.title,
    .pill = kGameScreens.pill,
    .popIn = kGameScreens.popIn,
};

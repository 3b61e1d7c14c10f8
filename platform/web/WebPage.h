#pragma once
// The page around the game in a browser: what only the page knows (its query, the canvas's size, the
// safe-area insets) and what only it can do (keep the store, open a tab, take the loading screen away). The
// page's side is platform/web/page/ (library.js, store.js, index.html); these are the calls into it. Built
// for the web only.
//
// The page also feeds the window's own input: a hidden tab is a focus loss and a shown one a focus gain, and
// the browser's back gesture is the Back key (Key::Escape), all as the events SdlWindow already reads.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/ScreenShape.h"

namespace WebPage {
// The mounted folder whose files the page keeps in the browser's storage.
inline constexpr const char* kSaveFolder = "/rebound";
// Where the page's packed files (the level folder, the fonts) appear.
inline constexpr const char* kResources = "/data";

std::string Query();     // the address's query, "?level=3" or ""
std::string TakeHash();  // what follows '#' in the address, taken out of it; "" when nothing does
std::string Address();   // the page's address without its query and '#', "" when it is no web address
// The share sheet where the browser has one, else the clipboard: "shared", "copied", or "" for neither.
std::string Share(const std::string& text);
std::string AskText(const std::string& question);  // the browser's own question box; "" when cancelled
void CanvasCssSize(int* width, int* height);
// Whether the browser's WebGL would rasterise on the CPU (a software GL, or a GPU it declines), or there is
// none: the game then draws in software and the page is shown the parts that changed (ShowPicture).
bool GlDrawsOnTheCpu();
// Copies `w` x `h` RGBA pixels, rows packed, onto the canvas at (x, y) in canvas pixels.
void ShowPicture(const uint8_t* rgba, int x, int y, int w, int h);
// Where a notch, rounded corners or a home bar cover the canvas, in canvas pixels (CSS env(safe-area-inset-*)
// times the canvas's pixel ratio), rounded outwards.
Insets SafeArea();

// Listens to the page: audio resumed on the first tap, visibility as focus, back as the Back key. `hidden`
// runs when the tab is hidden: the browser stops drawing frames then, so the front end runs one frame itself
// for the game to see the focus loss. `resized` runs when the page is resized or the phone turned, when the
// safe area may have moved.
void Install(std::function<void()> hidden, std::function<void()> resized);

// A commit reached `file`: the page copies it to synchronous storage now and to IndexedDB soon after.
void StoreCommitted(const std::string& file);
// Another file of the save folder was written whole (an own level): the page saves the folder soon.
void FolderChanged();
void OpenTab(const std::string& url);  // a new tab; when the browser blocks it, the next tap opens it
void FirstFrameDrawn();                // the loading screen goes
void ShowStatus(const std::string& text);
void ShowError(const std::string& line);  // a start that cannot go on, said on the page and in the console

// The player started to play: the page asks for full screen and a portrait lock where the browser gives them
// (once a page; an installed game that opens full screen asks for nothing). Refusals change nothing, and
// leaving full screen (a phone's back gesture) is the Back key.
void AskFullScreen();
// The scene now on the canvas: the page shows its own notes over the title screen only (install, update).
void SceneShown(const std::string& name);

// Nothing moves (see RestWatch): the browser's frame loop stops until the page sees an event (a touch, a key,
// a resize, the tab shown) or `seconds` have passed, whichever is first.
void Rest(double seconds);
bool Resting();

bool PrefersReducedMotion();     // the browser's prefers-reduced-motion
void Vibrate(int milliseconds);  // where the browser has a vibrator; nothing where it has none
// A file of the game's folders handed to the player as a download named `name`.
void Download(const std::string& file, const std::string& name);
// The browser's file picker: the file the player picks is copied to `into`, then `done` runs with true; with
// false when the player picked none or the file could not be read. Frames may run meanwhile.
void PickFile(const std::string& into, const std::string& accept, std::function<void(bool)> done);
}  // namespace WebPage

#include "platform/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

extern "C" {
// platform/web/page/library.js
char* rebound_page_query();
void rebound_page_canvas_size(int* width, int* height);
void rebound_page_safe_area(float* insets);
void rebound_page_install();
void rebound_page_store_committed(const char* file);
void rebound_page_folder_changed();
void rebound_page_open_tab(const char* url);
void rebound_page_first_frame();
void rebound_page_status(const char* text);
void rebound_page_error(const char* line);
int rebound_page_prefers_reduced_motion();
void rebound_page_full_screen();
void rebound_page_scene(const char* name);
void rebound_page_rest(int milliseconds);
void rebound_page_vibrate(int milliseconds);
void rebound_page_download(const char* file, const char* name);
void rebound_page_pick_file(const char* into, const char* accept);
char* rebound_page_take_hash();
char* rebound_page_address();
int rebound_page_share(const char* text);
char* rebound_page_ask_text(const char* question);
int rebound_page_gl_on_cpu();
void rebound_page_show(const uint8_t* rgba, int x, int y, int w, int h);
}

namespace {
std::function<void()> g_hidden;
std::function<void()> g_resized;
std::function<void(bool)> g_picked;
bool g_resting = false;

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = 1;
    SDL_PushEvent(&e);
}

void PushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
}
}  // namespace

// Called by the page's script.
extern "C" {
// Any event the game may act on, and the end of a rest's wait: frames again, from the next display refresh.
EMSCRIPTEN_KEEPALIVE void rebound_page_wake() {
    if (!g_resting) return;
    g_resting = false;
    emscripten_resume_main_loop();
}

EMSCRIPTEN_KEEPALIVE void rebound_page_visibility(int visible) {
    rebound_page_wake();
    PushWindowEvent(visible ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
    if (!visible && g_hidden) g_hidden();
}

EMSCRIPTEN_KEEPALIVE void rebound_page_resized() {
    rebound_page_wake();
    if (g_resized) g_resized();
}

EMSCRIPTEN_KEEPALIVE void rebound_page_picked(int ok) {
    rebound_page_wake();
    std::function<void(bool)> done = std::move(g_picked);
    g_picked = nullptr;
    if (done) done(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void rebound_page_back() {
    rebound_page_wake();
    PushKey(SDL_KEYDOWN);
    PushKey(SDL_KEYUP);
}
}

namespace {
std::string Taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}
}  // namespace

namespace WebPage {
std::string Query() {
    return Taken(rebound_page_query());
}

std::string TakeHash() {
    return Taken(rebound_page_take_hash());
}

std::string Address() {
    return Taken(rebound_page_address());
}

std::string Share(const std::string& text) {
    const int how = rebound_page_share(text.c_str());
    return how == 1 ? "shared" : how == 2 ? "copied" : "";
}

std::string AskText(const std::string& question) {
    return Taken(rebound_page_ask_text(question.c_str()));
}

void CanvasCssSize(int* width, int* height) {
    rebound_page_canvas_size(width, height);
}

Insets SafeArea() {
    float v[4] = {};  // top, right, bottom, left
    rebound_page_safe_area(v);
    // A fraction of a pixel under a notch is still under it; a rounding error of the ratio is not.
    auto px = [](float f) { return f > 0 ? static_cast<int>(std::ceil(f - 0.01f)) : 0; };
    Insets out;
    out.top = px(v[0]);
    out.right = px(v[1]);
    out.bottom = px(v[2]);
    out.left = px(v[3]);
    return out;
}

void Install(std::function<void()> hidden, std::function<void()> resized) {
    g_hidden = std::move(hidden);
    g_resized = std::move(resized);
    rebound_page_install();
}

void StoreCommitted(const std::string& file) {
    rebound_page_store_committed(file.c_str());
}

void FolderChanged() {
    rebound_page_folder_changed();
}

void OpenTab(const std::string& url) {
    rebound_page_open_tab(url.c_str());
}

void FirstFrameDrawn() {
    rebound_page_first_frame();
}

void ShowStatus(const std::string& text) {
    rebound_page_status(text.c_str());
}

void ShowError(const std::string& line) {
    rebound_page_error(line.c_str());
}

void AskFullScreen() {
    rebound_page_full_screen();
}

void SceneShown(const std::string& name) {
    rebound_page_scene(name.c_str());
}

void Rest(double seconds) {
    if (g_resting) return;
    g_resting = true;
    emscripten_pause_main_loop();
    rebound_page_rest(static_cast<int>(std::max(0.0, seconds) * 1000.0 + 0.5));
}

bool Resting() {
    return g_resting;
}

bool PrefersReducedMotion() {
    return rebound_page_prefers_reduced_motion() != 0;
}

void Vibrate(int milliseconds) {
    rebound_page_vibrate(milliseconds);
}

void Download(const std::string& file, const std::string& name) {
    rebound_page_download(file.c_str(), name.c_str());
}

bool GlDrawsOnTheCpu() {
    return rebound_page_gl_on_cpu() != 0;
}

void ShowPicture(const uint8_t* rgba, int x, int y, int w, int h) {
    rebound_page_show(rgba, x, y, w, h);
}

void PickFile(const std::string& into, const std::string& accept, std::function<void(bool)> done) {
    // A picker still open is given up for the new one: only the last tap's file is wanted.
    if (std::function<void(bool)> earlier = std::exchange(g_picked, std::move(done))) earlier(false);
    rebound_page_pick_file(into.c_str(), accept.c_str());
}
}  // namespace WebPage

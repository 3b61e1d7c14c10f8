#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/os/Debug.h"
#include "platform/sdl/InputMapper.h"
#include "platform/sdl/SdlMixer.h"
#include "platform/sdl/SdlRenderer.h"

namespace {
// Whether GL would rasterise on the CPU: asked for in the environment, or no GPU device to draw with. Decided
// before any GL context, whose driver alone holds tens of megabytes.
bool GlDrawsOnTheCpu() {
    // Unset, empty and "0" count as not asked for; other text does, so "1" and even "false" give
    // true.
    if (const char* s = std::getenv("LIBGL_ALWAYS_SOFTWARE"); s && *s && std::string_view(s) != "0")
        return true;
#ifdef __linux__
    std::error_code error;
    // With the error_code overload a missing /dev/dri gives an empty range instead of an
    // exception, so the loop is skipped and the answer is true.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        // An entry such as "renderD128" or "card0" settles it; others, such as a "by-path"
        // directory, are passed over.
        if (name.starts_with("renderD") || name.starts_with("card")) return false;
    }
    return true;
#else
    // Off Linux there is no device check, so the environment variable alone decides.
    return false;
#endif
}

// Returns false and leaves `key` unwritten for a key without a mapping, so test the result before
// reading it. Scancodes name physical positions, so A and D stay in the same place on the keyboard
// whatever the layout.
bool MapKey(SDL_Scancode code, Key& key) {
    switch (code) {
        case SDL_SCANCODE_SPACE:
            key = Key::Space;
            return true;
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // a phone's back button
            key = Key::Escape;
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            key = Key::Return;
            return true;
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_BACKSPACE:
            key = Key::Backspace;
            return true;
        default:
            return false;
    }
}
}  // namespace

struct SdlWindow::Impl {
    bool videoUp = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<Mixer> mixer;
    InputMapper input;
    bool textInput = false;
    Uint64 start = 0;
    int outW = 0, outH = 0;
    bool picture = false;  // a browser's software drawing: the renderer's surface is the canvas's picture
    std::vector<uint8_t> rgba;

    // The canvas's own pixels (its CSS size times the pixel ratio SDL gave it).
    static void CanvasPixels(int& w, int& h) {
#ifdef __EMSCRIPTEN__
        if (emscripten_get_canvas_element_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS) return;
#endif
        w = h = 0;
    }
    // SDL's framebuffer for a page is in CSS pixels and copied whole every frame: in a browser the software
    // renderer draws on a picture of the canvas's own pixels instead, and only what changed is shown. Null
    // elsewhere, or when it cannot start.
    static SDL_Renderer* OpenPicture(SDL_Surface*& picture) {
#ifdef __EMSCRIPTEN__
        int w = 0, h = 0;
        CanvasPixels(w, h);
        picture =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = picture ? SDL_CreateSoftwareRenderer(picture) : nullptr;
        if (renderer) return renderer;
        if (picture) SDL_FreeSurface(picture);
#endif
        picture = nullptr;
        return nullptr;
    }
    // The canvas is sized by the page (a turn, full screen): the picture follows it.
    void FollowCanvas() {
        int w = 0, h = 0;
        CanvasPixels(w, h);
        if (w > 0 && h > 0) renderer->ResizeSurface(w, h);
    }

    ~Impl() {
        // Reset by hand because members are destroyed after this body has run, which would be
        // after the window is gone.
        mixer.reset();
        renderer.reset();  // before the window it draws to
        if (window) SDL_DestroyWindow(window);
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // One polled event, handed to the input of the frame (or to the renderer, for a picture lost).
    void OnEvent(const SDL_Event& e);
    void OnWindow(const SDL_WindowEvent& w);
    void OnMouseButton(const SDL_MouseButtonEvent& b);
    void OnFinger(const SDL_TouchFingerEvent& f);
    void OnKey(const SDL_KeyboardEvent& k);

    // Mouse events come in window points; on a high-DPI screen the drawable has more pixels than that.
    Vec2 ToPixels(int x, int y) const {
        // Example: a 540x960 point window with a 1080x1920 drawable scales by 2, so a click at
        // (100, 200) becomes (200, 400). A window side of 0 falls back to a scale of 1 rather than
        // dividing by zero.
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window, &winW, &winH);
        const int w = renderer->Width(), h = renderer->Height();
        float sx = winW > 0 ? static_cast<float>(w) / static_cast<float>(winW) : 1.f;
        float sy = winH > 0 ? static_cast<float>(h) / static_cast<float>(winH) : 1.f;
        return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
    }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete, since deleting it needs the full type.
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::Open(int width, int height, const std::string& title,
                                           WindowDrawing drawing) {
    if (width <= 0 || height <= 0) {
        Debug::Log("window: size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not usable; opening 540x960");
        width = 540;
        height = 960;
    }
    // Mouse and fingers are mapped to touches by us; SDL's synthetic copies would double every tap.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::Log(std::string("window: cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    impl->videoUp = true;
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                    height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        Debug::Log(std::string("window: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    const bool software =
        drawing == WindowDrawing::Software || (drawing == WindowDrawing::Auto && GlDrawsOnTheCpu());
    SDL_Renderer* renderer = nullptr;
    if (software) {
        if (drawing == WindowDrawing::Auto)
            Debug::Log("window: GL would draw on the CPU; drawing in software");
    } else {
        renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer)
            Debug::Log(std::string("window: no accelerated renderer (") + SDL_GetError() +
                       "); drawing in software");
    }
    SDL_Surface* picture = nullptr;
    if (!renderer && software) renderer = Impl::OpenPicture(picture);
    if (!renderer) {
        // The window's own framebuffer, not a GL texture standing in for it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Debug::Log(std::string("window: cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    impl->renderer = std::make_unique<SdlRenderer>(renderer, picture);
    impl->picture = picture != nullptr;
    impl->renderer->SetSkipUnchangedFrames(true);
    impl->outW = impl->renderer->Width();
    impl->outH = impl->renderer->Height();
    Debug::Log("window: " + std::to_string(width) + "x" + std::to_string(height) + " points, " +
               std::to_string(impl->outW) + "x" + std::to_string(impl->outH) + " pixels, renderer " +
               (info.name ? info.name : "unknown"));
    // Text input would make desktop IMEs swallow keys: it stays off until the game asks for typing.
    SDL_StopTextInput();
    impl->mixer = OpenSdlMixer();
    impl->start = SDL_GetPerformanceCounter();
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

Renderer& SdlWindow::GetRenderer() {
    return *impl_->renderer;
}
Mixer& SdlWindow::GetMixer() {
    return *impl_->mixer;
}

void SdlWindow::Impl::OnWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input.Focus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.Focus(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            input.Quit();
            break;
        // The picture on screen may be gone: the next frame is drawn even if nothing moved.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            renderer->Invalidate();
            break;
        default:
            break;
    }
}

void SdlWindow::Impl::OnMouseButton(const SDL_MouseButtonEvent& b) {
    if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;  // a touch has its own events
    if (b.type == SDL_MOUSEBUTTONDOWN)
        input.MouseDown(ToPixels(b.x, b.y));
    else
        input.MouseUp(ToPixels(b.x, b.y));
}

void SdlWindow::Impl::OnFinger(const SDL_TouchFingerEvent& f) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse has its own events
    const Vec2 p{f.x * static_cast<float>(renderer->Width()), f.y * static_cast<float>(renderer->Height())};
    if (f.type == SDL_FINGERDOWN) input.FingerDown(f.touchId, f.fingerId, p);
    if (f.type == SDL_FINGERMOTION) input.FingerMove(f.touchId, f.fingerId, p);
    if (f.type == SDL_FINGERUP) input.FingerUp(f.touchId, f.fingerId, p);
}

void SdlWindow::Impl::OnKey(const SDL_KeyboardEvent& k) {
    Key key;
    if (!MapKey(k.keysym.scancode, key)) return;
    if (k.type == SDL_KEYUP)
        input.KeyUp(key);
    else if (!k.repeat)
        input.KeyDown(key);
}

void SdlWindow::Impl::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            input.Quit();
            break;
        case SDL_WINDOWEVENT:
            OnWindow(e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:  // drawn-into textures lost their pixels, the kept screen picture too
            renderer->Invalidate();
            break;
        case SDL_RENDER_DEVICE_RESET:
            Debug::Log("window: the graphics device was reset; textures may be lost");
            break;
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            input.Focus(e.type == SDL_APP_DIDENTERFOREGROUND);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            OnMouseButton(e.button);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) input.MouseMove(ToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            OnFinger(e.tfinger);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(e.key);
            break;
        case SDL_TEXTINPUT:
            if (textInput) input.Typed(e.text.text);
            break;
        default:
            break;
    }
}

InputFrame SdlWindow::Poll() {
    Impl& s = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.OnEvent(e);
    if (s.picture) s.FollowCanvas();
    int w = s.renderer->Width(), h = s.renderer->Height();
    if (w != s.outW || h != s.outH) {
        s.outW = w;
        s.outH = h;
        s.input.Resized();
    }
    return s.input.Collect();
}

void SdlWindow::OpenURL(const std::string& url) {
    // An empty URL never reaches SDL, so its log says "empty" instead of an unrelated older SDL
    // error.
    if (url.empty() || SDL_OpenURL(url.c_str()) != 0) {
        Debug::Log("window: cannot open URL '" + url + "': " + (url.empty() ? "empty" : SDL_GetError()));
    }
}

bool SdlWindow::SetClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Debug::Log(std::string("window: cannot set the clipboard: ") + SDL_GetError());
    return false;
}

std::string SdlWindow::Clipboard() const {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlWindow::WaitForEvent(double seconds) {
    const int ms = static_cast<int>(std::clamp(seconds, 0.0, 10.0) * 1000.0 + 0.5);
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

double SdlWindow::Seconds() const {
    // Ticks are subtracted as integers before converting, which keeps precision when the counter
    // is large. At 10,000,000 ticks per second, 25,000,000 elapsed ticks give 2.5.
    return static_cast<double>(SDL_GetPerformanceCounter() - impl_->start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlWindow::SetTextInput(bool on) {
    // Repeated calls with the same value do nothing, so this can be called every frame. The
    // initial false matches the stop in Open.
    if (on == impl_->textInput) return;
    impl_->textInput = on;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, title.c_str());
}

void SdlWindow::SetPictureShown(PictureShown show) {
    Impl& s = *impl_;
    if (!s.picture) return;
    s.renderer->SetPartsShown(
        [&s, show = std::move(show)](const uint8_t* argb, int pitch, const RectI* parts, int count) {
            for (int i = 0; i < count; ++i) {
                const RectI& r = parts[i];
                s.rgba.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4);
                uint8_t* out = s.rgba.data();
                for (int y = r.y; y < r.y + r.h; ++y) {
                    const uint8_t* in =
                        argb + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(r.x) * 4;
                    // ARGB8888 lies in memory as B, G, R, A; a page's picture wants R, G, B, A.
                    for (int x = 0; x < r.w; ++x, in += 4, out += 4) {
                        out[0] = in[2];
                        out[1] = in[1];
                        out[2] = in[0];
                        out[3] = 255;
                    }
                }
                show(s.rgba.data(), r.x, r.y, r.w, r.h);
            }
        });
}

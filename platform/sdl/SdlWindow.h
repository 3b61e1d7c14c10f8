#pragma once
// The desktop front end: one window with its renderer, the audio mixer and the input of each frame. The
// caller owns the loop and calls Poll once a frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/input/InputEvents.h"
#include "platform/render/Renderer.h"

// How the window draws. A GL whose driver rasterises on the CPU runs a general pipeline for every pixel;
// SDL's own software renderer, with the copies the game keeps (the still background), costs far less there.
enum class WindowDrawing {
    Auto,      // the GPU, unless GL would draw on the CPU (no GPU device, or software GL asked for)
    Gpu,       // an accelerated renderer when one opens, even a CPU-drawn GL
    Software,  // SDL's software renderer into the window's own framebuffer; in a browser, into a picture
               // of the canvas's pixels that the page is shown part by part (SetPictureShown)
};

class SdlWindow {
public:
    // Opens a resizable, high-DPI-aware window of `width` x `height` points (default 540x960) drawn as
    // `drawing` says; an accelerated renderer that cannot open falls back to software. nullptr (and a
    // diagnostic line) on failure.
    static std::unique_ptr<SdlWindow> Open(int width = 540, int height = 960,
                                           const std::string& title = "Rebound",
                                           WindowDrawing drawing = WindowDrawing::Auto);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    Renderer& GetRenderer();
    Mixer& GetMixer();  // on SDL audio; if audio cannot open, a silent mixer and a diagnostic line
    // Pumps every pending event and returns this frame's input, in output pixels.
    InputFrame Poll();
    void OpenURL(const std::string& url);  // logs failure
    // The system clipboard's text: true when it was set; "" when it holds no text.
    bool SetClipboard(const std::string& text);
    std::string Clipboard() const;
    double Seconds() const;  // monotonic seconds since Open, for the frame clock
    // Sleeps until an event arrives (left for the next Poll) or `seconds` have passed: a loop at rest.
    void WaitForEvent(double seconds);
    void SetTitle(const std::string& title);
    // Shows or hides the phone's keyboard (text input on the desktop); typed letters come in Poll's text.
    void SetTextInput(bool on);
    // A browser's window drawn in software: `show` copies a part of the picture onto the canvas, its pixels
    // RGBA with full alpha, `w` x `h`, rows packed. Each frame sends only the parts that changed.
    using PictureShown = std::function<void(const uint8_t* rgba, int x, int y, int w, int h)>;
    void SetPictureShown(PictureShown show);

private:
    struct Impl;
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/Debug.h"
#include "platform/sdl/SdlRenderer.h"

namespace {

// SDL's dummy drivers give a real window and renderer without a display or sound card.
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~DummyDrivers() {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
};

TEST(SdlWindow, OpensDrawsPollsAndWritesAScreenshot) {
    DummyDrivers drivers;
    auto window = SdlWindow::Open(120, 80, "test");
    ASSERT_NE(window, nullptr);
    Renderer& r = window->GetRenderer();
    EXPECT_EQ(r.Width(), 120);
    EXPECT_EQ(r.Height(), 80);
    window->SetTitle("Rebound test");

    std::vector<uint8_t> red(4 * 4 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    TextureHandle t = r.CreateTexture(4, 4, red.data());
    ASSERT_NE(t, 0);
    const std::string path =
        ::testing::TempDir() + "rebound_window_shot_" + std::to_string(::getpid()) + ".png";
    std::remove(path.c_str());

    double before = window->Seconds();
    for (int frame = 0; frame < 3; ++frame) {
        InputFrame input = window->Poll();
        EXPECT_FALSE(input.quit);
        EXPECT_TRUE(input.touches.empty());
        if (frame == 1) {
            EXPECT_TRUE(r.SaveScreenshot(path));
        }
        r.BeginFrame(Color::Rgb(0x0000ff));
        r.DrawSprite(t, {0, 0, 4, 4}, {30, 40}, {20, 20}, 0, Color::White());
        r.DrawText("Hi", {60, 0, 60, 80}, 20, Color::White(), TextAlign::Center, TextVAlign::Middle, false);
        r.EndFrame();
    }
    EXPECT_GE(window->Seconds(), before);

    int w = 0, h = 0, n = 0;
    uint8_t* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "the frame after the request is written";
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 3; };
    EXPECT_EQ(at(30, 40)[0], 255);
    EXPECT_EQ(at(30, 40)[2], 0);
    EXPECT_EQ(at(5, 5)[2], 255);
    stbi_image_free(px);
    std::remove(path.c_str());

    PcmClip clip{"tick", 44100, 1, std::vector<int16_t>(441, 1000)};
    Mixer& mixer = window->GetMixer();
    EXPECT_GE(mixer.Play(mixer.Load(clip), 1, false), 0);
}

TEST(SdlWindow, ABadSizeFallsBackToTheDefault) {
    DummyDrivers drivers;
    LogCapture log;
    auto window = SdlWindow::Open(0, 0, "test");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetRenderer().Width(), 540);
    EXPECT_EQ(window->GetRenderer().Height(), 960);
    EXPECT_TRUE(log.Contains("0x0"));
}

TEST(SdlWindow, NoVideoMeansNoWindowAndADiagnostic) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    LogCapture log;
    EXPECT_EQ(SdlWindow::Open(100, 100, "test"), nullptr);
    EXPECT_TRUE(log.Contains("window:"));
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace

// A still screen is kept as one picture; when one quad of it goes (a brick broken), only its part is drawn
// again, and what is counted for that frame is what is sent: a fill, then the quads over the part in batches.
TEST(SdlWindow, AMendedPartOfTheStillPictureCountsItsBatches) {
    DummyDrivers drivers;
    auto window = SdlWindow::Open(120, 80, "test");
    ASSERT_NE(window, nullptr);
    auto& r = dynamic_cast<SdlRenderer&>(window->GetRenderer());
    r.SetBatching(true);
    r.SetSkipUnchangedFrames(false);  // every frame sent, so the picture is composed
    std::vector<uint8_t> pixels(120 * 80 * 4, 255);
    const TextureHandle back = r.CreateTexture(120, 80, pixels.data());
    const TextureHandle brick = r.CreateTexture(10, 10, pixels.data());
    constexpr int kStack = 8;
    auto frame = [&](bool withLast) {
        window->Poll();
        r.BeginFrame(Color::Rgb(0x000000));
        r.DrawSprite(back, {0, 0, 120, 80}, {60, 40}, {120, 80}, 0, Color::White());
        for (int i = 0; i < kStack; ++i)
            r.DrawSprite(brick, {0, 0, 10, 10}, {55.0f + i, 35}, {10, 10}, 0, Color::White());
        if (withLast) r.DrawSprite(brick, {0, 0, 10, 10}, {60, 37}, {10, 10}, 0, Color::White());
        r.EndFrame();
        return r.LastFrameStats();
    };
    for (int i = 0; i < 60; ++i) frame(true);
    ASSERT_EQ(frame(true).drawCalls, 1u) << "the still screen is one picture";
    size_t most = 0, mended = 0;
    for (int i = 0; i < 60; ++i) {
        const RenderStats s = frame(false);
        most = std::max(most, s.drawCalls);
        if (s.quads > 1) mended = std::max(mended, s.quads);
    }
    EXPECT_GE(mended, static_cast<size_t>(kStack)) << "the part under the lost brick is drawn again";
    // The picture, the part's fill, the background's piece and the stack in one batch.
    EXPECT_LE(most, 4u);
}

namespace {
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}
SDL_Event Typed(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}
SDL_Event TextEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

// A frame's input as one line: what each event left in it.
std::string Summary(const InputFrame& f) {
    std::string s;
    if (f.quit) s += "quit ";
    if (f.focusChange) s += "focus" + std::to_string(f.focusChange) + " ";
    for (Key k : f.keysDown) s += "down" + std::to_string(static_cast<int>(k)) + " ";
    for (Key k : f.keysHeld) s += "held" + std::to_string(static_cast<int>(k)) + " ";
    if (!f.text.empty()) s += "text:" + f.text + " ";
    for (const Touch& t : f.touches)
        s += "touch" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
             std::to_string(static_cast<int>(t.position.x)) + "," +
             std::to_string(static_cast<int>(t.position.y)) + " ";
    if (f.pointer.present)
        s += std::string("pointer") + (f.pointer.leftDown ? "(down)" : "") + "@" +
             std::to_string(static_cast<int>(f.pointer.position.x)) + "," +
             std::to_string(static_cast<int>(f.pointer.position.y)) + " ";
    return s;
}
}  // namespace

// Each kind of event the window polls lands in the frame's input as the engine expects it, and the events
// that are not ours (the mouse a touch screen makes up, the touch a mouse makes up, other buttons and keys, a
// key's repeats, letters while nothing asks for them) leave nothing.
TEST(SdlWindow, EachEventPolledLandsInTheFramesInput) {
    DummyDrivers drivers;
    struct Row {
        const char* what;
        std::vector<SDL_Event> events;
        bool typing;
        std::string input;
        std::vector<SDL_Event> frameBefore = {};
    };
    const std::string b = std::to_string(static_cast<int>(TouchPhase::Began));
    const Row rows[] = {
        {"the window closed", {Typed(SDL_QUIT)}, false, "quit "},
        {"its close button", {WindowEvent(SDL_WINDOWEVENT_CLOSE)}, false, "quit "},
        {"focus lost", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, false, "focus-1 "},
        {"focus gained",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         false,
         "focus1 ",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}},
        {"the app sent to the background", {Typed(SDL_APP_DIDENTERBACKGROUND)}, false, "focus-1 "},
        {"and back",
         {Typed(SDL_APP_DIDENTERFOREGROUND)},
         false,
         "focus1 ",
         {Typed(SDL_APP_DIDENTERBACKGROUND)}},
        {"drawing lost", {WindowEvent(SDL_WINDOWEVENT_EXPOSED), Typed(SDL_RENDER_TARGETS_RESET)}, false, ""},
        {"the device reset", {Typed(SDL_RENDER_DEVICE_RESET)}, false, ""},
        {"the left button",
         {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40)},
         false,
         "touch0:" + b + "@30,40 pointer(down)@30,40 "},
        {"the right button", {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40)}, false, ""},
        {"a mouse made up from a touch",
         {MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 30, 40, SDL_TOUCH_MOUSEID),
          MouseMotion(5, 6, SDL_TOUCH_MOUSEID)},
         false,
         ""},
        {"the mouse moved", {MouseMotion(5, 6)}, false, "pointer@5,6 "},
        {"a finger", {Finger(SDL_FINGERDOWN, 0.5f, 0.25f)}, false, "touch1:" + b + "@60,20 "},
        {"a finger made up from the mouse",
         {Finger(SDL_FINGERDOWN, 0.5f, 0.25f, SDL_MOUSE_TOUCHID)},
         false,
         ""},
        {"a key and its repeat",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE), KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1)},
         false,
         "down0 held0 "},
        {"a key let go",
         {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT), KeyEvent(SDL_KEYUP, SDL_SCANCODE_LEFT)},
         false,
         "down1 "},
        {"the back button", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK)}, false, "down5 held5 "},
        {"a key the game has no use for", {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F5)}, false, ""},
        {"letters while the game asks for them", {TextEvent("ab")}, true, "text:ab "},
        {"letters while it does not", {TextEvent("ab")}, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto window = SdlWindow::Open(120, 80, "test");
        ASSERT_NE(window, nullptr);
        for (SDL_Event e : row.frameBefore) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        window->Poll();  // with what opening the window sent
        window->SetTextInput(row.typing);
        for (SDL_Event e : row.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        EXPECT_EQ(Summary(window->Poll()), row.input);
    }
}

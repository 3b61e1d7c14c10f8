#include "platform/sdl/SdlWindow.h"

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

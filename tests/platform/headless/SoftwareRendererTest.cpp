#include "platform/headless/SoftwareRenderer.h"
#include "platform/render/ScaledRenderer.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/Debug.h"
#include "platform/sdl/SdlRenderer.h"

namespace {

struct Rgb {
    int r, g, b;
};

// A frame read back from the PNG the renderer wrote, so every test also exercises the screenshot path.
struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    bool Lit(int x, int y) const {
        Rgb c = At(x, y);
        return c.r > 200 && c.g > 200 && c.b > 200;
    }
    // Bounding box of the bright pixels, or w == 0 when there are none.
    RectI LitBox() const {
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (!Lit(x, y)) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        return x1 < 0 ? RectI{} : RectI{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

// Named by the process too: two suites running side by side on one machine must not share a file.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "rebound_sw_" + std::to_string(::getpid()) + "_" + name;
}

Shot Capture(Renderer& r, const std::string& name) {
    std::string path = TempPath(name + ".png");
    std::remove(path.c_str());
    Shot shot;
    EXPECT_TRUE(r.SaveScreenshot(path));
    int n = 0;
    uint8_t* data = stbi_load(path.c_str(), &shot.w, &shot.h, &n, 3);
    EXPECT_NE(data, nullptr) << path;
    if (data) {
        shot.rgb.assign(data, data + static_cast<size_t>(shot.w) * shot.h * 3);
        stbi_image_free(data);
    }
    std::remove(path.c_str());
    return shot;
}

TextureHandle Solid(Renderer& r, int w, int h, uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = cr, px[i + 1] = cg, px[i + 2] = cb, px[i + 3] = ca;
    return r.CreateTexture(w, h, px.data());
}

// Left half red, right half blue: shows which part of a texture was drawn and which way round.
TextureHandle RedBlue(Renderer& r) {
    std::vector<uint8_t> px(8 * 4 * 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(y * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0, p[1] = 0, p[2] = x < 4 ? 0 : 255, p[3] = 255;
        }
    }
    return r.CreateTexture(8, 4, px.data());
}

void ExpectNear(Rgb got, Rgb want, const std::string& what, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST(SoftwareRenderer, SpriteAndTextReachThePng) {
    auto r = MakeSoftwareRenderer(200, 100);
    ASSERT_EQ(r->Width(), 200);
    ASSERT_EQ(r->Height(), 100);
    TextureHandle red = Solid(*r, 4, 4, 255, 0, 0);
    ASSERT_NE(red, 0);
    r->BeginFrame(Color::Black());
    r->DrawSprite(red, {0, 0, 4, 4}, {50, 50}, {40, 20}, 0, Color::White());
    Rect box{110, 10, 80, 80};
    r->DrawText("Hi", box, 32, Color::White(), TextAlign::Center, TextVAlign::Middle, true);
    r->EndFrame();

    Shot shot = Capture(*r, "sprite_text");
    ASSERT_EQ(shot.w, 200);
    ASSERT_EQ(shot.h, 100);
    ExpectNear(shot.At(50, 50), {255, 0, 0}, "sprite centre");
    ExpectNear(shot.At(32, 42), {255, 0, 0}, "sprite corner");
    ExpectNear(shot.At(28, 50), {0, 0, 0}, "left of the sprite");
    ExpectNear(shot.At(5, 5), {0, 0, 0}, "background");
    RectI lit = shot.LitBox();
    ASSERT_GT(lit.w, 0) << "no text drawn";
    EXPECT_GE(lit.x, 110);
    EXPECT_LE(lit.x + lit.w, 190);
    EXPECT_GE(lit.y, 10);
    EXPECT_LE(lit.y + lit.h, 90);
}

TEST(SoftwareRenderer, TintAndAlphaBlendStraightColours) {
    struct Row {
        const char* what;
        uint8_t texel[4];
        Color tint;
        Color clear;
        Rgb want;
    };
    const Row rows[] = {
        {"tint colours a white sprite", {255, 255, 255, 255}, {0, 1, 0, 1}, Color::Black(), {0, 255, 0}},
        {"tint alpha fades it", {255, 0, 0, 255}, {1, 1, 1, 0.5f}, Color::Black(), {128, 0, 0}},
        {"texel alpha is straight, not premultiplied",
         {255, 0, 0, 128},
         Color::White(),
         Color::Black(),
         {128, 0, 0}},
        {"over a light background", {0, 0, 255, 255}, {1, 1, 1, 0.25f}, Color::White(), {191, 191, 255}},
        {"tint and texel alpha multiply", {255, 255, 255, 128}, {1, 0, 0, 0.5f}, Color::Black(), {64, 0, 0}},
        {"fully transparent tint draws nothing",
         {255, 255, 255, 255},
         {1, 1, 1, 0},
         Color::Rgb(0x336699),
         {0x33, 0x66, 0x99}},
    };
    auto r = MakeSoftwareRenderer(20, 20);
    for (const Row& row : rows) {
        TextureHandle t = Solid(*r, 2, 2, row.texel[0], row.texel[1], row.texel[2], row.texel[3]);
        r->BeginFrame(row.clear);
        r->DrawSprite(t, {0, 0, 2, 2}, {10, 10}, {20, 20}, 0, row.tint);
        r->EndFrame();
        ExpectNear(Capture(*r, "tint").At(10, 10), row.want, row.what);
        r->DestroyTexture(t);
    }
}

TEST(SoftwareRenderer, FillRectBlendsItsColour) {
    auto r = MakeSoftwareRenderer(40, 20);
    r->BeginFrame(Color::White());
    r->FillRect({0, 0, 20, 20}, {0, 0, 1, 1});
    r->FillRect({20, 0, 20, 20}, {0, 0, 1, 0.5f});
    r->EndFrame();
    Shot shot = Capture(*r, "fill");
    ExpectNear(shot.At(10, 10), {0, 0, 255}, "opaque");
    ExpectNear(shot.At(30, 10), {127, 127, 255}, "half transparent");
}

TEST(SoftwareRenderer, RotationSourceRectAndMirroringPlacePixels) {
    struct Row {
        const char* what;
        bool redBlue;  // else solid red
        RectI src;
        Vec2 size;
        float degrees;
        struct Probe {
            int x, y;
            Rgb want;
        } probes[3];
    };
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};
    const Row rows[] = {
        // A 60x10 bar at (100, 50): lying down unrotated, standing up at 90 degrees.
        {"unrotated bar",
         false,
         {0, 0, 4, 4},
         {60, 10},
         0,
         {{75, 50, red}, {100, 30, black}, {100, 50, red}}},
        {"bar turned 90",
         false,
         {0, 0, 4, 4},
         {60, 10},
         90,
         {{75, 50, black}, {100, 30, red}, {100, 50, red}}},
        {"bar turned -90",
         false,
         {0, 0, 4, 4},
         {60, 10},
         -90,
         {{75, 50, black}, {100, 72, red}, {100, 50, red}}},
        {"whole texture",
         true,
         {0, 0, 8, 4},
         {40, 20},
         0,
         {{85, 50, red}, {115, 50, blue}, {100, 35, black}}},
        {"right half only",
         true,
         {4, 0, 4, 4},
         {40, 20},
         0,
         {{85, 50, blue}, {115, 50, blue}, {100, 35, black}}},
        {"empty source means whole",
         true,
         {},
         {40, 20},
         0,
         {{85, 50, red}, {115, 50, blue}, {100, 35, black}}},
        {"negative width mirrors",
         true,
         {0, 0, 8, 4},
         {-40, 20},
         0,
         {{85, 50, blue}, {115, 50, red}, {60, 50, black}}},
        // Clockwise on screen: the red left half ends up on top.
        {"turned 90 clockwise",
         true,
         {0, 0, 8, 4},
         {40, 20},
         90,
         {{100, 38, red}, {100, 62, blue}, {85, 50, black}}},
    };
    auto r = MakeSoftwareRenderer(200, 100);
    TextureHandle solid = Solid(*r, 4, 4, 255, 0, 0);
    TextureHandle redBlue = RedBlue(*r);
    for (const Row& row : rows) {
        r->BeginFrame(Color::Black());
        r->DrawSprite(row.redBlue ? redBlue : solid, row.src, {100, 50}, row.size, row.degrees,
                      Color::White());
        r->EndFrame();
        Shot shot = Capture(*r, "rotate");
        for (const auto& p : row.probes) {
            ExpectNear(shot.At(p.x, p.y), p.want,
                       std::string(row.what) + " at " + std::to_string(p.x) + "," + std::to_string(p.y), 40);
        }
    }
}

TEST(SoftwareRenderer, MeasureTextGrowsWithLengthSizeLinesAndWeight) {
    auto r = MakeSoftwareRenderer(200, 100);
    Vec2 shortText = r->MeasureText("Level", 30, false);
    Vec2 longText = r->MeasureText("Level 12 complete", 30, false);
    Vec2 bigger = r->MeasureText("Level", 60, false);
    Vec2 twoLines = r->MeasureText("Level\nLevel", 30, false);
    Vec2 bold = r->MeasureText("Level", 30, true);
    EXPECT_GT(shortText.x, 0);
    EXPECT_GT(shortText.y, 0);
    EXPECT_GT(longText.x, shortText.x * 2);
    EXPECT_EQ(longText.y, shortText.y);
    EXPECT_GT(bigger.x, shortText.x * 1.7f);
    EXPECT_GT(bigger.y, shortText.y * 1.7f);
    EXPECT_EQ(twoLines.x, shortText.x);
    EXPECT_GT(twoLines.y, shortText.y * 1.7f);
    EXPECT_GT(bold.x, shortText.x);
    EXPECT_EQ(r->MeasureText("", 30, false), (Vec2{}));
    EXPECT_EQ(r->MeasureText("Level", 0, false), (Vec2{}));
}

TEST(SoftwareRenderer, TextLandsWhereMeasureAndAlignmentSay) {
    struct Row {
        TextAlign align;
        TextVAlign valign;
    };
    const Row rows[] = {
        {TextAlign::Left, TextVAlign::Top},     {TextAlign::Center, TextVAlign::Middle},
        {TextAlign::Right, TextVAlign::Bottom}, {TextAlign::Left, TextVAlign::Bottom},
        {TextAlign::Right, TextVAlign::Top},    {TextAlign::Center, TextVAlign::Top},
    };
    auto r = MakeSoftwareRenderer(200, 100);
    const Rect box{10, 10, 180, 80};
    const char* text = "Hello\nWorld";
    const Vec2 size = r->MeasureText(text, 24, false);
    for (const Row& row : rows) {
        const std::string what = "align " + std::to_string(static_cast<int>(row.align)) + "/" +
                                 std::to_string(static_cast<int>(row.valign));
        r->BeginFrame(Color::Black());
        r->DrawText(text, box, 24, Color::White(), row.align, row.valign, false);
        r->EndFrame();
        RectI lit = Capture(*r, "align").LitBox();
        ASSERT_GT(lit.w, 0) << what;
        // Where the measured block should sit in the box; the ink lies inside it.
        float x = box.x, y = box.y;
        if (row.align == TextAlign::Center) x += (box.w - size.x) / 2;
        if (row.align == TextAlign::Right) x += box.w - size.x;
        if (row.valign == TextVAlign::Middle) y += (box.h - size.y) / 2;
        if (row.valign == TextVAlign::Bottom) y += box.h - size.y;
        EXPECT_GE(lit.x, x - 2) << what;
        EXPECT_LE(lit.x + lit.w, x + size.x + 2) << what;
        EXPECT_GE(lit.y, y - 2) << what;
        EXPECT_LE(lit.y + lit.h, y + size.y + 2) << what;
        EXPECT_GT(lit.w, size.x * 0.8f) << what;
        EXPECT_GT(lit.h, size.y * 0.6f) << what << ": both lines drawn";
    }
}

TEST(SoftwareRenderer, TextTakesItsColourFromTheTint) {
    auto r = MakeSoftwareRenderer(200, 100);
    r->BeginFrame(Color::Black());
    r->DrawText("MMMM", {0, 0, 200, 100}, 60, {0, 1, 0, 1}, TextAlign::Center, TextVAlign::Middle, true);
    r->EndFrame();
    Shot shot = Capture(*r, "green_text");
    int green = 0, other = 0;
    for (int y = 0; y < shot.h; ++y) {
        for (int x = 0; x < shot.w; ++x) {
            Rgb c = shot.At(x, y);
            if (c.g > 200 && c.r < 30 && c.b < 30) ++green;
            if (c.r > 30 || c.b > 30) ++other;
        }
    }
    EXPECT_GT(green, 200);
    EXPECT_EQ(other, 0);
}

TEST(SoftwareRenderer, TextCacheKeepsLinesInUseAndDropsTheRest) {
    auto r = MakeSoftwareRenderer(200, 100);
    auto* sdl = dynamic_cast<SdlRenderer*>(r.get());
    ASSERT_NE(sdl, nullptr);
    auto frames = [&](int n, bool drawScore, bool drawBanner) {
        for (int i = 0; i < n; ++i) {
            r->BeginFrame(Color::Black());
            if (drawScore) {
                r->DrawText("Score 10", {0, 0, 200, 50}, 20, Color::White(), TextAlign::Left, TextVAlign::Top,
                            false);
                r->DrawText("Score 10", {0, 50, 200, 50}, 20, {1, 0, 0, 1}, TextAlign::Left, TextVAlign::Top,
                            false);
            }
            if (drawBanner) {
                r->DrawText("You\nwin", {0, 0, 200, 100}, 30, Color::White(), TextAlign::Center,
                            TextVAlign::Middle, true);
            }
            r->EndFrame();
        }
    };
    frames(1, true, true);
    EXPECT_EQ(sdl->CachedTextCount(), 3u) << "one texture per line, shared across colours";
    EXPECT_EQ(sdl->CachedFontCount(), 2u);
    frames(300, true, false);
    EXPECT_EQ(sdl->CachedTextCount(), 1u) << "the banner went unused and was dropped";
    EXPECT_EQ(sdl->CachedFontCount(), 1u);
    frames(300, false, false);
    EXPECT_EQ(sdl->CachedTextCount(), 0u);
    frames(1, true, false);
    EXPECT_EQ(sdl->CachedTextCount(), 1u) << "and comes back when drawn again";
}

// A stack of text layers, composed once into a picture of its own, looks as the layers drawn one by one
// do, translucent layers included; it is kept, not redrawn. Faded, it fades as one picture: the outline
// beneath the face does not show through it.
TEST(SoftwareRenderer, TextLayersComposedOnceLookAsDrawnOneByOne) {
    const TextLayer layers[] = {{{-4, 3}, {0.1f, 0.03f, 0.2f, 1}},
                                {{4, 3}, {0.1f, 0.03f, 0.2f, 1}},
                                {{0, 6}, {0.7f, 0.25f, 0.05f, 1}},
                                {{0, 0}, {1, 0.8f, 0.25f, 1}},
                                {{0, -2}, {1, 0.97f, 0.8f, 0.35f}}};
    const Rect box{0.3f, 10.6f, 240, 100};
    const Color background{0.2f, 0.4f, 0.6f, 1};
    auto draw = [&](bool oneByOne, Color tint, int frames) {
        auto r = MakeSoftwareRenderer(240, 120);
        for (int frame = 0; frame < frames; ++frame) {
            r->BeginFrame(background);
            if (oneByOne) {
                r->Renderer::DrawTextLayers("Rb", box, 70, layers, 5, tint, TextAlign::Center,
                                            TextVAlign::Middle, true);
            } else {
                r->DrawTextLayers("Rb", box, 70, layers, 5, tint, TextAlign::Center, TextVAlign::Middle,
                                  true);
            }
            r->EndFrame();
        }
        if (!oneByOne) {
            EXPECT_EQ(dynamic_cast<SdlRenderer&>(*r).CachedTextCount(), 2u) << "the line and its stack";
        }
        return Capture(*r, "layers");
    };
    Shot direct = draw(true, Color::White(), 1);
    Shot stacked = draw(false, Color::White(), 3);
    Shot faded = draw(false, {1, 1, 1, 0.5f}, 1);
    ASSERT_EQ(direct.rgb.size(), stacked.rgb.size());
    ASSERT_EQ(direct.rgb.size(), faded.rgb.size());
    int inked = 0, off = 0, offFaded = 0;
    const Rgb bg{51, 102, 153};
    for (int y = 0; y < direct.h; ++y) {
        for (int x = 0; x < direct.w; ++x) {
            Rgb p = direct.At(x, y), q = stacked.At(x, y), f = faded.At(x, y);
            if (p.r != bg.r || p.g != bg.g || p.b != bg.b) ++inked;
            if (std::abs(p.r - q.r) > 4 || std::abs(p.g - q.g) > 4 || std::abs(p.b - q.b) > 4) ++off;
            Rgb half{(p.r + bg.r) / 2, (p.g + bg.g) / 2, (p.b + bg.b) / 2};
            if (std::abs(f.r - half.r) > 4 || std::abs(f.g - half.g) > 4 || std::abs(f.b - half.b) > 4)
                ++offFaded;
        }
    }
    EXPECT_GT(inked, 1000) << "the text was drawn";
    EXPECT_EQ(off, 0);
    EXPECT_EQ(offFaded, 0);
}

// Skipping unchanged frames: a frame that would draw what the last one drew is not sent; any change to what
// is drawn, to the textures or to the window's picture sends the next one, and what it shows is right.
TEST(SoftwareRenderer, AnUnchangedFrameIsNotDrawnAgain) {
    auto r = MakeSoftwareRenderer(64, 32);
    auto* sdl = dynamic_cast<SdlRenderer*>(r.get());
    ASSERT_NE(sdl, nullptr);
    sdl->SetSkipUnchangedFrames(true);
    TextureHandle red = Solid(*r, 8, 8, 255, 0, 0);
    float x = 16;
    Color tint = Color::White();
    Color clear = Color::Black();
    auto frame = [&] {
        r->BeginFrame(clear);
        r->DrawSprite(red, {0, 0, 8, 8}, {x, 16}, {8, 8}, 0, tint);
        r->FillRect({40, 0, 8, 8}, {0, 0, 1, 1});
        r->EndFrame();
        return sdl->FramesSent();
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool sent;
    } steps[] = {
        {"the first frame", [] {}, true},
        {"the same again", [] {}, false},
        {"a sprite moved", [&] { x = 20; }, true},
        {"still", [] {}, false},
        {"a tint changed",
         [&] {
             tint = {1, 1, 1, 0.5f};
         },
         true},
        {"the clear colour changed",
         [&] {
             clear = {0, 1, 0, 1};
         },
         true},
        {"a texture was made", [&] { Solid(*r, 2, 2, 1, 2, 3); }, true},
        {"the picture was lost", [&] { sdl->Invalidate(); }, true},
        {"still at the end", [] {}, false},
    };
    uint64_t before = 0;
    for (const Step& step : steps) {
        step.change();
        const uint64_t after = frame();
        EXPECT_EQ(after - before, step.sent ? 1u : 0u) << step.what;
        before = after;
    }
    EXPECT_EQ(sdl->DrawCalls(), 2u) << "counted whether or not the frame was sent";
    Shot shot = Capture(*r, "unchanged");
    ExpectNear(shot.At(20, 16), {255 / 2, 255 / 2, 0}, "the last frame sent is the one on screen", 4);
    ExpectNear(shot.At(44, 4), {0, 0, 255}, "its fill too");
}

// An opaque picture may be copied without blending; one hole in it, or a translucent tint, and it blends.
// The same holds for a texture drawn in place, whose rows are as far apart as the renderer says.
TEST(SoftwareRenderer, OnlyWhollyOpaqueSpritesSkipBlending) {
    struct Case {
        const char* what;
        bool hole;
        float alpha;
        Rgb atHole;
    } cases[] = {{"opaque, full alpha", false, 1, {255, 0, 0}},
                 {"a transparent texel", true, 1, {0, 255, 0}},
                 {"half alpha", false, 0.5f, {128, 128, 0}}};
    for (bool inPlace : {false, true}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (inPlace ? ", drawn in place" : "");
            auto r = MakeSoftwareRenderer(80, 80);
            auto paint = [&c](uint8_t* px, int pitch) {
                for (int y = 0; y < 40; ++y) {
                    for (int x = 0; x < 40; ++x) {
                        uint8_t* p = px + static_cast<size_t>(y) * pitch + x * 4;
                        p[0] = 255, p[1] = 0, p[2] = 0, p[3] = c.hole && x == 21 && y == 21 ? 0 : 255;
                    }
                }
                return true;
            };
            std::vector<uint8_t> px(40 * 40 * 4);
            TextureHandle t = inPlace ? r->CreateTextureDrawn(40, 40, paint)
                                      : (paint(px.data(), 40 * 4), r->CreateTexture(40, 40, px.data()));
            ASSERT_NE(t, 0) << what;
            r->BeginFrame({0, 1, 0, 1});
            // Drawn at its own size, so the texel at (21, 21) lands on pixel (41, 41).
            r->DrawSprite(t, {0, 0, 40, 40}, {40, 40}, {40, 40}, 0, {1, 1, 1, c.alpha});
            r->EndFrame();
            Shot shot = Capture(*r, "opaque");
            ExpectNear(shot.At(41, 41), c.atHole, what, 2);
            ExpectNear(shot.At(30, 30), {c.alpha < 1 ? 128 : 255, c.alpha < 1 ? 128 : 0, 0}, what, 2);
            ExpectNear(shot.At(5, 5), {0, 255, 0}, what + ": outside the sprite", 0);
        }
    }
}

// The browser's atlas starts clear and takes its sprites one area at a time: what an area is given is drawn
// (opaque where it is, so blending is skipped there alone), the rest stays clear, a resize keeps it, and an
// area outside the texture or of no texture is refused.
TEST(SoftwareRenderer, ATextureTakesNewPixelsAnAreaAtATime) {
    std::vector<uint8_t> red(20 * 20 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    red[(5 * 20 + 5) * 4 + 3] = 0;  // one clear texel inside the area
    for (bool resizable : {false, true}) {
        std::unique_ptr<Renderer> made = resizable ? nullptr : MakeSoftwareRenderer(80, 80);
        auto grown = resizable ? std::make_unique<ResizableRenderer>(40, 40) : nullptr;
        Renderer& r = resizable ? static_cast<Renderer&>(*grown) : *made;
        const TextureHandle t = r.CreateClearTexture(40, 40);
        ASSERT_NE(t, 0);
        EXPECT_TRUE(r.UpdateTexture(t, {10, 10, 20, 20}, red.data(), 20 * 4));
        LogCapture quiet;
        EXPECT_FALSE(r.UpdateTexture(t, {30, 30, 20, 20}, red.data(), 20 * 4)) << "outside";
        EXPECT_FALSE(r.UpdateTexture(t + 100, {0, 0, 20, 20}, red.data(), 20 * 4)) << "no such texture";
        EXPECT_FALSE(r.UpdateTexture(t, {0, 0, 20, 20}, nullptr, 20 * 4)) << "no pixels";
        if (grown) grown->Resize(80, 80);
        r.BeginFrame({0, 1, 0, 1});
        r.DrawSprite(t, {0, 0, 40, 40}, {40, 40}, {40, 40}, 0, Color::White());
        r.EndFrame();
        Shot shot = Capture(r, "updated");
        const std::string what = resizable ? "resized" : "software";
        // Drawn at its own size from (20, 20): the area lands on 30..50, its clear texel on (35, 35).
        ExpectNear(shot.At(45, 45), {255, 0, 0}, what + ": the area", 0);
        ExpectNear(shot.At(35, 35), {0, 255, 0}, what + ": the clear texel in it", 0);
        ExpectNear(shot.At(25, 25), {0, 255, 0}, what + ": left clear", 0);
        ExpectNear(shot.At(40, 25), {0, 255, 0}, what + ": above the area", 0);
    }
}

// A picture that cannot be drawn leaves no texture behind, and the renderer draws on.
TEST(SoftwareRenderer, ATextureThatFailsToDrawIsNotKept) {
    auto r = MakeSoftwareRenderer(40, 40);
    EXPECT_EQ(r->CreateTextureDrawn(8, 8, [](uint8_t*, int) { return false; }), 0);
    LogCapture log;
    EXPECT_EQ(r->CreateTextureDrawn(0, 8, [](uint8_t*, int) { return true; }), 0);
    EXPECT_TRUE(log.Contains("CreateTexture"));
    TextureHandle red = Solid(*r, 4, 4, 255, 0, 0);
    r->BeginFrame(Color::Black());
    r->DrawSprite(red, {0, 0, 4, 4}, {20, 20}, {20, 20}, 0, Color::White());
    r->EndFrame();
    ExpectNear(Capture(*r, "after-failed").At(20, 20), {255, 0, 0}, "a later texture");
}

TEST(SoftwareRenderer, MissingFontDrawsNoTextAndSaysSoOnce) {
    LogCapture log;
    auto r = MakeSoftwareRenderer(100, 50, FontFiles{"/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf"});
    for (int i = 0; i < 3; ++i) {
        r->BeginFrame(Color::Black());
        r->DrawText("Play", {0, 0, 100, 50}, 30, Color::White(), TextAlign::Center, TextVAlign::Middle,
                    false);
        r->EndFrame();
    }
    EXPECT_EQ(Capture(*r, "nofont").LitBox().w, 0);
    const std::string& text = log.Text();
    size_t first = text.find("/nonexistent/Regular.ttf");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("/nonexistent/Regular.ttf", first + 1), std::string::npos) << "logged every frame";
    Vec2 estimate = r->MeasureText("Play", 30, false);
    EXPECT_GT(estimate.x, 0) << "layouts still get a size";
    EXPECT_GT(estimate.y, 0);
}

TEST(SoftwareRenderer, BadRequestsDegradeWithADiagnostic) {
    LogCapture log;
    auto tiny = MakeSoftwareRenderer(0, -5);
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
    EXPECT_TRUE(log.Contains("0x-5"));

    auto r = MakeSoftwareRenderer(20, 20);
    EXPECT_EQ(r->CreateTexture(0, 4, nullptr), 0);
    EXPECT_TRUE(log.Contains("CreateTexture"));
    r->BeginFrame(Color::Black());
    r->DrawSprite(12345, {0, 0, 1, 1}, {10, 10}, {20, 20}, 0, Color::White());
    r->DrawSprite(12345, {0, 0, 1, 1}, {10, 10}, {20, 20}, 0, Color::White());
    r->DrawText("x", {0, 0, 20, 20}, -4, Color::White(), TextAlign::Left, TextVAlign::Top, false);
    EXPECT_FALSE(r->SaveScreenshot(TempPath("midframe.png"))) << "the frame is not finished";
    EXPECT_TRUE(log.Contains("during a frame"));
    r->EndFrame();
    EXPECT_TRUE(log.Contains("unknown texture 12345"));
    EXPECT_EQ(Capture(*r, "bad").LitBox().w, 0);
    EXPECT_FALSE(r->SaveScreenshot("/nonexistent/dir/shot.png"));
    EXPECT_TRUE(log.Contains("/nonexistent/dir/shot.png"));
}

}  // namespace

// Neighbouring quads of one texture go out as one batch of triangles; the picture must be the one the quads
// make drawn one by one: the same order over other textures and fills, tints, mirroring, rotation and the
// unblended copy of opaque sprites.
TEST(SoftwareRenderer, BatchesLookAsTheQuadsDrawnOneByOne) {
    auto draw = [](bool batch) {
        auto r = MakeSoftwareRenderer(96, 64);
        auto* sdl = dynamic_cast<SdlRenderer*>(r.get());
        EXPECT_NE(sdl, nullptr);
        if (!sdl) return std::pair{Shot{}, RenderStats{}};
        sdl->SetBatching(batch);
        TextureHandle atlas = RedBlue(*r);
        TextureHandle green = Solid(*r, 4, 4, 0, 255, 0);
        TextureHandle glass = Solid(*r, 4, 4, 255, 255, 255, 128);
        r->BeginFrame({0.1f, 0.1f, 0.1f, 1});
        // One run of the atlas: opaque, tinted, translucent, mirrored, a part of it, turned.
        r->DrawSprite(atlas, {0, 0, 8, 4}, {16, 12}, {24, 12}, 0, Color::White());
        r->DrawSprite(atlas, {0, 0, 8, 4}, {24, 16}, {24, 12}, 0, {1, 1, 0, 1});
        r->DrawSprite(atlas, {0, 0, 8, 4}, {20, 28}, {24, 12}, 0, {1, 1, 1, 0.5f});
        r->DrawSprite(atlas, {0, 0, 8, 4}, {48, 12}, {-24, 12}, 0, Color::White());
        r->DrawSprite(atlas, {4, 0, 4, 4}, {48, 30}, {12, 12}, 0, Color::White());
        r->DrawSprite(atlas, {0, 0, 8, 4}, {76, 20}, {24, 12}, 90, Color::White());
        // Another texture over the run, then the atlas again over that: the order must hold across runs.
        r->DrawSprite(green, {0, 0, 4, 4}, {20, 20}, {16, 16}, 0, Color::White());
        r->DrawSprite(atlas, {0, 0, 8, 4}, {24, 22}, {16, 8}, 0, Color::White());
        r->FillRect({10, 40, 40, 16}, {0, 0, 1, 0.5f});
        r->FillRect({30, 44, 40, 16}, {1, 0, 0, 0.5f});
        r->DrawSprite(glass, {0, 0, 4, 4}, {60, 50}, {20, 20}, 0, Color::White());
        r->DrawSprite(glass, {0, 0, 4, 4}, {66, 50}, {20, 20}, 0, Color::White());
        r->EndFrame();
        return std::pair{Capture(*r, batch ? "batched" : "one_by_one"), r->LastFrameStats()};
    };
    auto [single, singleStats] = draw(false);
    auto [batched, batchedStats] = draw(true);
    ASSERT_EQ(single.w, batched.w);
    ASSERT_EQ(single.h, batched.h);
    int differing = 0, worst = 0;
    for (int y = 0; y < single.h; ++y) {
        for (int x = 0; x < single.w; ++x) {
            Rgb a = single.At(x, y), b = batched.At(x, y);
            int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            if (d > 8) ++differing;
        }
    }
    // Edges of a turned quad may land a pixel apart between the two ways of drawing it; nothing else may.
    EXPECT_LE(differing, 24) << "worst difference " << worst;
    ExpectNear(batched.At(14, 14), {0, 255, 0}, "the green square lies over the first run");
    ExpectNear(batched.At(22, 22), {255, 0, 0}, "the atlas drawn after it lies over the green");
    EXPECT_EQ(singleStats.quads, 12u);
    EXPECT_EQ(batchedStats.quads, 12u);
    EXPECT_EQ(singleStats.drawCalls, 12u);
    // The atlas run splits where blending starts or stops (opaque pair, translucent, opaque pair, turned),
    // then green, atlas, the two fills, the two glass squares.
    EXPECT_EQ(batchedStats.drawCalls, 8u);
}

// Overdraw counts the pixels each quad covers on the screen, off-screen parts left out, over the screen's.
TEST(SoftwareRenderer, FrameStatsCountQuadsAndCoveredPixels) {
    struct Case {
        const char* what;
        std::function<void(Renderer&, TextureHandle)> draw;
        size_t quads;
        double overdraw;
    } cases[] = {
        {"nothing", [](Renderer&, TextureHandle) {}, 0, 0},
        {"one sprite over the whole screen",
         [](Renderer& r, TextureHandle t) {
             r.DrawSprite(t, {0, 0, 4, 4}, {50, 25}, {100, 50}, 0, Color::White());
         },
         1, 1},
        {"a quarter of the screen twice",
         [](Renderer& r, TextureHandle t) {
             r.DrawSprite(t, {0, 0, 4, 4}, {25, 12.5f}, {50, 25}, 0, Color::White());
             r.FillRect({0, 0, 50, 25}, {1, 0, 0, 0.5f});
         },
         2, 0.5},
        {"half of it off the screen",
         [](Renderer& r, TextureHandle t) {
             r.DrawSprite(t, {0, 0, 4, 4}, {0, 25}, {100, 50}, 0, Color::White());
         },
         1, 0.5},
        {"text is a quad a line",
         [](Renderer& r, TextureHandle) {
             r.DrawText("a\nb", {0, 0, 100, 50}, 12, Color::White(), TextAlign::Left, TextVAlign::Top, false);
         },
         2, -1},
        {"a stack of text layers is one quad",
         [](Renderer& r, TextureHandle) {
             const TextLayer layers[] = {{{2, 3}, {0, 0, 0, 0.45f}}, {{0, 0}, Color::White()}};
             r.DrawTextLayers("42", {0, 0, 100, 50}, 12, layers, 2, Color::White(), TextAlign::Left,
                              TextVAlign::Top, false);
         },
         1, -1},
        {"a line of spaces is no quad",
         [](Renderer& r, TextureHandle) {
             r.DrawText("   ", {0, 0, 100, 50}, 12, Color::White(), TextAlign::Left, TextVAlign::Top, false);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        auto r = MakeSoftwareRenderer(100, 50);
        TextureHandle t = Solid(*r, 4, 4, 255, 0, 0);
        r->BeginFrame(Color::Black());
        c.draw(*r, t);
        r->EndFrame();
        RenderStats stats = r->LastFrameStats();
        EXPECT_EQ(stats.quads, c.quads) << c.what;
        EXPECT_EQ(stats.drawCalls, c.quads) << c.what << ": no batching on a surface";
        if (c.overdraw >= 0) {
            EXPECT_NEAR(stats.overdraw, c.overdraw, 1e-6) << c.what;
        } else {
            EXPECT_GT(stats.overdraw, 0) << c.what;
        }
    }
}

// A renderer seen at a size of its own draws scaled to fit the output and centred in it, and measures text in
// its own pixels.
TEST(SoftwareRenderer, AScaledRendererFitsItsPictureIntoTheOutput) {
    struct Case {
        int outW, outH, w, h;
        Rect fill;
        RectI lit;
    } cases[] = {
        {200, 100, 100, 100, {0, 0, 100, 100}, {50, 0, 100, 100}},  // bands left and right
        {100, 200, 100, 100, {0, 0, 100, 100}, {0, 50, 100, 100}},  // bands above and below
        {200, 100, 100, 50, {10, 10, 20, 10}, {20, 20, 40, 20}},    // twice as big, no bands
    };
    for (const Case& c : cases) {
        auto out = MakeSoftwareRenderer(c.outW, c.outH);
        ScaledRenderer r(*out, c.w, c.h);
        EXPECT_EQ(r.Width(), c.w);
        EXPECT_EQ(r.Height(), c.h);
        r.BeginFrame(Color::Black());
        r.FillRect(c.fill, Color::White());
        r.EndFrame();
        const RectI lit = Capture(*out, "scaled").LitBox();
        EXPECT_EQ(lit.x, c.lit.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(lit.y, c.lit.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(lit.w, c.lit.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(lit.h, c.lit.h) << c.outW << "x" << c.outH;
        const Vec2 own = r.MeasureText("Rebound", 20, false),
                   seen = out->MeasureText("Rebound", 20 * r.Scale(), false);
        EXPECT_NEAR(own.x * r.Scale(), seen.x, 0.01f);
    }
}

// A stack is composed once and kept, but not for every size a growing text passes through: while its size
// changes from frame to frame its layers are drawn one by one, and it is composed once it holds a size.
TEST(SoftwareRenderer, AGrowingTextIsComposedOnlyOnceItHoldsASize) {
    auto r = MakeSoftwareRenderer(200, 100);
    auto& sdl = dynamic_cast<SdlRenderer&>(*r);
    const TextLayer layers[] = {{{2, 2}, {0, 0, 0, 1}}, {{0, 0}, Color::White()}};
    auto frame = [&](float px) {
        r->BeginFrame(Color::Black());
        r->DrawTextLayers("30", {0, 0, 200, 100}, px, layers, 2, Color::White(), TextAlign::Center,
                          TextVAlign::Middle, true);
        r->EndFrame();
        return r->LastFrameStats().quads;
    };
    EXPECT_EQ(frame(40), 1u) << "a first size is composed at once";
    EXPECT_EQ(frame(44), 2u) << "growing: one quad a layer";
    EXPECT_EQ(frame(48), 2u);
    EXPECT_EQ(sdl.CachedTextCount(), 4u) << "three lines and the first stack, no stack for each size";
    EXPECT_EQ(frame(48), 1u) << "a size held is composed";
    EXPECT_EQ(frame(40), 1u) << "and one composed before is kept";
}

// Clear pixels cost a blend each like any other: a line's quad holds its letters, not the font's whole line
// box with its gap, descent and bearings, and the letters stay where the box puts them.
TEST(SoftwareRenderer, ATextQuadCoversItsInkNotItsLineBox) {
    auto r = MakeSoftwareRenderer(200, 100);
    const Vec2 box = r->MeasureText("ace", 48, false);
    r->BeginFrame(Color::Black());
    r->DrawText("ace", {20, 10, 160, 80}, 48, Color::White(), TextAlign::Center, TextVAlign::Middle, false);
    r->EndFrame();
    const RectI lit = Capture(*r, "ink").LitBox();
    const double covered = r->LastFrameStats().overdraw * 200 * 100;
    ASSERT_GT(lit.w, 0);
    EXPECT_LT(covered, 0.6 * box.x * box.y) << "x-height letters fill little of the line box";
    EXPECT_GE(covered, static_cast<double>(lit.w) * lit.h) << "the quad still holds every lit pixel";
    EXPECT_NEAR(lit.x + lit.w * 0.5, 100, 4) << "centred as the whole line is";
}

// Quads drawn the same frame after frame are composed into one picture of the screen; every frame must still
// show what drawing each quad in order shows, while things move over, under and between them, vanish, come
// back and change texture.
TEST(SoftwareRenderer, TheStillBackgroundPictureChangesNothingOnScreen) {
    struct Run {
        std::unique_ptr<Renderer> r;
        TextureHandle sky, red, green;
    };
    auto start = [](bool keep) {
        Run run{MakeSoftwareRenderer(64, 64), 0, 0, 0};
        dynamic_cast<SdlRenderer&>(*run.r).SetStillBackground(keep);
        std::vector<uint8_t> px(16 * 16 * 4);
        for (int i = 0; i < 16 * 16; ++i)
            px[i * 4] = static_cast<uint8_t>(i), px[i * 4 + 1] = 40, px[i * 4 + 2] = 200,
                   px[i * 4 + 3] = static_cast<uint8_t>(i % 2 ? 255 : 160);
        run.sky = run.r->CreateTexture(16, 16, px.data());
        run.red = Solid(*run.r, 4, 4, 255, 0, 0, 200);
        run.green = Solid(*run.r, 4, 4, 0, 255, 0);
        return run;
    };
    // Frame f: a stretched, partly see-through sky, a sprite sliding under the wall, a wall of translucent
    // bricks (one gone from frame 25 to 40), a fill, a sprite sliding over the wall; at frame 50 a texture is
    // replaced.
    auto frame = [](Run& run, int f) {
        Renderer& r = *run.r;
        if (f == 50) {
            r.DestroyTexture(run.green);
            run.green = Solid(r, 4, 4, 0, 0, 255);
        }
        r.BeginFrame(Color::Black());
        r.DrawSprite(run.sky, {0, 0, 16, 16}, {32, 32}, {64, 64}, 0, Color::White());
        r.DrawSprite(run.green, {0, 0, 4, 4}, {static_cast<float>(f % 64), 12}, {10, 10}, 0, Color::White());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                if (!(x == 2 && y == 1 && f >= 25 && f < 40))
                    r.DrawSprite(run.red, {0, 0, 4, 4}, {6.f + x * 10, 8.f + y * 6}, {9, 5}, 0,
                                 Color::White());
        r.FillRect({0, 48, 64, 8}, {1, 1, 1, 0.3f});
        r.DrawSprite(run.green, {0, 0, 4, 4}, {12, static_cast<float>(f % 64)}, {6, 6}, 30.f * f,
                     {1, 1, 1, 0.8f});
        r.EndFrame();
    };
    Run plain = start(false), kept = start(true);
    size_t fewest = SIZE_MAX;
    for (int f = 0; f < 64; ++f) {
        frame(plain, f);
        frame(kept, f);
        fewest = std::min(fewest, kept.r->LastFrameStats().quads);
        // Once there is a picture, a change to it is mended where it happened: the picture is never drawn
        // whole again (that would be its quads and then the picture itself, over two screens).
        if (f > 10) {
            EXPECT_LT(kept.r->LastFrameStats().overdraw, 1.6) << "frame " << f;
        }
        Shot a = Capture(*plain.r, "still_plain"), b = Capture(*kept.r, "still_kept");
        ASSERT_EQ(a.rgb, b.rgb) << "frame " << f;
    }
    EXPECT_EQ(plain.r->LastFrameStats().quads, 22u) << "sky, 18 bricks, a fill, two sliding sprites";
    // The picture, the two sliding sprites and the few bricks the one beneath passes under.
    EXPECT_LT(fewest, 11u) << "the picture was never used";
}

// A sprite stretched to the same size frame after frame is stretched once and kept; what reaches the screen
// must be what stretching it each time gives: tinted, translucent, opaque, partly off the screen, and one
// whose size changes every frame.
TEST(SoftwareRenderer, StretchedSpritesKeptAtTheirSizeLookAsStretchedEachTime) {
    auto start = [](bool keep) {
        auto r = MakeSoftwareRenderer(80, 60);
        auto* sdl = dynamic_cast<SdlRenderer*>(r.get());
        EXPECT_NE(sdl, nullptr);
        if (sdl) sdl->SetKeepStretched(keep), sdl->SetStillBackground(false);
        return r;
    };
    auto draw = [](Renderer& r, TextureHandle t, int f) {
        r.BeginFrame({0.2f, 0.1f, 0.3f, 1});
        r.DrawSprite(t, {0, 0, 12, 8}, {40, 30}, {80, 60}, 0, Color::White());
        r.DrawSprite(t, {2, 1, 6, 4}, {20, 20}, {23.5f, 17.2f}, 0, {1, 0.5f, 0.5f, 0.6f});
        r.DrawSprite(t, {0, 0, 12, 8}, {75, 55}, {30, 20}, 0, {1, 1, 1, 0.8f});
        r.DrawSprite(t, {0, 0, 12, 8}, {50, 20}, {10.f + f, 8.f + f}, 0, Color::White());
        r.EndFrame();
    };
    auto plain = start(false), kept = start(true);
    std::vector<uint8_t> px(12 * 8 * 4);
    for (int i = 0; i < 12 * 8; ++i) {
        px[i * 4] = static_cast<uint8_t>(i * 20), px[i * 4 + 1] = static_cast<uint8_t>(255 - i * 2);
        px[i * 4 + 2] = static_cast<uint8_t>(i * 7), px[i * 4 + 3] = static_cast<uint8_t>(i % 3 ? 255 : 90);
    }
    const TextureHandle a = plain->CreateTexture(12, 8, px.data()), b = kept->CreateTexture(12, 8, px.data());
    for (int f = 0; f < 4; ++f) {
        draw(*plain, a, f);
        draw(*kept, b, f);
        Shot x = Capture(*plain, "stretch_plain"), y = Capture(*kept, "stretch_kept");
        ASSERT_EQ(x.rgb, y.rgb) << "frame " << f;
    }
}

// A front end that shows the picture by the parts the renderer says changed (a browser's canvas), while the
// renderer draws only those parts, must end every frame with the picture a renderer drawing every frame
// whole gives: sprites sliding and turning over a still wall, a brick gone and back, text changing, a still
// badge replaced by a texture that may take its old one's address, the clear colour changing under a sky
// partly see-through, the surface resized, textures drawn into again, and frames with nothing new.
TEST(SoftwareRenderer, ThePartsShownKeepACopyOfTheWholePicture) {
    struct Run {
        std::unique_ptr<Renderer> r;
        TextureHandle sky = 0, red = 0, green = 0, badge = 0;
    };
    auto start = [] {
        Run run{MakeSoftwareRenderer(64, 48)};
        std::vector<uint8_t> px(16 * 16 * 4);
        for (int i = 0; i < 16 * 16; ++i)
            px[i * 4] = static_cast<uint8_t>(i), px[i * 4 + 1] = 40, px[i * 4 + 2] = 200,
                   px[i * 4 + 3] = static_cast<uint8_t>(i % 3 ? 255 : 120);
        run.sky = run.r->CreateTexture(16, 16, px.data());
        run.red = Solid(*run.r, 4, 4, 255, 0, 0, 200);
        run.green = Solid(*run.r, 4, 4, 0, 255, 0);
        run.badge = Solid(*run.r, 3, 3, 250, 250, 0);
        return run;
    };
    auto frame = [](Run& run, int f) {
        Renderer& r = *run.r;
        if (f == 50) {
            r.DestroyTexture(run.badge);
            run.badge = Solid(r, 3, 3, 0, 250, 250);
        }
        if (f == 60) dynamic_cast<SdlRenderer&>(r).ResizeSurface(48, 64);
        // Textures drawn into again: the wall's bricks (in the still picture by then) and the stretched sky.
        if (f == 65 || f == 75) {
            const bool bricks = f == 65;
            std::vector<uint8_t> fill(16 * 16 * 4);
            for (size_t i = 0; i < fill.size(); i += 4)
                fill[i] = 30, fill[i + 1] = bricks ? 220 : 90, fill[i + 2] = 60,
                fill[i + 3] = bricks ? 200 : 255;
            EXPECT_TRUE(r.UpdateTexture(bricks ? run.red : run.sky, {bricks ? 1 : 4, 1, bricks ? 2 : 8, 2},
                                        fill.data(), 16 * 4));
        }
        const int moving = f >= 50 && f < 60 ? 50 : f;  // ten frames alike but for the badge's change
        const float w = static_cast<float>(r.Width()), h = static_cast<float>(r.Height());
        r.BeginFrame(f >= 30 && f < 35 ? Color{0.2f, 0.9f, 0, 1} : Color::Black());
        r.DrawSprite(run.sky, {0, 0, 16, 16}, {w / 2, h / 2}, {w, h}, 0, Color::White());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                if (!(x == 2 && y == 1 && f >= 25 && f < 40)) {
                    r.DrawSprite(run.red, {0, 0, 4, 4}, {6.f + x * 9, 8.f + y * 6}, {8, 5}, 0,
                                 Color::White());
                }
        r.DrawSprite(run.badge, {0, 0, 3, 3}, {40, 40}, {6, 6}, 0, Color::White());
        r.DrawSprite(run.green, {0, 0, 4, 4}, {static_cast<float>(moving % 48), 30}, {6, 6}, 0,
                     Color::White());
        // Turning from frame 70 on: a quad a clip would cut otherwise, so those frames are drawn whole.
        r.DrawSprite(run.green, {0, 0, 4, 4}, {20, static_cast<float>(moving % 40)}, {6, 6},
                     f >= 70 ? 25.f * moving : 0, {1, 1, 1, 0.8f});
        r.DrawText(std::to_string(moving / 7), {30, 34, 30, 14}, 12, Color::White(), TextAlign::Left,
                   TextVAlign::Top, false);
        r.EndFrame();
    };
    // The picture to match is drawn quad by quad every frame: no still picture, no stretched copies kept.
    Run plain = start(), parted = start();
    dynamic_cast<SdlRenderer&>(*plain.r).SetStillBackground(false);
    dynamic_cast<SdlRenderer&>(*plain.r).SetKeepStretched(false);
    auto& sdl = dynamic_cast<SdlRenderer&>(*parted.r);
    sdl.SetSkipUnchangedFrames(true);
    std::vector<uint8_t> copy;  // RGB, as a screenshot reads
    int copyW = 0, copyH = 0;
    double shownArea = 0;
    sdl.SetPartsShown([&](const uint8_t* argb, int pitch, const RectI* parts, int count) {
        if (copyW != parted.r->Width() || copyH != parted.r->Height()) {
            copyW = parted.r->Width(), copyH = parted.r->Height();
            copy.assign(static_cast<size_t>(copyW) * copyH * 3, 0);
        }
        shownArea = 0;
        for (int i = 0; i < count; ++i) {
            const RectI& p = parts[i];
            ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.w > 0 && p.h > 0 && p.x + p.w <= copyW &&
                        p.y + p.h <= copyH);
            shownArea += static_cast<double>(p.w) * p.h;
            for (int y = p.y; y < p.y + p.h; ++y) {
                for (int x = p.x; x < p.x + p.w; ++x) {
                    const uint8_t* in = argb + y * pitch + x * 4;
                    uint8_t* out = &copy[(static_cast<size_t>(y) * copyW + x) * 3];
                    out[0] = in[2], out[1] = in[1], out[2] = in[0];
                }
            }
        }
    });
    for (int f = 0; f < 90; ++f) {
        frame(plain, f);
        frame(parted, f);
        const Shot whole = Capture(*plain.r, "parts_whole");
        ASSERT_EQ(whole.w, copyW) << "frame " << f;
        ASSERT_EQ(whole.rgb, copy) << "frame " << f;
        // A frame in which only the small sprites moved shows little of the screen.
        if (f == 20 || f == 45) {
            EXPECT_LT(shownArea, 0.35 * whole.w * whole.h) << "frame " << f;
        }
    }
    EXPECT_EQ(sdl.FramesSent(), 81u) << "the nine frames alike after the badge's change were not sent";
}

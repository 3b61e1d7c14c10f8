#include "platform/headless/SoftwareRenderer.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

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

std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "rebound_sw_" + name;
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

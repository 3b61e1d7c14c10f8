#include "art/Atlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/os/Debug.h"

namespace {

// Drawing takes tens of milliseconds; share one atlas per scale across the tests.
const AtlasImage& Atlas1() {
    static const AtlasImage atlas = DrawAtlas(1.0f);
    return atlas;
}
const AtlasImage& AtlasHalf() {
    static const AtlasImage atlas = DrawAtlas(0.5f);
    return atlas;
}

struct Pixel {
    int r, g, b, a;
};
Pixel At(const AtlasImage& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
Pixel Centre(const AtlasImage& img, const std::string& name) {
    RectI r = img.Find(name);
    return At(img, r.x + r.w / 2, r.y + r.h / 2);
}

bool Overlap(RectI a, RectI b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(Atlas, EverySpriteHasItsOwnRectInsideTheImage) {
    const AtlasImage& img = Atlas1();
    ASSERT_GT(img.width, 0);
    ASSERT_GT(img.height, 0);
    ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
    std::vector<std::string> names = SpriteNames();
    ASSERT_EQ(img.rects.size(), names.size());
    for (const std::string& n : names) {
        RectI r = img.Find(n);
        EXPECT_GT(r.w, 0) << n;
        EXPECT_GT(r.h, 0) << n;
        EXPECT_GE(r.x, 0) << n;
        EXPECT_GE(r.y, 0) << n;
        EXPECT_LE(r.x + r.w, img.width) << n;
        EXPECT_LE(r.y + r.h, img.height) << n;
    }
    // Sprites keep at least two pixels of clearance, so linear filtering never picks up a neighbour.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            RectI a = img.Find(names[i]), b = img.Find(names[j]);
            RectI grown{a.x - 2, a.y - 2, a.w + 4, a.h + 4};
            EXPECT_FALSE(Overlap(grown, b)) << names[i] << " and " << names[j];
        }
}

TEST(Atlas, NamesTheGameUsesAreAllPresent) {
    const char* required[] = {"brick_blue",
                              "brick_green",
                              "brick_yellow",
                              "brick_red",
                              "brick_white",
                              "brick_purple",
                              "brick_silver",
                              "brick_bronze",
                              "brick_gold",
                              "brick_block",
                              "ball",
                              "ball_glow",
                              "fire_particle",
                              "ball_fire",
                              "paddle",
                              "bonus_star",
                              "bonus_superstar",
                              "bonus_fireball",
                              "bonus_largepaddle",
                              "bonus_live",
                              "spark",
                              "shard",
                              "ring",
                              "background",
                              "wall_side",
                              "tutorial_finger",
                              "white",
                              "button_green",
                              "button_blue",
                              "button_orange",
                              "button_red",
                              "button_round",
                              "panel",
                              "star_full",
                              "star_empty",
                              "coin",
                              "lock",
                              "level_locked",
                              "level_open",
                              "level_current",
                              "bar_back",
                              "bar_fill",
                              "icon_pause",
                              "icon_play",
                              "icon_sound_on",
                              "icon_sound_off",
                              "icon_music_on",
                              "icon_music_off",
                              "icon_back",
                              "icon_settings",
                              "icon_retry",
                              "icon_next",
                              "icon_map",
                              "icon_close",
                              "icon_video",
                              "icon_locate",
                              "map_path_dot"};
    const AtlasImage& img = Atlas1();
    for (const char* n : required) EXPECT_EQ(img.rects.count(n), 1u) << n;
    std::vector<std::string> names = SpriteNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "duplicate sprite name";
}

TEST(Atlas, SizesFollowTheBaseSizeAndTheScale) {
    for (const std::string& n : SpriteNames()) {
        Vec2 base = SpriteBaseSize(n);
        RectI full = Atlas1().Find(n), half = AtlasHalf().Find(n);
        EXPECT_NEAR(full.w, base.x, 1) << n;
        EXPECT_NEAR(full.h, base.y, 1) << n;
        EXPECT_NEAR(half.w, base.x / 2, 1) << n;
        EXPECT_NEAR(half.h, base.y / 2, 1) << n;
    }
    EXPECT_EQ(SpriteBaseSize("brick_red"), Vec2(208, 104));
    EXPECT_EQ(SpriteBaseSize("background"), Vec2(540, 960));
}

TEST(Atlas, EverySpriteDrawsSomethingAndNothingLeaksIntoThePadding) {
    const AtlasImage& img = Atlas1();
    std::vector<uint8_t> covered(static_cast<size_t>(img.width) * img.height, 0);
    for (const auto& [name, r] : img.rects) {
        long visible = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                covered[static_cast<size_t>(y) * img.width + x] = 1;
                if (At(img, x, y).a > 0) ++visible;
            }
        // Even the thinnest icon covers a good share of its box; a painter with wrong coordinates does not.
        EXPECT_GT(visible, static_cast<long>(r.w) * r.h / 20) << name;
    }
    long leaked = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!covered[static_cast<size_t>(y) * img.width + x] && At(img, x, y).a != 0) ++leaked;
    EXPECT_EQ(leaked, 0);
}

TEST(Atlas, BrickCentresAreOpaqueInTheirOwnColour) {
    struct Row {
        const char* name;
        bool (*hue)(Pixel);
    };
    const Row rows[] = {
        {"brick_blue", [](Pixel p) { return p.b > p.r + 60 && p.b > p.g + 20; }},
        {"brick_green", [](Pixel p) { return p.g > p.r + 60 && p.g > p.b + 60; }},
        {"brick_yellow", [](Pixel p) { return p.r > 180 && p.g > 150 && p.b < p.g - 100; }},
        {"brick_red", [](Pixel p) { return p.r > p.g + 100 && p.r > p.b + 80; }},
        {"brick_white",
         [](Pixel p) {
             return std::min({p.r, p.g, p.b}) > 190;
         }},
        {"brick_purple", [](Pixel p) { return p.r > p.g + 60 && p.b > p.g + 100; }},
        {"brick_gold", [](Pixel p) { return p.r > p.g && p.g > p.b + 60; }},
        {"brick_bronze", [](Pixel p) { return p.r > p.g + 40 && p.g > p.b; }},
        {"brick_silver",
         [](Pixel p) { return p.r > 120 && std::abs(p.r - p.b) < 40 && std::abs(p.g - p.b) < 30; }},
        {"brick_block",
         [](Pixel p) { return p.r < 200 && std::abs(p.r - p.b) < 40 && std::abs(p.g - p.b) < 30; }},
    };
    for (const AtlasImage* img : {&Atlas1(), &AtlasHalf()}) {
        for (const Row& row : rows) {
            Pixel p = Centre(*img, row.name);
            EXPECT_EQ(p.a, 255) << row.name;
            EXPECT_TRUE(row.hue(p)) << row.name << " centre is " << p.r << "," << p.g << "," << p.b;
        }
    }
}

TEST(Atlas, ColoursAreStraightAlphaNotPremultiplied) {
    const AtlasImage& img = Atlas1();
    // Outside every sprite: fully transparent and black.
    Pixel corner = At(img, 0, 0);
    EXPECT_EQ(corner.a, 0);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    // The halo is one light colour fading out: faint pixels must keep that colour, not darken towards black.
    RectI glow = img.Find("ball_glow");
    int checked = 0;
    for (int x = glow.x + glow.w / 2; x < glow.x + glow.w; ++x) {
        Pixel p = At(img, x, glow.y + glow.h / 2);
        if (p.a > 4 && p.a < 80) {
            EXPECT_GT(p.b, 200) << "alpha " << p.a;
            EXPECT_GT(p.g, 160) << "alpha " << p.a;
            ++checked;
        }
    }
    EXPECT_GT(checked, 3);
    // The tint sprite is pure white all over.
    RectI w = img.Find("white");
    for (int y = w.y; y < w.y + w.h; ++y)
        for (int x = w.x; x < w.x + w.w; ++x) {
            Pixel p = At(img, x, y);
            EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255 && p.a == 255) << x - w.x << "," << y - w.y;
        }
}

TEST(Atlas, DrawingIsDeterministic) {
    AtlasImage again = DrawAtlas(1.0f);
    EXPECT_EQ(again.width, Atlas1().width);
    EXPECT_EQ(again.height, Atlas1().height);
    EXPECT_TRUE(again.rects == Atlas1().rects);
    EXPECT_TRUE(again.rgba == Atlas1().rgba);
}

// The browser draws the atlas a sprite a frame, the first screen's sprites first: every order gives the
// bytes of one drawing to the end, and the step that finishes a sprite names its rectangle.
TEST(Atlas, DrawnAStepAtATimeInAnyOrderGivesTheSameBytes) {
    const AtlasImage& whole = Atlas1();
    const std::vector<std::vector<std::string>> orders = {
        {}, {"background", "button_green", "white"}, {"white", "no_such_sprite", "panel", "white"}};
    for (const std::vector<std::string>& first : orders) {
        // Memory that is not clear, as a texture's may be.
        std::vector<uint8_t> pixels(whole.rgba.size(), 0x5a);
        AtlasPainter painter(1.0f, pixels.data(), whole.width * 4, first);
        EXPECT_FALSE(painter.FirstDrawn());
        std::vector<std::string> seen;
        int steps = 0;
        while (painter.Step()) {
            ++steps;
            const RectI drawn = painter.LastDrawn();
            for (const auto& [name, rect] : whole.rects)
                if (rect == drawn) seen.push_back(name);
            if (steps == 1) {
                EXPECT_EQ(drawn, (RectI{0, 0, whole.width, whole.height}));
                EXPECT_EQ(painter.FirstDrawn(), first.empty());
            }
        }
        EXPECT_FALSE(painter.Failed());
        EXPECT_TRUE(painter.FirstDrawn());
        EXPECT_EQ(steps, static_cast<int>(whole.rects.size()) + 1);
        ASSERT_EQ(seen.size(), whole.rects.size());
        // The named sprites came first (after the one cairo must draw first), in the order asked, each once.
        std::vector<std::string> asked;
        for (const std::string& name : first)
            if (whole.rects.count(name) && std::find(asked.begin(), asked.end(), name) == asked.end())
                asked.push_back(name);
        std::vector<std::string> early(seen.begin(),
                                       seen.begin() + static_cast<std::ptrdiff_t>(asked.size()) + 1);
        early.erase(std::remove_if(early.begin(), early.end(),
                                   [&](const std::string& n) {
                                       return std::find(asked.begin(), asked.end(), n) == asked.end();
                                   }),
                    early.end());
        EXPECT_EQ(early, asked);
        EXPECT_TRUE(pixels == whole.rgba) << first.size();
    }
    // Memory too small is refused before anything is drawn.
    LogCapture log;
    std::vector<uint8_t> small(16);
    AtlasPainter refused(1.0f, small.data(), 4);
    EXPECT_FALSE(refused.Step());
    EXPECT_TRUE(refused.Failed());
    EXPECT_TRUE(log.Contains("cannot hold"));
}

TEST(Atlas, UnknownNamesAndBadScalesAreReportedAndSurvived) {
    {
        LogCapture log;
        EXPECT_EQ(Atlas1().Find("brick_pink"), RectI{});
        EXPECT_TRUE(log.Contains("brick_pink"));
    }
    {
        LogCapture log;
        EXPECT_EQ(SpriteBaseSize("nope"), Vec2{});
        EXPECT_TRUE(log.Contains("nope"));
    }
    struct Row {
        float scale;
        int expectedBrickWidth;
    };
    const Row rows[] = {{0.0f, 208},
                        {-2.0f, 208},
                        {std::numeric_limits<float>::quiet_NaN(), 208},
                        {std::numeric_limits<float>::infinity(), 208},
                        {0.001f, 10}};
    for (const Row& row : rows) {
        LogCapture log;
        AtlasImage img = DrawAtlas(row.scale);
        EXPECT_TRUE(log.Contains("scale")) << row.scale;
        EXPECT_EQ(img.rects.size(), SpriteNames().size()) << row.scale;
        EXPECT_EQ(img.Find("brick_red").w, row.expectedBrickWidth) << row.scale;
    }
}

}  // namespace

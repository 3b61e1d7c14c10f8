// Where the game is laid out on the output: the safe area, the portrait view inside it, the bands around it,
// and a scene that keeps its shape while the output changes under it.
#include "platform/core/ScreenShape.h"

#include <gtest/gtest.h>

#include "platform/render/Letterbox.h"
#include "tests/platform/EngineFixture.h"

namespace {

TEST(ScreenShape, TheSafeAreaIsTheOutputLessItsInsetsAndNeverEmpty) {
    struct Row {
        int w, h;
        // Insets run left, top, right, bottom. An output of 1170x2532 with {0, 141, 0, 102} leaves
        // y = 141 and a height of 2532 - 141 - 102 = 2289. Each side is held to at least one
        // pixel: 80 + 80 on a width of 100 would give -60 and yields 1.
        Insets insets;
        RectI safe;
    };
    const Row rows[] = {
        {1080, 1920, {}, {0, 0, 1080, 1920}},
        {1170, 2532, {0, 141, 0, 102}, {0, 141, 1170, 2289}},
        {1920, 1080, {132, 0, 132, 63}, {132, 0, 1656, 1017}},
        {100, 100, {-5, -5, 0, 0}, {0, 0, 100, 100}},  // no inset reaches outside the output
        {100, 100, {80, 0, 10, 0}, {80, 0, 10, 100}},
        {100, 100, {80, 0, 80, 0}, {80, 0, 1, 100}},  // insets that overlap leave one pixel
        {100, 100, {200, 200, 200, 200}, {99, 99, 1, 1}},
        {0, 0, {}, {0, 0, 1, 1}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ScreenShape::SafeArea(r.w, r.h, r.insets), r.safe) << r.w << "x" << r.h;
}

TEST(ScreenShape, AnyOutputShowsAPortraitViewCentredInTheSafeArea) {
    struct Row {
        const char* what;
        RectI safe;
        RectI view;
    };
    // Landscape 1920x1080 is wider than 3:4, so the width becomes 1080 * 3 / 4 = 810 and x is
    // (1920 - 810) / 2 = 555. Sizes are rounded and the half margin drops its fraction: 400 * 21 /
    // 9 = 933.3 gives 933, and (1200 - 933) / 2 = 133.5 gives 133.
    const Row rows[] = {
        {"a phone is filled", {0, 0, 1080, 1920}, {0, 0, 1080, 1920}},
        {"a tall phone is filled", {0, 0, 1080, 2340}, {0, 0, 1080, 2340}},
        {"9:21 is filled", {0, 0, 900, 2100}, {0, 0, 900, 2100}},
        {"3:4 is filled", {0, 0, 1536, 2048}, {0, 0, 1536, 2048}},
        {"landscape: full height, 3:4, in the middle", {0, 0, 1920, 1080}, {555, 0, 810, 1080}},
        {"a square: full height", {0, 0, 1000, 1000}, {125, 0, 750, 1000}},
        {"taller than 9:21: full width, in the middle", {0, 0, 400, 1200}, {0, 133, 400, 933}},
        {"inside the insets", {132, 0, 1656, 1017}, {578, 0, 763, 1017}},
    };
    for (const Row& r : rows) {
        const float aspect = ScreenShape::AspectFor(r.safe);
        EXPECT_GE(aspect, ScreenShape::kNarrowest) << r.what;
        EXPECT_LE(aspect, ScreenShape::kWidest) << r.what;
        EXPECT_EQ(ScreenShape::Fit(r.safe, aspect), r.view) << r.what;
    }
}

TEST(ScreenShape, TheBandsAroundTheViewCoverTheRestOfTheOutput) {
    const RectI output{0, 0, 1920, 1080};
    // The sides come in the order left, right, top, bottom. The right band starts at 555 + 810 =
    // 1365 and is 1920 - 1365 = 555 wide; a side with no gap gives a band of no area.
    const Bands sides = BandsAround(output, {555, 0, 810, 1080});
    EXPECT_EQ(sides.side[0], (RectI{0, 0, 555, 1080}));
    EXPECT_EQ(sides.side[1], (RectI{1365, 0, 555, 1080}));
    EXPECT_EQ(sides.side[2].h, 0);
    EXPECT_EQ(sides.side[3].h, 0);
    const Bands notch = BandsAround({0, 0, 1170, 2532}, {0, 141, 1170, 2289});
    EXPECT_EQ(notch.side[0].w, 0);
    EXPECT_EQ(notch.side[2], (RectI{0, 0, 1170, 141}));
    EXPECT_EQ(notch.side[3], (RectI{0, 2430, 1170, 102}));
    const Bands none = BandsAround(output, output);
    for (const RectI& b : none.side) EXPECT_EQ(b.w * b.h, 0);
}

class ViewOfScenes : public EngineFixture {
protected:
    RectI built;
};

TEST_F(ViewOfScenes, AResizedOutputLetterboxesTheSceneUntilTheNextSceneTakesTheNewShape) {
    LoadEmpty();
    EXPECT_EQ(engine.View(), (RectI{0, 0, 1080, 1920}));
    // The scene was laid out for 1080x1920, so at 1080 high its width is 1080 * 9 / 16 = 607.5,
    // rounded to 608, and it starts at (1920 - 608) / 2 = 656.
    renderer.Resize(1920, 1080);  // the phone turned on its side
    Step();
    EXPECT_EQ(engine.View(), (RectI{656, 0, 608, 1080})) << "the scene keeps its 9:16 at full height";
    EXPECT_EQ(engine.ScreenWidth(), 608);
    EXPECT_EQ(engine.ScreenHeight(), 1080);
    LoadEmpty();
    EXPECT_EQ(engine.View(), (RectI{555, 0, 810, 1080})) << "a new scene is laid out as wide as allowed";
    engine.SetSafeAreaInsets({0, 0, 0, 80});
    Step();
    EXPECT_EQ(engine.View(), (RectI{585, 0, 750, 1000})) << "insets shrink the view at once, in shape";
    EXPECT_EQ(engine.SafeArea(), (RectI{0, 0, 1920, 1000}));
    EXPECT_EQ(engine.OutputWidth(), 1920);
}

TEST_F(ViewOfScenes, ASceneThatFollowsTheOutputTakesEachNewShapeAtOnce) {
    Load("Follows", [this](Scene& s) { engine.FollowOutputShape(s); });
    renderer.Resize(1920, 1080);
    Step();
    EXPECT_EQ(engine.View(), (RectI{555, 0, 810, 1080}));
    renderer.Resize(1080, 2340);
    Step();
    EXPECT_EQ(engine.View(), (RectI{0, 0, 1080, 2340}));
    // Following belongs to the scene that asked for it. This one is built at 1080x2340 and keeps
    // that shape: 1920 * 1080 / 2340 = 886.2 wide, rounded to 886, with (1080 - 886) / 2 = 97 on
    // the left.
    LoadEmpty();
    renderer.Resize(1080, 1920);
    Step();
    EXPECT_EQ(engine.View(), (RectI{97, 0, 886, 1920})) << "the next scene keeps the shape it was built for";
}

TEST_F(ViewOfScenes, AScenePreparedInTheBackgroundDoesNotReshapeTheOneShown) {
    LoadEmpty();
    engine.scenes().Register("Next", [this](Scene&) {
        built = engine.View();  // what the builder lays out for
    });
    // Resizing before the background load makes the two shapes differ: the scene on show was built
    // for 9:16, the next one is built for 3:4, and the engine takes up the second when that scene
    // is activated.
    renderer.Resize(1920, 1080);
    auto op = engine.scenes().LoadSceneAsync("Next");
    Step(2);
    EXPECT_EQ(built, (RectI{555, 0, 810, 1080})) << "built for the output as it is now";
    EXPECT_EQ(engine.View(), (RectI{656, 0, 608, 1080})) << "the scene on show keeps its own shape";
    op->allowSceneActivation = true;
    Step(2);
    EXPECT_EQ(engine.activeScene().name(), "Next");
    EXPECT_EQ(engine.View(), built);
}

}  // namespace

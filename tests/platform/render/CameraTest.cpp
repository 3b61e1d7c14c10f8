// The orthographic camera's mapping between screen pixels and world units.
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "tests/platform/EngineFixture.h"

namespace {

class CameraTest : public EngineFixture {
protected:
    // The object is created without a parent, so its localPosition is also its place in the world,
    // which the expected values below rely on. The reference returned points into the scene, so it
    // is only good while that scene is loaded.
    Camera& MakeCamera(Vec3 at, float size) {
        LoadEmpty();
        GameObject& g = scene().CreateObject("Main Camera");
        g.transform().localPosition = at;
        auto& c = g.AddComponent<Camera>();
        c.orthographicSize = size;
        return c;
    }
};

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeight) {
    struct Row {
        int w, h;
        Vec3 at;
        float size;
    };
    // The first two rows share one shape, so both see half a width of 5 * 1080 / 1920 = 2.8125
    // units, yet at 192 and 96 pixels per unit. The third has a taller shape, a fractional size
    // and another z.
    const Row rows[] = {
        {1080, 1920, {0, 0, -10}, 5}, {540, 960, {1, 2, -10}, 5}, {1080, 2400, {0, -3, 0}, 6.4f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
        // The camera is given only its size in units, so the pixels it maps with must come from
        // the renderer.
        renderer.Resize(row.w, row.h);
        Camera& c = MakeCamera(row.at, row.size);
        const float halfWidth = row.size * static_cast<float>(row.w) / static_cast<float>(row.h);
        const float W = static_cast<float>(row.w), H = static_cast<float>(row.h);
        struct Point {
            Vec2 screen;
            float x, y;
        };
        // Screen y grows downwards and world y upwards, hence the plus at y = 0. In the first row
        // the corner {1080, 0} becomes (2.8125, 5).
        const Point points[] = {
            {{W / 2, H / 2}, row.at.x, row.at.y},
            {{W / 2, 0}, row.at.x, row.at.y + row.size},  // the top of the screen
            {{W / 2, H}, row.at.x, row.at.y - row.size},
            {{0, H / 2}, row.at.x - halfWidth, row.at.y},
            {{W, 0}, row.at.x + halfWidth, row.at.y + row.size},
        };
        for (const Point& p : points) {
            Vec3 world = c.ScreenToWorldPoint(p.screen);
            EXPECT_NEAR(world.x, p.x, 1e-4f) << p.screen.x << "," << p.screen.y;
            EXPECT_NEAR(world.y, p.y, 1e-4f) << p.screen.x << "," << p.screen.y;
        }
        EXPECT_NEAR(c.VisibleWidth(), 2 * halfWidth, 1e-4f);
        EXPECT_NEAR(c.PixelsPerUnit(), H / (2 * row.size), 1e-4f);
    }
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Camera& c = MakeCamera({0.5f, -1, -10}, 5);
    // The last point lies off the screen: the mapping must carry on past the edges, since clamping
    // would lose it on the way back.
    const Vec2 screens[] = {{0, 0}, {1080, 1920}, {123.5f, 1700}, {540, 960}, {-40, 2000}};
    for (Vec2 s : screens) {
        Vec2 back = c.WorldToScreenPoint(c.ScreenToWorldPoint(s));
        EXPECT_NEAR(back.x, s.x, 1e-3f);
        EXPECT_NEAR(back.y, s.y, 1e-3f);
    }
    // Three units under the camera at 192 pixels each: 960 + 576 = 1536.
    Vec2 below = c.WorldToScreenPoint({0.5f, -4, 0});
    EXPECT_GT(below.y, 960) << "lower in the world is lower on the screen";
    // The same camera has already mapped points, so a position remembered from then would fail
    // here.
    c.transform().localPosition = {0.5f, 2, -10};
    EXPECT_NEAR(c.ScreenToWorldPoint({540, 960}).y, 2, 1e-5f) << "the camera's own position counts";
}

}  // namespace

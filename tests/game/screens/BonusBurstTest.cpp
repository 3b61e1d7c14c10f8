// A caught bonus reaching its counter bursts there: sparks fly out round the score (stars) or the limit
// ("Live"), drawn over the bar, and the score swells for a moment; nothing bursts before the bonus arrives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Widgets.h"
#include "screens/CounterBurst.h"
#include "screens/UiManager.h"
#include "tests/game/GameHarness.h"

namespace {

Rect ScreenRectOf(GameHarness& h, GameObject& g) {
    for (Transform* t = &g.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>())
            return c->ScreenRect(g, h.Engine().ScreenWidth(), h.Engine().ScreenHeight());
    return {};
}

Vec2 Centre(const Rect& r) {
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

}  // namespace

TEST(BonusBurst, TheCounterABonusReachesBurstsOnArrival) {
    struct Row {
        const char* tag;
        bool score;  // bursts at the score; else at the limit
    };
    for (Row r : {Row{"Star", true}, Row{"SuperStar", true}, Row{"Live", false}}) {
        SCOPED_TRACE(r.tag);
        GameHarness h(HarnessOptions().Level(1, LevelText({"10 10"})));
        ASSERT_TRUE(h.Launch());
        UiManager& hud = h.Hud();
        GameManager& gm = h.Game();
        GameObject* original = std::string(r.tag) == "Live"   ? gm.BLive
                               : std::string(r.tag) == "Star" ? gm.BStar
                                                              : gm.BSuperStar;
        GameObject& bonus = h.Spawn(original, {0, -3, 0});
        hud.CollectBonus(bonus);
        CounterBurst& hit = r.score ? *hud.scoreBurst : *hud.movesBurst;
        CounterBurst& other = r.score ? *hud.movesBurst : *hud.scoreBurst;
        h.RunSeconds(0.7);
        EXPECT_FALSE(hit.Playing()) << "the bonus is still on its way";
        h.RunSeconds(0.15);
        ASSERT_TRUE(hit.Playing());
        EXPECT_FALSE(other.Playing());
        h.RunSeconds(0.1);

        // Sparks out round the counter, on the canvas that draws over the bar.
        GameObject& counter = r.score ? hud._score->gameObject() : hud._limit->gameObject();
        const Vec2 middle = Centre(ScreenRectOf(h, counter));
        float farthest = 0;
        int shown = 0;
        for (Image* s : hit.sparks) {
            if (!s->gameObject().activeInHierarchy()) continue;
            ++shown;
            const Vec2 at = Centre(ScreenRectOf(h, s->gameObject()));
            farthest = std::max(farthest, std::hypot(at.x - middle.x, at.y - middle.y));
            EXPECT_GT(s->color.a, 0.f);
        }
        EXPECT_GE(shown, 6);
        EXPECT_GT(farthest, 30);
        EXPECT_LT(farthest, 200);
        if (r.score) {
            EXPECT_GT(counter.transform().localScale.x, 1.05f) << "the score swells";
        }

        h.RunSeconds(1);
        EXPECT_FALSE(hit.Playing());
        for (Image* s : hit.sparks) EXPECT_FALSE(s->gameObject().activeSelf());
        if (r.score) {
            EXPECT_FLOAT_EQ(counter.transform().localScale.x, 1);
        }
    }
}

// A win while a caught bonus is on its way, or another is still falling: neither is seen over the panel.
TEST(BonusBurst, NoBonusIsDrawnOverTheResultPanel) {
    GameHarness h(HarnessOptions().Level(1, LevelText({"10 10"})));
    ASSERT_TRUE(h.Launch());
    GameManager& gm = h.Game();
    GameObject& flying = h.Spawn(gm.BStar, {0, -3, 0});
    h.Spawn(gm.BLive, {1, 2, 0});
    h.Hud().CollectBonus(flying);
    h.RunFrames(3);
    gm.bricksNumber = 0;
    h.RunSeconds(0.3);
    ASSERT_TRUE(h.Hud()._winCanvas->activeSelf() || h.Hud()._rateUsCanvas->activeSelf());
    int seen = 0;
    for (const char* tag : {"Star", "Live"})
        for (GameObject* bonus : h.Engine().FindGameObjectsWithTag(tag))
            for (Transform* child : bonus->transform().children())
                if (auto* sprite = child->gameObject().GetComponent<SpriteRenderer>()) {
                    ++seen;
                    EXPECT_EQ(sprite->color.a, 0) << tag;
                }
    EXPECT_GE(seen, 1) << "a bonus was still there to hide";
}

// Particle bursts and lifetimes, and their independence from the game's random numbers.
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/os/Random.h"
#include "tests/platform/EngineFixture.h"

namespace {

class Particles : public EngineFixture {
protected:
    void SetUp() override { LoadEmpty(); }
    // An explosion as bricks make them: a burst, no steady rate.
    GameObject& Explosion() {
        GameObject& t = scene().CreateTemplate("Explosion");
        auto& ps = t.AddComponent<ParticleSystem>();
        // The burst arrives whole as soon as a copy is instantiated: the test below counts 12
        // before any time has been stepped.
        ps.burst = 12;
        ps.lifetimeMin = 0.4f;
        ps.lifetimeMax = 0.8f;
        ps.duration = 0.5f;
        ps.sprite = {"spark", renderer.CreateTexture(1, 1, nullptr), {0, 0, 8, 8}, {0.1f, 0.1f}};
        return t;
    }
};

TEST_F(Particles, ABurstEmitsAndItsParticlesDieAfterTheirLife) {
    GameObject& tmpl = Explosion();
    EXPECT_EQ(tmpl.GetComponent<ParticleSystem>()->particleCount(), 0) << "a template never plays";
    GameObject& boom = scene().Instantiate(tmpl, {2, 3, 0});
    auto* ps = boom.GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    // The three checks fall at 0.35, 0.60 and 0.85 seconds, each 0.05 or more beyond the limit it
    // tests: before the shortest life of 0.4, after the duration of 0.5, after the longest life of
    // 0.8. Changing the template's times means moving these steps too.
    StepSeconds(0.35);
    EXPECT_EQ(ps->particleCount(), 12) << "none lives less than the shortest life";
    StepSeconds(0.25);
    EXPECT_FALSE(ps->isPlaying()) << "its duration is over";
    StepSeconds(0.25);
    EXPECT_EQ(ps->particleCount(), 0) << "none outlives the longest life";
}

TEST_F(Particles, ARateEmitsWhilePlayingAndLoops) {
    GameObject& g = scene().CreateObject("Trail");
    auto& ps = g.AddComponent<ParticleSystem>();
    // Stopped before the fields change and played again after, so the run starts with all of these
    // settings in place.
    ps.Stop();
    ps.rate = 30;
    ps.duration = 1;
    ps.loop = true;
    // Ten seconds outlasts the three stepped here, so no particle dies and the count equals the
    // number emitted: 2 * 30 = 60, give or take one at a step's edge.
    ps.lifetimeMin = ps.lifetimeMax = 10;
    ps.Play();
    StepSeconds(2);
    EXPECT_NEAR(ps.particleCount(), 60, 1) << "30 a second, across the loop";
    EXPECT_TRUE(ps.isPlaying());
    ps.Stop();
    int n = ps.particleCount();
    StepSeconds(1);
    EXPECT_EQ(ps.particleCount(), n) << "stopped: no new ones, the living stay";
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, EffectsNeverTouchTheGamesRandomNumbers) {
    // A second generator with the same seed shows what the engine's should still give. One draw by
    // the five bursts or their motion would shift the sequence, and the comparison below would
    // fail.
    Random expected(1);  // the engine's seed
    GameObject& tmpl = Explosion();
    for (int i = 0; i < 5; ++i) scene().Instantiate(tmpl, {static_cast<float>(i), 0, 0});
    StepSeconds(1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(engine.random().NextU64(), expected.NextU64()) << i;
}

}  // namespace

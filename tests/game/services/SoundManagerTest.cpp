// The sound object: effect levels, the two inverted switches, and one object for the whole run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"
#include "services/SoundManager.h"
#include "tests/game/GameHarness.h"

namespace {

// Returned by value so that a test can chain further options, such as a stored switch, before the
// harness is built from them.
HarnessOptions OneBrick() {
    return HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 00"}));
}

// Holds the method as a member pointer, so one loop can play every effect; name serves only to
// label a failure.
struct Effect {
    const char* name;
    void (SoundManager::*play)();
    const char* clip;
    float volume;
};
// The tests take their expected counts from the size of this table, nine now, so an effect added
// here is covered by all of them.
const Effect kEffects[] = {
    {"PlaySound", &SoundManager::PlaySound, "playSound", 1},
    {"PaddleSound", &SoundManager::PaddleSound, "paddleSound", 0.7f},
    {"BrickSound", &SoundManager::BrickSound, "breakSound", 0.5f},
    {"BonusSound", &SoundManager::BonusSound, "bonusSound", 1},
    {"PlayLoseSound", &SoundManager::PlayLoseSound, "loseSound", 1},
    {"PlayBuyBoost", &SoundManager::PlayBuyBoost, "buyBoostSound", 1},
    {"PlayStar1", &SoundManager::PlayStar1, "star1", 1},
    {"PlayStar2", &SoundManager::PlayStar2, "star2", 1},
    {"PlayStar3", &SoundManager::PlayStar3, "star3", 1},
};

// The entries are copies, so a list taken before a toggle keeps the old volume. Tests call this
// again after each switch to read the new one.
std::vector<RecordingMixer::Played> Music(GameHarness& h) {
    std::vector<RecordingMixer::Played> out;
    for (const auto& p : h.Mixer().History())
        if (p.clip == "music") out.push_back(p);
    return out;
}

// Counts by how much the list of effects grew, so sounds played earlier in the test don't matter.
// The result is 0 when effects are off and the table's size when they are on.
int EffectsAfterPlayingAll(GameHarness& h) {
    const size_t before = h.Effects().size();
    for (const Effect& e : kEffects) (h.Sound().*e.play)();
    return static_cast<int>(h.Effects().size() - before);
}

}  // namespace

TEST(Sound, EachEffectPlaysItsClipAtItsLevel) {
    GameHarness h(OneBrick());
    h.RunFrames(1);
    for (const Effect& e : kEffects) {
        const size_t before = h.Effects().size();
        (h.Sound().*e.play)();
        std::vector<RecordingMixer::Played> played = h.Effects();
        // Stops the test here if nothing was played, since back() on an empty list is undefined.
        ASSERT_EQ(played.size(), before + 1) << e.name;
        EXPECT_EQ(played.back().clip, e.clip) << e.name;
        EXPECT_FLOAT_EQ(played.back().volume, e.volume) << e.name;
        EXPECT_FALSE(played.back().loop) << e.name;
    }
}

TEST(Sound, AFreshInstallationHasEffectsAndMusicOn) {
    GameHarness h(OneBrick());
    h.RunFrames(1);
    EXPECT_TRUE(h.Sound()._soundEfxOnOff);
    std::vector<RecordingMixer::Played> music = Music(h);
    // Must hold before music[0] is read below.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_GT(music[0].volume, 0.f);
    EXPECT_FALSE(music[0].stopped);
    EXPECT_EQ(EffectsAfterPlayingAll(h), static_cast<int>(std::size(kEffects)));
}

TEST(Sound, SwitchesAreStoredInvertedAndToggleBack) {
    struct Row {
        const char* key;
        bool (SoundManager::*toggle)();
        int stored;  // before the first toggle
    };
    // Each switch is tried from both stored values, where 0 means on and 1 means off.
    const Row rows[] = {{"SoundOn", &SoundManager::SoundOnOff, 0},
                        {"SoundOn", &SoundManager::SoundOnOff, 1},
                        {"MusicOn", &SoundManager::MusicOnOff, 0},
                        {"MusicOn", &SoundManager::MusicOnOff, 1}};
    for (const Row& r : rows) {
        // A new harness for each row, so that a key toggled in one row doesn't carry over into the
        // next.
        GameHarness h(OneBrick().Pref(r.key, r.stored));
        h.RunFrames(1);
        const std::string what = std::string(r.key) + " = " + std::to_string(r.stored);
        const bool wasOn = r.stored == 0;
        // With 0 stored, the first toggle returns false and stores 1, and the second returns true
        // and stores 0 again. With 1 stored, the same steps run the other way round.
        EXPECT_EQ((h.Sound().*r.toggle)(), !wasOn) << what << ": returns whether it is now on";
        // The default of -1 is neither stored state, so a key that was never written can't pass
        // for one.
        EXPECT_EQ(h.Prefs().GetInt(r.key, -1), wasOn ? 1 : 0) << what;
        EXPECT_EQ((h.Sound().*r.toggle)(), wasOn) << what;
        EXPECT_EQ(h.Prefs().GetInt(r.key, -1), r.stored) << what << ": two toggles leave the key as it was";
    }
}

TEST(Sound, EffectsOffAtStartPlayNothingUntilSwitchedOn) {
    GameHarness h(OneBrick().Pref("SoundOn", 1));
    h.RunFrames(1);
    EXPECT_FALSE(h.Sound()._soundEfxOnOff);
    EXPECT_EQ(EffectsAfterPlayingAll(h), 0);
    EXPECT_TRUE(h.Sound().SoundOnOff());
    EXPECT_EQ(EffectsAfterPlayingAll(h), static_cast<int>(std::size(kEffects)));
    EXPECT_FALSE(h.Sound().SoundOnOff());
    // Switching off during the run has to silence effects just as starting with them off does.
    EXPECT_EQ(EffectsAfterPlayingAll(h), 0);
    EXPECT_FALSE(Music(h).empty()) << "the effects switch leaves the music alone";
    EXPECT_GT(Music(h).back().volume, 0.f);
}

TEST(Sound, MusicSwitchMutesTheMusicWithoutStoppingIt) {
    GameHarness h(OneBrick().Pref("MusicOn", 1));
    h.RunFrames(1);
    ASSERT_EQ(Music(h).size(), 1u);
    // The music has an entry even when muted: the voice is started at volume 0, so switching on
    // only has to raise the volume.
    EXPECT_EQ(Music(h)[0].volume, 0.f) << "muted from the start";
    EXPECT_TRUE(h.Sound()._soundEfxOnOff) << "effects stay on";
    EXPECT_TRUE(h.Sound().MusicOnOff());
    // Music is read afresh, and the change shows on the same entry because the voice was never
    // replaced.
    EXPECT_GT(Music(h)[0].volume, 0.f);
    EXPECT_FALSE(h.Sound().MusicOnOff());
    EXPECT_EQ(Music(h)[0].volume, 0.f);
    ASSERT_EQ(Music(h).size(), 1u) << "the same voice all along";
    EXPECT_FALSE(Music(h)[0].stopped);
}

TEST(Sound, ASecondSoundObjectRemovesItselfAndTheMusicPlaysOn) {
    GameHarness h(OneBrick());
    h.RunFrames(1);
    SoundManager* first = &h.Sound();
    // Off is the opposite of a fresh installation's state, so an object that fell back to the
    // defaults after a load would be noticed at the end.
    EXPECT_FALSE(first->SoundOnOff());  // effects off before the scene is loaded again
    for (int load = 0; load < 2; ++load) {
        h.Engine().scenes().LoadScene("Game");
        // Gives the loaded scene's own sound object time to remove itself before the objects are
        // counted.
        h.RunFrames(2);
        EXPECT_EQ(&h.Sound(), first) << "load " << load;
        int objects = 0;
        // Both scenes are searched, so a surviving duplicate is counted wherever it sits; objects
        // already marked destroyed are left out.
        for (Scene* s : {&h.Engine().activeScene(), &h.Engine().persistentScene()})
            for (const auto& g : s->Objects())
                if (g->name == "SoundManager" && !g->IsDestroyed()) ++objects;
        EXPECT_EQ(objects, 1) << "load " << load;
    }
    std::vector<RecordingMixer::Played> music = Music(h);
    // One entry after the start and two loads means that neither the first object nor a
    // short-lived duplicate began the music again.
    ASSERT_EQ(music.size(), 1u) << "the music was never restarted";
    EXPECT_FALSE(music[0].stopped);
    EXPECT_FALSE(h.Sound()._soundEfxOnOff) << "the switch kept its state";
    EXPECT_EQ(EffectsAfterPlayingAll(h), 0);
}

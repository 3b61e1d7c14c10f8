// Audio sources over the recording mixer: one-shots, mute, and music that outlives scene switches.
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "tests/platform/EngineFixture.h"

namespace {

class Audio : public EngineFixture {
protected:
    void SetUp() override {
        LoadEmpty();
        brick = Load("brick");
        music = Load("music");
    }
    // Makes a silent clip of 4410 samples at 44100 Hz, which is 0.1 s, and loads it into the
    // mixer. This name hides the fixture's Load for scenes, so tests here register and load scenes
    // through engine.scenes().
    AudioClip Load(const std::string& name) {
        PcmClip pcm{name, 44100, 1, std::vector<int16_t>(4410, 0)};
        return {name, mixer.Load(pcm), pcm.Seconds()};
    }
    AudioSource& Source(const std::string& object, float volume = 1) {
        auto& s = scene().CreateObject(object).AddComponent<AudioSource>();
        s.volume = volume;
        return s;
    }
    // Needs at least one sound in the history.
    const RecordingMixer::Played& Last() const { return mixer.History().back(); }
    AudioClip brick, music;
};

TEST_F(Audio, OneShotsPlayAtTheSourceVolumeTimesTheirScale) {
    struct Row {
        float volume, scale, played;
    };
    // The played volume is the product: 0.8 x 0.5 gives 0.4, and 0.5 x 2 gives 1. A scale of 0
    // still adds an entry to the history, at volume 0, unlike a muted source, which adds none.
    const Row rows[] = {{1, 1, 1}, {0.8f, 0.5f, 0.4f}, {0.5f, 2, 1}, {1, 0, 0}};
    AudioSource& source = Source("SoundManager");
    for (const Row& row : rows) {
        source.volume = row.volume;
        size_t before = mixer.History().size();
        source.PlayOneShot(brick, row.scale);
        ASSERT_EQ(mixer.History().size(), before + 1);
        EXPECT_EQ(Last().clip, "brick");
        EXPECT_FLOAT_EQ(Last().volume, row.played) << row.volume << " x " << row.scale;
        EXPECT_FALSE(Last().loop);
    }
    source.PlayOneShot(AudioClip{});
    EXPECT_EQ(mixer.History().size(), std::size(rows)) << "no clip, no sound";
}

TEST_F(Audio, AMutedSourcePlaysNoOneShotsAndSilencesItsOwnClip) {
    AudioSource& source = Source("SoundManager", 0.7f);
    source.clip = music;
    source.loop = true;
    // The source's own clip becomes entry 0 of the history. The checks below follow that entry
    // through muting, unmuting and the restart.
    source.Play();
    ASSERT_EQ(mixer.History().size(), 1u);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(Last().volume, 0.7f);

    source.SetMute(true);
    EXPECT_TRUE(source.mute());
    EXPECT_FLOAT_EQ(mixer.History()[0].volume, 0) << "the music keeps its place, silent";
    EXPECT_TRUE(source.isPlaying());
    source.PlayOneShot(brick);
    EXPECT_EQ(mixer.History().size(), 1u) << "muted one-shots are not played at all";

    source.SetMute(false);
    // Unmuting brings back the source's volume of 0.7 on the same voice, without starting a new
    // one.
    EXPECT_FLOAT_EQ(mixer.History()[0].volume, 0.7f);
    source.PlayOneShot(brick, 0.5f);
    EXPECT_EQ(mixer.History().size(), 2u);

    source.SetMute(true);
    source.Play();
    EXPECT_FLOAT_EQ(Last().volume, 0) << "started while muted: silent from the first sample";
    EXPECT_TRUE(mixer.History()[0].stopped) << "Play restarts the source's own clip";
}

TEST_F(Audio, ADestroyedSourceStopsItsClip) {
    AudioSource& source = Source("Jingle");
    source.clip = music;
    source.loop = true;
    source.Play();
    scene().Destroy(source.gameObject());
    // Destruction is carried out by the frame, so the clip is checked only after it.
    Step();
    EXPECT_TRUE(mixer.History()[0].stopped);
}

TEST_F(Audio, PlayOnAwakeStartsWithTheCopyNotTheTemplate) {
    GameObject& tmpl = scene().CreateTemplate("Alarm");
    auto& s = tmpl.AddComponent<AudioSource>();
    s.clip = brick;
    s.playOnAwake = true;
    // Adding a component to a template does not wake it, so nothing has played although
    // playOnAwake is set. Instantiate wakes the copy at once, which is why no frame is stepped
    // before the next check.
    EXPECT_TRUE(mixer.History().empty());
    scene().Instantiate(tmpl, {});
    ASSERT_EQ(mixer.History().size(), 1u);
    EXPECT_EQ(Last().clip, "brick");
}

// The sound service survives scene switches and its music plays on: neither marking it to survive nor a
// later switch may stop or restart the music, whenever it started.
TEST_F(Audio, MusicOnASurvivingServicePlaysOnAcrossSceneSwitches) {
    enum class Starts { OnAwakeOfTheSource, BeforeMarking, AfterMarking };
    for (Starts starts : {Starts::OnAwakeOfTheSource, Starts::BeforeMarking, Starts::AfterMarking}) {
        SCOPED_TRACE(static_cast<int>(starts));
        // Assigned in place because the engine holds a pointer to this mixer. The history starts
        // empty again, and the music must be reloaded because its handle came from the previous
        // mixer.
        mixer = RecordingMixer();
        music = Load("music");
        engine.scenes().Register("Game", [](Scene& s) { s.CreateObject("Level"); });
        engine.scenes().Register("Start", [this, starts](Scene& s) {
            GameObject& service = s.CreateObject("SoundManager");
            // The source is filled in before it is attached, so its clip and playOnAwake are
            // already set whenever it wakes.
            auto source = std::make_unique<AudioSource>();
            source->clip = music;
            source->loop = true;
            source->playOnAwake = starts == Starts::OnAwakeOfTheSource;
            service.Attach(std::move(source));
            Probe& p = AddProbe(service, "sound", false);
            p.awake = [starts](Probe& self) {
                auto* music = self.gameObject().GetComponent<AudioSource>();
                if (starts == Starts::BeforeMarking) music->Play();
                // Marking the object to survive takes it out of the scene being loaded. The rows
                // start the music before or after that move to show that the voice is not affected
                // by it.
                self.engine().DontDestroyOnLoad(self.gameObject());
                if (starts == Starts::AfterMarking) music->Play();
            };
        });
        engine.scenes().LoadScene("Start");
        Step(2);
        engine.scenes().LoadScene("Game");
        Step(2);
        // The second switch leaves a scene that never created the service, so surviving the first
        // one is not enough to pass.
        engine.scenes().LoadScene("Game");
        Step(2);
        ASSERT_EQ(mixer.History().size(), 1u) << "started once";
        EXPECT_FALSE(mixer.History()[0].stopped);
        AudioSource* source = engine.Find("SoundManager")->GetComponent<AudioSource>();
        EXPECT_TRUE(source->isPlaying());
        source->SetMute(true);
        EXPECT_FLOAT_EQ(mixer.History()[0].volume, 0) << "and the source still controls its voice";
        // The object no longer belongs to the scene that built it, so its current scene is asked
        // to destroy it. This also keeps the next row from finding this row's service by name.
        source->gameObject().scene().Destroy(source->gameObject());
        Step();
        EXPECT_TRUE(mixer.History()[0].stopped) << "until the service itself goes";
    }
}

}  // namespace

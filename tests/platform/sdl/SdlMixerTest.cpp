#include "platform/sdl/SdlMixer.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Debug.h"

namespace {

// SDL's dummy driver consumes audio in real time without a sound card, so the mixer runs for real.
struct DummyAudio {
    explicit DummyAudio(const char* driver = "dummy") { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~DummyAudio() { unsetenv("SDL_AUDIODRIVER"); }
};

PcmClip Tone(const char* name, float seconds, int channels = 1, int rate = 44100) {
    PcmClip clip;
    clip.name = name;
    clip.channels = channels;
    clip.sampleRate = rate;
    clip.samples.resize(static_cast<size_t>(seconds * static_cast<float>(rate)) *
                        static_cast<size_t>(channels));
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<int16_t>((i % 100) * 300 - 15000);
    return clip;
}

TEST(SdlMixer, PlaysLoopsStopsAndPausesOnChannels) {
    DummyAudio audio;
    auto mixer = OpenSdlMixer();
    ClipHandle mono = mixer->Load(Tone("mono", 0.5f));
    ClipHandle stereo = mixer->Load(Tone("stereo", 0.5f, 2));
    ClipHandle slow = mixer->Load(Tone("22k", 0.5f, 1, 22050));
    ASSERT_GT(mono, 0);
    ASSERT_GT(stereo, 0);
    ASSERT_GT(slow, 0);

    VoiceHandle a = mixer->Play(mono, 0.5f, true);
    VoiceHandle b = mixer->Play(stereo, 1.f, true);
    VoiceHandle c = mixer->Play(slow, 2.f, true);  // volumes above 1 are clamped, not refused
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(mixer->IsPlaying(a));
    EXPECT_TRUE(mixer->IsPlaying(b));
    mixer->SetVolume(a, 0.1f);

    mixer->PauseAll(true);
    VoiceHandle d = mixer->Play(mono, 1.f, true);
    EXPECT_TRUE(mixer->IsPlaying(a)) << "a paused voice still holds its channel";
    mixer->PauseAll(false);

    mixer->Stop(a);
    EXPECT_FALSE(mixer->IsPlaying(a));
    EXPECT_TRUE(mixer->IsPlaying(b));
    VoiceHandle again = mixer->Play(stereo, 1.f, false);
    ASSERT_GE(again, 0) << "a stopped channel is free again";
    EXPECT_TRUE(mixer->IsPlaying(again));
    EXPECT_NE(again, a) << "the stopped sound's handle never names the sound that took its channel";
    EXPECT_FALSE(mixer->IsPlaying(a));
    mixer->SetVolume(a, 0);
    mixer->Stop(a);
    EXPECT_TRUE(mixer->IsPlaying(again)) << "nor stops it";
    mixer->Stop(b);
    mixer->Stop(c);
    mixer->Stop(d);
    mixer->Stop(again);
}

TEST(SdlMixer, AOneShotEndsByItself) {
    DummyAudio audio;
    auto mixer = OpenSdlMixer();
    VoiceHandle v = mixer->Play(mixer->Load(Tone("blip", 0.02f)), 1.f, false);
    ASSERT_GE(v, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer->IsPlaying(v) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(mixer->IsPlaying(v));
}

TEST(SdlMixer, RefusesBadClipsHandlesAndFullChannels) {
    DummyAudio audio;
    LogCapture log;
    auto mixer = OpenSdlMixer();
    PcmClip surround = Tone("surround", 0.1f);
    surround.channels = 6;
    EXPECT_EQ(mixer->Load(surround), 0);
    EXPECT_TRUE(log.Contains("surround"));
    PcmClip empty;
    empty.name = "empty";
    EXPECT_EQ(mixer->Load(empty), 0);
    EXPECT_TRUE(log.Contains("empty"));
    PcmClip odd = Tone("odd", 0.1f, 2);
    odd.samples.push_back(1);  // half a stereo frame too many
    EXPECT_GT(mixer->Load(odd), 0);

    EXPECT_EQ(mixer->Play(0, 1, false), -1);
    EXPECT_EQ(mixer->Play(99, 1, false), -1);
    EXPECT_FALSE(mixer->IsPlaying(-1));
    EXPECT_FALSE(mixer->IsPlaying(1000));
    mixer->Stop(1000);
    mixer->SetVolume(-3, 1);

    ClipHandle loop = mixer->Load(Tone("loop", 0.2f));
    for (int i = 0; i < 32; ++i) EXPECT_GE(mixer->Play(loop, 1, true), 0) << i;
    EXPECT_EQ(mixer->Play(loop, 1, true), -1);
    EXPECT_EQ(mixer->Play(loop, 1, true), -1);
    const std::string& text = log.Text();
    size_t first = text.find("channels busy");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("channels busy", first + 1), std::string::npos) << "reported once";
}

// The first two samples a raw 16-bit file holds from its first one that is not silent. It stops there: the
// device keeps writing silence while the test waits, and a busy machine lets the file grow large.
std::vector<int16_t> FirstSound(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> samples;
    for (int16_t v = 0; samples.size() < 2 && in.read(reinterpret_cast<char*>(&v), sizeof v);)
        if (!samples.empty() || v != 0) samples.push_back(v);
    return samples;
}

// What reaches the device: SDL's disk driver writes it to a file. Voices add by their volumes, a mono clip
// plays on both sides, and a sum beyond 16 bits saturates instead of wrapping round to a loud crack.
TEST(SdlMixer, VoicesAddByTheirVolumesAndSaturate) {
    const std::string out = testing::TempDir() + "rebound-mix-" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // A short pause between buffers: with none the driver writes silence as fast as the disk takes it.
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    auto level = [](const char* name, int16_t value, int channels) {
        PcmClip clip = Tone(name, 0.05f, channels);
        std::fill(clip.samples.begin(), clip.samples.end(), value);
        return clip;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, float>> voices;  // a stereo clip's level, the voice's volume
        int16_t heard;
    } cases[] = {
        {"one voice at half volume", {{1000, 0.5f}}, 500},
        {"two voices add", {{1000, 1.f}, {-300, 1.f}}, 700},
        {"a loud sum saturates", {{30000, 1.f}, {30000, 1.f}}, 32767},
        {"and so does a deep one", {{-30000, 1.f}, {-30000, 1.f}}, -32768},
        // Volumes are held to 0..1, and one that is not a number plays at 1.
        {"a volume above 1 plays at 1", {{1000, 4.f}}, 1000},
        {"a volume below 0 adds nothing", {{1000, -2.f}, {-300, 1.f}}, -300},
        {"a volume that is no number plays at 1", {{1000, std::nanf("")}}, 1000},
    };
    for (const Case& c : cases) {
        std::remove(out.c_str());
        {
            DummyAudio audio("disk");
            auto mixer = OpenSdlMixer();
            mixer->PauseAll(true);  // every voice starts in the same buffer
            for (const auto& [value, volume] : c.voices)
                mixer->Play(mixer->Load(level("v", value, 2)), volume, false);
            mixer->PauseAll(false);
            // The device may have written silence before the voices started; the first sound is what counts.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (FirstSound(out).size() < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::vector<int16_t> heard = FirstSound(out);
        ASSERT_GE(heard.size(), 2u) << c.what << ": nothing reached the device";
        EXPECT_EQ(heard[0], c.heard) << c.what;
        EXPECT_EQ(heard[1], c.heard) << c.what << ", on the right too";
    }
    std::remove(out.c_str());
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
}

// A clip handed over whole is played from its own samples when the device takes them as they are (44.1 kHz
// stereo), so a long track is never held twice; any other clip is converted as Load does.
TEST(SdlMixer, AdoptsSamplesItCanPlayAsTheyAre) {
    DummyAudio audio;
    LogCapture log;
    auto mixer = OpenSdlMixer();
    struct Case {
        PcmClip clip;
        bool kept;  // the mixer holds the clip's own samples
    };
    PcmClip odd = Tone("odd", 0.2f, 2);
    odd.samples.push_back(1);  // half a stereo frame too many: dropped, not played
    Case cases[] = {{Tone("track", 0.2f, 2), true},
                    {std::move(odd), true},
                    {Tone("mono", 0.2f, 1), false},
                    {Tone("22k", 0.2f, 2, 22050), false}};
    for (Case& c : cases) {
        const std::string name = c.clip.name;
        const std::vector<int16_t> samples = c.clip.samples;
        ClipHandle handle = mixer->Adopt(std::move(c.clip));
        ASSERT_GT(handle, 0) << name;
        EXPECT_EQ(c.clip.samples.empty(), c.kept) << name;
        if (!c.kept) {
            EXPECT_TRUE(c.clip.samples == samples) << name << ": a converted clip is left as it was";
        }
        VoiceHandle v = mixer->Play(handle, 1, true);
        EXPECT_TRUE(mixer->IsPlaying(v)) << name;
        mixer->Stop(v);
    }
    PcmClip surround = Tone("surround", 0.1f);
    surround.channels = 6;
    EXPECT_EQ(mixer->Adopt(std::move(surround)), 0);
    EXPECT_TRUE(log.Contains("surround"));
}

TEST(SdlMixer, FallsBackToSilenceWithoutAudio) {
    DummyAudio audio("no-such-driver");
    LogCapture log;
    auto mixer = OpenSdlMixer();
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(log.Contains("silent"));
    ClipHandle clip = mixer->Load(Tone("music", 0.1f));
    EXPECT_GT(clip, 0) << "loading still works so the game's handles stay valid";
    VoiceHandle v = mixer->Play(clip, 1, true);
    EXPECT_FALSE(mixer->IsPlaying(v));
    mixer->PauseAll(true);
}

}  // namespace

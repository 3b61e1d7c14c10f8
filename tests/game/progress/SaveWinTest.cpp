// What a win leaves in the store when the stored numbers are hostile, and that a win reaches the disk whole:
// a process killed in the middle of saving one leaves the store as it was before the win.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "tests/ScratchDir.h"
#include "tests/game/GameHarness.h"

namespace fs = std::filesystem;

namespace {

// Levels 1 to 3, each one brick; level 2 is played.
HarnessOptions ThreeLevels() {
    HarnessOptions o;
    for (int n = 1; n <= 3; ++n)
        o.Level(n, LevelText({"10 00 00 00 00 00 00 00 00 00"}, 10 + n, 100, 200, 300, n));
    return o.Current(2);
}

void Win(GameHarness& h, int score) {
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Playing);
    h.Game().Score = score;
    h.Game().bricksNumber = 0;
    h.RunFrames(1);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Won);
}

// Runs `body` in a child process and returns its exit status (-1 when it did not exit by itself).
template <class Body>
int InChild(Body body) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(3);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(SaveWin, HostileStoredNumbersMakeASoundWin) {
    // Level 2 of 3 is won with one star (state 2). Each row's value is put in the store during play, as a
    // damaged or hand-edited store would hold it; the comments give the outcome chosen.
    struct Row {
        const char* key;
        int stored;
        int keyAfter;
        int currentAfter;
    };
    const Row rows[] = {
        // A level state outside 0..4 is none the game wrote: the real result replaces it.
        {"2", INT_MAX, 2, 3},
        {"2", INT_MIN, 2, 3},
        {"2", -1, 2, 3},
        {"2", 5, 2, 3},
        {"2", 4, 4, 3},  // a better result stays
        // "CurrentLevel" holds the level being played; outside the levels the win moves on from the level
        // won.
        {"CurrentLevel", INT_MAX, 3, 3},
        {"CurrentLevel", INT_MIN, 3, 3},
        {"CurrentLevel", -1, 3, 3},
        {"CurrentLevel", 4, 3, 3},  // the number of levels + 1
        {"CurrentLevel", 1, 2, 2},  // a level that exists moves on from itself, as ever
        // "LastLevel" is only compared: it is raised to the level reached, never lowered.
        {"LastLevel", INT_MAX, INT_MAX, 3},
        {"LastLevel", INT_MIN, 3, 3},
        {"LastLevel", -1, 3, 3},
        // The next level's state is only compared with 0: any other value stands.
        {"3", INT_MIN, INT_MIN, 3},
        {"3", -1, -1, 3},
        // A next level's limit that is known is kept.
        {"TargetLevel3", INT_MAX, INT_MAX, 3},
        {"TargetLevel3", -1, -1, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " = " + std::to_string(r.stored));
        GameHarness h(ThreeLevels());
        ASSERT_TRUE(h.Launch());
        h.Prefs().SetInt(r.key, r.stored);
        Win(h, 150);
        EXPECT_EQ(h.Prefs().GetInt(r.key), r.keyAfter);
        EXPECT_EQ(h.Prefs().GetInt("CurrentLevel"), r.currentAfter);
        EXPECT_GE(h.Prefs().GetInt("LastLevel"), h.Prefs().GetInt("CurrentLevel"));
    }
}

TEST(SaveWin, ALevelNumberedAtTheTopOfTheRangeHasNoNextLevel) {
    GameHarness h(HarnessOptions()
                      .Level(INT_MAX, LevelText({"10 00 00 00 00 00 00 00 00 00"}, 30, 100, 200, 300, 1))
                      .Current(INT_MAX));
    ASSERT_TRUE(h.Launch());
    Win(h, 300);
    EXPECT_EQ(h.Prefs().GetInt("2147483647"), 4);
    EXPECT_EQ(h.Prefs().GetInt("CurrentLevel"), INT_MAX) << "the last level does not move on";
    for (const auto& e : h.Prefs().All())
        EXPECT_TRUE(e.key == "2147483647" || e.key == "CurrentLevel" || e.key == "TargetLevel2147483647")
            << "no key for a level after it: " << e.key;
}

TEST(SaveWin, TheLimitCounterStopsAtTheEndsOfItsRange) {
    // A file may give any 32-bit limit; the booster, caught lives and a continue add to it.
    GameHarness h(
        HarnessOptions().Level(1, LevelText({"10 00 00 00 00 00 00 00 00 10"}, INT_MAX)).Pref("Limit", 1));
    h.RunFrames(1);
    EXPECT_EQ(h.Levels().LimitLevel, INT_MAX) << "the limit booster cannot push it over";
    ASSERT_TRUE(h.Launch());
    h.RunSeconds(1);
    EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing) << "a wrapped counter would have lost the level";
    h.Levels().LimitLevel = INT_MIN;
    h.Levels().AddToLimit(-1);
    EXPECT_EQ(h.Levels().LimitLevel, INT_MIN);
}

TEST(SaveWin, RetryWithAStrayCurrentLevelLeadsToTheMap) {
    GameHarness h(ThreeLevels());
    ASSERT_TRUE(h.Launch());
    Win(h, 150);
    h.RunFrames(60);
    h.Prefs().SetInt("CurrentLevel", INT_MIN);
    GameObject* retry = h.Find("_retryButton");
    Button* button = retry ? FindPressableButton(*retry) : nullptr;
    ASSERT_NE(button, nullptr);
    button->Press();
    EXPECT_EQ(h.Prefs().GetInt("CurrentLevel"), INT_MIN) << "stepped back only from a level above the first";
    h.RunFrames(2);
    EXPECT_EQ(h.Engine().activeScene().name(), "Map");
}

TEST(SaveWin, AWinReachesTheDiskWhole) {
    // Whether this store holds writes back inside a transaction at all: a child sets a key inside one and
    // dies before it ends.
    {
        ScratchDir probe("savewin");
        ASSERT_FALSE(probe.Path().empty());
        const int status = InChild([&] {
            Debug::SetQuiet(true);
            PlayerPrefs prefs(probe.Path());
            PlayerPrefs::Transaction t(prefs);
            prefs.SetInt("probe", 1);
            _exit(0);
        });
        ASSERT_EQ(status, 0);
        PlayerPrefs after(probe.Path());
        if (after.GetInt("probe") == 1) GTEST_SKIP() << "this store writes through inside a transaction";
    }

    // The child wins level 1 of 3 on a real store and dies at the diagnostic line that the win logs between
    // learning the next level's limit and moving "CurrentLevel" on: the middle of the save.
    for (bool dies : {true, false}) {
        SCOPED_TRACE(dies ? "killed in the middle of the win" : "left to finish the win");
        ScratchDir data("savewin");
        ASSERT_FALSE(data.Path().empty());
        HarnessOptions o = ThreeLevels();
        o.Current(1);
        o.dataDir = data.Path();
        const int status = InChild([&] {
            {
                GameHarness h(o);
                if (!h.Launch()) _exit(4);
                const std::string levels = h.LevelsDir();
                Debug::SetSink([dies, levels](std::string_view line) {
                    if (!dies || line.find("Next Target") == std::string_view::npos) return;
                    std::error_code ec;
                    fs::remove_all(levels, ec);  // the harness does not live to clear it
                    _exit(0);
                });
                h.Game().Score = 250;
                h.Game().bricksNumber = 0;
                h.RunFrames(1);
                Debug::SetSink(nullptr);
            }
            _exit(dies ? 5 : 0);
        });
        ASSERT_EQ(status, 0);
        PlayerPrefs after(data.Path());
        const bool won = after.GetInt("1") == 3;
        EXPECT_EQ(won, !dies);
        // All of the win or none of it.
        EXPECT_EQ(after.GetInt("2") == 1, won);
        EXPECT_EQ(after.GetInt("TargetLevel2") == 12, won);
        EXPECT_EQ(after.GetInt("CurrentLevel"), won ? 2 : 1);
        EXPECT_EQ(after.GetInt("LastLevel"), won ? 2 : 0);
    }
}

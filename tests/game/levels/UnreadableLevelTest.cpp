// A level the game cannot read, met the way a player meets it: the game scene opens on it, says why in one
// line, plays nothing, saves nothing and goes back to the map, where the banner names the level.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"
#include "screens/NoticeBanner.h"
#include "tests/game/GameHarness.h"

namespace fs = std::filesystem;

namespace {

const char* kRow = "10 00 00 00 00 00 00 00 00 10";

// Levels 1 to 9, level 7 as given (none: no file at all).
HarnessOptions NineLevels(const std::optional<std::string>& seventh, int current) {
    HarnessOptions o;
    for (int n = 1; n <= 9; ++n) {
        if (n != 7) o.Level(n, LevelText({kRow}, 20 + n, 100, 200, 300, n));
        if (n == 7 && seventh) o.Level(7, *seventh);
    }
    o.Current(current).Pref("LastLevel", 3).Pref("Gold", 40);
    return o;
}

std::string LevelFile(GameHarness& h, int n) {
    return (fs::path(h.LevelsDir()) / "levels" / (std::to_string(n) + ".txt")).string();
}

void MakeDirectory(GameHarness& h) {
    fs::remove(LevelFile(h, 7));
    fs::create_directory(LevelFile(h, 7));
}
void MakeDanglingLink(GameHarness& h) {
    fs::remove(LevelFile(h, 7));
    fs::create_symlink(LevelFile(h, 70), LevelFile(h, 7));
}

const std::string kBinary = "7\n30\n100\n200\n300\n" +
                            std::string(
                                "\x7f"
                                "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                16) +
                            "\n" + std::string(40, '\x01') + "\n\xff\xfe\xfd\xfc\n";

std::string ShownText(GameHarness& h, const std::string& name) {
    GameObject* g = h.Find(name);
    auto* t = g ? g->GetComponent<Text>() : nullptr;
    return t && g->activeInHierarchy() ? t->text : "";
}

}  // namespace

TEST(UnreadableLevel, GoesBackToTheMapWithOneLineAndSavesNothing) {
    struct Row {
        const char* what;
        std::optional<std::string> seventh;       // level 7's text; none: no file
        std::function<void(GameHarness&)> spoil;  // changes the levels folder before the game opens
        int current;
        const char* line;    // the reported line
        const char* banner;  // the banner's title
        int lastLevelAfter;  // as the map leaves it
    };
    const Row rows[] = {
        {"a gap in the numbering", std::nullopt, nullptr, 7,
         "level 7 cannot be read: levels/7.txt is missing or cannot be read", "Level 7 could not be loaded",
         7},
        {"an empty file", "", nullptr, 7, "level 7 cannot be read: levels/7.txt is empty",
         "Level 7 could not be loaded", 7},
        {"blank lines only", "\n \n\t\r\n\n", nullptr, 7, "level 7 cannot be read: levels/7.txt is empty",
         "Level 7 could not be loaded", 7},
        {"a directory in its place", "", MakeDirectory, 7, "level 7 cannot be read: levels/7.txt is",
         "Level 7 could not be loaded", 7},
        {"a link to nothing", "", MakeDanglingLink, 7,
         "level 7 cannot be read: levels/7.txt is missing or cannot be read", "Level 7 could not be loaded",
         7},
        {"a header and no grid", "7\n30\n100\n200\n300\n", nullptr, 7,
         "level 7 cannot be read: levels/7.txt has no grid rows", "Level 7 could not be loaded", 7},
        {"half a header", "7\n30\n", nullptr, 7, "level 7 cannot be read: levels/7.txt has no grid rows",
         "Level 7 could not be loaded", 7},
        {"binary", kBinary, nullptr, 7, "level 7 cannot be read: levels/7.txt has no readable grid row",
         "Level 7 could not be loaded", 7},
        // Nothing to clear would be won at once with every star.
        {"only blocks, nothing to clear", "7\n30\n100\n200\n300\n20 20 00 00 00 00 00 00 00 00\n", nullptr, 7,
         "level 7 cannot be read: levels/7.txt has no brick to clear", "Level 7 could not be loaded", 7},
        {"a grid of empty cells", "7\n30\n100\n200\n300\n00 00 00 00 00 00 00 00 00 00\n99 99\n", nullptr, 7,
         "level 7 cannot be read: levels/7.txt has no brick to clear", "Level 7 could not be loaded", 7},
        // A "CurrentLevel" beyond the levels, or below them, names no file the game has.
        {"CurrentLevel past the last level", "", nullptr, 10,
         "level 10 cannot be read: levels/10.txt is missing or cannot be read",
         "Level 10 could not be loaded", 3},
        {"CurrentLevel at the top of its range", "", nullptr, INT_MAX,
         "level 2147483647 cannot be read: levels/2147483647.txt is missing or cannot be read",
         "Level 2147483647 could not be loaded", 3},
        {"CurrentLevel -1", "", nullptr, -1,
         "level -1 cannot be read: \"CurrentLevel\" holds no level number", "This level could not be loaded",
         3},
        {"CurrentLevel at the bottom of its range", "", nullptr, INT_MIN,
         "level -2147483648 cannot be read: \"CurrentLevel\" holds no level number",
         "This level could not be loaded", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GameHarness h(NineLevels(r.seventh, r.current));
        if (r.spoil) r.spoil(h);
        const std::vector<PlayerPrefs::Entry> before = h.Prefs().All();
        h.RunFrames(1);
        ASSERT_EQ(h.App().application().Errors().size(), 1u);
        EXPECT_EQ(h.App().application().Errors()[0].rfind(r.line, 0), 0u)
            << h.App().application().Errors()[0];
        std::vector<PlayerPrefs::Entry> after = h.Prefs().All();
        ASSERT_EQ(after.size(), before.size()) << "the game wrote nothing";
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].key, before[i].key);
            EXPECT_EQ(after[i].i, before[i].i) << after[i].key;
        }
        EXPECT_TRUE(h.Tagged("Ball").empty()) << "no ball was put on the paddle";
        EXPECT_EQ(h.Engine().activeScene().name(), "Map");

        h.RunSeconds(1);
        EXPECT_EQ(ShownText(h, "_noticeTitle"), r.banner);
        const std::string second = ShownText(h, "_noticeLine2");
        EXPECT_EQ(ShownText(h, "_noticeLine1") + (second.empty() ? "" : " " + second),
                  "Its level file is missing or damaged");
        EXPECT_EQ(h.Prefs().GetInt("LastLevel"), r.lastLevelAfter) << "only a level that exists is reached";
        EXPECT_EQ(h.App().application().Errors().size(), 1u) << "the map adds no line of its own";
    }
}

TEST(UnreadableLevel, ReadableLevelsStillPlayThroughBadCells) {
    // What the parser reads as empty cells is part of the format, not a reason to refuse the level.
    struct Row {
        const char* what;
        std::string text;
        int bricks;
    };
    const Row rows[] = {
        {"a sound level", LevelText({kRow}, 30, 100, 200, 300, 7), 2},
        {"garbage cells around a brick", "7\n30\n100\n200\n300\nxx 10 zz ?? \x01\x02 -- ++ .. !! ~~\n", 1},
        {"a short row", "7\n30\n100\n200\n300\n10 10\n", 2},
        {"a header that does not parse", "seven\nthirty\n \n \n-\n00 00 10 00 00 00 00 00 00 00\n", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GameHarness h(NineLevels(r.text, 7));
        h.RunFrames(1);
        EXPECT_TRUE(h.App().application().Errors().empty());
        EXPECT_EQ(h.Engine().activeScene().name(), "Game");
        EXPECT_EQ(h.Levels().LevelNumber, 7);
        EXPECT_EQ(h.Levels().SumBricks, r.bricks);
        EXPECT_FALSE(h.Game().RefusedLevel());
        EXPECT_TRUE(h.RunUntilStart());
    }
}

TEST(UnreadableLevel, TheNextLevelButtonAfterTheLastReadableLevelLeadsToTheMap) {
    // Level 6 is won; level 7 is missing: the win is saved as usual, the next one does not open.
    GameHarness h(NineLevels(std::nullopt, 6));
    ASSERT_TRUE(h.Launch());
    h.Game().Score = 250;
    h.Game().bricksNumber = 0;
    h.RunFrames(2);
    ASSERT_EQ(h.Game().CurrentGameState, GameState::Won);
    EXPECT_EQ(h.Prefs().GetInt("6"), 3);
    EXPECT_EQ(h.Prefs().GetInt("7"), 1);
    EXPECT_EQ(h.Prefs().GetInt("CurrentLevel"), 7);
    h.Engine().scenes().LoadScene("Game");  // what the win screen's next-level button does
    h.RunFrames(2);
    EXPECT_EQ(h.Engine().activeScene().name(), "Map");
    EXPECT_EQ(h.Prefs().GetInt("6"), 3);
    EXPECT_EQ(h.Prefs().GetInt("8", -1), -1) << "nothing is won past the missing level";
    ASSERT_NE(NoticeBanner::Instance, nullptr);
    EXPECT_TRUE(NoticeBanner::Instance->IsShowing());
}

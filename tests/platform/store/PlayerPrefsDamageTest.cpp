// A damaged or unusable store must never stop the game: the file is kept aside (never deleted), a
// diagnostic line says what happened, and a working store takes its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/platform/store/StoreTestDir.h"

namespace {

namespace fs = std::filesystem;

// A real store big enough to span many pages, closed so everything is in the main file.
void WriteRealStore(const std::string& dir) {
    PlayerPrefs prefs(dir);
    for (int i = 0; i < 2000; ++i) prefs.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

std::string Garbage(size_t size) {
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

void ExpectWorkingFileStore(const std::string& dir) {
    {
        PlayerPrefs prefs(dir);
        EXPECT_EQ(prefs.Path(), dir + "/prefs.db") << "fell back to memory";
        EXPECT_EQ(prefs.GetInt("key1", -1), -1) << "old content leaked into the fresh store";
        prefs.SetInt("Gold", 12);
    }
    PlayerPrefs reopened(dir);
    EXPECT_EQ(reopened.GetInt("Gold"), 12);
    EXPECT_TRUE(reopened.IntegrityOk());
}

TEST(PlayerPrefsDamage, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const std::string& file)> damage;
    };
    const Case cases[] = {
        {"garbage bytes", [](auto&, auto& file) { WriteBytes(file, Garbage(8192)); }},
        {"text file", [](auto&, auto& file) { WriteBytes(file, "CurrentLevel=3\nGold=12\n"); }},
        {"truncated to half",
         [](auto& dir, auto& file) {
             WriteRealStore(dir);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"truncated inside the header",
         [](auto& dir, auto& file) {
             WriteRealStore(dir);
             fs::resize_file(file, 60);
         }},
        {"pages overwritten",
         [](auto& dir, auto& file) {
             WriteRealStore(dir);
             std::string bytes = ReadBytes(file);
             std::string junk = Garbage(bytes.size() / 2);
             bytes.replace(bytes.size() / 4, junk.size(), junk);
             WriteBytes(file, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestDir dir;
        const std::string file = dir / "prefs.db";
        c.damage(dir.Path(), file);
        const std::string damaged = ReadBytes(file);
        {
            LogCapture log;
            PlayerPrefs prefs(dir.Path());
            EXPECT_TRUE(log.Contains("damaged")) << log.Text();
            EXPECT_TRUE(log.Contains("prefs.db.corrupt-1")) << log.Text();
        }
        EXPECT_EQ(ReadBytes(dir / "prefs.db.corrupt-1"), damaged)
            << "the damaged file must be kept as it was";
        ExpectWorkingFileStore(dir.Path());
    }
}

TEST(PlayerPrefsDamage, EachDamagedCopyGetsItsOwnName) {
    StoreTestDir dir;
    for (int n = 1; n <= 3; ++n) {
        WriteBytes(dir / "prefs.db", "damage number " + std::to_string(n));
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_EQ(prefs.Path(), dir / "prefs.db");
    }
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(ReadBytes(dir / ("prefs.db.corrupt-" + std::to_string(n))),
                  "damage number " + std::to_string(n));
}

TEST(PlayerPrefsDamage, ZeroLengthFileIsLoggedAndUsedAsAFreshStore) {
    StoreTestDir dir;
    WriteBytes(dir / "prefs.db", "");
    {
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_TRUE(log.Contains("empty")) << log.Text();
    }
    ExpectWorkingFileStore(dir.Path());
}

// Nowhere to write: the run goes on with a store in memory and the place is left untouched.
TEST(PlayerPrefsDamage, UnwritablePlaceFallsBackToMemory) {
    struct Case {
        const char* name;
        std::function<std::string(const StoreTestDir&)> prepare;  // returns the data dir to open
    };
    const Case cases[] = {
        {"data dir below a regular file",
         [](const StoreTestDir& d) {
             WriteBytes(d / "file", "x");
             return d / "file/rebound";
         }},
        {"prefs.db is a directory",
         [](const StoreTestDir& d) {
             fs::create_directories(d / "prefs.db/inside");
             return d.Path();
         }},
        {"read-only data dir",
         [](const StoreTestDir& d) {
             fs::create_directories(d / "ro");
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
             return d / "ro";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestDir dir;
        std::string dataDir = c.prepare(dir);
        if (std::string(c.name) == "read-only data dir" && access(dataDir.c_str(), W_OK) == 0) {
            continue;  // permissions do not bind this user (root)
        }
        LogCapture log;
        PlayerPrefs prefs(dataDir);
        EXPECT_TRUE(log.Contains("cannot open")) << log.Text();
        EXPECT_TRUE(log.Contains("memory")) << log.Text();
        EXPECT_EQ(prefs.Path(), "");
        prefs.SetInt("Gold", 12);
        prefs.SetString("bonusday", "later");
        EXPECT_EQ(prefs.GetInt("Gold"), 12);
        EXPECT_EQ(prefs.GetString("bonusday"), "later");
    }
}

TEST(PlayerPrefsDamage, DirectoryInPlaceOfTheStoreIsNotTouched) {
    StoreTestDir dir;
    fs::create_directories(dir / "prefs.db/inside");
    WriteBytes(dir / "prefs.db/inside/keep", "keep");
    LogCapture log;
    { PlayerPrefs prefs(dir.Path()); }
    EXPECT_EQ(ReadBytes(dir / "prefs.db/inside/keep"), "keep");
    EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt-1"));
}

}  // namespace

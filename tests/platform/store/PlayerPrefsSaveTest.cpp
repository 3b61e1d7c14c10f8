// Saving that fails must never cost the player what the game set: the value stays readable, the store says
// it cannot save and why, and the next write puts everything kept on disk in one go.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/platform/store/FaultyDisk.h"
#include "tests/platform/store/StoreTestDir.h"

namespace {

namespace fs = std::filesystem;

void WritePlayer(const std::string& dir) {
    PlayerPrefs prefs(dir);
    PlayerPrefs::Transaction t(prefs);
    for (int n = 1; n <= 30; ++n) prefs.SetInt(std::to_string(n), 4);
    prefs.SetInt("CurrentLevel", 30);
    prefs.SetInt("LastLevel", 30);
    prefs.SetString("bonusday", "12/22/2026 10:00:00");
}

void ExpectPlayer(const PlayerPrefs& prefs) {
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 30);
    EXPECT_EQ(prefs.GetInt("LastLevel"), 30);
    EXPECT_EQ(prefs.GetInt("17"), 4);
    EXPECT_EQ(prefs.GetString("bonusday"), "12/22/2026 10:00:00");
}

// Another program (a backup tool, the sqlite3 shell) holding the write lock.
class ForeignWriter {
public:
    explicit ForeignWriter(const std::string& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~ForeignWriter() {
        Release();
        sqlite3_close_v2(db_);
    }
    void Release() {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(PlayerPrefsSaving, AHealthyStoreCanSave) {
    StoreTestDir dir;
    for (const std::string& place : {std::string(), dir.Path()}) {
        PlayerPrefs prefs(place);
        EXPECT_TRUE(prefs.CanSave()) << place;
        EXPECT_EQ(prefs.SaveProblem(), "") << place;
    }
}

TEST(PlayerPrefsSaving, FailedWriteIsKeptAndRetriedWithTheNextWrite) {
    struct Case {
        const char* name;
        int fault;
        const char* problem;
    };
    const Case cases[] = {
        {"full disk", SQLITE_FULL, "the disk is full"},
        {"read-only disk", SQLITE_READONLY, "the save file is read-only"},
        {"failing disk", SQLITE_IOERR_WRITE, "the save file cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestDir dir;
        WritePlayer(dir.Path());
        FaultyDisk disk;
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        ASSERT_TRUE(prefs.CanSave());

        disk.Fail({c.fault, c.fault});
        prefs.SetInt("30", 4);
        prefs.SetInt("CurrentLevel", 31);
        prefs.SetInt("LastLevel", 31);
        EXPECT_FALSE(prefs.CanSave());
        EXPECT_EQ(prefs.SaveProblem(), c.problem);
        EXPECT_TRUE(log.Contains("could not save")) << log.Text();
        // The won level moves the player on in this run.
        EXPECT_EQ(prefs.GetInt("CurrentLevel"), 31);
        EXPECT_EQ(prefs.GetInt("LastLevel"), 31);

        disk.Heal();
        EXPECT_EQ(PlayerPrefs(dir.Path()).GetInt("CurrentLevel"), 30) << "a failed write reached the file";
        prefs.SetInt("Gold", 12);
        EXPECT_TRUE(prefs.CanSave());
        EXPECT_EQ(prefs.SaveProblem(), "");

        PlayerPrefs reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt("CurrentLevel"), 31);
        EXPECT_EQ(reopened.GetInt("LastLevel"), 31);
        EXPECT_EQ(reopened.GetInt("Gold"), 12);
        EXPECT_TRUE(reopened.IntegrityOk());
    }
}

TEST(PlayerPrefsSaving, RewritingAKeptValueRetriesIt) {
    StoreTestDir dir;
    FaultyDisk disk;
    PlayerPrefs prefs(dir.Path());
    disk.Fail(FaultyDisk::kFull);
    prefs.SetInt("CurrentLevel", 2);
    disk.Heal();
    prefs.SetInt("CurrentLevel", 2);  // the same value the cache holds, but not yet on disk
    EXPECT_TRUE(prefs.CanSave());
    EXPECT_EQ(PlayerPrefs(dir.Path()).GetInt("CurrentLevel"), 2);
}

// A store that cannot be written is known from the start, and the saved progress is still what the player
// sees, not a fresh game.
TEST(PlayerPrefsSaving, AStoreThatCannotBeWrittenIsKnownAtOpen) {
    struct Case {
        const char* name;
        FaultyDisk::Faults faults;
        std::function<bool(const StoreTestDir&)> prepare;  // false: cannot be set up for this user
        const char* problem;
        bool healable;
    };
    auto none = [](const StoreTestDir&) { return true; };
    const Case cases[] = {
        {"full disk, no room for the WAL index", FaultyDisk::kFull, none, "the disk is full", true},
        {"full disk, WAL index fits", {SQLITE_FULL, SQLITE_OK}, none, "the disk is full", true},
        {"no new file next to the store", FaultyDisk::kReadOnlyFolder, none,
         "the data folder cannot be written", true},
        {"read-only prefs.db",
         {},
         [](const StoreTestDir& d) {
             fs::permissions(d / "prefs.db", fs::perms::owner_read);
             return access((d / "prefs.db").c_str(), W_OK) != 0;
         },
         "the save file is read-only",
         false},
        {"read-only data folder",
         {},
         [](const StoreTestDir& d) {
             fs::permissions(d.Path(), fs::perms::owner_read | fs::perms::owner_exec);
             return access(d.Path().c_str(), W_OK) != 0;
         },
         "the data folder cannot be written",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestDir dir;
        WritePlayer(dir.Path());
        if (!c.prepare(dir)) continue;  // permissions do not bind this user (root)
        FaultyDisk disk;
        disk.Fail(c.faults);
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_FALSE(prefs.CanSave()) << log.Text();
        EXPECT_EQ(prefs.SaveProblem(), c.problem) << log.Text();
        EXPECT_EQ(prefs.Path(), dir / "prefs.db");
        ExpectPlayer(prefs);
        EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt-1"))
            << "a store that only cannot be written is not damaged";

        prefs.SetInt("CurrentLevel", 31);
        EXPECT_EQ(prefs.GetInt("CurrentLevel"), 31);
        EXPECT_FALSE(prefs.CanSave());
        if (!c.healable) continue;
        disk.Heal();
        prefs.SetInt("Gold", 12);
        EXPECT_TRUE(prefs.CanSave()) << log.Text();
        PlayerPrefs reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt("CurrentLevel"), 31);
        EXPECT_EQ(reopened.GetInt("Gold"), 12);
        EXPECT_EQ(reopened.GetInt("17"), 4);
    }
}

TEST(PlayerPrefsSaving, AFreshStoreOnAFullDiskStillServesTheRun) {
    StoreTestDir dir;
    FaultyDisk disk;
    disk.Fail(FaultyDisk::kFull);
    PlayerPrefs prefs(dir.Path());
    EXPECT_FALSE(prefs.CanSave());
    EXPECT_EQ(prefs.SaveProblem(), "the disk is full");
    prefs.SetInt("Gold", 12);
    EXPECT_EQ(prefs.GetInt("Gold"), 12);
    disk.Heal();
    prefs.SetInt("newPlayer", 1);
    EXPECT_TRUE(prefs.CanSave());
    PlayerPrefs reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("Gold"), 12);
    EXPECT_EQ(reopened.GetInt("newPlayer"), 1);
}

TEST(PlayerPrefsSaving, TransactionCommitsOnceWhenTheOutermostScopeEnds) {
    StoreTestDir dir;
    FaultyDisk disk;
    PlayerPrefs prefs(dir.Path());
    int before = disk.Syncs();
    prefs.SetInt("Gold", 1);
    const int syncsOfOneWrite = disk.Syncs() - before;
    ASSERT_GT(syncsOfOneWrite, 0);

    before = disk.Syncs();
    {
        PlayerPrefs::Transaction win(prefs);
        prefs.SetInt("5", 4);
        {
            PlayerPrefs::Transaction inner(prefs);
            prefs.SetInt("6", 1);
            prefs.SetInt("TargetLevel6", 30);
        }
        EXPECT_EQ(disk.Syncs(), before) << "an inner scope committed";
        prefs.SetInt("CurrentLevel", 6);
        prefs.SetInt("LastLevel", 6);
        EXPECT_EQ(prefs.GetInt("6"), 1) << "reads see a value at once";
        PlayerPrefs other(dir.Path());
        EXPECT_EQ(other.GetInt("5"), 0);
        EXPECT_EQ(other.GetInt("CurrentLevel"), 0);
        before = disk.Syncs();  // the second store's own test write
    }
    EXPECT_EQ(disk.Syncs() - before, syncsOfOneWrite) << "five writes, one commit";
    PlayerPrefs reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("5"), 4);
    EXPECT_EQ(reopened.GetInt("6"), 1);
    EXPECT_EQ(reopened.GetInt("TargetLevel6"), 30);
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 6);
    EXPECT_EQ(reopened.GetInt("LastLevel"), 6);
}

TEST(PlayerPrefsSaving, FailedCommitIsKeptAndRetried) {
    StoreTestDir dir;
    FaultyDisk disk;
    PlayerPrefs prefs(dir.Path());
    disk.Fail(FaultyDisk::kFull);
    {
        PlayerPrefs::Transaction win(prefs);
        prefs.SetInt("1", 4);
        prefs.SetInt("2", 1);
        prefs.SetInt("CurrentLevel", 2);
    }
    EXPECT_FALSE(prefs.CanSave());
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 2);
    disk.Heal();
    {
        PlayerPrefs::Transaction nothingYet(prefs);
        prefs.SetInt("Gold", 3);
        EXPECT_FALSE(prefs.CanSave()) << "retried before the scope ended";
    }
    EXPECT_TRUE(prefs.CanSave());
    PlayerPrefs reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("1"), 4);
    EXPECT_EQ(reopened.GetInt("2"), 1);
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 2);
    EXPECT_EQ(reopened.GetInt("Gold"), 3);
}

TEST(PlayerPrefsSaving, WriteWaitsForAnotherProgramsLock) {
    StoreTestDir dir;
    PlayerPrefs prefs(dir.Path());
    ForeignWriter shell(dir / "prefs.db");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        shell.Release();
    });
    prefs.SetInt("CurrentLevel", 7);
    release.join();
    EXPECT_TRUE(prefs.CanSave());
    EXPECT_EQ(PlayerPrefs(dir.Path()).GetInt("CurrentLevel"), 7);
}

TEST(PlayerPrefsSaving, ALockHeldTooLongIsAFailedWriteRetriedLater) {
    StoreTestDir dir;
    PlayerPrefs prefs(dir.Path());
    ForeignWriter shell(dir / "prefs.db");
    prefs.SetInt("CurrentLevel", 7);
    EXPECT_FALSE(prefs.CanSave());
    EXPECT_EQ(prefs.SaveProblem(), "the save file is in use by another program");
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 7);
    shell.Release();
    prefs.SetInt("Gold", 1);
    EXPECT_TRUE(prefs.CanSave());
    PlayerPrefs reopened(dir.Path());
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 7);
    EXPECT_EQ(reopened.GetInt("Gold"), 1);
}

}  // namespace

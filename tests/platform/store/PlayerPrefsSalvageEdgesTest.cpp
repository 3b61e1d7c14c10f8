// The edges of the store's salvage: which damaged copy an empty store takes its keys from among the names
// beside it, and which header bytes mark a file that could never be saved again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/platform/store/StoreTestDir.h"

namespace {

namespace fs = std::filesystem;

void WriteKeys(const std::string& dir, int gold) {
    PlayerPrefs prefs(dir);
    prefs.SetInt("Gold", gold);
    prefs.SetString("Name", "Ada");
}

// What a salvage cut short leaves in the store's place: the table and no keys.
void WriteEmptyStore(const std::string& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                           "WITHOUT ROWID",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(PrefsSalvageEdges, AnEmptyStoreTakesTheKeysOfTheNewestDamagedCopyByNumber) {
    struct Row {
        const char* name;
        const char* keys;                 // the copy that holds the keys
        std::vector<const char*> others;  // files beside it that must not be taken
    };
    const Row rows[] = {
        {"the only copy", "prefs.db.corrupt-1", {}},
        {"tenth after the ninth", "prefs.db.corrupt-10", {"prefs.db.corrupt-9", "prefs.db.corrupt-2"}},
        {"the last number a copy can have", "prefs.db.corrupt-999", {"prefs.db.corrupt-998"}},
        {"names that only look like copies",
         "prefs.db.corrupt-2",
         {"prefs.db.corrupt-1", "prefs.db.corrupt-1000", "prefs.db.corrupt-7x", "prefs.db.corrupt-3-wal",
          "prefs.db.corrupt-", "other.db.corrupt-5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreTestDir dir;
        WriteKeys(dir.Path(), 44);
        fs::rename(dir / "prefs.db", dir / row.keys);
        for (const char* other : row.others) WriteBytes(dir / other, "not this one");
        WriteEmptyStore(dir / "prefs.db");
        {
            LogCapture log;
            PlayerPrefs prefs(dir.Path());
            EXPECT_TRUE(log.Contains(std::string("damaged copy ") + (dir / row.keys))) << log.Text();
            EXPECT_EQ(prefs.GetInt("Gold"), 44);
            EXPECT_EQ(prefs.GetString("Name"), "Ada");
        }
        PlayerPrefs reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt("Gold"), 44) << "taken into the file, not only for this run";
        for (const char* other : row.others) EXPECT_EQ(ReadBytes(dir / other), "not this one") << other;
    }
}

// A store that holds keys of its own, or a copy with nothing readable, is left as it is.
TEST(PrefsSalvageEdges, OnlyAStoreWithNoKeysTakesACopysKeys) {
    StoreTestDir dir, elsewhere;
    WriteKeys(elsewhere.Path(), 44);
    {
        PlayerPrefs own(dir.Path());
        own.SetInt("Stars", 3);
    }
    fs::copy_file(elsewhere / "prefs.db", dir / "prefs.db.corrupt-1");
    {
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_FALSE(log.Contains("damaged copy")) << log.Text();
        EXPECT_EQ(prefs.GetInt("Stars"), 3);
        EXPECT_EQ(prefs.GetInt("Gold"), 0);
    }
}

// A damaged file an earlier start already kept aside under a second name is taken again under that name,
// but not when the journal already there is another file's: both journals are kept then.
TEST(PrefsSalvageEdges, ADamagedFileKeptAsideBeforeIsTakenAgainUnlessAJournalClashes) {
    for (bool clash : {false, true}) {
        SCOPED_TRACE(clash ? "the kept name has another journal" : "the kept name has none");
        StoreTestDir dir;
        WriteKeys(dir.Path(), 12);
        std::string bytes = ReadBytes(dir / "prefs.db");
        bytes[18] = 3;
        WriteBytes(dir / "prefs.db", bytes);
        ASSERT_EQ(link((dir / "prefs.db").c_str(), (dir / "prefs.db.corrupt-1").c_str()), 0);
        WriteBytes(dir / "prefs.db-wal", "its own journal");
        if (clash) WriteBytes(dir / "prefs.db.corrupt-1-wal", "another file's journal");
        {
            LogCapture log;
            PlayerPrefs prefs(dir.Path());
            EXPECT_TRUE(prefs.CanSave()) << prefs.SaveProblem();
        }
        const std::string kept = clash ? "prefs.db.corrupt-2" : "prefs.db.corrupt-1";
        EXPECT_EQ(ReadBytes(dir / kept), bytes);
        EXPECT_EQ(ReadBytes(dir / (kept + "-wal")), "its own journal");
        if (clash) {
            EXPECT_EQ(ReadBytes(dir / "prefs.db.corrupt-1-wal"), "another file's journal");
        } else {
            EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt-2"));
        }
    }
}

// Bytes 18 and 19 name the file format needed to write and to read: 1 and 2 are what SQLite writes, a later
// one never takes a save, so the file goes aside and its keys are salvaged.
TEST(PrefsSalvageEdges, OnlyAHeaderAskingForALaterFormatIsDamage) {
    struct Row {
        int byte, value;
        bool damaged;
    };
    const Row rows[] = {{18, 1, false}, {19, 1, false},  {18, 2, false}, {19, 2, false},
                        {18, 3, true},  {18, 255, true}, {19, 3, true},  {19, 4, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE("byte " + std::to_string(row.byte) + " = " + std::to_string(row.value));
        StoreTestDir dir;
        WriteKeys(dir.Path(), 12);
        std::string bytes = ReadBytes(dir / "prefs.db");
        ASSERT_GT(bytes.size(), 20u);
        bytes[row.byte] = static_cast<char>(row.value);
        // A file whose two bytes disagree on the journal is still one SQLite reads and writes.
        WriteBytes(dir / "prefs.db", bytes);
        {
            LogCapture log;
            PlayerPrefs prefs(dir.Path());
            EXPECT_EQ(log.Contains("newer file format"), row.damaged) << log.Text();
            EXPECT_EQ(fs::exists(dir / "prefs.db.corrupt-1"), row.damaged);
            EXPECT_TRUE(prefs.CanSave()) << prefs.SaveProblem();
            if (row.byte == 18 || !row.damaged) {
                EXPECT_EQ(prefs.GetInt("Gold"), 12);
            }
            prefs.SetInt("Gold", 13);
        }
        PlayerPrefs reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt("Gold"), 13);
    }
}

}  // namespace

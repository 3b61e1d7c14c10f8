// A damaged or unusable store must never stop the game: the file is kept aside (never deleted), a
// diagnostic line says what happened, and a working store takes its place.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/platform/store/StoreTestDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRealKeys = 2000;
std::string RealValue(int i) {
    return std::string(200, static_cast<char>('a' + i % 26));
}

// A real store big enough to span many pages, closed so everything is in the main file.
void WriteRealStore(const std::string& dir) {
    PlayerPrefs prefs(dir);
    PlayerPrefs::Transaction t(prefs);
    for (int i = 0; i < kRealKeys; ++i) prefs.SetString("key" + std::to_string(i), RealValue(i));
}

// How many of the real store's keys came back; each one that did must hold its own value.
int KeptRealKeys(const PlayerPrefs& prefs) {
    int kept = 0;
    for (int i = 0; i < kRealKeys; ++i) {
        std::string value = prefs.GetString("key" + std::to_string(i));
        if (value.empty()) continue;
        EXPECT_EQ(value, RealValue(i)) << "key" << i;
        ++kept;
    }
    return kept;
}

std::string Garbage(size_t size) {
    std::mt19937 rng(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// Returns how many of the real store's keys the store holds.
int ExpectWorkingFileStore(const std::string& dir) {
    {
        PlayerPrefs prefs(dir);
        EXPECT_EQ(prefs.Path(), dir + "/prefs.db") << "fell back to memory";
        EXPECT_TRUE(prefs.CanSave());
        prefs.SetInt("Gold", 12);
    }
    PlayerPrefs reopened(dir);
    EXPECT_EQ(reopened.GetInt("Gold"), 12);
    EXPECT_TRUE(reopened.IntegrityOk());
    return KeptRealKeys(reopened);
}

TEST(PlayerPrefsDamage, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const std::string& file)> damage;
        bool someKept;  // readable rows survive it
    };
    const Case cases[] = {
        {"garbage bytes", [](auto&, auto& file) { WriteBytes(file, Garbage(8192)); }, false},
        {"text file", [](auto&, auto& file) { WriteBytes(file, "CurrentLevel=3\nGold=12\n"); }, false},
        {"truncated to half",
         [](auto& dir, auto& file) {
             WriteRealStore(dir);
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         true},
        {"truncated inside the header",
         [](auto& dir, auto& file) {
             WriteRealStore(dir);
             fs::resize_file(file, 60);
         },
         false},
        {"pages overwritten",
         [](auto& dir, auto& file) {
             WriteRealStore(dir);
             std::string bytes = ReadBytes(file);
             std::string junk = Garbage(bytes.size() / 2);
             bytes.replace(bytes.size() / 4, junk.size(), junk);
             WriteBytes(file, bytes);
         },
         true},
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
        int kept = ExpectWorkingFileStore(dir.Path());
        if (c.someKept) {
            EXPECT_GT(kept, 0);
        }
    }
}

void WritePlayer(const std::string& dir) {
    PlayerPrefs prefs(dir);
    PlayerPrefs::Transaction t(prefs);
    for (int n = 1; n <= 40; ++n) {
        prefs.SetInt(std::to_string(n), 2 + n % 3);
        prefs.SetInt("TargetLevel" + std::to_string(n), n);
    }
    prefs.SetInt("CurrentLevel", 30);
    prefs.SetInt("LastLevel", 30);
    prefs.SetInt("Gold", 12);
}

// The same file as SQLite wrote it before WAL: its header then differs from what the store writes.
void UseRollbackJournal(const std::string& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(ReadBytes(file)[18], 1);
}

// One changed byte inside a stored key leaves the file readable but its key order broken: the next save of
// a key the search no longer finds would add a second row, and a restart could read the old one back.
TEST(PlayerPrefsDamage, ChangedByteInAStoredKeyIsFoundAndTheOtherKeysKept) {
    struct Case {
        const char* name;
        std::string from, to;  // the key as written, as damaged
        bool rollbackJournal;
        const char* duplicate;  // a key now found in two rows, or nullptr
    };
    const Case cases[] = {
        {"key moved out of order", "LastLevel", "AastLevel", false, nullptr},
        {"key takes the name of another", "TargetLevel17", "TargetLevel18", false, "TargetLevel18"},
        {"file with a rollback journal", "LastLevel", "AastLevel", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestDir dir;
        const std::string file = dir / "prefs.db";
        WritePlayer(dir.Path());
        if (c.rollbackJournal) UseRollbackJournal(file);
        std::string bytes = ReadBytes(file);
        size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(c.from, at + 1), std::string::npos);
        bytes.replace(at, c.to.size(), c.to);
        WriteBytes(file, bytes);

        {
            LogCapture log;
            PlayerPrefs prefs(dir.Path());
            EXPECT_TRUE(log.Contains("damaged")) << log.Text();
            if (c.duplicate) {
                EXPECT_TRUE(log.Contains(std::string("\"") + c.duplicate + "\"")) << log.Text();
            }
            EXPECT_EQ(ReadBytes(dir / "prefs.db.corrupt-1"), bytes) << "the damaged file was written to";
            EXPECT_TRUE(prefs.CanSave());
            for (int n = 1; n <= 40; ++n) {
                std::string limitKey = "TargetLevel" + std::to_string(n);
                EXPECT_EQ(prefs.GetInt(std::to_string(n)), 2 + n % 3) << n;
                if (limitKey != c.from) {
                    EXPECT_EQ(prefs.GetInt(limitKey), n) << limitKey;
                }
            }
            EXPECT_EQ(prefs.GetInt("CurrentLevel"), 30);
            EXPECT_EQ(prefs.GetInt("Gold"), 12);
            if (!c.duplicate) {
                EXPECT_EQ(prefs.GetInt(c.to), 30) << "a readable row was dropped";
            }
            prefs.SetInt(c.from, 31);
        }
        PlayerPrefs reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt(c.from), 31);
        EXPECT_TRUE(reopened.IntegrityOk());
    }
}

// A WAL left by a crash belongs to the damaged file: it is set aside with it, unread changes and all.
TEST(PlayerPrefsDamage, TheWalOfADamagedFileGoesAsideWithIt) {
    StoreTestDir dir;
    const std::string file = dir / "prefs.db";
    WritePlayer(dir.Path());
    std::string bytes = ReadBytes(file);
    size_t at = bytes.find("LastLevel");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'A';
    WriteBytes(file, bytes);
    WriteBytes(file + "-wal", Garbage(5000));
    {
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_TRUE(log.Contains("damaged")) << log.Text();
        EXPECT_EQ(prefs.GetInt("Gold"), 12);
    }
    EXPECT_EQ(ReadBytes(dir / "prefs.db.corrupt-1"), bytes);
    EXPECT_EQ(ReadBytes(dir / "prefs.db.corrupt-1-wal"), Garbage(5000));
}

// With no free name to move it to, a damaged file stays where it is, untouched; its readable keys still
// serve the run, and the player is told that progress cannot be saved.
TEST(PlayerPrefsDamage, ADamagedFileThatCannotBeMovedIsReadWhereItLies) {
    StoreTestDir dir;
    const std::string file = dir / "prefs.db";
    WritePlayer(dir.Path());
    std::string bytes = ReadBytes(file);
    bytes[bytes.find("LastLevel")] = 'A';
    WriteBytes(file, bytes);
    for (int n = 1; n < 1000; ++n) WriteBytes(file + ".corrupt-" + std::to_string(n), "taken");
    {
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_TRUE(log.Contains("cannot move it aside")) << log.Text();
        EXPECT_FALSE(prefs.CanSave());
        EXPECT_EQ(prefs.SaveProblem(), "the save file is damaged");
        EXPECT_EQ(prefs.GetInt("CurrentLevel"), 30);
        EXPECT_EQ(prefs.GetInt("TargetLevel40"), 40);
        prefs.SetInt("CurrentLevel", 31);
        EXPECT_EQ(prefs.GetInt("CurrentLevel"), 31);
    }
    EXPECT_EQ(ReadBytes(file), bytes) << "the damaged file was written to";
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
        const char* problem;
    };
    const Case cases[] = {
        {"data dir below a regular file",
         [](const StoreTestDir& d) {
             WriteBytes(d / "file", "x");
             return d / "file/rebound";
         },
         "the data folder cannot be made"},
        {"prefs.db is a directory",
         [](const StoreTestDir& d) {
             fs::create_directories(d / "prefs.db/inside");
             return d.Path();
         },
         "the save file cannot be opened"},
        {"read-only data dir",
         [](const StoreTestDir& d) {
             fs::create_directories(d / "ro");
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
             return d / "ro";
         },
         "the data folder cannot be written"},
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
        EXPECT_FALSE(prefs.CanSave());
        EXPECT_EQ(prefs.SaveProblem(), c.problem);
        prefs.SetInt("Gold", 12);
        prefs.SetString("bonusday", "later");
        EXPECT_EQ(prefs.GetInt("Gold"), 12);
        EXPECT_EQ(prefs.GetString("bonusday"), "later");
        EXPECT_FALSE(prefs.CanSave()) << "a store in memory only was reported as saving";
    }
}

// Whatever a few changed bytes do to the file, opening it gives a sound store that can save; nothing the
// check calls sound loses a key it could read.
TEST(PlayerPrefsDamage, ChangedBytesAnywhereNeverStopTheStore) {
    StoreTestDir source;
    WritePlayer(source.Path());
    const std::string original = ReadBytes(source / "prefs.db");
    std::mt19937 rng(20261223);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string bytes = original;
        int changes = 1 + static_cast<int>(rng() % 8);
        for (int n = 0; n < changes; ++n) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        StoreTestDir dir;
        WriteBytes(dir / "prefs.db", bytes);
        LogCapture log;
        {
            PlayerPrefs prefs(dir.Path());
            EXPECT_EQ(prefs.Path(), dir / "prefs.db");
            EXPECT_TRUE(prefs.IntegrityOk());
            prefs.SetInt("Gold", 99);
            EXPECT_TRUE(prefs.CanSave()) << prefs.SaveProblem();
        }
        PlayerPrefs reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt("Gold"), 99);
        EXPECT_TRUE(reopened.IntegrityOk());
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

// A file SQLite reads but never writes (its header asks for a newer format) would keep every later save from
// the disk: it is set aside like a damaged one and its keys carried into a store that saves.
TEST(PlayerPrefsDamage, AHeaderThatForbidsWritingIsSetAsideAndSalvaged) {
    for (int byte : {18, 19}) {
        SCOPED_TRACE("header byte " + std::to_string(byte));
        StoreTestDir dir;
        WritePlayer(dir.Path());
        std::string bytes = ReadBytes(dir / "prefs.db");
        bytes[byte] = 3;
        WriteBytes(dir / "prefs.db", bytes);
        {
            LogCapture log;
            PlayerPrefs prefs(dir.Path());
            EXPECT_TRUE(log.Contains("damaged")) << log.Text();
            EXPECT_TRUE(prefs.CanSave()) << prefs.SaveProblem();
            if (byte == 18) {
                EXPECT_EQ(prefs.GetInt("CurrentLevel"), 30);  // byte 19 leaves nothing SQLite can read
            }
            prefs.SetInt("Gold", 40);
        }
        EXPECT_EQ(ReadBytes(dir / "prefs.db.corrupt-1"), bytes);
        PlayerPrefs reopened(dir.Path());
        EXPECT_EQ(reopened.GetInt("Gold"), 40);
        if (byte == 18) {
            EXPECT_EQ(reopened.GetInt("TargetLevel40"), 40);
        }
    }
}

// A damaged store with every row readable: a salvage that finishes keeps all of them, one under the name the
// damage gave it.
constexpr int kSalvagedKeys = kRealKeys - 1;
std::string WriteDamagedRealStore(const std::string& dir) {
    WriteRealStore(dir);
    const std::string file = dir + "/prefs.db";
    std::string bytes = ReadBytes(file);
    const size_t at = bytes.find("key1234");
    EXPECT_NE(at, std::string::npos);
    bytes[at] = 'A';  // out of key order: the integrity check fails, the row still reads
    WriteBytes(file, bytes);
    return bytes;
}

// The player swipes the game away while it salvages a damaged store: whenever the kill lands, the next start
// has every key the salvage would have kept, never an empty store.
TEST(PlayerPrefsDamage, AKillDuringTheSalvageNeverLosesTheKeys) {
    std::mt19937 rng(20270103);
    // The window to aim at: how long one salvage takes here.
    auto started = std::chrono::steady_clock::now();
    {
        StoreTestDir probe;
        WriteDamagedRealStore(probe.Path());
        Debug::SetQuiet(true);
        PlayerPrefs prefs(probe.Path());
        Debug::SetQuiet(false);
    }
    const auto window =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    int cutShort = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        StoreTestDir dir;
        WriteDamagedRealStore(dir.Path());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Debug::SetQuiet(true);
            PlayerPrefs prefs(dir.Path());
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (window + 1)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) ++cutShort;
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_EQ(KeptRealKeys(prefs), kSalvagedKeys) << log.Text();
        EXPECT_TRUE(prefs.CanSave());
        EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt-2")) << "one damaged file, kept twice";
    }
    EXPECT_GT(cutShort, 0) << "no kill landed during a salvage";
}

// A salvage cut short after the damaged file was kept aside (a second name for it) and before the fresh
// store took its place is taken up again under the same name; a stale half-made store goes.
TEST(PlayerPrefsDamage, ASalvageCutShortIsTakenUpUnderTheSameName) {
    StoreTestDir dir;
    const std::string bytes = WriteDamagedRealStore(dir.Path());
    ASSERT_EQ(link((dir / "prefs.db").c_str(), (dir / "prefs.db.corrupt-1").c_str()), 0);
    WriteBytes(dir / "prefs.db.salvaged", "half made");
    {
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_TRUE(log.Contains("prefs.db.corrupt-1")) << log.Text();
        EXPECT_EQ(KeptRealKeys(prefs), kSalvagedKeys);
    }
    EXPECT_EQ(ReadBytes(dir / "prefs.db.corrupt-1"), bytes);
    EXPECT_FALSE(fs::exists(dir / "prefs.db.corrupt-2"));
    EXPECT_FALSE(fs::exists(dir / "prefs.db.salvaged"));
}

// What a salvage cut short by an older game left: the damaged file set aside and a fresh store with no
// keys. The next start takes the keys from the newest damaged copy.
TEST(PlayerPrefsDamage, AnEmptyStoreBesideADamagedCopyTakesItsKeys) {
    StoreTestDir dir;
    WriteDamagedRealStore(dir.Path());
    WriteBytes(dir / "prefs.db.corrupt-1", "an older damaged file");
    fs::rename(dir / "prefs.db", dir / "prefs.db.corrupt-2");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                           "WITHOUT ROWID",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        LogCapture log;
        PlayerPrefs prefs(dir.Path());
        EXPECT_TRUE(log.Contains("prefs.db.corrupt-2")) << log.Text();
        EXPECT_EQ(KeptRealKeys(prefs), kSalvagedKeys);
        prefs.SetInt("Gold", 5);
    }
    PlayerPrefs reopened(dir.Path());
    EXPECT_EQ(KeptRealKeys(reopened), kSalvagedKeys);
    EXPECT_EQ(reopened.GetInt("Gold"), 5);
}
}  // namespace

// The damaged files the fuzzer kept: each opens into a store that either saves or says why it cannot, and
// every diagnostic line it gives stays one printable line, whatever SQLite quotes from the file.
TEST(PlayerPrefsDamage, KeptFuzzFindingsSaveOrSayWhyAndLogPlainLines) {
    const fs::path folder = fs::path(REBOUND_SOURCE_DIR) / "tests/fuzz/regressions/store";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        StoreTestDir dir;
        WriteBytes(dir / "prefs.db", ReadBytes(entry.path().string()));
        std::vector<std::string> lines;
        Debug::Sink previous = Debug::SetSink([&lines](std::string_view line) { lines.emplace_back(line); });
        bool saved = false;
        {
            PlayerPrefs prefs(dir.Path());
            prefs.SetInt("Gold", 7);
            EXPECT_EQ(prefs.GetInt("Gold"), 7);
            saved = prefs.CanSave();
            EXPECT_EQ(saved, prefs.SaveProblem().empty()) << prefs.SaveProblem();
        }
        Debug::SetSink(previous);
        for (const std::string& line : lines)
            for (unsigned char c : line) ASSERT_FALSE(c < 0x20 || c == 0x7f) << "in: " << EchoText(line, 400);
        if (saved) {
            EXPECT_EQ(PlayerPrefs(dir.Path()).GetInt("Gold"), 7);
        }
    }
    EXPECT_GE(files, 5);
}

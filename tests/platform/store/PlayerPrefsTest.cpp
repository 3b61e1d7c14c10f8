/*
 * Checks what a key-value store of ints, floats and texts keeps, lists and reports. The
 * parameterised cases run once in memory and once on disk along one path: open a store, write,
 * pass it through Reopen, then read from what Reopen returns. Writes have to come before that
 * call, as the pointer handed to it is moved from. The plain tests at the end cover paths,
 * separate stores, two stores on one file, both journals and the commit listener, with a scratch
 * directory wherever the disk is touched.
 */
#include "platform/store/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "tests/platform/store/StoreTestDir.h"

namespace {

using namespace std::string_literals;

// Compares the bytes because == calls 0.f and -0.f equal, which would hide a lost sign.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every case runs against the in-memory store and against a file that is reopened before reading back,
// so both the cached view and the bytes on disk are checked.
class PrefsRoundTrip : public testing::TestWithParam<bool> {
protected:
    bool OnDisk() const { return GetParam(); }
    std::string Dir() const { return OnDisk() ? dir_.Path() : ""; }
    std::unique_ptr<PlayerPrefs> Open() { return std::make_unique<PlayerPrefs>(Dir()); }
    // Returns the store to read from: the same one in memory, a reopened one on disk.
    std::unique_ptr<PlayerPrefs> Reopen(std::unique_ptr<PlayerPrefs> prefs) {
        // A memory store's values live in the object itself, so a second one would read back
        // nothing; the same pointer goes back to the caller.
        if (!OnDisk()) return prefs;
        // The writer is closed before the new store opens, so what is read back has to come from
        // the file.
        prefs.reset();
        return Open();
    }
    // Stores are locals of the test bodies, so they are closed before this member removes the
    // folder under them.
    StoreTestDir dir_;
};

// TextsAreKeptByteForByte pairs these with its values by index, so this list must stay at least as
// long as that one; both hold nine now. The s suffix on the key with a zero byte keeps the part
// after it, where a plain literal would stop at "nul".
const std::string kOddKeys[] = {"",
                                "plain",
                                "with space",
                                "quote ' and \" and `",
                                "'); DROP TABLE prefs; --",
                                "юникод ★ 日本",
                                "nul\0inside"s,
                                "\xff\xfe not utf-8",
                                std::string(300, 'k')};

TEST_P(PrefsRoundTrip, IntsOfEveryRangeUnderOddKeys) {
    const int values[] = {0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    auto prefs = Open();
    int n = 0;
    // Six values serve nine keys by wrapping round: the seventh key gets 0 again, the eighth 1 and
    // the ninth -1.
    for (const std::string& key : kOddKeys) prefs->SetInt(key, values[n++ % std::size(values)]);
    prefs = Reopen(std::move(prefs));
    // Counting starts over so that each key is compared with the value it was given above.
    n = 0;
    for (const std::string& key : kOddKeys)
        EXPECT_EQ(prefs->GetInt(key, 99), values[n++ % std::size(values)]);
}

TEST_P(PrefsRoundTrip, FloatsKeepTheirExactBits) {
    const float values[] = {0.f,
                            -0.f,
                            1.5f,
                            -123.456f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    auto prefs = Open();
    for (size_t i = 0; i < std::size(values); ++i) prefs->SetFloat("f" + std::to_string(i), values[i]);
    // NaN stands apart from the table because it equals nothing, itself included; only its being a
    // NaN is checked, not its bits.
    prefs->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs = Reopen(std::move(prefs));
    // The default of 7 is not among the values, so a lost key fails here instead of passing for a
    // stored number.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_TRUE(SameBits(prefs->GetFloat("f" + std::to_string(i), 7.f), values[i])) << values[i];
    EXPECT_TRUE(std::isnan(prefs->GetFloat("nan", 7.f)));
}

TEST_P(PrefsRoundTrip, TextsAreKeptByteForByte) {
    const std::string values[] = {"",
                                  "x",
                                  "it's \"quoted\"",
                                  "'); DROP TABLE prefs; --",
                                  "ü ★ 日本 🙂",
                                  "a\0b"s,
                                  "\xc3\x28 broken utf-8",
                                  std::string(100000, 'z'),
                                  "12/22/2026 10:00:00"};
    auto prefs = Open();
    // Odd keys and odd texts are tested together: the fourth pair, for one, has quotes in the key
    // and a quoted SQL fragment in the text.
    for (size_t i = 0; i < std::size(values); ++i) prefs->SetString(kOddKeys[i], values[i]);
    prefs = Reopen(std::move(prefs));
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(prefs->GetString(kOddKeys[i], "default"), values[i]) << i;
}

TEST_P(PrefsRoundTrip, AbsentKeysAndOtherTypesReadTheDefault) {
    auto prefs = Open();
    prefs->SetInt("int", 5);
    prefs->SetFloat("float", 2.5f);
    prefs->SetString("text", "hello");
    prefs->SetString("empty", "");
    prefs = Reopen(std::move(prefs));

    EXPECT_EQ(prefs->GetInt("absent"), 0);
    EXPECT_EQ(prefs->GetInt("absent", 1), 1);
    EXPECT_EQ(prefs->GetFloat("absent"), 0.f);
    EXPECT_EQ(prefs->GetString("absent"), "");
    EXPECT_EQ(prefs->GetString("absent", "d"), "d");

    // The defaults differ from both zero and the stored value, so a conversion would show: the int
    // 5 read as a float must give -1, not 5.
    EXPECT_EQ(prefs->GetFloat("int", -1.f), -1.f);
    EXPECT_EQ(prefs->GetString("int", "d"), "d");
    EXPECT_EQ(prefs->GetInt("float", -1), -1);
    EXPECT_EQ(prefs->GetString("float", "d"), "d");
    EXPECT_EQ(prefs->GetInt("text", -1), -1);
    EXPECT_EQ(prefs->GetFloat("text", -1.f), -1.f);
    // A stored empty text is a text, not an absent key.
    EXPECT_EQ(prefs->GetString("empty", "d"), "");
    EXPECT_EQ(prefs->GetInt("empty", -1), -1);
}

TEST_P(PrefsRoundTrip, OverwritingChangesValueAndType) {
    auto prefs = Open();
    prefs->SetInt("k", 1);
    prefs->SetInt("k", 2);
    prefs->SetString("k", "now text");
    prefs->SetInt("n", 3);
    prefs->SetInt("n", 3);  // unchanged value
    prefs->SetFloat("n", 3.f);
    prefs = Reopen(std::move(prefs));
    EXPECT_EQ(prefs->GetString("k"), "now text");
    EXPECT_EQ(prefs->GetInt("k", -1), -1);
    EXPECT_EQ(prefs->GetFloat("n"), 3.f);
    EXPECT_EQ(prefs->GetInt("n", -1), -1);
    // Six writes to two keys leave two entries, so a change of type replaces the old entry instead
    // of adding one beside it.
    EXPECT_EQ(prefs->All().size(), 2u);
}

TEST_P(PrefsRoundTrip, AllListsEveryKeySortedByBytes) {
    auto prefs = Open();
    prefs->SetInt("b", 2);
    prefs->SetString("a", "text");
    prefs->SetFloat("c", 0.5f);
    prefs->SetInt("", -4);
    // This key comes last only if bytes compare as unsigned; as a signed char 0xff is -1 and would
    // sort before "B".
    prefs->SetString("\xff", "high byte sorts last");
    // "B" is 0x42 and "a" is 0x61, so byte order puts the capital first and keeps it a separate
    // key from "b".
    prefs->SetInt("B", 1);
    prefs->SetInt("b", 3);
    prefs = Reopen(std::move(prefs));

    using T = PlayerPrefs::Entry::Type;
    struct Row {
        std::string key;
        T type;
        int i;
        float f;
        std::string s;
    };
    // Rows stand in the expected order, not the order of writing, and "b" carries its second
    // value, 3. Only the field that matches the type is compared; the others are fillers.
    const Row rows[] = {{"", T::Int, -4, 0, ""},        {"B", T::Int, 1, 0, ""},
                        {"a", T::String, 0, 0, "text"}, {"b", T::Int, 3, 0, ""},
                        {"c", T::Float, 0, 0.5f, ""},   {"\xff", T::String, 0, 0, "high byte sorts last"}};
    std::vector<PlayerPrefs::Entry> all = prefs->All();
    // This has to stop the test on a mismatch, since the loop below uses the same index for rows
    // and would run past its end.
    ASSERT_EQ(all.size(), std::size(rows));
    for (size_t n = 0; n < all.size(); ++n) {
        const Row& r = rows[n];
        EXPECT_EQ(all[n].key, r.key) << n;
        EXPECT_EQ(all[n].type, r.type) << n;
        if (r.type == T::Int) {
            EXPECT_EQ(all[n].i, r.i) << n;
        } else if (r.type == T::Float) {
            EXPECT_EQ(all[n].f, r.f) << n;
        } else {
            EXPECT_EQ(all[n].s, r.s) << n;
        }
    }
    EXPECT_TRUE(prefs->IntegrityOk());
}

// The names given here end each test's name, so a failure tells whether the memory or the file run
// broke.
INSTANTIATE_TEST_SUITE_P(Store, PrefsRoundTrip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "File" : "Memory";
                         });

TEST(PlayerPrefs, PathAndFolderNameTheFileAndMemoryHasNone) {
    StoreTestDir dir;
    EXPECT_EQ(PlayerPrefs("").Path(), "");
    EXPECT_EQ(PlayerPrefs(dir.Path()).Path(), dir / "prefs.db");
    EXPECT_EQ(PlayerPrefs("").Folder(), "");
    EXPECT_EQ(PlayerPrefs(dir.Path()).Folder(), dir.Path());
}

TEST(PlayerPrefs, MakesAMissingDataDirectory) {
    StoreTestDir dir;
    // None of the three levels exists yet, so the store has to create the parents as well as the
    // last folder.
    std::string nested = dir / "a/b/rebound";
    {
        PlayerPrefs prefs(nested);
        EXPECT_EQ(prefs.Path(), nested + "/prefs.db");
        prefs.SetInt("Gold", 12);
    }
    EXPECT_EQ(PlayerPrefs(nested).GetInt("Gold"), 12);
}

TEST(PlayerPrefs, MemoryStoresArePrivate) {
    PlayerPrefs a("");
    PlayerPrefs b("");
    a.SetInt("Gold", 5);
    EXPECT_EQ(b.GetInt("Gold"), 0);
}

TEST(PlayerPrefs, WriteVisibleToASecondStoreOnTheSameFileOnceSetReturns) {
    StoreTestDir dir;
    PlayerPrefs writer(dir.Path());
    writer.SetInt("CurrentLevel", 7);
    writer.SetString("bonusday", "tomorrow");
    // The writer is still open at this point, so the values cannot owe their place in the file to
    // its closing.
    PlayerPrefs reader(dir.Path());
    EXPECT_EQ(reader.GetInt("CurrentLevel"), 7);
    EXPECT_EQ(reader.GetString("bonusday"), "tomorrow");
}

// Both journals keep what was written across a reopen. The rollback journal leaves prefs.db alone in the
// folder between commits: the browser copies every file of it whole at each save.
TEST(PlayerPrefs, EachJournalKeepsWritesAndTheRollbackOneLeavesOneFile) {
    struct Row {
        PlayerPrefs::Journal journal;
        const char* what;
        bool onlyTheFile;
    };
    const Row rows[] = {{PlayerPrefs::Journal::WriteAhead, "write-ahead", false},
                        {PlayerPrefs::Journal::Rollback, "rollback", true}};
    for (const Row& row : rows) {
        StoreTestDir dir;
        {
            PlayerPrefs prefs(dir.Path(), row.journal);
            prefs.SetInt("1", 3);
            prefs.SetString("bonusday", "today");
            std::vector<std::string> names;
            // The folder is listed while the store is open and after its commits, which is when a
            // log beside the file would show.
            for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
                names.push_back(entry.path().filename().string());
            if (row.onlyTheFile) {
                EXPECT_EQ(names, std::vector<std::string>{"prefs.db"}) << row.what;
            } else {
                // Only the number of files is checked, so the test does not depend on what the log
                // is called.
                EXPECT_GT(names.size(), 1u) << row.what << ": the log stands beside the file";
            }
        }
        PlayerPrefs again(dir.Path(), row.journal);
        EXPECT_EQ(again.GetInt("1"), 3) << row.what;
        EXPECT_EQ(again.GetString("bonusday"), "today") << row.what;
        EXPECT_TRUE(again.IntegrityOk()) << row.what;
    }
}

// The listener hears each commit once it is in the file: a plain write, a whole transaction, and never a
// write that changed nothing.
TEST(PlayerPrefs, CommitListenerHearsEveryCommitOnceItIsInTheFile) {
    StoreTestDir dir;
    PlayerPrefs prefs(dir.Path(), PlayerPrefs::Journal::Rollback);
    int heard = 0;
    // A second store on the same file is opened inside the callback. Were the listener called
    // before the commit, that reader would still see the old value, such as 0 against 12 on the
    // first write.
    prefs.OnCommit([&] {
        ++heard;
        PlayerPrefs reader(dir.Path(), PlayerPrefs::Journal::Rollback);
        EXPECT_EQ(reader.GetInt("Gold"), prefs.GetInt("Gold")) << "heard before the file had it";
    });
    prefs.SetInt("Gold", 12);
    EXPECT_EQ(heard, 1);
    prefs.SetInt("Gold", 12);
    EXPECT_EQ(heard, 1) << "an unchanged value commits nothing";
    {
        // The end of this scope commits both writes together, so the count goes from 1 to 2 and
        // not to 3.
        PlayerPrefs::Transaction t(prefs);
        prefs.SetInt("Gold", 20);
        prefs.SetInt("2", 1);
        EXPECT_EQ(heard, 1) << "inside a transaction nothing is committed yet";
    }
    EXPECT_EQ(heard, 2);
}

}  // namespace

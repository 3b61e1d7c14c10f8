/*
 * Checks the store that keeps a player's own levels as numbered text files in a my-levels folder,
 * without a game running. Most tests save the level built by Castle() and pass the id that Save
 * returns to the later loads, renames, exports and deletes. Read and Write go round the store, to
 * compare a file's bytes or to plant damaged files. The store reports a refusal through its return
 * value, and several tests also look at the message left in error.
 */
#include "editor/OwnLevels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/EditorModel.h"
#include "platform/os/Debug.h"
#include "tests/ScratchDir.h"

namespace {

// Binary, so the bytes are compared as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held, and closes it at the end of the statement, so the store then reads
// the whole text. It creates no folders: tests that plant files in my-levels save a level first.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Gives the same level on every call, so a test can compare a loaded text with a fresh
// Castle().levelText. The name, stars and verdict are kept beside the text, not taken from the
// model.
OwnLevel Castle() {
    EditorModel m;
    m.Pick(TypeBrick::gold);
    m.Stroke(2, 0, 2, 9);
    m.SetTargets({40, 500, 900, 1400});
    return {"Castle of Doom", 2, Winnable::yes, m.Text()};
}

class OwnLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetSink returns the sink it replaces, so quiet_ holds the earlier sink and not the
        // silent one.
        quiet_ = Debug::SetSink([](std::string_view) {});
    }
    // Puts the earlier sink back, or the tests that run afterwards would log nothing.
    void TearDown() override { Debug::SetSink(std::move(quiet_)); }
    ScratchDir dir_{"own-levels"};
    Debug::Sink quiet_;
};

TEST(OwnLevelNames, ArePlayerTextKeptToOneShortPrintableLine) {
    struct Row {
        const char* given;
        const char* kept;
    };
    // Line breaks vanish without a gap while a tab becomes a space, and runs of spaces shrink to
    // one. A name with nothing printable left becomes UNTITLED. The last row has 30 characters and
    // keeps 24, a to x.
    const Row rows[] = {{"Castle", "Castle"},
                        {"  two   words  ", "two words"},
                        {"../../etc/passwd", "../../etc/passwd"},  // only ever shown, never a path
                        {"line\nbreak\rand\ttab", "linebreakand tab"},
                        {"\x01\x7f\xff", "UNTITLED"},
                        {"", "UNTITLED"},
                        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"}};
    for (const Row& r : rows) EXPECT_EQ(CleanLevelName(r.given), r.kept) << r.given;
}

TEST_F(OwnLevelsTest, SavesUnderGeneratedNamesAndReadsBackWhatWasSaved) {
    OwnLevels store(dir_.Path());
    std::string error;
    OwnLevel castle = Castle();
    // A name that looks like a path must stay text inside the file; the file itself is still
    // called level-0001.txt.
    castle.name = "../escape";
    const std::string id = store.Save("", castle, error);
    ASSERT_EQ(id, "level-0001.txt") << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "my-levels/level-0001.txt"));
    // A directory iterator promises no order, so looking at the first entry works only while the
    // folder holds this one file.
    EXPECT_EQ(std::filesystem::directory_iterator(dir_.Path() + "/my-levels")->path().filename(), id);

    std::optional<OwnLevel> back = store.Load(id, error);
    // Stops before the optional is dereferenced below.
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "../escape");
    EXPECT_EQ(back->stars, 2);
    EXPECT_EQ(back->winnable, Winnable::yes);
    EXPECT_EQ(back->levelText, castle.levelText);

    EXPECT_EQ(store.Save("", Castle(), error), "level-0002.txt");
    // Saving again under an id replaces that file and makes no new one.
    castle.stars = 3;
    EXPECT_EQ(store.Save(id, castle, error), id);
    ASSERT_EQ(store.List().size(), 2u);
    EXPECT_EQ(store.List()[0].level.stars, 3);
    // Ids are the store's: anything else is refused, not used as a path.
    for (const char* bad : {"../prefs.db", "level-1.txt", "/etc/passwd", "level-00a1.txt"}) {
        // The ids fail in different ways: a climb out of the folder, one digit instead of four, an
        // absolute path, and a letter among the digits. Save answers with an empty id, the other
        // two calls with a false result.
        EXPECT_EQ(store.Save(bad, castle, error), "") << bad;
        EXPECT_FALSE(store.Load(bad, error)) << bad;
        EXPECT_FALSE(store.Delete(bad, error)) << bad;
    }
}

TEST_F(OwnLevelsTest, RenamesAndDeletes) {
    OwnLevels store(dir_.Path());
    int writes = 0;  // what a browser hears, to copy its folder
    // Set before the first save, so that each change in this test is counted.
    store.written = [&writes] { ++writes; };
    std::string error;
    const std::string a = store.Save("", Castle(), error);
    const std::string b = store.Save("", Castle(), error);
    // The new name is cleaned as a typed one is: the spaces in front and the line break go,
    // leaving Tower.
    ASSERT_TRUE(store.Rename(b, "  Tower\n", error)) << error;
    EXPECT_EQ(store.Find("Tower"), b);
    EXPECT_EQ(store.List()[1].level.name, "Tower");
    EXPECT_EQ(store.List()[1].level.levelText, Castle().levelText);  // only the name changed

    // Leaves a gap at 0001 while 0002 is kept. The save further down takes 0003, one past the
    // highest number, and does not fill the gap.
    ASSERT_TRUE(store.Delete(a, error)) << error;
    ASSERT_EQ(store.List().size(), 1u);
    EXPECT_EQ(store.List()[0].id, b);
    // The id is well formed but its level is gone, so both calls are refused.
    EXPECT_FALSE(store.Delete(a, error));
    EXPECT_FALSE(store.Rename(a, "ghost", error));
    // A new level never takes the number of one still kept.
    EXPECT_EQ(store.Save("", Castle(), error), "level-0003.txt");
    EXPECT_EQ(writes, 5) << "three saves, a rename and a delete; the refusals wrote nothing";
}

TEST_F(OwnLevelsTest, ADamagedFileIsListedAsDamagedBesideTheGoodOnes) {
    OwnLevels store(dir_.Path());
    std::string error;
    store.Save("", Castle(), error);
    Write(dir_ / "my-levels/level-0002.txt", "rebound own level 1\nname x\nstars 9\nwinnable yes\n");
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end: two control bytes and the seven letters of garbage make nine.
    Write(dir_ / "my-levels/level-0003.txt", std::string("\x00\x01garbage", 9));
    Write(dir_ / "my-levels/level-0004.txt",
          "rebound own level 1\nname Empty\nstars 0\nwinnable unknown\n0\n");
    std::filesystem::create_directory(dir_ / "my-levels/level-0005.txt");

    const std::vector<OwnLevelEntry> list = store.List();
    ASSERT_EQ(list.size(), 5u);  // the folder too: it holds a level's name
    EXPECT_FALSE(list[0].damaged);
    // Starts at 1 because the list runs in id order and entry 0 is the good level. Each damaged
    // entry must also say what is wrong with it.
    for (size_t i = 1; i < list.size(); ++i) {
        EXPECT_TRUE(list[i].damaged) << list[i].id;
        EXPECT_FALSE(list[i].problem.empty()) << list[i].id;
    }
    EXPECT_FALSE(store.Load("level-0003.txt", error));
    EXPECT_NE(error.find("level-0003.txt"), std::string::npos) << error;
    // A damaged level can be deleted, and the next one saved goes past it.
    EXPECT_TRUE(store.Delete("level-0003.txt", error)) << error;
    // The number 3 is free again, but the folder still holds 5, so the new level becomes 6.
    EXPECT_EQ(store.Save("", Castle(), error), "level-0006.txt") << error;
}

TEST_F(OwnLevelsTest, ACrashMidSaveLeavesTheOldFile) {
    OwnLevels store(dir_.Path());
    std::string error;
    const std::string id = store.Save("", Castle(), error);
    const std::string before = Read(dir_ / ("my-levels/" + id));
    // What a save cut short by a crash leaves: the half-written copy beside the real file.
    Write(dir_ / ("my-levels/" + id + ".partial-Ab12Cd"), "rebound own level 1\nname Cas");
    // The leftover's name goes on after .txt, so it is no level id and the list passes over it.
    ASSERT_EQ(store.List().size(), 1u);
    EXPECT_EQ(store.List()[0].level.name, "Castle of Doom");
    EXPECT_EQ(Read(dir_ / ("my-levels/" + id)), before);

    // A save that fails (the name is taken by a folder) reports it and leaves the others as they were.
    std::filesystem::create_directory(dir_ / "my-levels/level-0002.txt");
    // The id has the right form, so this gets past the id check and fails only because a folder
    // stands where the file should go.
    EXPECT_EQ(store.Save("level-0002.txt", Castle(), error), "");
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_EQ(Read(dir_ / ("my-levels/" + id)), before);
}

TEST_F(OwnLevelsTest, ExportsAndImportsAndRefusesAFileThatIsNoLevel) {
    OwnLevels store(dir_.Path());
    std::string error;
    const std::string id = store.Save("", Castle(), error);
    ASSERT_TRUE(store.Export(id, dir_ / "castle.txt", error)) << error;
    // An import is saved as a new level beside the exported one and does not replace it.
    const std::string again = store.Import(dir_ / "castle.txt", error);
    ASSERT_EQ(again, "level-0002.txt") << error;
    EXPECT_EQ(store.Load(again, error)->levelText, Castle().levelText);
    EXPECT_EQ(store.Load(again, error)->name, "Castle of Doom");

    // A shipped level file comes in under its file's name.
    Write(dir_ / "tower.txt", "1\n30\n100\n200\n300\n10 10 10 10 10 10 10 10 10 10\n");
    // This file has no name or marks in front of its grid, so the level is called after the file
    // without its extension: tower.
    const std::string plain = store.Import(dir_ / "tower.txt", error);
    ASSERT_FALSE(plain.empty()) << error;
    EXPECT_EQ(store.Load(plain, error)->name, "tower");

    struct Bad {
        const char* file;
        const char* text;  // nullptr: no such file
        const char* says;
    };
    const Bad bads[] = {{"none.txt", nullptr, "cannot read"},
                        {"empty.txt", "", "is empty"},
                        {"prose.txt", "Dear diary,\nthis is no level.\n", "no grid rows"},
                        {"marks.txt", "rebound own level 1\nname A\n", "name and marks"}};
    for (const Bad& b : bads) {
        if (b.text) Write(dir_ / b.file, b.text);
        // Without this, a message left by the row before could pass for this one's.
        error.clear();
        EXPECT_EQ(store.Import(dir_ / b.file, error), "") << b.file;
        EXPECT_NE(error.find(b.says), std::string::npos) << b.file << ": " << error;
        // The message has to fit on one line, even for a file whose text has several.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The castle, its imported copy and tower; the four refused files added nothing.
    EXPECT_EQ(store.List().size(), 3u);
}

TEST_F(OwnLevelsTest, ARunWithoutADataFolderKeepsItsLevelsInMemory) {
    OwnLevels store("");
    std::string error;
    // Levels in memory are numbered like those on disk, and renaming, listing and deleting take
    // the same ids.
    const std::string id = store.Save("", Castle(), error);
    ASSERT_EQ(id, "level-0001.txt") << error;
    EXPECT_TRUE(store.Rename(id, "Moat", error));
    EXPECT_EQ(store.List()[0].level.name, "Moat");
    EXPECT_TRUE(store.Delete(id, error));
    EXPECT_TRUE(store.List().empty());
}

}  // namespace

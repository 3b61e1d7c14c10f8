// Text resources by path under the data folder.
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/os/Debug.h"
#include "tests/platform/EngineFixture.h"

namespace {

class ResourcesTest : public testing::Test {
protected:
    ResourcesTest() : resources(dir.Path()) {
        // The files are written after resources was constructed, so it has to look at the disk
        // when asked and not take stock at the start.
        dir.Write("levels/1.txt", "first");
        dir.Write("levels/12.txt", "twelve\nlines\n");
        dir.Write("levels/2.txt", "");
        dir.Write("levels/notes.md", "not a level");
        dir.Write("levels/old/3.txt", "in a subfolder");
        dir.Write("texts/Credits.txt", "us");
        dir.Write("secret.txt", "outside the folders");
    }
    // Must stay above resources: members are built in the order declared, and resources takes its
    // path from dir.
    EngineTestDir dir;
    Resources resources;
};

TEST_F(ResourcesTest, LoadsByPathWithTheFolderInLowerCase) {
    struct Row {
        const char* path;
        const char* text;
    };
    // Only the folder's capital is dropped. The name keeps its case, so "Texts/Credits" finds
    // texts/Credits.txt, and the ".txt" is added by the loader.
    const Row rows[] = {{"Levels/12", "twelve\nlines\n"},
                        {"Levels/1", "first"},
                        {"levels/1", "first"},
                        {"Levels/2", ""},
                        {"Texts/Credits", "us"},
                        {"Levels/old/3", "in a subfolder"}};
    for (const Row& row : rows) {
        auto text = resources.LoadText(row.path);
        ASSERT_TRUE(text.has_value()) << row.path;
        EXPECT_EQ(*text, row.text) << row.path;
    }
    EXPECT_EQ(resources.FilePath("Levels/12"), dir.Path() + "/levels/12.txt");
}

TEST_F(ResourcesTest, CountsTheTextsDirectlyInAFolder) {
    // Counts 1, 2 and 12. notes.md has the wrong ending and old/3.txt lies one folder deeper,
    // although LoadText can reach it.
    EXPECT_EQ(resources.Count("Levels"), 3);
    EXPECT_EQ(resources.Count("Texts"), 1);
    EXPECT_EQ(resources.Count("Nothing"), 0);
    EXPECT_EQ(resources.Count("../levels"), 0);
}

TEST_F(ResourcesTest, AMissingResourceLogsAndGivesNothing) {
    LogCapture capture;
    EXPECT_FALSE(resources.LoadText("Levels/999").has_value());
    EXPECT_TRUE(capture.Contains("Levels/999")) << capture.Text();
}

TEST_F(ResourcesTest, PathsOutsideTheDataFolderAreRefused) {
    // "Levels/../secret" would end up at a file inside the data folder and is refused all the
    // same: a ".." is enough, wherever it leads.
    const char* paths[] = {"../secret", "Levels/../secret", "/etc/passwd", "..", "Levels\\12", ""};
    for (const char* path : paths) {
        // A fresh capture for each path, so the message for an earlier one cannot satisfy this
        // check.
        LogCapture capture;
        EXPECT_FALSE(resources.LoadText(path).has_value()) << path;
        EXPECT_TRUE(capture.Contains("refusing")) << path << ": " << capture.Text();
    }
    EXPECT_EQ(*resources.LoadText("secret"), "outside the folders") << "a plain name at the root is fine";
}

TEST_F(ResourcesTest, OnlyRegularFilesUpToTheCapAreTextsAndCounted) {
    // A folder, a FIFO nobody writes to (a blocking read would hang here), an oversized file, a dangling
    // link.
    dir.Write("levels/5.txt/inside.txt", "not a level");
    ASSERT_EQ(mkfifo((dir.Path() + "/levels/6.txt").c_str(), 0600), 0);
    // One byte over the cap, to pair with the file of exactly kMaxTextBytes that loads at the end
    // of the test.
    dir.Write("levels/7.txt", std::string(Resources::kMaxTextBytes + 1, '0'));
    std::filesystem::create_symlink(dir.Path() + "/nowhere.txt", dir.Path() + "/levels/8.txt");
    struct Row {
        const char* path;
        const char* words;
    };
    const Row rows[] = {{"Levels/5", "is a folder"},
                        {"Levels/6", "is not a regular file"},
                        {"Levels/7", "is larger than 1 MB"},
                        {"Levels/8", "No such file"}};
    for (const Row& row : rows) {
        LogCapture capture;
        EXPECT_FALSE(resources.LoadText(row.path).has_value()) << row.path;
        // The log has to give the path as the caller wrote it, capital included, and the reason as
        // well.
        EXPECT_TRUE(capture.Contains(row.path)) << capture.Text();
        EXPECT_TRUE(capture.Contains(row.words)) << row.path << ": " << capture.Text();
    }
    // Count looks at the kind of file and not its size, so it can include a text that LoadText
    // then refuses. The folder, the FIFO and the dangling link don't count.
    EXPECT_EQ(resources.Count("Levels"), 4) << "1, 2 and 12, and the regular if oversized 7";
    // Written only after the count above, which it would raise to 5.
    dir.Write("levels/9.txt", std::string(Resources::kMaxTextBytes, '0'));
    EXPECT_EQ(resources.LoadText("Levels/9")->size(), Resources::kMaxTextBytes);
}

}  // namespace

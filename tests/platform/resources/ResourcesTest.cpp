// Text resources by path under the data folder.
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include "platform/os/Debug.h"
#include "tests/platform/EngineFixture.h"

namespace {

class ResourcesTest : public testing::Test {
protected:
    ResourcesTest() : resources(dir.Path()) {
        dir.Write("levels/1.txt", "first");
        dir.Write("levels/12.txt", "twelve\nlines\n");
        dir.Write("levels/2.txt", "");
        dir.Write("levels/notes.md", "not a level");
        dir.Write("levels/old/3.txt", "in a subfolder");
        dir.Write("texts/Credits.txt", "us");
        dir.Write("secret.txt", "outside the folders");
    }
    EngineTestDir dir;
    Resources resources;
};

TEST_F(ResourcesTest, LoadsByPathWithTheFolderInLowerCase) {
    struct Row {
        const char* path;
        const char* text;
    };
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
    const char* paths[] = {"../secret", "Levels/../secret", "/etc/passwd", "..", "Levels\\12", ""};
    for (const char* path : paths) {
        LogCapture capture;
        EXPECT_FALSE(resources.LoadText(path).has_value()) << path;
        EXPECT_TRUE(capture.Contains("refusing")) << path << ": " << capture.Text();
    }
    EXPECT_EQ(*resources.LoadText("secret"), "outside the folders") << "a plain name at the root is fine";
}

}  // namespace

// Whole-file reads that refuse what is not a plain file, and writes that either finish or leave nothing.
#include "platform/resources/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/ScratchDir.h"
#include "tests/platform/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

// The names in a folder, so a test can see that no temporary file was left behind.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    // The iterator skips only "." and "..", so a temporary file with a leading dot would show up
    // too.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // A directory is walked in no promised order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// While it lives, a file cannot grow past `bytes`: writes beyond fail with EFBIG, as on a disk that fills.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which by default ends the process. It is ignored before
    // the limit is lowered, so that the write returns an error instead. The limit holds for the
    // whole process, so keep the object's scope down to the calls under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit drops. The hard one stays as it was, because a process without
        // privileges could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the opposite order: the limit is lifted while the signal is still ignored, so no
    // write in between can kill the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST(Files, ReadsRegularFilesUpToTheCapAndRefusesEverythingElse) {
    EngineTestDir dir;
    const std::string d = dir.Path();
    dir.Write("small.txt", "hello");
    dir.Write("empty.txt", "");
    // The cap is inclusive: 64 bytes are read and 65 are refused.
    dir.Write("cap.txt", std::string(64, 'x'));
    dir.Write("over.txt", std::string(65, 'x'));
    dir.Write("folder.txt/inside.txt", "x");
    ASSERT_EQ(mkfifo((d + "/fifo.txt").c_str(), 0600), 0);
    fs::create_symlink(d + "/small.txt", d + "/link.txt");
    struct Row {
        std::string path;
        const char* text;   // nullptr: refused
        const char* words;  // in the error
    };
    // A link is judged by what it points to, so link.txt reads as small.txt does. /dev/zero has no
    // end, so it has to be refused by its kind and not by reading until the cap or the end.
    const Row rows[] = {
        {d + "/small.txt", "hello", ""},
        {d + "/empty.txt", "", ""},
        {d + "/cap.txt", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", ""},
        {d + "/link.txt", "hello", ""},
        {d + "/over.txt", nullptr, "is larger than 64 bytes"},
        {d + "/missing.txt", nullptr, "No such file"},
        {d + "/folder.txt", nullptr, "is a folder"},
        {d + "/fifo.txt", nullptr, "is not a regular file"},  // no writer: a blocking open would hang here
        {"/dev/zero", nullptr, "is not a regular file"},
        {"/dev/null", nullptr, "is not a regular file"},
    };
    for (const Row& row : rows) {
        std::string error;
        std::optional<std::string> text = Files::ReadRegular(row.path, 64, error);
        // A null text means refusal is expected. An accepted file must be checked for a value
        // first, as dereferencing an empty optional is undefined.
        if (row.text) {
            ASSERT_TRUE(text.has_value()) << row.path << ": " << error;
            EXPECT_EQ(*text, row.text) << row.path;
        } else {
            EXPECT_FALSE(text.has_value()) << row.path;
            EXPECT_NE(error.find(row.words), std::string::npos) << row.path << ": " << error;
            EXPECT_NE(error.find(row.path), std::string::npos) << "the message names the file: " << error;
        }
    }
    std::string error;
    EXPECT_TRUE(Files::ReadRegular(d + "/over.txt", 1 << 20, error)) << "the cap is the caller's";
}

TEST(Files, ReplacingWritesTheWholeFileOrLeavesTheOldOne) {
    EngineTestDir dir;
    const std::string d = dir.Path();
    std::string error;
    ASSERT_TRUE(Files::WriteReplacing(d + "/shot.png", "first", error)) << error;
    ASSERT_TRUE(Files::WriteReplacing(d + "/shot.png", "quick", error, Files::Sync::No)) << error;
    EXPECT_EQ(WholeFile(d + "/shot.png"), "quick") << "unsynced, still whole and in place";
    ASSERT_TRUE(Files::WriteReplacing(d + "/shot.png", "second", error)) << error;
    EXPECT_EQ(WholeFile(d + "/shot.png"), "second");
    EXPECT_EQ(Listing(d), std::vector<std::string>{"shot.png"});
    EXPECT_EQ(fs::status(d + "/shot.png").permissions() & fs::perms::owner_read, fs::perms::owner_read);
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(Files::WriteReplacing(d + "/shot.png", std::string(5000, 'p'), error));
        EXPECT_FALSE(Files::WriteReplacing(d + "/new.png", std::string(5000, 'p'), error));
    }
    EXPECT_NE(error.find(d + "/new.png"), std::string::npos) << error;
    EXPECT_EQ(WholeFile(d + "/shot.png"), "second") << "a cut-short write never replaces the file";
    EXPECT_EQ(Listing(d), std::vector<std::string>{"shot.png"}) << "no half file, no temporary left";
}

// A new file takes its name only where none stands: a name another process made a moment ago is left alone.
TEST(Files, ANewFileNeverWritesOverOneThatIsThere) {
    EngineTestDir dir;
    const std::string d = dir.Path();
    std::string error;
    EXPECT_EQ(Files::WriteNew(d + "/level-0001.txt", "mine", error), Files::Created::Yes) << error;
    EXPECT_EQ(Files::WriteNew(d + "/level-0001.txt", "theirs", error), Files::Created::Taken);
    EXPECT_EQ(WholeFile(d + "/level-0001.txt"), "mine");
    fs::create_symlink(d + "/elsewhere", d + "/level-0002.txt");  // a dangling link is a name taken too
    EXPECT_EQ(Files::WriteNew(d + "/level-0002.txt", "x", error), Files::Created::Taken);
    EXPECT_FALSE(fs::exists(d + "/elsewhere"));
    EXPECT_EQ(Files::WriteNew(d + "/no-folder/level.txt", "x", error), Files::Created::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Listing(d), (std::vector<std::string>{"level-0001.txt", "level-0002.txt"}))
        << "no temporary left";
}

// One process at a time holds a folder; the lock goes with the process that held it.
TEST(Files, AFolderLockIsHeldByOneAtATime) {
    EngineTestDir dir;
    std::string error;
    std::unique_ptr<Files::FolderLock> first = Files::FolderLock::Take(dir.Path(), "prefs.db.lock", error);
    ASSERT_TRUE(first) << error;
    // A second open of the lock file is a second holder, in this process as in another.
    EXPECT_FALSE(Files::FolderLock::Take(dir.Path(), "prefs.db.lock", error));
    EXPECT_NE(error.find("another game (process " + std::to_string(getpid()) + ") is using"),
              std::string::npos)
        << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    first.reset();
    EXPECT_TRUE(Files::FolderLock::Take(dir.Path(), "prefs.db.lock", error)) << error;
    // A link put in its place is not followed to lock, or write, some other file.
    fs::create_symlink(dir.Path() + "/target", dir.Path() + "/linked.lock");
    EXPECT_FALSE(Files::FolderLock::Take(dir.Path(), "linked.lock", error));
    EXPECT_FALSE(fs::exists(dir.Path() + "/target"));
}

// A mask that takes every bit away (a browser's file system starts with one) still leaves the owner a file it
// can read back and replace.
TEST(Files, AReplacedFileStaysTheOwnersWhateverTheMask) {
    EngineTestDir dir;
    const std::string path = dir.Path() + "/run.replay";
    // The mask belongs to the whole process. The result is kept in a variable and the mask put
    // back before any ASSERT, which could leave the test early and let later tests create files
    // with no permissions.
    const mode_t old = ::umask(0777);
    std::string error;
    const bool written = Files::WriteReplacing(path, "frames", error);
    ::umask(old);
    ASSERT_TRUE(written) << error;
    const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
    // Only the owner's read and write bits are compared; what group and others get is left open.
    EXPECT_EQ(fs::status(path).permissions() & owner, owner);
}

TEST(Files, ReplacingRefusesWhatItCannotWriteAndWritesDevicesInPlace) {
    EngineTestDir dir;
    const std::string d = dir.Path();
    fs::create_directories(d + "/folder");
    ASSERT_EQ(mkfifo((d + "/fifo").c_str(), 0600), 0);
    struct Row {
        std::string path;
        bool ok;
        const char* words;
    };
    // Writes to /dev/full fail with a full disk's error, so that path can be tested without
    // filling one. The rows for a missing parent and for a folder show that neither is created or
    // replaced to make the write succeed.
    const Row rows[] = {
        {"/dev/full", false, "No space left"},
        {d + "/missing/dump.json", false, "No such file"},
        {d + "/folder", false, "is a folder"},
        {d + "/fifo", false, "cannot write"},  // nobody reads it: fails at once instead of hanging
        {"", false, "without a name"},
        {"/dev/null", true, ""},
    };
    for (const Row& row : rows) {
        std::string error;
        EXPECT_EQ(Files::WriteReplacing(row.path, "{}\n", error), row.ok) << row.path;
        EXPECT_NE(error.find(row.words), std::string::npos) << row.path << ": " << error;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << "a device is written, never renamed over";
    // The refused folder and FIFO are still there under their own names, with no temporary beside
    // them.
    EXPECT_EQ(Listing(d), (std::vector<std::string>{"fifo", "folder"}));
}

TEST(Files, AnAppendThatFailsLeavesTheFileAsItWas) {
    EngineTestDir dir;
    const std::string path = dir.Path() + "/events.jsonl";
    std::string error;
    ASSERT_TRUE(Files::AppendWhole(path, "one\n", error)) << error;
    ASSERT_TRUE(Files::AppendWhole(path, "two\n", error)) << error;
    {
        FileSizeLimit limit(100);
        EXPECT_FALSE(Files::AppendWhole(path, std::string(500, 'x') + "\n", error));
    }
    EXPECT_EQ(WholeFile(path), "one\ntwo\n") << "no half line";
    EXPECT_FALSE(Files::AppendWhole("/dev/full", "three\n", error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_FALSE(Files::AppendWhole(dir.Path() + "/missing/events.jsonl", "x\n", error));
}

}  // namespace

namespace {
TEST(Files, FoldersAreMadeListedAndTheirFilesRemoved) {
    EngineTestDir dir;
    const std::string d = dir.Path() + "/a/b";
    std::string error;
    // Listing a folder that does not exist gives an empty list; ListNames takes no error string to
    // say more.
    EXPECT_TRUE(Files::ListNames(d).empty());
    // Neither a nor b exists yet, so one call has to make the whole chain.
    ASSERT_TRUE(Files::MakeFolder(d, error)) << error;
    ASSERT_TRUE(Files::MakeFolder(d, error)) << "a folder that is there already is fine";
    ASSERT_TRUE(Files::WriteReplacing(d + "/two", "2", error));
    ASSERT_TRUE(Files::WriteReplacing(d + "/one", "1", error));
    fs::create_directory(d + "/sub");
    // Names come back sorted, though "two" was written first, and folders are listed along with
    // files.
    EXPECT_EQ(Files::ListNames(d), (std::vector<std::string>{"one", "sub", "two"}));

    EXPECT_TRUE(Files::RemoveFile(d + "/one", error)) << error;
    // Unlike making a folder twice, removing a file twice fails the second time.
    EXPECT_FALSE(Files::RemoveFile(d + "/one", error));
    EXPECT_FALSE(Files::RemoveFile(d + "/sub", error)) << "only files";
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    EXPECT_EQ(Files::ListNames(d), (std::vector<std::string>{"sub", "two"}));
    EXPECT_FALSE(Files::MakeFolder(d + "/two", error)) << "a file has the name";
}
}  // namespace

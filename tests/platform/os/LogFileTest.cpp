// The log file: opened as the game's other files are (a regular file or none, nothing followed or waited on),
// and kept to its size by turning the full file into the older one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/Debug.h"
#include "tests/ScratchDir.h"
#include "tests/platform/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

class LogFile : public testing::Test {
protected:
    ~LogFile() override { Debug::SetLogFile(""); }
    EngineTestDir dir_;
    LogCapture quiet_;  // keeps stderr clean
};

TEST_F(LogFile, IsARegularFileOrNone) {
    const std::string d = dir_.Path();
    EXPECT_EQ(Debug::SetLogFile(d + "/rebound.log"), "");
    Debug::Log("first");
    EXPECT_EQ(Debug::SetLogFile(d + "/rebound.log"), "");
    Debug::Log("second");
    EXPECT_EQ(WholeFile(d + "/rebound.log"), "first\nsecond\n") << "appended, across starts";

    dir_.Write("elsewhere.txt", "not the game's\n");
    fs::create_symlink(d + "/elsewhere.txt", d + "/linked.log");
    ASSERT_EQ(::mkfifo((d + "/fifo.log").c_str(), 0600), 0);
    fs::create_directory(d + "/folder.log");
    struct Row {
        const char* name;
        const char* says;
    };
    // A FIFO with no reader would hang every start; one with a reader would take the log away.
    const Row rows[] = {
        {"linked.log", "is a link"}, {"fifo.log", "is a pipe"}, {"folder.log", "cannot open"}};
    for (const Row& r : rows) {
        const std::string problem = Debug::SetLogFile(d + "/" + r.name);
        EXPECT_NE(problem.find(r.says), std::string::npos) << r.name << ": " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos);
        Debug::Log("nowhere");
    }
    const int reader = ::open((d + "/fifo.log").c_str(), O_RDONLY | O_NONBLOCK);
    const std::string problem = Debug::SetLogFile(d + "/fifo.log");
    EXPECT_NE(problem.find("is not a regular file"), std::string::npos) << problem;
    Debug::Log("nowhere");
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went down the pipe";
    ::close(reader);
    EXPECT_EQ(WholeFile(d + "/elsewhere.txt"), "not the game's\n") << "the link's target was left alone";
    EXPECT_EQ(WholeFile(d + "/rebound.log"), "first\nsecond\n");
}

TEST_F(LogFile, KeepsToItsSizeWithOneOlderFile) {
    const std::string path = dir_.Path() + "/rebound.log";
    dir_.Write("rebound.log", std::string(90, 'o') + "\n");  // a big log from before
    ASSERT_EQ(Debug::SetLogFile(path, 100), "");
    for (int i = 0; i < 200; ++i) Debug::Log("line " + std::to_string(i));
    EXPECT_LE(fs::file_size(path), 100u);
    EXPECT_LE(fs::file_size(path + ".1"), 100u);
    const std::string now = WholeFile(path), older = WholeFile(path + ".1");
    EXPECT_NE(now.find("line 199\n"), std::string::npos) << now;
    EXPECT_EQ(now.substr(0, 5), "line ") << "whole lines only";
    EXPECT_EQ(older.back(), '\n');
    EXPECT_FALSE(fs::exists(path + ".2")) << "one older file, no more";
}

}  // namespace

// Analytics lines reach the file, and a line the file cannot take is warned about and kept, never lost
// quietly.
#include "platform/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/os/Debug.h"
#include "tests/platform/EngineFixture.h"

namespace {

// Each line is parsed on its own, so a malformed one throws and fails the test. A file that does
// not exist gives an empty list, which the size checks catch.
std::vector<nlohmann::json> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(Analytics, WritesOneJsonLinePerEvent) {
    // Declared before the analytics so that the directory is removed only after the object writing
    // into it has ended.
    EngineTestDir dir;
    Analytics analytics(dir.Path() + "/analytics.jsonl");
    analytics.Send("level_start", {{"level", 3}});
    analytics.Send("daily", {{"day", std::string("2026-12-22")}});
    // The file is read while the analytics object is still alive, so each Send must have put its
    // line there without waiting for the destructor.
    auto lines = Lines(dir.Path() + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"event":"level_start","params":{"level":3}})"));
    EXPECT_EQ(lines[1]["params"]["day"], "2026-12-22");
    EXPECT_EQ(analytics.Pending(), 0u);
}

TEST(Analytics, ALineThatCannotBeWrittenIsWarnedEveryTimeAndWrittenOnceItCanBe) {
    EngineTestDir dir;
    // The folder is deliberately not created yet, so the file cannot be opened for appending.
    const std::string folder = dir.Path() + "/later";
    Analytics analytics(folder + "/analytics.jsonl");
    for (const char* name : {"one", "two"}) {
        // A fresh capture for each event, so the warning for "one" cannot stand in for a missing
        // warning for "two".
        LogCapture log;
        analytics.Send(name);
        EXPECT_TRUE(log.Contains("cannot append to")) << name << ": " << log.Text();
    }
    EXPECT_EQ(analytics.Pending(), 2u);
    std::filesystem::create_directories(folder);
    analytics.Send("three");
    auto lines = Lines(folder + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u) << "the kept lines go first, in order";
    EXPECT_EQ(lines[0]["event"], "one");
    EXPECT_EQ(lines[2]["event"], "three");
    EXPECT_EQ(analytics.Pending(), 0u);
}

TEST(Analytics, AFullDiskWarnsAndKeepsABoundedQueue) {
    // This Linux device opens normally but fails each write with a full-disk error, which tests a
    // failure while writing instead of while opening.
    Analytics analytics("/dev/full");
    LogCapture log;
    // Two events more than the queue holds push out the two oldest, i = 0 and i = 1. The second of
    // them is looked for in the log below.
    for (size_t i = 0; i < Analytics::kMaxPending + 2; ++i)
        analytics.Send("tick", {{"i", static_cast<int>(i)}});
    EXPECT_EQ(analytics.Pending(), Analytics::kMaxPending);
    EXPECT_TRUE(log.Contains("No space left")) << log.Text().substr(0, 400);
    EXPECT_TRUE(
        log.Contains(R"(dropping an event that could not be written: {"event":"tick","params":{"i":1}})"));
    EXPECT_EQ(analytics.Sent().size(), Analytics::kMaxPending + 2) << "the run still sees every event";
}

TEST(Analytics, TextsThatAreNotUtf8AreWrittenNotThrown) {
    EngineTestDir dir;
    Analytics analytics(dir.Path() + "/analytics.jsonl");
    // The JSON library throws by default when it writes invalid UTF-8. Each such byte is therefore
    // taken as a Latin-1 character and written as two bytes: ff becomes c3 bf, fe becomes c3 be
    // and c3 becomes c3 83. This applies to the event name, the keys and the values alike.
    analytics.Send("bad\xff", {{"key\xfe", std::string("val\xc3")}});
    auto lines = Lines(dir.Path() + "/analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "bad\xc3\xbf");
    EXPECT_EQ(lines[0]["params"]["key\xc3\xbe"], "val\xc3\x83");
}

}  // namespace

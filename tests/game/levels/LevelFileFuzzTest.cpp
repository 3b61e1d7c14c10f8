// Seeded random and mutated inputs through the parser: whatever the bytes, it must return a bounded,
// deterministic result and keep its diagnostics bounded and attributed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelFile.h"
#include "platform/os/Debug.h"

namespace {

constexpr const char* kSource = "Levels/fuzz";

// A real level in case the data folder is not there yet.
constexpr const char* kFallbackLevel =
    "9\n40\n550\n800\n1100\n"
    "00 00 00 00 00 00 00 00 00 00\n"
    "00 14 14 00 00 00 00 14 14 00\n"
    "14 15 15 14 00 00 14 15 15 14\n"
    "14 15 21 15 14 14 15 21 15 14\n"
    "14 15 15 15 15 15 15 15 15 14\n"
    "00 14 15 15 15 15 15 15 14 00\n"
    "00 00 14 15 15 15 15 14 00 00\n"
    "00 00 00 14 15 15 14 00 00 00\n"
    "00 00 00 00 14 14 00 00 00 00\n"
    "00 00 00 00 00 00 00 00 00 00\n"
    "00 00 00 00 00 00 00 00 00 00\n"
    "00 00 00 00 00 00 00 00 00 00\n"
    "00 00 00 00 00 00 00 00 00 00\n"
    "00 00 00 00 00 00 00 00 00 00\n";

std::string RealLevel() {
    std::ifstream in(std::filesystem::path(REBOUND_DATA_DIR) / "levels" / "9.txt", std::ios::binary);
    if (!in) return kFallbackLevel;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Bytes weighted toward what level files are made of, so that random text often gets past the header.
std::string RandomText(std::mt19937& rng) {
    static const char kAlphabet[] = "0123456789 \n\n\n\r\t+-";
    std::uniform_int_distribution<int> length(0, 700);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<int> letter(0, sizeof kAlphabet - 2);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(static_cast<size_t>(length(rng)), '\0');
    for (char& c : text) {
        c = pick(rng) < 7 ? kAlphabet[letter(rng)] : static_cast<char>(byte(rng));
    }
    return text;
}

std::string Mutate(std::string text, std::mt19937& rng) {
    std::uniform_int_distribution<int> edits(1, 8);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int n = edits(rng); n > 0; --n) {
        std::uniform_int_distribution<size_t> at(0, text.size());
        const size_t i = at(rng);
        switch (kind(rng)) {
            case 0:  // flip a byte
                if (i < text.size()) text[i] = static_cast<char>(byte(rng));
                break;
            case 1:
                text.insert(i, 1, static_cast<char>(byte(rng)));
                break;
            case 2:
                if (i < text.size()) text.erase(i, std::min<size_t>(text.size() - i, 1 + byte(rng) % 40));
                break;
            case 3:
                text.insert(i, "\n");
                break;
            case 4:
                text.insert(i, i % 2 ? "99999999999" : "-");
                break;
            case 5:
                text += text.substr(i, 60);
                break;  // extra rows past the 14th
        }
    }
    return text;
}

void ExpectSane(const std::string& text) {
    LogCapture log;
    const LevelFile level = ParseLevelFile(text, kSource);
    ASSERT_GE(level.rows, 0);
    ASSERT_LE(level.rows, ROW);
    for (int r = 0; r < ROW; ++r) {
        for (int c = 0; c < COL; ++c) {
            const int code = level.matrix[r][c];
            // A two-character cell holds -9 to 99; rows the file did not supply stay empty.
            ASSERT_GE(code, -9);
            ASSERT_LE(code, 99);
            if (r >= level.rows) {
                ASSERT_EQ(code, 0);
            }
        }
    }
    EXPECT_LE(CountBricksToClear(level), ROW * COL);

    // One line at most per header line and per grid row, plus the summaries.
    int lines = 0;
    std::istringstream logged(log.Text());
    for (std::string line; std::getline(logged, line); ++lines) {
        ASSERT_EQ(line.rfind(kSource, 0), 0u) << line;
        ASSERT_EQ(line.find('\r'), std::string::npos) << "raw bytes leaked into the log";
    }
    EXPECT_LE(lines, 5 + ROW + 2);

    const LevelFile again = ParseLevelFile(text, kSource);
    EXPECT_EQ(again.matrix, level.matrix);
    EXPECT_EQ(again.limit, level.limit);
}

TEST(LevelFileFuzz, RandomBytesNeverBreakTheParser) {
    std::mt19937 rng(20240611);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = RandomText(rng);
        ExpectSane(text);
        if (HasFatalFailure()) return;
    }
}

TEST(LevelFileFuzz, MutatedLevelFilesNeverBreakTheParser) {
    const std::string original = RealLevel();
    std::mt19937 rng(77);
    for (int i = 0; i < 3000; ++i) {
        ExpectSane(Mutate(original, rng));
        if (HasFatalFailure()) return;
    }
}

// Empty lines may stand anywhere: inserting them must change nothing and report nothing.
TEST(LevelFileFuzz, InsertedEmptyLinesChangeNothing) {
    const std::string original = RealLevel();
    const LevelFile expected = ParseLevelFile(original, kSource);
    std::vector<size_t> lineStarts = {0};
    for (size_t i = 0; i < original.size(); ++i) {
        if (original[i] == '\n') lineStarts.push_back(i + 1);
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<size_t> pick(0, lineStarts.size() - 1);
    for (int i = 0; i < 500; ++i) {
        // From the back, so that earlier insertion points stay at line starts.
        std::vector<size_t> at = {lineStarts[pick(rng)], lineStarts[pick(rng)], lineStarts[pick(rng)]};
        std::sort(at.rbegin(), at.rend());
        std::string text = original;
        for (size_t i : at) text.insert(i, "\n");
        LogCapture log;
        const LevelFile level = ParseLevelFile(text, kSource);
        ASSERT_EQ(level.matrix, expected.matrix);
        ASSERT_EQ(level.star3, expected.star3);
        ASSERT_EQ(log.Text(), "");
    }
}

TEST(LevelFileFuzz, NumbersRoundTrip) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    const char* const pads[] = {"", " ", "\t", "\r", " \v\f "};
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t v = any(rng);
        const std::string text = pads[i % 5] + std::to_string(v) + pads[(i / 5) % 5];
        ASSERT_EQ(ParseLevelNumber(text), v) << text;
        ASSERT_EQ(ParseLevelNumber(std::to_string(
                      std::int64_t{v} + (v < 0 ? -(std::int64_t{1} << 32) : (std::int64_t{1} << 32)))),
                  0);
    }
}

}  // namespace

// A line fitted into a box is never drawn smaller: broken in two at a space or after a slash, and cut in the
// middle where it still does not fit, keeping its start and its end, in whole letters.
#include "kit/TextFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Ten units a letter (a code point), so the cases read in letters.
float Letters(std::string_view s) {
    float n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return 10 * n;
}

bool WholeUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}
}  // namespace

TEST(TextFit, LinesAreBrokenOrCutNeverShrunk) {
    struct Row {
        const char* what;
        std::string text;
        float room;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"a line that fits", "Saved to a.json", 200, {"Saved to a.json"}},
        {"two halves at the space nearest the middle", "one two three four", 100, {"one two", "three four"}},
        {"a path after a slash",
         "Saved to /home/player/saves/rebound.json",
         240,
         {"Saved to /home/player/", "saves/rebound.json"}},
        {"too long for two lines: its start, then its end",
         "Saved to /a-very-long-folder-name-of-forty-letters/x.json",
         220,
         {"Saved to /a-very-long-", "\u2026-forty-letters/x.json"}},
        {"no place to break", "abcdefghijklmnopqrstuvwxyz", 100, {"abcdefghij", "\u2026rstuvwxyz"}},
        {"letters of several bytes stay whole",
         "\u00e9\u00e8\u00e9\u00e8\u00e9\u00e8\u00e9\u00e8\u00e9\u00e8\u00e9\u00e8\u00e9",
         50,
         {"\u00e9\u00e8\u00e9\u00e8\u00e9", "\u2026\u00e8\u00e9\u00e8\u00e9"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<std::string> lines = FitLines(row.text, row.room, Letters);
        EXPECT_EQ(lines, row.lines);
        for (const std::string& line : lines) {
            EXPECT_LE(Letters(line), row.room) << line;
            EXPECT_TRUE(WholeUtf8(line)) << line;
        }
    }
    EXPECT_EQ(EllipsizeMiddle("abcdefghijklmnopqrstuvwxyz", 100, Letters), "abcde\u2026wxyz");
    EXPECT_EQ(EllipsizeMiddle("abc", 5, Letters), "\u2026") << "no room for a letter: the ellipsis alone";
}

/*
 * Feeds fixed texts and the shipped level files to the level parser and compares what comes back:
 * header numbers, grid codes, row counts and log output. The first tests take single pieces such
 * as number parsing and line splitting, and later ones pass whole files assembled by small text
 * helpers. Where diagnostics are judged, the log capture is set up before the parse, because
 * silence is part of the expected result for well-formed input. The last tests walk the data
 * directory and check numbering, layout and whether each counted brick can be reached.
 */
#include "levels/LevelFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/Debug.h"

namespace {

// Test messages show control characters, so a failing case with CRs or tabs stays readable.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// Ten different codes, none of them zero, so a cell read from the wrong column or left unread
// shows up in a comparison.
constexpr const char* kFullRow = "10 11 12 13 14 15 20 21 22 23";

// Ends every line with a newline, the last one included, so joined blocks can be concatenated
// without two lines running together.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A well-formed file: the given header, the given rows, then empty rows up to 14.
std::string WellFormed(std::vector<std::string> rows, int limit = 30) {
    // The header order is level number, limit, then the three star targets. Padding works on the
    // by-value copy of the rows; a list longer than 14 would pass through uncut.
    std::vector<std::string> lines = {"4", std::to_string(limit), "300", "600", "900"};
    while (rows.size() < ROW) rows.push_back("00 00 00 00 00 00 00 00 00 00");
    lines.insert(lines.end(), rows.begin(), rows.end());
    return Join(lines);
}

// Counts newline characters, so a last line without one would not be counted.
int LineCount(const std::string& log) {
    return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
}

// EXPECT rather than ASSERT lets one run report every field that differs. The readable-row count
// is not part of the comparison.
void ExpectSameLevel(const LevelFile& a, const LevelFile& b) {
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.limit, b.limit);
    EXPECT_EQ(a.star1, b.star1);
    EXPECT_EQ(a.star2, b.star2);
    EXPECT_EQ(a.star3, b.star3);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.matrix, b.matrix);
}

// Zero is the result both for a real 0 and for text that is no number, so the return value alone
// cannot tell a caller which it was.
TEST(LevelFile, NumbersParseWholeLineOrGiveZero) {
    struct Row {
        const char* text;
        int value;
    };
    // The lowest int is written as a subtraction because 2147483648 on its own does not fit an
    // int. The limit applies to the value and not to the digit count: 42 behind a long run of
    // zeros still reads 42, while 2147483648, one past the top, reads 0.
    const Row rows[] = {
        {"12", 12},
        {" 12 ", 12},
        {"+7", 7},
        {"-3", -3},
        {"007", 7},
        {"\t5\r", 5},
        {"\v\f9\n", 9},
        {"30\r\n", 30},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"000000000000000000042", 42},
        // not numbers
        {"", 0},
        {"   ", 0},
        {"\r", 0},
        {"ab", 0},
        {"+", 0},
        {"-", 0},
        {"+-1", 0},
        {"- 5", 0},
        {"1 2", 0},
        {"5-", 0},
        {"0x10", 0},
        {"1e3", 0},
        {"3.5", 0},
        {"12a", 0},
        {"a12", 0},
        // outside 32 bits
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999", 0},
        {"99999999999999999999999999", 0},
        {"99999999999x", 0},
    };
    for (auto [text, value] : rows) EXPECT_EQ(ParseLevelNumber(text), value) << Quoted(text);
    // The length of 3 is passed explicitly, since a view built from the bare literal would stop at
    // the NUL and test plain "12" instead.
    EXPECT_EQ(ParseLevelNumber(std::string_view("12\0", 3)), 0) << "an embedded NUL is not white space";
}

TEST(LevelFile, SplitDropsOnlyEmptyLines) {
    struct Row {
        const char* text;
        std::vector<std::string_view> lines;
    };
    // Only a line of zero characters is dropped. With CR LF ends the CR stays on its line, so what
    // looks like a blank line in such a file arrives as a one-character line.
    const Row rows[] = {
        {"", {}},
        {"\n\n\n", {}},
        {"a", {"a"}},
        {"a\nb", {"a", "b"}},
        {"\n\na\n\n\nb\n\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a\r", "b\r"}},
        {"a\r\n\r\nb", {"a\r", "\r", "b"}},  // a CR-only line is white space, not empty
        {" \n\t\n", {" ", "\t"}},
    };
    for (const Row& row : rows) EXPECT_EQ(SplitLevelLines(row.text), row.lines) << Quoted(row.text);
}

TEST(LevelFile, WellFormedFileReadsHeaderAndGridSilently) {
    std::vector<std::string> rows;
    // The first cell holds 1 to 14 and the last 50 to 63, values unique to each row, so swapped or
    // shifted rows cannot pass. Each line is 29 characters: ten cells of two plus nine separators.
    for (int r = 0; r < ROW; ++r) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d 00 00 00 00 00 00 00 00 %02d", r + 1, 50 + r);
        rows.push_back(line);
    }
    LogCapture log;
    const LevelFile level = ParseLevelFile(Join({"7", "25", "300", "600", "900"}) + Join(rows), "Levels/7");
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(level.number, 7);
    EXPECT_EQ(level.limit, 25);
    EXPECT_EQ(level.star1, 300);
    EXPECT_EQ(level.star2, 600);
    EXPECT_EQ(level.star3, 900);
    EXPECT_EQ(level.rows, ROW);
    for (int r = 0; r < ROW; ++r) {
        EXPECT_EQ(level.matrix[r][0], r + 1) << r;
        EXPECT_EQ(level.matrix[r][9], 50 + r) << r;
        // The eight middle columns must be zero, which shows that neither edge value leaked into a
        // neighbouring cell.
        for (int c = 1; c < 9; ++c) EXPECT_EQ(level.matrix[r][c], 0) << r << "," << c;
    }
}

// Blank lines and CR line ends are part of the format: the same level must come out, with no diagnostic.
TEST(LevelFile, EmptyLinesAndCarriageReturnsChangeNothing) {
    const std::string plain = WellFormed({kFullRow, "14 00 00 00 00 00 00 00 00 14", kFullRow});
    // The plain parse is the reference that the variants below must match, so this test checks
    // agreement between spellings of a level and not absolute values.
    LevelFile expected = ParseLevelFile(plain, "plain");

    // Each newline becomes three, which puts two empty lines after every line. The ones before the
    // first line come from the prefix added in the variants array.
    std::string blanks;  // an empty line before, between and after everything
    for (char c : plain) {
        blanks += c;
        if (c == '\n') blanks += "\n\n";
    }
    std::string crlf;
    // Both branches of the conditional have to be strings, hence the one-character string for
    // ordinary characters. Every row then carries a trailing CR and is 30 characters long.
    for (char c : plain) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    const std::string variants[] = {"\n\n" + blanks, crlf, "\n" + crlf + "\n\n"};
    for (const std::string& text : variants) {
        LogCapture log;
        ExpectSameLevel(ParseLevelFile(text, "variant"), expected);
        EXPECT_EQ(log.Text(), "") << Quoted(text);
    }
}

TEST(LevelFile, CellsAreReadAtTheirColumnsOnly) {
    struct Row {
        const char* line;
        std::array<int, COL> cells;
    };
    // Cell c occupies characters 3c and 3c+1, and the character after it is skipped. In the second
    // case "12913" is therefore cell 12, separator 9, cell 13. In the last case cell 1 is " 5" and
    // cell 2 is "5 ", and both read 5 because white space around the digit is trimmed.
    const Row rows[] = {
        {"10 11 12 13 14 15 20 21 22 23", {10, 11, 12, 13, 14, 15, 20, 21, 22, 23}},
        // separators are never read, whatever they hold
        {"10x11|12913-14a15:20921\t22\r23", {10, 11, 12, 13, 14, 15, 20, 21, 22, 23}},
        // text after column 28 is ignored
        {"01 02 03 04 05 06 07 08 09 10 99 99 garbage", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"01 02 03 04 05 06 07 08 09 10\r", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // each cell parses like a header number
        {"    5 5  -1 +3 \t7 07 00 99 -9", {0, 5, 5, -1, 3, 7, 7, 0, 99, -9}},
    };
    for (const Row& row : rows) {
        LogCapture log;
        const LevelFile level = ParseLevelFile(WellFormed({row.line}), "cells");
        // Only the first grid row matters here; the other 13 are zero padding, present so that the
        // file itself raises no diagnostic.
        EXPECT_EQ(level.matrix[0], row.cells) << Quoted(row.line);
        EXPECT_EQ(log.Text(), "") << Quoted(row.line);
    }
}

TEST(LevelFile, FewerRowsLeaveTheRestEmpty) {
    std::vector<std::string> lines = {"3", "20", "100", "200", "300"};
    // Ten rows instead of 14 is still accepted input: the log must stay empty and the row count
    // must give what the file supplied, not the grid's height.
    for (int r = 0; r < 10; ++r) lines.push_back(kFullRow);
    LogCapture log;
    const LevelFile level = ParseLevelFile(Join(lines), "Levels/3");
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(level.rows, 10);
    for (int r = 0; r < ROW; ++r) {
        // Works because the full row has no zero cell: within the first ten rows every cell must
        // be nonzero, below them every cell must be zero.
        for (int c = 0; c < COL; ++c) EXPECT_EQ(level.matrix[r][c] != 0, r < 10) << r << "," << c;
    }
}

TEST(LevelFile, ARowIsReadableWhenOneOfItsCellsReads) {
    // Only a file whose rows are all unreadable has no grid to build; each cell still reads 0 either way.
    struct Row {
        std::string line;
        bool readable;
    };
    // A row is readable if at least one whole two-character cell is a number or blank. The binary
    // case needs an explicit length because it contains NULs, and its literal is split after the
    // first byte because the E that follows would otherwise be taken into the hex escape.
    const Row rows[] = {
        {"10 00 00 00 00 00 00 00 00 00", true},
        {"xx yy zz 10 ww", true},                  // one number among garbage
        {"                              ", true},  // blank cells are empty by design
        {"00", true},                              // cut short after one cell
        {"1", false},                              // not even one whole cell
        {"#!/bin/sh -e, then more of a script", false},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                     16),
         false},
        {"-- ++ .. !! ~~ ?? ** // && %%", false},
    };
    for (const Row& r : rows) {
        const std::string& line = r.line;
        SCOPED_TRACE(Quoted(line));
        LogCapture quiet;
        // The suspect line is the only grid row here, so the readable count is simply 1 or 0,
        // while the row count stays 1 even for garbage.
        const LevelFile one = ParseLevelFile("7\n30\n1\n2\n3\n" + line + "\n", "Levels/7");
        EXPECT_EQ(one.rows, 1);
        EXPECT_EQ(one.readableRows, r.readable ? 1 : 0);
        // Next to a readable row the count says which rows read.
        const LevelFile two = ParseLevelFile("7\n30\n1\n2\n3\n" + line + "\n10 10\n", "Levels/7");
        EXPECT_EQ(two.rows, 2);
        // The added row "10 10" is short but readable, so it contributes one on its own: 2 with a
        // readable neighbour, 1 with an unreadable one.
        EXPECT_EQ(two.readableRows, r.readable ? 2 : 1);
    }
    LogCapture quiet;
    std::string many = "7\n30\n1\n2\n3\n";
    // All 14 rows the grid can hold are unreadable. If the readable row that follows were counted,
    // the result would be 1 and such a file would look playable.
    for (int i = 0; i < ROW; ++i) many += "?? ?? ??\n";
    many += "10 10 10\n";  // a 15th row is ignored, readable or not
    EXPECT_EQ(ParseLevelFile(many, "Levels/7").readableRows, 0);
}

TEST(LevelFile, CellCodeTable) {
    struct Row {
        int code;
        bool places;
        bool counts;
        std::optional<TypeBrick> kind;
    };
    // Placing and counting are separate questions: 20 places a brick that does not count toward
    // clearing the level, while 0 and 99 place nothing at all.
    const Row named[] = {
        {0, false, false, std::nullopt},     {99, false, false, std::nullopt},
        {10, true, true, TypeBrick::blue},   {11, true, true, TypeBrick::green},
        {12, true, true, TypeBrick::white},  {13, true, true, TypeBrick::purple},
        {14, true, true, TypeBrick::red},    {15, true, true, TypeBrick::yellow},
        {20, true, false, TypeBrick::block}, {21, true, true, TypeBrick::bronze},
        {22, true, true, TypeBrick::silver}, {23, true, true, TypeBrick::gold},
    };
    // Records the codes with a row of their own, so the sweep further down can treat everything
    // else as the default case.
    std::set<int> seen;
    for (const Row& row : named) {
        EXPECT_EQ(CellPlacesBrick(row.code), row.places) << row.code;
        EXPECT_EQ(CellCountsTowardSum(row.code), row.counts) << row.code;
        EXPECT_EQ(CellKind(row.code), row.kind) << row.code;
        seen.insert(row.code);
    }
    // Every other code, including the negatives a two-character cell can hold, is a counted brick that
    // keeps the template's kind.
    std::vector<int> others = {-9, -1, 1, 9, 16, 19, 24, 98, 100, -2147483647 - 1, 2147483647};
    // Covers the full range of a two-character cell. The list already holds some of these codes,
    // and checking one twice does no harm; the int extremes are there for values no cell can
    // produce.
    for (int code = -9; code <= 99; ++code) {
        if (!seen.count(code)) others.push_back(code);
    }
    for (int code : others) {
        EXPECT_TRUE(CellPlacesBrick(code)) << code;
        EXPECT_TRUE(CellCountsTowardSum(code)) << code;
        EXPECT_EQ(CellKind(code), std::nullopt) << code;
    }
}

TEST(LevelFile, MixedRowPlacesEightAndCountsSeven) {
    // Of ten cells, 99 and 00 place nothing, which leaves eight bricks. The block, 20, is among
    // the eight but is not counted, which leaves seven to clear.
    const LevelFile level = ParseLevelFile(WellFormed({"10 10 99 00 20 21 22 23 15 16"}), "Levels/1");
    int placed = 0;
    std::vector<std::optional<TypeBrick>> kinds;
    for (int code : level.matrix[0]) {
        if (!CellPlacesBrick(code)) continue;
        ++placed;
        // Kinds are collected from left to right, so the comparison checks their order too. Code
        // 16 is placed without a kind of its own and appears as the empty optional at the end.
        kinds.push_back(CellKind(code));
    }
    EXPECT_EQ(placed, 8);
    EXPECT_EQ(CountBricksToClear(level), 7);
    const std::vector<std::optional<TypeBrick>> expected = {
        TypeBrick::blue,   TypeBrick::blue, TypeBrick::block,  TypeBrick::bronze,
        TypeBrick::silver, TypeBrick::gold, TypeBrick::yellow, std::nullopt};
    EXPECT_EQ(kinds, expected);
}

TEST(LevelFile, CountBricksToClearCoversEveryRow) {
    std::vector<std::string> rows(ROW, "00 00 00 00 00 00 00 00 00 00");
    // Row 0 adds nothing, row 13 adds one for its 23, and row 7 adds two for -1 and 05, giving 3.
    // The last row and last column are used so that a loop ending one short would be noticed.
    rows[0] = "20 20 20 20 20 20 20 20 20 20";  // blocks never count
    rows[13] = "00 00 00 00 00 00 00 00 00 23";
    rows[7] = "-1 00 00 99 00 00 00 00 00 05";
    EXPECT_EQ(CountBricksToClear(ParseLevelFile(WellFormed(rows), "count")), 3);
    // A default-constructed level has an empty grid, so it counts zero without a parse.
    EXPECT_EQ(CountBricksToClear(LevelFile{}), 0);
}

TEST(LevelFile, StarsCountEachTargetOnItsOwn) {
    struct Row {
        int score, t1, t2, t3, stars;
    };
    // Reaching a target exactly is enough, as 299 and 300 show. The targets need not ascend: 200
    // against 500, 100 and 900 earns one star, for the middle target alone. Targets of zero are
    // all met by a score of zero.
    const Row rows[] = {
        {0, 300, 600, 900, 0},   {299, 300, 600, 900, 0}, {300, 300, 600, 900, 1},  {600, 300, 600, 900, 2},
        {899, 300, 600, 900, 2}, {900, 300, 600, 900, 3}, {5000, 300, 600, 900, 3}, {200, 500, 100, 900, 1},
        {950, 900, 100, 500, 3}, {0, 0, 0, 0, 3},         {-10, 0, -20, 5, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(StarsForScore(r.score, r.t1, r.t2, r.t3), r.stars)
            << r.score << " vs " << r.t1 << "," << r.t2 << "," << r.t3;
    }
}

// Text outside the format: a defined outcome and exactly one diagnostic line naming the file and line.
TEST(LevelFile, OutOfFormatInputIsReportedOnceAndReadSafely) {
    // The check is a plain function pointer, which works because the lambdas in the table capture
    // nothing; each receives the level it needs as its argument.
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> logged;  // substrings of the single diagnostic line
        void (*check)(const LevelFile&);
    };
    const std::string header = Join({"4", "30", "300", "600", "900"});
    std::vector<std::string> sixteen(16, kFullRow);
    const Row rows[] = {
        {"short row",
         header + "10 11 12\n",
         {"Levels/4 line 6: grid row 0", "8 characters of 29"},
         [](const LevelFile& l) {
             // Eight characters hold exactly three cells. Cells the line does not reach read 0,
             // and the short row still counts as a row.
             const std::array<int, COL> cells = {10, 11, 12, 0, 0, 0, 0, 0, 0, 0};
             EXPECT_EQ(l.matrix[0], cells);
             EXPECT_EQ(l.rows, 1);
         }},
        {"cell cut in half",
         header + "10 10 10 10 10 10 10 10 10 1\n",
         {"line 6: grid row 0", "28 characters of 29"},
         [](const LevelFile& l) {
             EXPECT_EQ(l.matrix[0][8], 10);
             // The last cell needs characters 27 and 28, but the line ends after 27. Half a cell
             // must read 0, not the 1 that is there.
             EXPECT_EQ(l.matrix[0][9], 0);
         }},
        {"white-space-only row",
         header + "   \n" + kFullRow + "\n",
         {"line 6: grid row 0", "3 characters of 29"},
         [](const LevelFile& l) {
             // Spaces are not an empty line, so this line takes up grid row 0 and the full row
             // lands in row 1.
             EXPECT_EQ(l.rows, 2);
             EXPECT_EQ(l.matrix[0], (std::array<int, COL>{}));
             EXPECT_EQ(l.matrix[1][0], 10);
         }},
        {"unreadable cells",
         header + "10 1x 12 ab 14 15 20 21 22 23\n",
         {"line 6: grid row 0", "unreadable cells in columns 1, 3 read 0"},
         [](const LevelFile& l) {
             // The columns in the message count from 0. An unreadable cell costs only itself: 12,
             // between two bad ones, is still read.
             EXPECT_EQ(l.matrix[0][1], 0);
             EXPECT_EQ(l.matrix[0][2], 12);
             EXPECT_EQ(l.matrix[0][3], 0);
         }},
        {"binary row",
         header + std::string("\x01\x02\xff\x00 ab", 7) + "\n",
         {"line 6: grid row 0", "\\x01\\x02\\xFF\\x00"},
         [](const LevelFile& l) { EXPECT_EQ(l.matrix[0], (std::array<int, COL>{})); }},
        {"rows past 14",
         header + Join(sixteen),
         {"Levels/4 line 20: 2 grid rows past the 14th ignored"},
         [](const LevelFile& l) {
             // The row count stops at 14 even though 16 were supplied, and the 14th row is still
             // read to its last column.
             EXPECT_EQ(l.rows, ROW);
             EXPECT_EQ(l.matrix[13][9], 23);
         }},
        {"limit outside 32 bits",
         Join({"4", "99999999999", "300", "600", "900", kFullRow}),
         {"Levels/4 line 2: limit \"99999999999\" does not fit 32 bits; reads 0"},
         [](const LevelFile& l) {
             // An out-of-range header line reads 0 but keeps its place, so the star target after
             // it is unaffected.
             EXPECT_EQ(l.limit, 0);
             EXPECT_EQ(l.star1, 300);
         }},
        {"star target in words",
         Join({"4", "30", "three hundred", "600", "900", kFullRow}),
         {"line 3: star 1 target \"three hundred\" is not a number; reads 0"},
         [](const LevelFile& l) {
             EXPECT_EQ(l.star1, 0);
             EXPECT_EQ(l.star2, 600);
         }},
        {"white-space header line counts",
         Join({"4", " \t", "30", "300", "600", kFullRow}),
         {"line 2: limit \" \\x09\" is not a number"},
         [](const LevelFile& l) {
             // The white-space line uses up the limit's place and moves the rest down one: 30
             // becomes the first target and 600 the third.
             EXPECT_EQ(l.limit, 0);
             EXPECT_EQ(l.star1, 30);
             EXPECT_EQ(l.star3, 600);
         }},
        {"header incomplete",
         "4\n\n30\n",
         {"Levels/4: header incomplete (2 of 5 lines), no grid rows"},
         [](const LevelFile& l) {
             EXPECT_EQ(l.number, 4);
             EXPECT_EQ(l.limit, 30);
             // A header line that is absent leaves its value unset, unlike one that is present but
             // unreadable, which reads 0. The empty line in this text is not counted, hence 2 of
             // 5.
             EXPECT_FALSE(l.star1.has_value());
             EXPECT_FALSE(l.star3.has_value());
             EXPECT_EQ(l.rows, 0);
         }},
        {"empty file",
         "",
         {"Levels/4: header incomplete (0 of 5 lines)"},
         [](const LevelFile& l) {
             EXPECT_FALSE(l.number.has_value());
             EXPECT_EQ(CountBricksToClear(l), 0);
         }},
        {"no grid rows",
         header,
         {"Levels/4: no grid rows"},
         [](const LevelFile& l) {
             EXPECT_EQ(l.star3, 900);
             EXPECT_EQ(l.rows, 0);
         }},
        {"line numbers count the empty lines",
         "\n\n" + header + "\n\n10 11\n",
         {"Levels/4 line 10: grid row 0"},
         [](const LevelFile& l) { EXPECT_EQ(l.matrix[0][1], 11); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        row.check(ParseLevelFile(row.text, "Levels/4"));
        // Exactly one line, so a row with several faults, such as the binary one that is both
        // short and unreadable, must not be reported twice.
        EXPECT_EQ(LineCount(log.Text()), 1) << log.Text();
        for (const std::string& part : row.logged) EXPECT_TRUE(log.Contains(part)) << log.Text();
    }
}

// --- the shipped levels ---

std::filesystem::path LevelsDir() {
    return std::filesystem::path(REBOUND_DATA_DIR) / "levels";
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps CRs as they are in the file. A file that cannot be opened gives an empty
    // string and no error here.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every counted brick must be reachable: bricks break, so a ball gets anywhere through non-block cells that
// connect to the open space below the wall.
std::vector<std::pair<int, int>> SealedBricks(const LevelFile& level) {
    bool reached[ROW][COL] = {};
    std::vector<std::pair<int, int>> todo;
    // The fill starts from each cell of the bottom row that is not a block, since that row borders
    // the open space.
    for (int c = 0; c < COL; ++c) {
        if (level.matrix[ROW - 1][c] != 20) todo.push_back({ROW - 1, c});
    }
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        // Positions are checked when popped, so neighbours can be pushed without looking. The
        // bounds tests must come first, as the array reads after them rely on valid indices.
        // Skipping cells already reached is what ends the loop.
        if (r < 0 || r >= ROW || c < 0 || c >= COL || reached[r][c] || level.matrix[r][c] == 20) continue;
        reached[r][c] = true;
        // Only the four direct neighbours are added. A brick with blocks on all four sides stays
        // sealed even if a diagonal cell is open.
        todo.insert(todo.end(), {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}});
    }
    std::vector<std::pair<int, int>> sealed;
    for (int r = 0; r < ROW; ++r) {
        for (int c = 0; c < COL; ++c) {
            if (CellCountsTowardSum(level.matrix[r][c]) && !reached[r][c]) sealed.push_back({r, c});
        }
    }
    return sealed;
}

TEST(LevelData, FilesAreNumberedWithoutGaps) {
    std::set<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(LevelsDir())) {
        const std::string name = entry.path().filename().string();
        ASSERT_EQ(entry.path().extension(), ".txt") << name;
        const std::string stem = entry.path().stem().string();
        const int n = ParseLevelNumber(stem);
        // Converting back rejects names that parse but are not plain: "007" reads 7 and gives "7",
        // and "abc" reads 0 and gives "0".
        ASSERT_EQ(std::to_string(n), stem) << "not a plain level number: " << name;
        numbers.insert(n);
    }
    // Also guards the two dereferences below, which would be undefined on an empty set.
    ASSERT_GE(numbers.size(), 100u);
    EXPECT_EQ(*numbers.begin(), 1);
    // Distinct numbers that start at 1 have no gap exactly when the largest equals how many there
    // are. With 1, 2 and 4 the largest is 4 but the count is 3.
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size())) << "a level number is missing";
}

TEST(LevelData, EveryLevelIsWellFormedAndPlayable) {
    const std::set<int> known = {0, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23};
    int count = 0;
    // Stops at the first number without a file, so the count is the length of the unbroken run
    // from 1.
    for (int n = 1; std::filesystem::exists(LevelsDir() / (std::to_string(n) + ".txt")); ++n, ++count) {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::string text = ReadFile(LevelsDir() / (std::to_string(n) + ".txt"));
        LogCapture log;
        const LevelFile level = ParseLevelFile(text, "Levels/" + std::to_string(n));
        EXPECT_EQ(log.Text(), "");

        const std::vector<std::string_view> lines = SplitLevelLines(text);
        // Five header lines plus 14 rows. Shipped files must supply the whole grid, though the
        // parser accepts fewer rows.
        ASSERT_EQ(lines.size(), 19u);
        // At least 29 and not exactly, because a CR line end makes the row one character longer.
        for (size_t i = 5; i < lines.size(); ++i) EXPECT_GE(lines[i].size(), 29u) << lines[i];
        EXPECT_EQ(level.rows, ROW);

        EXPECT_EQ(level.number, n);
        // Has to be an ASSERT: the checks below dereference these optionals.
        ASSERT_TRUE(level.limit && level.star1 && level.star2 && level.star3);
        EXPECT_GE(*level.limit, 1);
        if (n == 1) {
            EXPECT_EQ(*level.limit, 30) << "the map shows 30 for level 1 before it is played";
        }
        EXPECT_GT(*level.star1, 0);
        EXPECT_LT(*level.star1, *level.star2);
        EXPECT_LT(*level.star2, *level.star3);

        EXPECT_GE(CountBricksToClear(level), 1);
        for (int r = 0; r < ROW; ++r) {
            // Stricter than the parser, which takes any number as a cell; shipped levels may use
            // only 0 and the codes that have a kind.
            for (int c = 0; c < COL; ++c) EXPECT_TRUE(known.count(level.matrix[r][c])) << r << "," << c;
        }
        for (int r = 11; r < ROW; ++r) {
            EXPECT_EQ(level.matrix[r], (std::array<int, COL>{})) << "row " << r << " crowds the paddle";
        }
        for (auto [r, c] : SealedBricks(level))
            ADD_FAILURE() << "brick at " << r << "," << c << " is sealed in";
    }
    // Without this the test would pass with no file found, as the loop body would not run at all.
    EXPECT_GE(count, 100);
}

}  // namespace

#include "levels/LevelFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/os/Debug.h"

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr int kHeaderLines = 5;
constexpr int kCellWidth = 2;
constexpr int kCellStride = 3;
constexpr int kRowLength = (COL - 1) * kCellStride + kCellWidth;  // 29

enum class NumberRead { ok, blank, invalid, overflow };

NumberRead ReadNumber(std::string_view text, int& value) {
    value = 0;
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return NumberRead::blank;
    text = text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);

    bool negative = false;
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return NumberRead::invalid;

    // Keeps scanning after an overflow so that "99999999999x" is reported as text, not as a big number.
    constexpr std::int64_t kLimit = std::int64_t{INT32_MAX} + 1;
    std::int64_t magnitude = 0;
    bool tooBig = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return NumberRead::invalid;
        if (!tooBig) {
            magnitude = magnitude * 10 + (c - '0');
            tooBig = magnitude > kLimit;
        }
    }
    if (tooBig || (!negative && magnitude == kLimit)) return NumberRead::overflow;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return NumberRead::ok;
}

// Makes arbitrary bytes safe to put in a log line, and short.
std::string Quote(std::string_view text) {
    constexpr size_t kMaxShown = 40;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (text.size() > kMaxShown) out += "...";
    out += '"';
    return out;
}

// Walks the non-empty lines, remembering each one's line number in the file for diagnostics.
class LineWalker {
public:
    explicit LineWalker(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line, int& fileLine) {
        while (pos_ <= text_.size()) {
            const size_t end = std::min(text_.find('\n', pos_), text_.size());
            const size_t start = pos_;
            const int number = nextLine_;
            pos_ = end + 1;
            ++nextLine_;
            if (end > start) {
                line = text_.substr(start, end - start);
                fileLine = number;
                return true;
            }
        }
        return false;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int nextLine_ = 1;
};

std::string Where(std::string_view source, int fileLine) {
    std::string s(source);
    s += " line ";
    s += std::to_string(fileLine);
    s += ": ";
    return s;
}

void ReadHeader(std::string_view line, int index, int fileLine, std::string_view source, LevelFile& level) {
    static const char* const kNames[kHeaderLines] = {"level number", "limit", "star 1 target",
                                                     "star 2 target", "star 3 target"};
    std::optional<int>* const fields[kHeaderLines] = {&level.number, &level.limit, &level.star1, &level.star2,
                                                      &level.star3};
    int value = 0;
    const NumberRead read = ReadNumber(line, value);
    *fields[index] = value;
    if (read == NumberRead::ok) return;
    std::string message = Where(source, fileLine) + kNames[index] + " " + Quote(line);
    message += read == NumberRead::overflow ? " does not fit 32 bits; reads 0" : " is not a number; reads 0";
    Debug::Log(message);
}

void ReadRow(std::string_view line, int fileLine, std::string_view source, LevelFile& level) {
    std::array<int, COL>& cells = level.matrix[level.rows];
    std::string badColumns;
    bool anyRead = false;
    for (int c = 0; c < COL; ++c) {
        const size_t at = static_cast<size_t>(c) * kCellStride;
        if (at + kCellWidth > line.size()) break;  // cut off: stays 0, reported with the row length
        if (ReadNumber(line.substr(at, kCellWidth), cells[c]) == NumberRead::invalid) {
            if (!badColumns.empty()) badColumns += ", ";
            badColumns += std::to_string(c);
        } else {
            anyRead = true;
        }
    }
    if (anyRead) ++level.readableRows;

    std::string problems;
    if (line.size() < static_cast<size_t>(kRowLength)) {
        problems += std::to_string(line.size()) + " characters of " + std::to_string(kRowLength) +
                    ", missing cells read 0";
    }
    if (!badColumns.empty()) {
        if (!problems.empty()) problems += "; ";
        problems += "unreadable cells in columns " + badColumns + " read 0";
    }
    if (!problems.empty()) {
        Debug::Log(Where(source, fileLine) + "grid row " + std::to_string(level.rows) + ": " + problems +
                   " " + Quote(line));
    }
    ++level.rows;
}

}  // namespace

int ParseLevelNumber(std::string_view text) {
    int value = 0;
    ReadNumber(text, value);
    return value;
}

std::vector<std::string_view> SplitLevelLines(std::string_view text) {
    std::vector<std::string_view> lines;
    LineWalker walker(text);
    std::string_view line;
    int fileLine = 0;
    while (walker.Next(line, fileLine)) lines.push_back(line);
    return lines;
}

LevelFile ParseLevelFile(std::string_view text, std::string_view source) {
    LevelFile level;
    LineWalker walker(text);
    std::string_view line;
    int fileLine = 0;
    int index = 0;
    int ignored = 0;
    int firstIgnoredLine = 0;
    while (walker.Next(line, fileLine)) {
        if (index < kHeaderLines) {
            ReadHeader(line, index, fileLine, source, level);
        } else if (level.rows < ROW) {
            ReadRow(line, fileLine, source, level);
        } else {
            if (ignored == 0) firstIgnoredLine = fileLine;
            ++ignored;
        }
        ++index;
    }

    if (ignored > 0) {
        Debug::Log(Where(source, firstIgnoredLine) + std::to_string(ignored) + " grid row" +
                   (ignored == 1 ? "" : "s") + " past the " + std::to_string(ROW) + "th ignored");
    }
    if (index < kHeaderLines) {
        Debug::Log(std::string(source) + ": header incomplete (" + std::to_string(index) + " of " +
                   std::to_string(kHeaderLines) + " lines), no grid rows");
    } else if (level.rows == 0) {
        Debug::Log(std::string(source) + ": no grid rows, the wall is empty");
    }
    return level;
}

bool CellPlacesBrick(int code) {
    return code != 0 && code != 99;
}

bool CellCountsTowardSum(int code) {
    if (!CellPlacesBrick(code)) return false;
    const std::optional<TypeBrick> kind = CellKind(code);
    return !kind || !BrickStands(*kind);
}

std::optional<TypeBrick> CellKind(int code) {
    return BrickOfCode(code);
}

int CountBricksToClear(const LevelFile& level) {
    int count = 0;
    for (const auto& row : level.matrix) {
        for (int code : row) count += CellCountsTowardSum(code) ? 1 : 0;
    }
    return count;
}

LevelFault FindLevelFault(std::string_view text, const LevelFile& level) {
    if (text.find_first_not_of(kWhiteSpace) == std::string_view::npos) return LevelFault::empty;
    if (level.rows == 0) return LevelFault::noGridRows;
    if (level.readableRows == 0) return LevelFault::noReadableRow;
    if (CountBricksToClear(level) == 0) return LevelFault::nothingToClear;
    return LevelFault::none;
}

const char* LevelFaultWords(LevelFault fault) {
    switch (fault) {
        case LevelFault::none:
            return "can be played";
        case LevelFault::empty:
            return "is empty";
        case LevelFault::noGridRows:
            return "has no grid rows";
        case LevelFault::noReadableRow:
            return "has no readable grid row";
        case LevelFault::nothingToClear:
            return "has no brick to clear";
    }
    return "cannot be read";
}

namespace {
// Each reads after "the level ": "has grid row 3 of 12 characters, not 29".
std::string RowFormProblem(std::string_view line, int row) {
    line = line.substr(0, line.find_last_not_of(kWhiteSpace) + 1);
    const std::string which = "has grid row " + std::to_string(row);
    if (line.size() != static_cast<size_t>(kRowLength))
        return which + " of " + std::to_string(line.size()) + " characters, not " +
               std::to_string(kRowLength);
    for (size_t i = 0; i < line.size(); ++i) {
        const bool separator = i % kCellStride == kCellWidth;
        const bool fits = separator ? line[i] == ' ' : (line[i] >= '0' && line[i] <= '9');
        if (!fits)
            return which + " holding " + Quote(line.substr(i - i % kCellStride, kCellStride)) +
                   " in column " + std::to_string(i / kCellStride + 1);
    }
    return "";
}

std::string HeaderFormProblem(std::string_view line, int index) {
    static const char* const kNames[kHeaderLines] = {"level number", "limit", "star 1 target",
                                                     "star 2 target", "star 3 target"};
    const std::string which = std::string("has the ") + kNames[index] + " ";
    int value = 0;
    switch (ReadNumber(line, value)) {
        case NumberRead::ok:
            break;
        case NumberRead::overflow:
            return which + Quote(line) + ", which does not fit 32 bits";
        default:
            return which + Quote(line) + ", which is not a number";
    }
    const int low = index == 1 ? 1 : 0;
    const int high = index == 0 ? INT32_MAX : index == 1 ? kMaxLevelLimit : kMaxStarTarget;
    if (value < low || value > high)
        return which + std::to_string(value) + ", not one from " + std::to_string(low) + " to " +
               std::to_string(high);
    return "";
}
}  // namespace

std::string LevelFormProblem(std::string_view text) {
    LineWalker walker(text);
    std::string_view line;
    int fileLine = 0, index = 0;
    // Every line the reader counts, so that the form read here is the level the game builds: an empty line
    // is skipped by both, a line of blanks (or a lone CR) is a line the reader reads as 0.
    while (walker.Next(line, fileLine)) {
        const std::string why = index < kHeaderLines ? HeaderFormProblem(line, index)
                                : index < kHeaderLines + ROW
                                    ? RowFormProblem(line, index - kHeaderLines + 1)
                                    : "has more than " + std::to_string(ROW) + " grid rows";
        if (!why.empty()) return why + " (line " + std::to_string(fileLine) + ")";
        ++index;
    }
    if (index == 0) return "is empty";
    if (index < kHeaderLines) return "has " + std::to_string(index) + " of its five header lines";
    if (index == kHeaderLines) return "has no grid rows";
    return "";
}

std::string LevelRowText(const std::array<int, COL>& row) {
    std::string line;
    for (int c = 0; c < COL; ++c) {
        char cell[8];
        // Codes a cell can hold read back from two characters: -9 to 99.
        std::snprintf(cell, sizeof cell, "%02d", std::clamp(row[c], -9, 99));
        if (c > 0) line += ' ';
        line += cell;
    }
    return line;
}

int StarsForScore(int score, int t1, int t2, int t3) {
    return (score >= t1 ? 1 : 0) + (score >= t2 ? 1 : 0) + (score >= t3 ? 1 : 0);
}

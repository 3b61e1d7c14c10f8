// The level parser on arbitrary text: it must never crash, keep its grid in bounds, and log at most one
// line per file line (plus the file-wide notes), each a single printable line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "levels/LevelFile.h"
#include "platform/os/Debug.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t logLines = 0;
    Debug::Sink previous = Debug::SetSink([&](std::string_view line) {
        ++logLines;
        fuzz::CheckOneLine(line, "a level diagnostic", 4096);
    });
    LevelFile level = ParseLevelFile(text, "Levels/1");
    Debug::SetSink(previous);

    size_t fileLines = 1;
    for (char c : text) fileLines += c == '\n';
    // The header-incomplete, no-grid and rows-ignored notes come on top of the per-line ones.
    if (logLines > fileLines + 2)
        fuzz::Fail(std::to_string(logLines) + " log lines for " + std::to_string(fileLines) + " file lines");
    if (level.rows < 0 || level.rows > ROW) fuzz::Fail("rows out of range: " + std::to_string(level.rows));
    for (int r = level.rows; r < ROW; ++r)
        for (int c = 0; c < COL; ++c)
            if (level.matrix[r][c] != 0) fuzz::Fail("a row the file did not supply holds a brick");
    const int bricks = CountBricksToClear(level);
    if (bricks < 0 || bricks > ROW * COL) fuzz::Fail("brick count out of range: " + std::to_string(bricks));
    if (SplitLevelLines(text).size() > fileLines) fuzz::Fail("more lines split off than the file has");
    ParseLevelNumber(text);

    // The rest of the pure rules see the parsed values the game would hand them.
    for (const auto& row : level.matrix)
        for (int code : row) {
            CellPlacesBrick(code);
            CellCountsTowardSum(code);
            CellKind(code);
        }
    const int t1 = level.star1.value_or(0), t2 = level.star2.value_or(0), t3 = level.star3.value_or(0);
    for (int score : {0, 1, t1, t2, t3, level.limit.value_or(0), INT32_MAX, INT32_MIN}) {
        const int stars = StarsForScore(score, t1, t2, t3);
        if (stars < 0 || stars > 3) fuzz::Fail("stars out of range: " + std::to_string(stars));
    }
    return 0;
}

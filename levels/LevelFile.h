#pragma once
// A level file as text: five header lines (number, limit, three star targets), then up to 14 grid rows of ten
// two-character cell codes at columns 0, 3, ..., 27. Pure: no engine, no files, so it is tested on strings.
//
// What happens to text outside the format (each gets one diagnostic line naming `source` and the physical
// line, at most one line per file line, so a garbage file cannot flood the log):
//   - a header line that is not a decimal number (blank, words, binary) or does not fit 32 bits reads 0;
//   - a grid row shorter than 29 characters reads its missing cells as 0, and so does a cell cut in half
//     (a truncated "10" must not turn into a brick of code 1);
//   - a cell that is neither a number nor blank reads 0 (blank cells are empty by design and are not logged);
//   - grid rows past the 14th are ignored (one line for all of them);
//   - a file with fewer than five lines, or with no grid row, is reported; missing header values stay
//     absent and the grid stays empty.
// Separator columns and text after column 28 are never read, so they are never reported either.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/TypeBrick.h"

constexpr int ROW = 14, COL = 10;

// Whole-string decimal integer: optional surrounding white space (space, tab, CR, LF, VT, FF), optional
// sign, digits; anything else, or a value outside 32-bit signed, gives 0.
int ParseLevelNumber(std::string_view text);

// Splits at '\n' and drops empty lines; a CR stays part of its line; a white-space-only line is kept.
std::vector<std::string_view> SplitLevelLines(std::string_view text);

struct LevelFile {
    // Header values the file supplied (absent when the file has fewer lines).
    std::optional<int> number, limit, star1, star2, star3;
    std::array<std::array<int, COL>, ROW> matrix{};  // cell codes; rows the file does not supply stay 0
    int rows = 0;                                    // grid rows read (at most ROW)
    // Grid rows with at least one cell that reads as a number or as blank. A file whose rows are all
    // unreadable (binary, prose) has no grid a level can be built from, though each cell reads 0.
    int readableRows = 0;
};

// `source` names the file in diagnostics ("Levels/12"). Never throws; see the top of this header for what
// out-of-format text turns into.
LevelFile ParseLevelFile(std::string_view text, std::string_view source);

// Cell codes. 0 and 99 are empty cells; every other code places a brick, of the kind the brick-kind table
// (gameplay/BrickKinds.def) gives that code, and the bricks that a hit can break count. CellKind is
// std::nullopt when the brick keeps the kind its template carries (codes without a kind of their own, and
// the empty codes).
bool CellPlacesBrick(int code);
bool CellCountsTowardSum(int code);
std::optional<TypeBrick> CellKind(int code);

// Bricks the player has to clear in a parsed grid.
int CountBricksToClear(const LevelFile& level);

// Why a level text cannot be played, checked in this order; LevelFault::none when it can. A wall with nothing
// to clear would be won at once, with every star.
enum class LevelFault { none, empty, noGridRows, noReadableRow, nothingToClear };
LevelFault FindLevelFault(std::string_view text, const LevelFile& level);
// The fault in words that follow the file's name: "is empty", "has no grid rows", ...
const char* LevelFaultWords(LevelFault fault);

// Why `text` is not a level in the form the game writes one, in words that follow "the level " ("has no grid
// rows"), or "" when it is: five header lines, each a whole
// decimal number within 32 bits (the limit 1 to kMaxLevelLimit, each star target 0 to kMaxStarTarget), then 1
// to 14 grid rows of ten two-digit codes with one blank between them, and nothing after. Empty lines, a CR
// before a line's end and blanks at its end pass, as the reader lets them; a line of blanks does not. The
// reader above makes something of any text; this says whether the text was meant as a level at all (an
// import, a file in the player's own folder).
constexpr int kMaxLevelLimit = 9999, kMaxStarTarget = 999999;
std::string LevelFormProblem(std::string_view text);

// One grid row as a level file writes it: ten two-digit codes with a blank between them.
std::string LevelRowText(const std::array<int, COL>& row);

// Each target is tested on its own, so unordered targets still count independently.
int StarsForScore(int score, int t1, int t2, int t3);

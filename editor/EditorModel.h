#pragma once
// The level on the editor's table: the 14 x 10 grid of cell codes, its limit and star targets, and the
// tools that change it. Every change of the grid is one step that undo takes back whole: a tap, a drag from
// finger down to finger up, a clear. Pure: no engine, no files.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/TypeBrick.h"
#include "levels/LevelDesign.h"
#include "levels/LevelFile.h"

// What the palette holds, in its order: the kinds of the brick-kind table in their palette places (the six
// colours, the three metals, the block), and the eraser (which paints TypeBrick::empty).
struct PaletteEntry {
    const char* name;  // "blue", ..., "block", "eraser": what scripts and the buttons' names say
    TypeBrick kind;
};
const std::vector<PaletteEntry>& EditorPalette();
std::optional<TypeBrick> PaletteKind(std::string_view name);
const char* PaletteName(TypeBrick kind);
// The cell code that places a brick of this kind (the brick-kind table's); 0 for empty.
int CellCodeOf(TypeBrick kind);

class EditorModel {
public:
    using Grid = std::array<std::array<int, COL>, ROW>;
    static constexpr size_t kUndoSteps = 200;  // the oldest steps go beyond this

    EditorModel();

    const Grid& grid() const { return grid_; }
    int Cell(int row, int col) const;
    static bool InGrid(int row, int col) { return row >= 0 && row < ROW && col >= 0 && col < COL; }

    TypeBrick picked() const { return picked_; }
    void Pick(TypeBrick kind) { picked_ = kind; }
    bool mirror() const { return mirror_; }
    void SetMirror(bool on) { mirror_ = on; }

    // A tap on one cell: one step. False when it changed nothing (the cell, and its mirror, held that
    // already).
    bool Paint(int row, int col);
    // A drag: every cell the finger crosses, from the first cell to the last, is one step. Cells between two
    // that the finger jumped are painted along the line between them.
    void BeginStroke(int row, int col);
    void StrokeTo(int row, int col);
    void EndStroke();
    bool stroking() const { return stroking_; }
    // The straight stroke from one cell to another, in one go.
    bool Stroke(int row1, int col1, int row2, int col2);
    bool Clear();  // one step, like a paint

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    bool Undo();
    bool Redo();

    WallFigures Figures() const { return FiguresOf(grid_); }
    const LevelTargets& targets() const { return targets_; }
    void SetTargets(const LevelTargets& t) { targets_ = t; }

    // The level in the shipped level format: number line 0 (the game gives an own level no number), limit,
    // the three targets, the fourteen rows.
    std::string Text() const;
    // Reads a level text with the game's own parser; nullopt and `error` ("has no grid rows") when the game
    // could not build a wall from it. A wall with nothing to clear reads: it is a draft.
    static std::optional<EditorModel> FromText(std::string_view text, std::string_view source,
                                               std::string& error);

private:
    bool Put(int row, int col);  // the picked kind at a cell and its mirror; true when something changed
    void Commit(const Grid& before);

    Grid grid_{};
    LevelTargets targets_;
    TypeBrick picked_ = TypeBrick::blue;
    bool mirror_ = false;
    bool stroking_ = false;
    int lastRow_ = 0, lastCol_ = 0;
    Grid strokeStart_{};
    std::vector<Grid> undo_, redo_;
};

#include "editor/EditorModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The table's kinds in their palette places, then the eraser.
std::vector<PaletteEntry> MakePalette() {
    std::vector<PaletteEntry> palette;
    for (const BrickKind& k : BrickKinds())
        if (k.palette >= 0) {
            if (palette.size() <= static_cast<size_t>(k.palette)) palette.resize(k.palette + 1);
            palette[k.palette] = {k.name, k.kind};
        }
    palette.push_back({"eraser", TypeBrick::empty});
    return palette;
}
const std::vector<PaletteEntry> kPalette = MakePalette();
}  // namespace

const std::vector<PaletteEntry>& EditorPalette() {
    return kPalette;
}

std::optional<TypeBrick> PaletteKind(std::string_view name) {
    for (const PaletteEntry& e : kPalette)
        if (name == e.name) return e.kind;
    return std::nullopt;
}

const char* PaletteName(TypeBrick kind) {
    for (const PaletteEntry& e : kPalette)
        if (e.kind == kind) return e.name;
    return "eraser";
}

int CellCodeOf(TypeBrick kind) {
    const BrickKind* k = FindBrickKind(kind);
    return k && kind != TypeBrick::empty ? k->code : 0;
}

EditorModel::EditorModel() {
    targets_ = TargetsBeforePlay(FiguresOf(grid_));
}

int EditorModel::Cell(int row, int col) const {
    return InGrid(row, col) ? grid_[row][col] : 0;
}

bool EditorModel::Put(int row, int col) {
    if (!InGrid(row, col)) return false;
    const int code = CellCodeOf(picked_);
    bool changed = grid_[row][col] != code;
    grid_[row][col] = code;
    if (mirror_) {
        int& twin = grid_[row][COL - 1 - col];
        changed = changed || twin != code;
        twin = code;
    }
    return changed;
}

void EditorModel::Commit(const Grid& before) {
    if (before == grid_) return;
    undo_.push_back(before);
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    redo_.clear();
}

bool EditorModel::Paint(int row, int col) {
    if (stroking_) EndStroke();
    const Grid before = grid_;
    if (!Put(row, col)) return false;
    Commit(before);
    return true;
}

void EditorModel::BeginStroke(int row, int col) {
    if (stroking_) EndStroke();
    stroking_ = true;
    strokeStart_ = grid_;
    lastRow_ = row;
    lastCol_ = col;
    Put(row, col);
}

void EditorModel::StrokeTo(int row, int col) {
    if (!stroking_) return BeginStroke(row, col);
    // Every cell on the line from the last one, so a fast finger leaves no gaps.
    const int dr = row - lastRow_, dc = col - lastCol_;
    const int steps = std::max(std::abs(dr), std::abs(dc));
    for (int i = 1; i <= steps; ++i) {
        const int r = lastRow_ + static_cast<int>(std::lround(static_cast<double>(dr) * i / steps));
        const int c = lastCol_ + static_cast<int>(std::lround(static_cast<double>(dc) * i / steps));
        Put(r, c);
    }
    lastRow_ = row;
    lastCol_ = col;
}

void EditorModel::EndStroke() {
    if (!stroking_) return;
    stroking_ = false;
    Commit(strokeStart_);
}

bool EditorModel::Stroke(int row1, int col1, int row2, int col2) {
    const Grid before = grid_;
    BeginStroke(row1, col1);
    StrokeTo(row2, col2);
    EndStroke();
    return before != grid_;
}

bool EditorModel::Clear() {
    if (stroking_) EndStroke();
    const Grid before = grid_;
    grid_ = Grid{};
    Commit(before);
    return before != grid_;
}

bool EditorModel::Undo() {
    if (stroking_) EndStroke();
    if (undo_.empty()) return false;
    redo_.push_back(grid_);
    grid_ = undo_.back();
    undo_.pop_back();
    return true;
}

bool EditorModel::Redo() {
    if (stroking_) EndStroke();
    if (redo_.empty()) return false;
    undo_.push_back(grid_);
    grid_ = redo_.back();
    redo_.pop_back();
    return true;
}

std::string EditorModel::Text() const {
    std::string text = "0\n";
    for (int v : {targets_.limit, targets_.star1, targets_.star2, targets_.star3})
        text += std::to_string(v) + "\n";
    for (const auto& row : grid_) text += LevelRowText(row) + "\n";
    return text;
}

std::optional<EditorModel> EditorModel::FromText(std::string_view text, std::string_view source,
                                                 std::string& error) {
    const LevelFile file = ParseLevelFile(text, source);
    const LevelFault fault = FindLevelFault(text, file);
    if (fault != LevelFault::none && fault != LevelFault::nothingToClear) {
        error = LevelFaultWords(fault);
        return std::nullopt;
    }
    EditorModel model;
    for (int r = 0; r < ROW; ++r) model.grid_[r] = file.matrix[r];
    const LevelTargets before = TargetsBeforePlay(model.Figures());
    model.targets_.limit = file.limit.value_or(before.limit);
    model.targets_.star1 = file.star1.value_or(before.star1);
    model.targets_.star2 = file.star2.value_or(before.star2);
    model.targets_.star3 = file.star3.value_or(before.star3);
    return model;
}

#include "editor/EditorModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "levels/LevelDesign.h"
#include "platform/os/Debug.h"

namespace {

// A grid drawn as text: one line a row, a letter a cell (. empty, b blue, g gold, # block).
EditorModel::Grid Drawn(const std::vector<std::string>& rows) {
    EditorModel::Grid grid{};
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            grid[r][c] = ch == 'b'   ? CellCodeOf(TypeBrick::blue)
                         : ch == 'g' ? CellCodeOf(TypeBrick::gold)
                         : ch == '#' ? CellCodeOf(TypeBrick::block)
                                     : 0;
        }
    return grid;
}

TEST(EditorPalette, EveryEntryPlacesItsOwnKindThroughTheLevelTable) {
    ASSERT_EQ(EditorPalette().size(), 11u);
    for (const PaletteEntry& e : EditorPalette()) {
        const int code = CellCodeOf(e.kind);
        if (e.kind == TypeBrick::empty) {
            EXPECT_FALSE(CellPlacesBrick(code)) << e.name;
            continue;
        }
        EXPECT_TRUE(CellPlacesBrick(code)) << e.name;
        EXPECT_EQ(CellKind(code), e.kind) << e.name;
        EXPECT_EQ(PaletteKind(e.name), e.kind);
    }
    EXPECT_EQ(PaletteKind("purple"), TypeBrick::purple);
    EXPECT_FALSE(PaletteKind("pink"));
}

TEST(EditorModel, PaintsWithThePickedKindAndCounts) {
    EditorModel m;
    struct Step {
        const char* kind;
        int row, col;
        bool changes;
    };
    const Step steps[] = {{"gold", 0, 0, true},    {"gold", 0, 0, false},  {"blue", 1, 3, true},
                          {"block", 2, 9, true},   {"silver", 3, 5, true}, {"eraser", 3, 5, true},
                          {"eraser", 3, 5, false}, {"red", 14, 0, false},  {"red", 0, 10, false},
                          {"red", -1, 0, false}};
    for (const Step& s : steps) {
        m.Pick(*PaletteKind(s.kind));
        EXPECT_EQ(m.Paint(s.row, s.col), s.changes) << s.kind << " " << s.row << "," << s.col;
    }
    EXPECT_EQ(m.grid(), Drawn({"g", "...b", ".........#"}));
    const WallFigures f = m.Figures();
    EXPECT_EQ(f.bricks, 2);
    EXPECT_EQ(f.hits, 4 + 1);
    EXPECT_EQ(f.blocks, 1);
    EXPECT_EQ(f.score, 200 + 20);
}

TEST(EditorModel, ADragIsOneStepAndLeavesNoGapsBetweenCellsItJumped) {
    EditorModel m;
    m.Pick(TypeBrick::blue);
    m.BeginStroke(0, 0);
    m.StrokeTo(0, 1);
    m.StrokeTo(0, 6);  // the finger jumped five cells in a frame
    m.StrokeTo(3, 6);
    m.EndStroke();
    EXPECT_EQ(m.grid(), Drawn({"bbbbbbb", "......b", "......b", "......b"}));
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.grid(), EditorModel::Grid{});
    EXPECT_FALSE(m.CanUndo());

    // The scripted form, diagonally.
    EXPECT_TRUE(m.Stroke(0, 0, 3, 3));
    EXPECT_EQ(m.grid(), Drawn({"b", ".b", "..b", "...b"}));
    // A drag over cells that already hold the kind is no step.
    EXPECT_FALSE(m.Stroke(0, 0, 3, 3));
    ASSERT_TRUE(m.Undo());
    EXPECT_FALSE(m.CanUndo());
}

TEST(EditorModel, UndoAndRedoWalkBackAndForthAcrossStrokesAndClears) {
    EditorModel m;
    std::vector<EditorModel::Grid> states{m.grid()};
    m.Pick(TypeBrick::gold);
    m.Paint(0, 0);
    states.push_back(m.grid());
    m.Pick(TypeBrick::blue);
    m.Stroke(1, 0, 1, 9);
    states.push_back(m.grid());
    m.Clear();
    states.push_back(m.grid());
    m.Pick(TypeBrick::block);
    m.Paint(5, 5);
    states.push_back(m.grid());

    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(m.Undo()) << i;
        EXPECT_EQ(m.grid(), states[i - 1]) << "after undoing step " << i;
    }
    EXPECT_FALSE(m.Undo());
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(m.Redo()) << i;
        EXPECT_EQ(m.grid(), states[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(m.Redo());

    // A new step after undoing drops what could have been redone; clearing an empty grid is no step.
    m.Undo();
    m.Undo();
    m.Pick(TypeBrick::red);
    m.Paint(13, 9);
    EXPECT_FALSE(m.CanRedo());
    EXPECT_TRUE(m.Clear());
    EXPECT_FALSE(m.Clear());
    ASSERT_TRUE(m.Undo());
    EXPECT_EQ(m.Cell(13, 9), CellCodeOf(TypeBrick::red));
    EXPECT_EQ(m.Cell(1, 0), CellCodeOf(TypeBrick::blue));
}

TEST(EditorModel, KeepsTheNewestStepsWhenTheHistoryIsFull) {
    EditorModel m;
    m.Pick(TypeBrick::blue);
    for (size_t i = 0; i < EditorModel::kUndoSteps + 5; ++i) {
        m.Pick(i % 2 ? TypeBrick::blue : TypeBrick::red);
        m.Paint(0, 0);
    }
    size_t undone = 0;
    while (m.Undo()) ++undone;
    EXPECT_EQ(undone, EditorModel::kUndoSteps);
    EXPECT_NE(m.Cell(0, 0), 0);  // the oldest steps, back to the empty grid, are gone
}

TEST(EditorModel, MirrorPaintsTheTwinColumnOfEveryColumn) {
    for (int col = 0; col < COL; ++col) {
        EditorModel m;
        m.SetMirror(true);
        m.Pick(TypeBrick::silver);
        ASSERT_TRUE(m.Paint(4, col)) << col;
        const int twin = COL - 1 - col;
        EXPECT_EQ(m.Cell(4, col), CellCodeOf(TypeBrick::silver)) << col;
        EXPECT_EQ(m.Cell(4, twin), CellCodeOf(TypeBrick::silver)) << col;
        EXPECT_EQ(m.Figures().bricks, 2) << col;  // the grid is ten wide: no column is its own twin
        // Erasing one of a pair with the mirror on erases both; one undo brings both back.
        m.Pick(TypeBrick::empty);
        m.Paint(4, twin);
        EXPECT_EQ(m.Figures().bricks, 0) << col;
        m.Undo();
        EXPECT_EQ(m.Figures().bricks, 2) << col;
    }
    // A mirrored drag stays one step.
    EditorModel m;
    m.SetMirror(true);
    m.Stroke(0, 0, 0, 2);
    EXPECT_EQ(m.grid(), Drawn({"bbb....bbb"}));
    m.Undo();
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(m.Figures().bricks, 0);
}

TEST(EditorModel, WritesTheShippedFormatAndReadsItBackThroughTheGamesParser) {
    EditorModel m;
    m.SetTargets({37, 100, 250, 400});
    const char* kinds[] = {"blue",   "green",  "white",  "purple", "red",
                           "yellow", "bronze", "silver", "gold",   "block"};
    for (int i = 0; i < 10; ++i) {
        m.Pick(*PaletteKind(kinds[i]));
        m.Paint(i, i);
        m.Paint(13, i);
    }
    const std::string text = m.Text();
    const LevelFile file = ParseLevelFile(text, "own level");
    EXPECT_EQ(file.rows, ROW);
    EXPECT_EQ(file.limit, 37);
    EXPECT_EQ(file.star3, 400);
    EXPECT_EQ(file.matrix, m.grid());
    EXPECT_EQ(CountBricksToClear(file), m.Figures().bricks);

    std::string error;
    std::optional<EditorModel> back = EditorModel::FromText(text, "own level", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->grid(), m.grid());
    EXPECT_EQ(back->targets(), m.targets());
    EXPECT_EQ(back->Text(), text);
    EXPECT_FALSE(back->CanUndo());
}

TEST(EditorModel, ReadsWhatTheGameReadsAndRefusesWhatItCannotBuild) {
    const Debug::Sink quiet = Debug::SetSink([](std::string_view) {});
    struct Case {
        const char* text;
        const char* error;  // "" when it reads
    };
    const Case cases[] = {
        {"", "is empty"},
        {" \n\t\n", "is empty"},
        {"1\n20\n", "has no grid rows"},
        {"1\n20\n100\n200\n300\n", "has no grid rows"},
        {"1\n20\n100\n200\n300\n\x01\x02\x03 prose, not cells, nothing at all to read\n",
         "has no readable grid row"},
        // A draft: nothing to clear yet, but a wall the game can read.
        {"1\n20\n100\n200\n300\n20 00 00 00 00 00 00 00 00 00\n", ""},
        // A short row and odd codes read the way the game reads them.
        {"1\n20\n100\n200\n300\n10 16 99\n", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<EditorModel> m = EditorModel::FromText(c.text, "test", error);
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(m.has_value(), std::string(c.error).empty()) << c.text;
    }
    std::string error;
    std::optional<EditorModel> odd = EditorModel::FromText("1\n20\n100\n200\n300\n10 16 99\n", "test", error);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->Cell(0, 1), 16);  // kept as written: it stands in the game as the template's brick
    EXPECT_EQ(odd->Figures().bricks, 2);
    Debug::SetSink(quiet);
}

TEST(LevelDesign, StarTargetsStandApartOnTheBarAndTheLimitFollowsTheWorstWin) {
    struct Case {
        int star1, star3;
        LevelTargets want;
    };
    // The numbers tools/make-levels gives for the shipped levels: 12 % of the bar between marks, star 3
    // widened until they fit.
    const Case cases[] = {
        {100, 400, {0, 100, 250, 400}},
        {380, 400, {0, 380, 440, 500}},
        {10, 20, {0, 10, 20, 30}},
    };
    for (const Case& c : cases) EXPECT_EQ(SpreadStars(c.star1, c.star3), c.want) << c.star1 << " " << c.star3;

    WallFigures wall;
    wall.score = 400;
    const LevelTargets t =
        TargetsFromPlay(wall, {{true, 30, 900}, {true, 41, 1000}, {false, 80, 300}, {true, 35, 1100}});
    EXPECT_EQ(t.limit, 41 + 5);
    EXPECT_EQ(t.star1, 370);
    EXPECT_EQ(t.star3, 1000);
    EXPECT_GT(t.star2, t.star1);
    EXPECT_LT(t.star2, t.star3);
}

}  // namespace

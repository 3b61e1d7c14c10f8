// The brick-kind table walked through everything that reads it: its own shape, the level files, the game's
// hits and points, the atlas's pictures, the editor's palette and figures, and the designer's tool.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art/Atlas.h"
#include "editor/EditorModel.h"
#include "gameplay/Block_Script.h"
#include "gameplay/GameManager.h"
#include "levels/LevelDesign.h"
#include "levels/LevelFile.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/game/GameHarness.h"
#include "tests/game/LevelTool.h"

namespace {

// Leaves out the kinds with code 0 and keeps the table's order. Two tests lean on that order: one
// matches the i-th kind to the i-th brick built, the other compares line by line with the
// designer's tool.
std::vector<BrickKind> Placeable() {
    std::vector<BrickKind> out;
    for (const BrickKind& k : BrickKinds())
        if (k.code != 0) out.push_back(k);
    return out;
}

// A brick with no renderer gives an empty name, so callers can compare the result without a null
// check.
std::string SpriteOf(GameObject& brick) {
    auto* r = brick.GetComponentInChildren<SpriteRenderer>(true);
    return r ? r->sprite.name : "";
}

}  // namespace

TEST(BrickKinds, TheTableIsWhole) {
    std::set<std::string> names;
    std::set<int> codes, palette, colours;
    int value = 0;
    for (const BrickKind& k : BrickKinds()) {
        // Each kind's value must equal its row number, which makes kBrickKindCount the first value
        // past the end; the lookups after the loop rely on that.
        EXPECT_EQ(static_cast<int>(k.kind), value++) << k.name << ": values run 0, 1, ... in order";
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        EXPECT_EQ(TypeBrickName(k.kind), std::string(k.name));
        // Code 0 may be shared by several kinds, so only the other codes have to be unique.
        if (k.code != 0) {
            EXPECT_TRUE(codes.insert(k.code).second) << k.name << ": code " << k.code;
            EXPECT_TRUE(CellPlacesBrick(k.code)) << k.name << ": code " << k.code << " is empty";
        }
        if (k.palette >= 0) {
            EXPECT_TRUE(palette.insert(k.palette).second) << k.name;
        }
        if (k.colour >= 0) {
            EXPECT_TRUE(colours.insert(k.colour).second) << k.name;
            EXPECT_EQ(k.after, TypeBrick::empty) << k.name << ": a colour breaks at once";
            EXPECT_NE(k.picture, BrickPicture::none) << k.name;
        }
        // A step down ends: in a kind that breaks or one that stands, within as many steps as there are
        // kinds.
        TypeBrick at = k.kind;
        // A chain that never repeats a kind takes fewer steps than there are kinds, so the cap is
        // reached only by a circle. With 3 kinds, a circle leaves the loop at 4 steps and fails
        // the check against 3.
        size_t steps = 0;
        while (BrickStepsDown(at) && steps <= BrickKinds().size()) at = FindBrickKind(at)->after, ++steps;
        EXPECT_LE(steps, BrickKinds().size()) << k.name << " steps down in a circle";
        ASSERT_NE(FindBrickKind(k.after), nullptr) << k.name;
    }
    EXPECT_EQ(value, kBrickKindCount);
    EXPECT_EQ(FindBrickKind(static_cast<TypeBrick>(kBrickKindCount)), nullptr);
    EXPECT_STREQ(TypeBrickName(static_cast<TypeBrick>(kBrickKindCount)), "unknown");
    // Places with no gap, so the palette's rows and the random colour's draw cover them all.
    EXPECT_TRUE(palette.empty() || *palette.rbegin() == static_cast<int>(palette.size()) - 1);
    // The values are distinct and not negative, so the largest equals the count less one only when
    // none is skipped: 0, 1, 3 has largest 3 but count 3, and fails.
    EXPECT_TRUE(colours.empty() || *colours.rbegin() == static_cast<int>(colours.size()) - 1);
}

TEST(BrickKinds, EachCodeBuildsItsKindAndBreaksWithItsHitsAndPoints) {
    for (const bool marks : {false, true}) {
        const std::vector<BrickKind> kinds = Placeable();
        // Ten codes go in a row and the division rounds up: 20 kinds fill 2 rows, 21 need 3.
        std::vector<std::string> rows((kinds.size() + 9) / 10);
        for (size_t i = 0; i < kinds.size(); ++i) rows[i / 10] += std::to_string(kinds[i].code) + " ";
        GameHarness h(HarnessOptions().Level(1, LevelText(rows)).Pref("ColourMarks", marks ? 1 : 0));
        h.RunSeconds(1.5);
        std::vector<GameObject*> bricks = h.Tagged("Brick");
        // From here kinds[i] is paired with bricks[i], so the counts must agree and the bricks
        // must come in the order they were written; the type check in the loop stops the test if
        // they don't.
        ASSERT_EQ(bricks.size(), kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i) {
            const BrickKind& k = kinds[i];
            GameObject& brick = *bricks[i];
            Block_Script& script = *brick.GetComponent<Block_Script>();
            ASSERT_EQ(script.CurrentType, k.kind) << k.name;
            EXPECT_EQ(SpriteOf(brick), BrickSpriteName(k.kind, marks)) << k.name;
            GameManager& gm = h.Game();
            // One game serves all the bricks, so score and count are read afresh here and only the
            // differences are checked.
            const int score = gm.Score, left = gm.bricksNumber;
            int hits = 0;
            // The cap ends the loop for a brick that stands. It also limits what the table can
            // hold here: a kind that needs more than 10 hits would fail.
            while (!brick.IsDestroyed() && hits < 10) {
                gm.BallCollider(brick);
                ++hits;
                // k.kind is the kind the brick started as, while CurrentType is what the last hit
                // left. The picture must follow the latter after each step down.
                if (!brick.IsDestroyed() && BrickStepsDown(k.kind) &&
                    script.CurrentType != TypeBrick::other) {
                    EXPECT_EQ(SpriteOf(brick), BrickSpriteName(script.CurrentType, marks)) << k.name;
                }
            }
            if (BrickStands(k.kind)) {
                EXPECT_FALSE(brick.IsDestroyed()) << k.name << " stands";
                EXPECT_EQ(HitsToBreak(k.kind), 0) << k.name;
                EXPECT_EQ(gm.bricksNumber, left) << k.name;
                EXPECT_FALSE(CellCountsTowardSum(k.code)) << k.name;
            } else {
                EXPECT_EQ(hits, HitsToBreak(k.kind)) << k.name;
                EXPECT_EQ(gm.bricksNumber, left - 1) << k.name;
                EXPECT_TRUE(CellCountsTowardSum(k.code)) << k.name;
            }
            // Checked for standing kinds too, after their 10 hits, so PointsToBreak must match
            // whatever those hits scored.
            EXPECT_EQ(gm.Score - score, PointsToBreak(k.kind)) << k.name;
            h.RunFrames(1);
        }
    }
}

TEST(BrickKinds, EveryPictureTheTableNamesIsInTheAtlasAndNoOther) {
    std::set<std::string> named;
    for (const BrickKind& k : BrickKinds()) {
        if (k.picture == BrickPicture::none) continue;
        // Both settings of the marks are collected; where they give the same name, the set keeps
        // one.
        for (const bool marks : {false, true}) named.insert(BrickSpriteName(k.kind, marks));
    }
    std::set<std::string> drawn;
    for (const std::string& name : SpriteNames())
        if (name.rfind("brick_", 0) == 0) drawn.insert(name);
    // Equality works both ways: a named picture that isn't drawn fails, and so does a drawn brick
    // picture that no kind names.
    EXPECT_EQ(drawn, named);
}

TEST(BrickKinds, TheEditorOffersEachKindInItsPlaceAndCountsIt) {
    const std::vector<PaletteEntry>& palette = EditorPalette();
    for (const BrickKind& k : BrickKinds()) {
        if (k.palette < 0) continue;
        ASSERT_LT(static_cast<size_t>(k.palette), palette.size()) << k.name;
        EXPECT_EQ(palette[k.palette].kind, k.kind) << k.name;
        EXPECT_STREQ(palette[k.palette].name, k.name);
        EXPECT_EQ(PaletteKind(k.name), k.kind);
        EXPECT_EQ(CellCodeOf(k.kind), k.code) << k.name;
        // A new model for each kind, so the figures come from the single painted cell.
        EditorModel model;
        model.Pick(k.kind);
        model.Paint(0, 0);
        const WallFigures f = FiguresOf(model.grid());
        EXPECT_EQ(f.bricks + f.blocks, 1) << k.name;
        EXPECT_EQ(f.hits, HitsToBreak(k.kind)) << k.name;
        EXPECT_EQ(f.score, PointsToBreak(k.kind)) << k.name;
    }
    // The eraser closes the palette and stands for the empty kind, so a new kind's place must come
    // before it.
    EXPECT_STREQ(palette.back().name, "eraser");
    EXPECT_EQ(palette.back().kind, TypeBrick::empty);
}

TEST(BrickKinds, TheDesignerReadsTheSameTable) {
    std::ostringstream want;
    for (const BrickKind& k : Placeable())
        want << k.name << " " << k.code << " " << HitsToBreak(k.kind) << " " << PointsToBreak(k.kind) << " "
             << (k.colour >= 0 ? 1 : 0) << "\n";
    // The script prints the same five fields, separated by spaces, for each kind. The texts are
    // compared whole, so a kind missing, added or in another order on either side fails; int()
    // turns Python's True into the 1 written above.
    const std::string got = AskTheTool(
        "for k in ml.KINDS:\n"
        "    print(k, ml.CODE[k], ml.HITS[k], ml.POINTS[k], int(k in ml.COLOURS))\n");
    EXPECT_EQ(got, want.str());
}

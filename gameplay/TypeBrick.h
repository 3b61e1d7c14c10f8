#pragma once
// The kinds of brick, from the one table of gameplay/BrickKinds.def. Values are fixed: level files and tests
// speak in them.
#include <optional>
#include <span>
#include <string>

enum class TypeBrick : int {
#define BRICK(kind, value, code, points, after, picture, palette, colour, letter) kind = value,
#include "gameplay/BrickKinds.def"
#undef BRICK
};

// Values run 0, 1, ... in the table's order, so a kind's value indexes an array of this size.
inline constexpr int kBrickKindCount = 0
#define BRICK(kind, value, code, points, after, picture, palette, colour, letter) +1
#include "gameplay/BrickKinds.def"
#undef BRICK
    ;

enum class BrickPicture { none, plain, marked };

// One row of the table.
struct BrickKind {
    TypeBrick kind;
    const char* name;
    int code;         // the level file's cell code; 0: none of its own
    int points;       // what a hit pays
    TypeBrick after;  // what a hit leaves: empty (it breaks), itself (it stands), or a lesser kind
    BrickPicture picture;
    int palette;  // place in the editor's palette; -1: not offered
    int colour;   // place among the colours a stepped-down metal is painted in at random; -1: not one
};

// Every row, in the table's order.
std::span<const BrickKind> BrickKinds();
// The row of a kind; nullptr for a value outside the table.
const BrickKind* FindBrickKind(TypeBrick type);
// The kind whose cell code this is, if one has it.
std::optional<TypeBrick> BrickOfCode(int code);

const char* TypeBrickName(TypeBrick type);
// The sprite a kind shows: "brick_" + its name, or its colour-blind twin with the marks on; "" for a kind
// without a picture of its own.
std::string BrickSpriteName(TypeBrick type, bool marks);
// A hit neither breaks it nor changes it (the block).
bool BrickStands(TypeBrick type);
// A hit steps it down to a lesser kind (the metals) rather than breaking it.
bool BrickStepsDown(TypeBrick type);

// What breaking a brick of this kind takes: the hits (metal steps down one kind a hit) and the points those
// hits pay, as GameManager::BallCollider pays them. A block never breaks: 0 and 0.
int HitsToBreak(TypeBrick type);
int PointsToBreak(TypeBrick type);

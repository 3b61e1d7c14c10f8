#include "gameplay/TypeBrick.h"

namespace {
constexpr BrickKind kKinds[] = {
#define BRICK(kind, value, code, points, after, picture, palette, colour, letter) \
    {TypeBrick::kind, #kind, code, points, TypeBrick::after, BrickPicture::picture, palette, colour},
#include "gameplay/BrickKinds.def"
#undef BRICK
};
}  // namespace

std::span<const BrickKind> BrickKinds() {
    return kKinds;
}

const BrickKind* FindBrickKind(TypeBrick type) {
    for (const BrickKind& k : kKinds)
        if (k.kind == type) return &k;
    return nullptr;
}

std::optional<TypeBrick> BrickOfCode(int code) {
    if (code == 0) return std::nullopt;
    for (const BrickKind& k : kKinds)
        if (k.code == code) return k.kind;
    return std::nullopt;
}

const char* TypeBrickName(TypeBrick type) {
    const BrickKind* k = FindBrickKind(type);
    return k ? k->name : "unknown";
}

std::string BrickSpriteName(TypeBrick type, bool marks) {
    const BrickKind* k = FindBrickKind(type);
    if (!k || k->picture == BrickPicture::none) return "";
    const std::string name = std::string("brick_") + k->name;
    return marks && k->picture == BrickPicture::marked ? name + "_marked" : name;
}

bool BrickStands(TypeBrick type) {
    const BrickKind* k = FindBrickKind(type);
    return k && k->after == type && type != TypeBrick::empty;
}

bool BrickStepsDown(TypeBrick type) {
    const BrickKind* k = FindBrickKind(type);
    return k && k->after != type && k->after != TypeBrick::empty;
}

int HitsToBreak(TypeBrick type) {
    // Each step down is a hit; the table's steps always end in a kind that breaks or stands.
    int hits = 0;
    for (const BrickKind* k = FindBrickKind(type); k; k = FindBrickKind(k->after)) {
        if (k->after == TypeBrick::empty) return hits + 1;
        if (k->after == k->kind) return 0;
        ++hits;
    }
    return hits;
}

int PointsToBreak(TypeBrick type) {
    int points = 0;
    for (const BrickKind* k = FindBrickKind(type); k; k = FindBrickKind(k->after)) {
        if (k->after == TypeBrick::empty) return points + k->points;
        if (k->after == k->kind) return 0;
        points += k->points;
    }
    return points;
}

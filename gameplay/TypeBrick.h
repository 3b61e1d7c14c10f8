#pragma once
// The kinds of brick. Values are fixed: level files and tests speak in them.
enum class TypeBrick : int {
    empty = 0,
    blue = 1,
    green = 2,
    yellow = 3,
    red = 4,
    white = 5,
    purple = 6,
    silver = 7,
    bronze = 8,
    gold = 9,
    block = 10,  // indestructible
    other = 11,  // what a hit bronze brick becomes
};

const char* TypeBrickName(TypeBrick type);

// What breaking a brick of this kind takes: the hits (metal steps down one kind a hit) and the points those
// hits pay, as GameManager::BallCollider pays them. A block never breaks: 0 and 0.
int HitsToBreak(TypeBrick type);
int PointsToBreak(TypeBrick type);

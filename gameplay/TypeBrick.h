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

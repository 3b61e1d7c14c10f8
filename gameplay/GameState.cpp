#include "gameplay/GameState.h"

#include "gameplay/TypeBrick.h"

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::Start:
            return "Start";
        case GameState::Playing:
            return "Playing";
        case GameState::Won:
            return "Won";
        case GameState::Lose:
            return "Lose";
        case GameState::LostAllLives:
            return "LostAllLives";
        case GameState::Pause:
            return "Pause";
        case GameState::Again:
            return "Again";
        case GameState::PreStart:
            return "PreStart";
    }
    return "Unknown";
}

const char* TypeBrickName(TypeBrick type) {
    static const char* const names[] = {"empty",  "blue",   "green",  "yellow", "red",   "white",
                                        "purple", "silver", "bronze", "gold",   "block", "other"};
    int i = static_cast<int>(type);
    return i >= 0 && i < 12 ? names[i] : "unknown";
}

int HitsToBreak(TypeBrick type) {
    switch (type) {
        case TypeBrick::block:
            return 0;
        case TypeBrick::bronze:
            return 2;
        case TypeBrick::silver:
            return 3;
        case TypeBrick::gold:
            return 4;
        default:
            return 1;
    }
}

int PointsToBreak(TypeBrick type) {
    switch (type) {
        case TypeBrick::block:
            return 0;
        case TypeBrick::bronze:
            return 30 + 20;
        case TypeBrick::silver:
            return 50 + 30 + 20;
        case TypeBrick::gold:
            return 100 + 50 + 30 + 20;
        default:
            return 20;
    }
}

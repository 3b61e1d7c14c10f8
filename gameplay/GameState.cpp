#include "gameplay/GameState.h"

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

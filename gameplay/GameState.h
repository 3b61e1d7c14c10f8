#pragma once
// The game controller's states. Values are fixed.
enum class GameState : int {
    Start = 0,  // ball on the paddle, ready
    Playing = 1,
    Won = 2,
    Lose = 3,
    LostAllLives = 4,  // declared, never entered
    Pause = 5,
    Again = 6,     // a continue: a fresh ball scales in
    PreStart = 7,  // the level opens
};

const char* GameStateName(GameState state);

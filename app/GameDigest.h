#pragma once
// What a recording's digests cover: the game scene's state that a replay must reproduce. It is defined here,
// apart from the headless runner's state dump, so that the dump may gain fields (a debugging aid) without a
// kept run failing to replay.
//
// Version 1 covers, in the game scene: the state's name, score, level number, limit counter, bricks left and
// at the start, balls to play, time in play; each ball (position, velocity, fire), each falling bonus (tag,
// position), whether the bricks are in fire mode, whether the paddle is large, the paddle (position, collider
// width, body scale); each brick (its cell and kind). Outside the game scene there is nothing. Its text is
// the JSON these values made in the first recordings: an object `{"bricks": [...], "game": {...}}`, every
// object's keys in alphabetical order, no spaces, floats widened to double and written shortest-round-trip
// with a ".0" on whole numbers (`null` outside the game scene). The digest is the 32-bit FNV-1a of that text.
//
// A change to what is covered, or to how it is written, is a new version: the recording's format version
// goes up with it (the files carry no digest version of their own), and the files of the old version are
// checked with the digest they were made with.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GameApp;

inline constexpr int kGameDigestVersion = 1;

struct GameDigestState {
    struct Ball {
        float x = 0, y = 0, vx = 0, vy = 0;
        bool fire = false;
    };
    struct Bonus {
        const char* tag = "";
        float x = 0, y = 0;
    };
    struct Paddle {
        float x = 0, width = 0, scaleX = 0;
    };
    struct Brick {
        int row = -1, col = -1;
        std::string type;  // the kind's name; "" for a brick without its script
    };
    std::string state;
    int score = 0, level = 0, limit = 0, bricksLeft = 0, startBricks = 0, countBalls = 0;
    float timeGameplay = 0;
    std::vector<Ball> balls;
    std::vector<Bonus> bonuses;
    bool fireMode = false, paddleIsLarge = false;
    std::optional<Paddle> paddle;
    std::vector<Brick> bricks;
};

// The covered state as it stands; nullopt outside the game scene.
std::optional<GameDigestState> CaptureGameDigestState(GameApp& app);
// The text a digest of this version hashes.
std::string GameDigestText(const std::optional<GameDigestState>& state);
uint32_t GameDigestOf(const std::optional<GameDigestState>& state);
// The digest of the game as it stands, as a recording of the current version carries it.
uint32_t GameDigest(GameApp& app);

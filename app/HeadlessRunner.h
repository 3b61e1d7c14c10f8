#pragma once
// Plays a parsed script without a window: each frame is exactly 1/60 s, touches come from the script, and
// the screen is drawn only for screenshots. Returns the process exit status.
#include <cstddef>
#include <cstdio>
#include <string>

struct CommandLine;
struct GameConfig;
class GameApp;

// What the game reported, said once each on `out`: a fault it cannot play past (Application::Errors) ends the
// run; a store that cannot save is told once and the run goes on.
class GameReports {
public:
    explicit GameReports(GameApp& app, std::FILE* out = stderr);
    // False when the game reported a fault since the last look; each new line is printed.
    bool Check();

private:
    GameApp& app_;
    std::FILE* out_;
    size_t seen_ = 0;
    bool savingReported_ = false;
};

int RunHeadless(const CommandLine& options);
// Plays --replay FILE without a window; 0 when it reproduced the run, 2 when it cannot or did not.
int RunReplayHeadless(const CommandLine& options);
// A kept best run played headless to its end, in a game of its own that saves nothing; the log says how it
// ended, or why it could not be shown.
void WatchHeadless(const std::string& path, const GameConfig& base);

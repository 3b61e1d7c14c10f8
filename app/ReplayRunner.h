#pragma once
// Playing a recorded run back, and keeping the runs a front end records.
#include <optional>
#include <string>

#include "app/Replay.h"

struct CommandLine;
struct GameConfig;

// The recording in `path`, ready to play with these resources, or nullopt and one line saying why not.
std::optional<ReplayPlayer> LoadReplay(const std::string& path, const std::string& resourcesDir,
                                       std::string& error);
// The game a replay boots: the recorded seed and level, straight into the game scene, saving nothing.
GameConfig ReplayConfig(const Recording& r, const GameConfig& base);
// Plays --replay FILE without a window; 0 when it reproduced the run, 2 when it cannot or did not.
int RunReplayHeadless(const CommandLine& options);

// Whether a front end records this run: it starts in the game at a given level and keeps a data folder.
bool RecordsRuns(const GameConfig& config);
// Starts recording before Boot; false (and nothing recorded) when the level cannot be read.
bool BeginRecording(Recorder& recorder, GameApp& app, const GameConfig& config, int screenW, int screenH);
// Keeps a finished recording in the data folder, saying in the log where it went.
void KeepRecording(const Recorder& recorder, const GameConfig& config);

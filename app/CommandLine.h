#pragma once
// The executable's options. Parsing never exits: a bad option gives an error message.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ScreenShape.h"
#include "platform/sdl/SdlWindow.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

struct CommandLine {
    bool headless = false;
    std::string script;
    std::string replay;  // --replay FILE: plays a recorded run back instead
    int windowW = 540, windowH = 960;
    bool windowGiven = false;  // headless runs draw at 1080 x 1920 unless told
    Insets safeArea;           // --safe-area: what a notch or rounded corners take, in output pixels
    bool showFps = false;
    WindowDrawing drawing = WindowDrawing::Auto;  // --renderer auto|gpu|software
    bool autoplay = false;
    AutoPlayer::Style autoplayStyle = AutoPlayer::Style::Typical;  // --autoplay novice|typical|skilled|strong
    GameConfig game;
    // Progress the player owns: each runs alone on the data folder's store and exits, no game is played.
    std::string exportFile;   // --export FILE
    std::string importFile;   // --import FILE
    bool importUndo = false;  // --import-undo: the progress from before the last import comes back
    // Own levels, the same way: a level file taken in, or one own level written out.
    std::string importLevelFile;                   // --import-level FILE
    std::string exportLevelName, exportLevelFile;  // --export-level NAME FILE
    std::string shareLevelName;                    // --share-level NAME: its code and link printed
    std::string openLevelCode;                     // --open-level CODE: a shared level taken in
    std::string error;                             // non-empty: the options could not be used
    bool help = false;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& executable);
// Why parsed options cannot start (the script is not a regular file, the data folder is a file, the levels,
// the level or the scene do not exist), as one line, or "". Writes nothing: asked before the data folder or
// the store is made.
std::string StartProblem(const CommandLine& options);
const char* UsageText();
// The usage and a line for every option, from the option table.
std::string HelpText();
// Every option the parser takes, each spelling: the usage text and the README name them all.
std::vector<std::string> CommandLineOptionNames();

#pragma once
// Headless scripts: one command a line, '#' starts a comment.
//
//   wait 2.5          game seconds, 60 frames each
//   frames 30
//   touch down 0.5 0.9   touch move 540px 1700px   touch up
//   key space         a press: down this frame, up the next
//   tap PlayButton    scene Game    dump state.json    screenshot shot.png
//   focus lost        focus gained      the application going to the background and coming back
//   resize 960x540    the output's new size in pixels
//   safe-area 0 132 0 102   the insets the system keeps: left, top, right, bottom, in pixels
//   editor paint 3 4  a command for the game's level editor: the words are the front end's to read
//   type Castle       letters typed in one frame, where the game asks for typing
//
// Positions are screen fractions 0..1 or pixels with a "px" suffix. The parser only reads text; running
// the commands is the headless front end's job.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/ScreenShape.h"
#include "platform/input/InputEvents.h"

enum class ScriptOp {
    Wait,
    Frames,
    TouchDown,
    TouchMove,
    TouchUp,
    Key,
    Tap,
    Scene,
    Dump,
    Screenshot,
    FocusLost,
    FocusGained,
    Resize,
    SafeArea,
    Editor,
    Type
};

struct ScriptCoord {
    float value = 0;
    bool pixels = false;  // else a fraction of the screen's size
    constexpr bool operator==(const ScriptCoord&) const = default;
    float Resolve(int screenSize) const { return pixels ? value : value * static_cast<float>(screenSize); }
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Frames;
    int line = 0;               // 1-based line in the script
    int frames = 0;             // Frames, and Wait converted at 60 frames a second
    double seconds = 0;         // Wait, as written
    ScriptCoord x, y;           // TouchDown, TouchMove
    Key key = Key::Space;       // Key
    int width = 0, height = 0;  // Resize
    Insets insets;              // SafeArea
    std::string name;  // Tap: object name; Scene: scene name; Dump, Screenshot: file path; Editor: its words;
                       // Type: the letters
    Vec2 Position(int screenW, int screenH) const { return {x.Resolve(screenW), y.Resolve(screenH)}; }
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;  // up to the first error
    int errorLine = 0;                    // 0: the whole script is valid
    std::string error;                    // e.g. "line 7: unknown command 'jump'"
    bool ok() const { return errorLine == 0; }
};

ScriptParse ParseScript(std::string_view text);
// The first word of every command the parser reads.
std::vector<std::string> ScriptCommandWords();

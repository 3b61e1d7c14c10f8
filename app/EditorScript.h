#pragma once
// The headless scripts' "editor ..." lines. Each does what a player's finger would: a button is pressed as
// `tap` presses it, and a cell is painted by a finger going down on its place on the screen, moving across
// the cells of a stroke and lifting, and a name is typed on the keyboard the name panel opens.
//
//   editor pick gold          editor paint C R          editor stroke C1 R1 C2 R2
//   editor undo | redo | clear | test | certify | save | back | new | accept
//   editor mirror on|off      editor name TEXT          editor limit N         editor stars A B C
//   editor open NAME          editor delete NAME        editor import FILE     editor export NAME FILE
//
// Columns run 0 to 9 from the left, rows 0 to 13 from the top. `certify` plays the certification to its end.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvents.h"

class GameApp;
class OneFinger;

// Why the words are not an editor command, or "" when they are one.
std::string CheckEditorCommand(std::string_view words);

struct EditorScriptContext {
    GameApp& app;
    OneFinger& finger;
    std::vector<Key>& keys;      // pressed in the next frame
    std::string& typed;          // typed in the next frame
    std::function<bool()> step;  // runs one frame; false when the run must stop
    int screenW = 0, screenH = 0;
};
// Carries one out; false with `error` when it cannot be (the editor is not open, a file is refused, a level
// has no such name).
bool RunEditorCommand(EditorScriptContext& context, std::string_view words, std::string& error);

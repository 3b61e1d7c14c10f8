#pragma once
// The headless runner's picture of the game as JSON: scene, time, the screen (output size, safe area and the
// view the game is laid out in, as [x, y, w, h] in output pixels), every stored key, objects, widgets (each
// with its rectangle on the screen, a text's the bounds of its letters, and whether it takes taps), sounds,
// analytics, and in the game scene the controller's state, balls, paddle and bricks. Every string in
// it is valid UTF-8 (stray bytes of stored data become the code points of their values), so dump() never
// throws.
// The JSON library is declared here, not included: the runner and the page take the text, and only what
// reads the dump as JSON (the tests) includes the library itself.
#include <nlohmann/json_fwd.hpp>
#include <string>

class GameApp;
class RecordingMixer;

// The dump as text: on one line, or pretty with `indent` spaces.
std::string DumpStateText(GameApp& app, const RecordingMixer* mixer, int indent = -1);
nlohmann::json DumpState(GameApp& app, const RecordingMixer* mixer);
// The game scene's part of it (the "game" section and the bricks), null outside the game scene.
nlohmann::json DumpGame(GameApp& app);
// The editor's part ("editor": its grid, tool, counts, certification and the own levels), null elsewhere.
nlohmann::json DumpEditor(GameApp& app);

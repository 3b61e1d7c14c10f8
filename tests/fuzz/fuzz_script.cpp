// The headless script reader on arbitrary text: never a crash, every parsed command within the ranges the
// runner relies on, and an error that names its line in one short printable line (it is echoed on stderr).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/headless/Script.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
void CheckCoord(const ScriptCoord& c) {
    if (!std::isfinite(c.value) || c.value < 0) fuzz::Fail("a negative or non-finite position");
    if (!c.pixels && c.value > 1) fuzz::Fail("a screen fraction above 1");
    if (c.pixels && c.value > 100000) fuzz::Fail("a pixel position beyond any screen");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ScriptParse parse = ParseScript(text);

    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (parse.ok() != parse.error.empty()) fuzz::Fail("an error line without a message, or the reverse");
    if (!parse.ok()) {
        if (parse.errorLine < 1 || parse.errorLine > lines)
            fuzz::Fail("the error names a line not in the file");
        const std::string prefix = "line " + std::to_string(parse.errorLine) + ": ";
        if (parse.error.compare(0, prefix.size(), prefix) != 0)
            fuzz::Fail("the error does not start with its line");
        fuzz::CheckOneLine(parse.error, "the script error", 512);
    }

    int last = 0;
    for (const ScriptCommand& c : parse.commands) {
        if (c.line <= last || c.line > lines) fuzz::Fail("command lines out of order");
        if (!parse.ok() && c.line >= parse.errorLine) fuzz::Fail("a command kept from past the error");
        last = c.line;
        switch (c.op) {
            case ScriptOp::Wait:
                if (!(c.seconds >= 0 && c.seconds <= 86400)) fuzz::Fail("a wait outside 0..86400 s");
                if (c.frames != static_cast<int>(std::lround(c.seconds * 60)))
                    fuzz::Fail("wait frames mismatch");
                break;
            case ScriptOp::Frames:
                if (c.frames < 0 || c.frames > 86400 * 60) fuzz::Fail("frames out of range");
                break;
            case ScriptOp::TouchDown:
            case ScriptOp::TouchMove:
                CheckCoord(c.x);
                CheckCoord(c.y);
                break;
            case ScriptOp::Scene:
                if (c.name.empty() || c.name.find_first_of(" \t") != std::string::npos)
                    fuzz::Fail("a scene name that is empty or holds a space");
                break;
            case ScriptOp::Tap:
            case ScriptOp::Dump:
            case ScriptOp::Screenshot:
            case ScriptOp::Editor:
            case ScriptOp::Type:
                if (c.name.empty())
                    fuzz::Fail("a tap, dump, screenshot, editor or type line without its words");
                if (c.name.find('\n') != std::string::npos) fuzz::Fail("a name that runs past its line");
                break;
            case ScriptOp::Resize:
                if (c.width < 120 || c.width > 8192 || c.height < 120 || c.height > 8192)
                    fuzz::Fail("a resize outside 120..8192");
                break;
            case ScriptOp::SafeArea:
                for (int side : {c.insets.left, c.insets.top, c.insets.right, c.insets.bottom})
                    if (side < 0) fuzz::Fail("a safe area with a negative side");
                break;
            case ScriptOp::TouchUp:
            case ScriptOp::Key:
            case ScriptOp::FocusLost:
            case ScriptOp::FocusGained:
                break;
        }
    }
    return 0;
}

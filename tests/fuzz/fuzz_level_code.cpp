// A shared level's code, pasted or brought by a link: whatever the text, reading it must not crash; a refused
// code comes with one line; an accepted one is a level the game can build a wall with a brick to clear from,
// under a name fit to show, and its own code reads back to the same level.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/LevelCode.h"
#include "levels/LevelFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<OwnLevel> level = ReadLevelCode(text, error);
    if (!level) {
        fuzz::CheckOneLine(error, "a refusal", 200);
        return 0;
    }
    if (level->name.empty() || level->name.size() > kMaxNameLength)
        fuzz::Fail("a name out of bounds: " + level->name);
    for (char c : level->name)
        if (c < 0x20 || c > 0x7e) fuzz::Fail("a name kept an unprintable byte");
    if (level->stars != 0 || level->winnable != Winnable::unknown) fuzz::Fail("a code brought marks with it");
    const LevelFile file = ParseLevelFile(level->levelText, "code");
    if (FindLevelFault(level->levelText, file) != LevelFault::none)
        fuzz::Fail("an accepted code's level cannot be played");
    const std::string again = LevelCode(*level);
    std::optional<OwnLevel> back = ReadLevelCode(again, error);
    if (!back) fuzz::Fail("an accepted level's own code is refused: " + error);
    if (back->name != level->name || back->levelText != level->levelText)
        fuzz::Fail("an accepted level's own code reads as another level");
    return 0;
}

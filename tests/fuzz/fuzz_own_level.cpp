// A player's own level file, or a file offered for import: whatever the bytes, reading it must not crash; a
// refused file comes with one line; an accepted one writes back as a file that reads to the same level, and
// its level is one the game can build a wall from, written in the game's own form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/OwnLevels.h"
#include "levels/LevelFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<OwnLevel> level = DecodeOwnLevel(text, "import\x01\xff name", error);
    if (!level) {
        fuzz::CheckOneLine(error, "a refusal", 400);
        return 0;
    }
    if (level->name.empty() || level->name.size() > kMaxNameLength)
        fuzz::Fail("a name out of bounds: " + level->name);
    for (char c : level->name)
        if (c < 0x20 || c > 0x7e) fuzz::Fail("a name kept an unprintable byte");
    const LevelFile file = ParseLevelFile(level->levelText, "own");
    const LevelFault fault = FindLevelFault(level->levelText, file);
    if (fault != LevelFault::none && fault != LevelFault::nothingToClear)
        fuzz::Fail(std::string("an accepted level ") + LevelFaultWords(fault));
    if (const std::string why = LevelFormProblem(level->levelText); !why.empty())
        fuzz::Fail("an accepted level is not in the game's own form: it " + why);
    const std::string written = EncodeOwnLevel(*level);
    std::optional<OwnLevel> again = DecodeOwnLevel(written, "", error);
    if (!again) fuzz::Fail("an accepted level writes back as a file refused: " + error);
    if (EncodeOwnLevel(*again) != written) fuzz::Fail("an accepted level does not read back the same");
    return 0;
}

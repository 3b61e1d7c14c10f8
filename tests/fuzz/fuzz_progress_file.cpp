// An imported progress file: whatever the bytes, the check must not crash; a refused file comes with one line
// and leaves the store as it was; an accepted one, once imported, exports as a file that is accepted again
// and imports to the same progress.
#include <cstddef>
#include <cstdint>
#include <string>

#include "keys/ProgressFile.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string Snapshot(const PlayerPrefs& p) {
    std::string out;
    for (const PlayerPrefs::Entry& e : p.All())
        out += e.key + '\0' + std::to_string(static_cast<int>(e.type)) + ':' + std::to_string(e.i) + '/' +
               std::to_string(e.f) + '/' + e.s + '\n';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ProgressFile::Bounds bounds{20, 7};
    PlayerPrefs prefs("");
    prefs.SetInt("Gold", 5);
    prefs.SetInt("3", 2);
    const std::string before = Snapshot(prefs);

    ProgressFile::Checked checked = ProgressFile::Check(text, bounds);
    if (!checked.problem.empty()) {
        fuzz::CheckOneLine(checked.problem, "a refusal", 400);
        if (!checked.entries.empty()) fuzz::Fail("a refused file still gave entries");
        if (Snapshot(prefs) != before) fuzz::Fail("checking a file changed the store");
        return 0;
    }
    ProgressFile::Apply(prefs, checked.entries, bounds);
    const std::string exported = ProgressFile::Export(prefs, bounds);
    ProgressFile::Checked again = ProgressFile::Check(exported, bounds);
    if (!again.problem.empty()) fuzz::Fail("an imported file exports as one refused: " + again.problem);
    PlayerPrefs copy("");
    ProgressFile::Apply(copy, again.entries, bounds);
    if (ProgressFile::Export(copy, bounds) != exported) fuzz::Fail("an export imports to other progress");
    return 0;
}

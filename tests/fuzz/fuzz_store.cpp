// Opening a damaged store: the input is written as prefs.db in a scratch folder, opened the way the game
// opens it, read, written, and opened again. Whatever the bytes, the open must not crash, and a save the
// store said it could make must be what the next start reads, in a file that passes a full check.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/os/Debug.h"
#include "platform/store/PlayerPrefs.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Scratch& scratch = fuzz::Scratch::Get();
    scratch.Fresh();
    const std::string dir = scratch.Path();
    {
        std::ofstream out(dir + "/prefs.db", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) fuzz::Fail("cannot write the input to " + dir);
    }
    // The store's own lines explain a failure, so they come with it.
    std::string log;
    auto fail = [&log](const std::string& what) { fuzz::Fail(what + "\nthe store said:\n" + log); };
    Debug::Sink previous = Debug::SetSink([&log](std::string_view line) {
        fuzz::CheckOneLine(line, "a store diagnostic", 4096);
        log.append(line).push_back('\n');
    });

    // The keys a win touches, read and then moved on as a win would.
    const int level = 1 + static_cast<int>(size % 50);
    bool saved = false;
    int want = 0;
    {
        PlayerPrefs prefs(dir);
        for (const PlayerPrefs::Entry& e : prefs.All()) {
            prefs.GetInt(e.key);
            prefs.GetFloat(e.key);
            prefs.GetString(e.key);
        }
        want = prefs.GetInt("CurrentLevel") == 1000 ? 1001 : 1000;  // a change whatever was there
        prefs.GetString("bonusday");
        prefs.GetFloat("Camera");
        prefs.SetInt(std::to_string(level), 3);
        prefs.SetInt("CurrentLevel", want);
        prefs.SetString("bonusday", "2026-12-22");
        if (prefs.GetInt("CurrentLevel") != want) fail("a value just set reads back different");
        saved = prefs.CanSave();
    }
    {
        PlayerPrefs reopened(dir);
        if (saved) {
            // The file passed the first open, so what was saved in it must come back.
            const int current = reopened.GetInt("CurrentLevel");
            if (current != want)
                fail("CurrentLevel saved as " + std::to_string(want) + " reads back as " +
                     std::to_string(current));
            if (reopened.GetInt(std::to_string(level)) != 3) fail("the saved level state was lost");
            if (reopened.GetString("bonusday") != "2026-12-22") fail("the saved text was lost");
        }
        if (!reopened.IntegrityOk()) fail("the store the game goes on with fails the integrity check");
    }
    Debug::SetSink(previous);
    return 0;
}

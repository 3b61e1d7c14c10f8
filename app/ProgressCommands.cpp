#include "app/ProgressCommands.h"

#include <cstdio>

#include "keys/ProgressFile.h"
#include "platform/os/Debug.h"
#include "platform/resources/Resources.h"
#include "platform/store/PlayerPrefs.h"

bool WantsProgressCommand(const CommandLine& options) {
    return !options.exportFile.empty() || !options.importFile.empty() || options.importUndo;
}

int RunProgressCommand(const CommandLine& options) {
    // The one line below is the answer; what the store says on the way goes to the log file only.
    Debug::SetQuiet(true);
    const std::string& dir = options.game.dataDir;
    PlayerPrefs prefs(dir);
    ProgressFile::Bounds bounds;
    bounds.levels = Resources(options.game.resourcesDir).Count("Levels");
    ProgressFile::Outcome outcome;
    if (!options.exportFile.empty()) {
        outcome = ProgressFile::ExportToFile(prefs, bounds, options.exportFile);
    } else if (!prefs.CanSave()) {
        // An import that cannot reach the disk would be gone when this command ends.
        std::fprintf(stderr, "rebound: cannot import: progress cannot be saved (%s); nothing changed\n",
                     prefs.SaveProblem().c_str());
        return 1;
    } else if (options.importUndo) {
        outcome = ProgressFile::UndoImport(prefs, bounds, ProgressFile::UndoPath(dir));
    } else {
        outcome = ProgressFile::ImportFile(prefs, options.importFile, bounds, ProgressFile::UndoPath(dir));
    }
    if (!outcome.ok) {
        std::fprintf(stderr, "rebound: %s\n", outcome.message.c_str());
        return 2;
    }
    if (!prefs.CanSave()) {
        std::fprintf(stderr, "rebound: %s, but it could not be saved (%s)\n", outcome.message.c_str(),
                     prefs.SaveProblem().c_str());
        return 1;
    }
    std::printf("rebound: %s\n", outcome.message.c_str());
    return 0;
}

#include "app/ProgressCommands.h"

#include <cstdio>
#include <optional>

#include "editor/LevelCode.h"
#include "editor/OwnLevels.h"

#include "app/ReplayRunner.h"
#include "keys/ProgressFile.h"
#include "platform/os/Debug.h"
#include "platform/resources/Resources.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/SharedObjects.h"

bool WantsProgressCommand(const CommandLine& options) {
    return !options.exportFile.empty() || !options.importFile.empty() || options.importUndo ||
           !options.importLevelFile.empty() || !options.exportLevelFile.empty() ||
           !options.shareLevelName.empty() || !options.openLevelCode.empty();
}

namespace {
// A shared level's code, out or in: 0 done, 2 refused with nothing changed.
int RunCodeCommand(const CommandLine& options, OwnLevels& store) {
    std::string error;
    if (!options.openLevelCode.empty()) {
        std::optional<OwnLevel> level = ReadLevelCode(options.openLevelCode, error);
        const std::string id =
            level ? store.ImportText(EncodeOwnLevel(*level), "", "the code's level", error) : "";
        if (id.empty()) {
            std::fprintf(stderr, "rebound: level not added: %s\n", error.c_str());
            return 2;
        }
        std::printf("rebound: level '%s' added to %s/%s\n", level->name.c_str(), store.folder().c_str(),
                    id.c_str());
        return 0;
    }
    const std::string id = store.Find(options.shareLevelName);
    std::optional<OwnLevel> level = id.empty() ? std::nullopt : store.Load(id, error);
    if (!level) {
        std::fprintf(stderr, "rebound: level not shared: %s\n",
                     id.empty()
                         ? ("there is no own level named '" + EchoText(options.shareLevelName) + "'").c_str()
                         : error.c_str());
        return 2;
    }
    const std::string code = LevelCode(*level);
    if (code.empty()) {
        std::fprintf(stderr, "rebound: level not shared: '%s' has no brick to clear\n", level->name.c_str());
        return 2;
    }
    std::printf("%s\n", code.c_str());
    // Off the phone the game has no address of its own unless one was built in.
    if (const std::string link = LevelLink(ProjectPage(), code); link != code)
        std::printf("%s\n", link.c_str());
    return 0;
}

// An own level in or out of the data folder's my-levels/: 0 done, 2 refused with nothing changed.
int RunLevelCommand(const CommandLine& options) {
    OwnLevels store(options.game.dataDir);
    if (!options.shareLevelName.empty() || !options.openLevelCode.empty())
        return RunCodeCommand(options, store);
    std::string error;
    if (!options.importLevelFile.empty()) {
        const std::string id = store.Import(options.importLevelFile, error);
        if (id.empty()) {
            std::fprintf(stderr, "rebound: level not imported: %s\n", error.c_str());
            return 2;
        }
        std::optional<OwnLevel> level = store.Load(id, error);
        std::printf("rebound: level '%s' imported into %s/%s\n", level ? level->name.c_str() : "",
                    store.folder().c_str(), id.c_str());
        return 0;
    }
    const std::string id = store.Find(options.exportLevelName);
    if (id.empty()) {
        std::fprintf(stderr, "rebound: level not exported: there is no own level named '%s'\n",
                     EchoText(options.exportLevelName).c_str());
        return 2;
    }
    if (!store.Export(id, options.exportLevelFile, error)) {
        std::fprintf(stderr, "rebound: level not exported: %s\n", error.c_str());
        return 2;
    }
    std::printf("rebound: level '%s' exported to %s\n", CleanLevelName(options.exportLevelName).c_str(),
                options.exportLevelFile.c_str());
    return 0;
}
}  // namespace

int RunProgressCommand(const CommandLine& options) {
    // The one line below is the answer; what the store says on the way goes to the log file only.
    Debug::SetQuiet(true);
    if (!options.importLevelFile.empty() || !options.exportLevelFile.empty() ||
        !options.shareLevelName.empty() || !options.openLevelCode.empty())
        return RunLevelCommand(options);
    const std::string& dir = options.game.dataDir;
    PlayerPrefs prefs(dir);
    ProgressFile::Bounds bounds;
    bounds.levels = Resources(options.game.resourcesDir).Count("Levels");
    KeptRuns runs(options.game);  // the best wins' recordings go with the progress
    bounds.replays = &runs.Shelf();
    FinishPendingBest(prefs, dir);
    if (std::string done =
            dir.empty() ? "" : ProgressFile::FinishCutShort(prefs, bounds, ProgressFile::UndoPath(dir));
        !done.empty())
        Debug::Log("Progress: " + done);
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
    // A written export is whole whatever the store can do; an import is not until it is on disk.
    if (options.exportFile.empty() && !prefs.CanSave()) {
        std::fprintf(stderr, "rebound: %s, but it could not be saved (%s)\n", outcome.message.c_str(),
                     prefs.SaveProblem().c_str());
        return 1;
    }
    if (!outcome.whole) {
        std::fprintf(stderr, "rebound: %s\n", outcome.message.c_str());
        return 1;
    }
    std::printf("rebound: %s\n", outcome.message.c_str());
    return 0;
}

#include "scenes/ProgressButtons.h"

#include <filesystem>
#include <string>

#include "gameplay/Notices.h"
#include "keys/ProgressFile.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/os/Application.h"
#include "platform/os/Debug.h"
#include "platform/resources/Resources.h"
#include "services/BestRuns.h"

namespace {

// Kept among the objects that outlive scenes: the map an import reloads finds it as it is built.
class SettingsAgain : public Cloneable<SettingsAgain> {};

void ReloadMapWithSettings(Engine& engine) {
    bool marked = false;
    for (auto& g : engine.persistentScene().Objects())
        marked |= !g->IsDestroyed() && g->GetComponent<SettingsAgain>();
    if (!marked) engine.persistentScene().CreateObject("SettingsAgain").AddComponent<SettingsAgain>();
    engine.scenes().LoadScene("Map");
}

// The recordings of best wins travel with the progress where the front end keeps them.
ProgressFile::Bounds BoundsOf(Engine& engine) {
    ProgressFile::Bounds bounds;
    bounds.levels = engine.resources().Count("Levels");
    if (BestRuns* runs = BestRuns::Instance) bounds.replays = &runs->Shelf();
    return bounds;
}

void Tell(const std::string& title, const std::string& detail) {
    Notices::Tell("Progress", title, detail);
}
void Done(const std::string& title, const std::string& detail) {
    Notices::TellDone("Progress", title, detail);
}

}  // namespace

void ExportProgressFromSettings(Engine& engine) {
    const std::string dir = engine.prefs().Folder();
    if (dir.empty()) return Tell("NOTHING EXPORTED", "This run keeps its progress in memory only");
    const std::string path = ProgressFile::ExportPath(dir);
    ProgressFile::Outcome o = ProgressFile::ExportToFile(engine.prefs(), BoundsOf(engine), path);
    if (!o.ok) return Tell("NOTHING EXPORTED", o.message);
    Application& system = engine.application();
    const std::string name = std::filesystem::path(path).filename().string();
    if (!system.HandsFilesOver()) return Done("PROGRESS EXPORTED", "Saved to " + path);
    system.OfferFile(path, name);
    Done("PROGRESS EXPORTED", "Downloaded as " + name);
}

namespace {
void ImportFrom(Engine& engine, const std::string& path, const std::string& undo) {
    ProgressFile::Outcome o = ProgressFile::ImportFile(engine.prefs(), path, BoundsOf(engine), undo);
    if (!o.ok) return Tell("NOTHING IMPORTED", o.message);
    if (!o.whole) {
        Tell("PROGRESS IMPORTED", "Some best runs could not be saved");
    } else {
        Done("PROGRESS IMPORTED", engine.application().PicksFiles()
                                      ? std::string("The old progress is kept: UNDO IMPORT brings it back")
                                      : "From " + path + "; UNDO IMPORT brings the old back");
    }
    ReloadMapWithSettings(engine);
}
}  // namespace

void ImportProgressFromSettings(Engine& engine) {
    const std::string dir = engine.prefs().Folder();
    if (dir.empty()) return Tell("NOTHING IMPORTED", "This run keeps its progress in memory only");
    const std::string undo = ProgressFile::UndoPath(dir);
    if (engine.application().PicksFiles()) {
        // The picked file is copied beside the store, read, and gone again whatever the outcome.
        const std::string picked = dir + "/rebound-progress-picked.json";
        engine.application().PickFile(picked, [&engine, picked, undo](bool ok) {
            if (!ok) return Tell("NOTHING IMPORTED", "No file was picked");
            ImportFrom(engine, picked, undo);
            std::error_code ec;
            std::filesystem::remove(picked, ec);
            // A browser copies the folder out when the store commits, and the import's commit comes before
            // its best runs, its undo copy and the end of the swap are in place: without this a reload could
            // find the new progress without them.
            engine.application().FilesWritten();
        });
        return;
    }
    const std::string path = ProgressFile::ExportPath(dir);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return Tell("NOTHING IMPORTED", "Put a progress file at " + path + " first");
    ImportFrom(engine, path, undo);
}

void UndoImportFromSettings(Engine& engine) {
    const std::string dir = engine.prefs().Folder();
    if (dir.empty()) return Tell("NOTHING TO UNDO", "This run keeps its progress in memory only");
    const std::string undo = ProgressFile::UndoPath(dir);
    std::error_code ec;
    if (!std::filesystem::exists(undo, ec)) return Tell("NOTHING TO UNDO", "No progress was imported here");
    ProgressFile::Outcome o = ProgressFile::UndoImport(engine.prefs(), BoundsOf(engine), undo);
    engine.application().FilesWritten();  // as after an import
    if (!o.ok) return Tell("NOTHING UNDONE", o.message);
    Done("IMPORT UNDONE", "The progress from before the import is back");
    ReloadMapWithSettings(engine);
}

void FinishCutShortImport(Engine& engine) {
    const std::string dir = engine.prefs().Folder();
    if (dir.empty()) return;
    const std::string done =
        ProgressFile::FinishCutShort(engine.prefs(), BoundsOf(engine), ProgressFile::UndoPath(dir));
    if (!done.empty()) Debug::Log("Progress: " + done);
}

bool TakeSettingsAgain(Engine& engine) {
    bool found = false;
    for (auto& g : engine.persistentScene().Objects())
        if (!g->IsDestroyed() && g->GetComponent<SettingsAgain>()) {
            engine.persistentScene().Destroy(*g);
            found = true;
        }
    return found;
}

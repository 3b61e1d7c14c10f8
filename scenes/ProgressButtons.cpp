#include "scenes/ProgressButtons.h"

#include <filesystem>
#include <string>

#include "gameplay/Notices.h"
#include "keys/ProgressFile.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/os/Debug.h"
#include "platform/resources/Resources.h"

namespace {

// The store's own folder; empty when the progress lives in memory only (a headless run without a folder).
std::string DataFolder(Engine& engine) {
    const std::string& db = engine.prefs().Path();
    return db.empty() ? std::string() : std::filesystem::path(db).parent_path().string();
}

ProgressFile::Bounds BoundsOf(Engine& engine) {
    ProgressFile::Bounds bounds;
    bounds.levels = engine.resources().Count("Levels");
    return bounds;
}

void Tell(const std::string& title, const std::string& detail) {
    Debug::Log("Progress: " + title + ": " + detail);
    if (Notices* notices = Notices::Current) notices->Show(title, detail);
}

}  // namespace

void ExportProgressFromSettings(Engine& engine) {
    const std::string dir = DataFolder(engine);
    if (dir.empty()) return Tell("NOTHING EXPORTED", "This run keeps its progress in memory only");
    const std::string path = ProgressFile::ExportPath(dir);
    ProgressFile::Outcome o = ProgressFile::ExportToFile(engine.prefs(), BoundsOf(engine), path);
    if (!o.ok) return Tell("NOTHING EXPORTED", o.message);
    Tell("PROGRESS EXPORTED", "Saved to " + path);
}

void ImportProgressFromSettings(Engine& engine) {
    const std::string dir = DataFolder(engine);
    if (dir.empty()) return Tell("NOTHING IMPORTED", "This run keeps its progress in memory only");
    const std::string path = ProgressFile::ExportPath(dir);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return Tell("NOTHING IMPORTED", "Put a progress file at " + path + " first");
    ProgressFile::Outcome o =
        ProgressFile::ImportFile(engine.prefs(), path, BoundsOf(engine), ProgressFile::UndoPath(dir));
    if (!o.ok) return Tell("NOTHING IMPORTED", o.message);
    Tell("PROGRESS IMPORTED", "From " + path + "; rebound --import-undo puts the old back");
    engine.scenes().LoadScene("Map");
}

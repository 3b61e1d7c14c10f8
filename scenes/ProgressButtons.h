#pragma once
// The settings' "Export progress", "Import progress" and the undo of an import. Where the platform hands
// files over (a browser: a download and its file picker) the file goes to and comes from the player; a
// desktop window has neither, so both use one well-known file in the data folder (rebound-progress.json). A
// notice says where the file went, or why nothing changed. An import or its undo reloads the map, which
// rebuilds itself from the store, and opens the settings again there: the player stays where they were.
class Engine;

void ExportProgressFromSettings(Engine& engine);
void ImportProgressFromSettings(Engine& engine);
void UndoImportFromSettings(Engine& engine);
// At start, before any scene reads the store: an import or undo that a kill cut short is finished.
void FinishCutShortImport(Engine& engine);
// True once after an import or undo reloaded the map: its settings open again.
bool TakeSettingsAgain(Engine& engine);

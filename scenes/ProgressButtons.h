#pragma once
// The settings' "Export progress" and "Import progress". A phone window has no file chooser, so both use one
// well-known file in the data folder (rebound-progress.json) and a notice tells the player where it is, or
// why nothing changed. An import reloads the map, which rebuilds itself from the store.
class Engine;

void ExportProgressFromSettings(Engine& engine);
void ImportProgressFromSettings(Engine& engine);

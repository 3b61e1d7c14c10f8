#pragma once
// The player's progress as a file they own: every key of the catalogue with its value, in a versioned JSON
// document they can read, keep and bring back. Pure over the store and byte strings, so the window, the
// command line and a browser's download or file picker all go through the same checks.
//
//   {
//     "format": "Rebound progress",
//     "version": 1,
//     "note": "...",
//     "progress": { "CurrentLevel": 3, "Gold": 52, ..., "1": 4, "2": 2, "TargetLevel1": 30, "day1": 1 },
//     "replays": {}
//   }
//
// "progress" holds every fixed key always, and each numbered key (level state, level limit, day tile) the
// store holds; a numbered key left out reads as 0, as an absent key does in the game. "replays" holds the
// recordings of best wins the front end keeps (level number, or "Daily" and the daily level's day -> the
// recording's bytes in base64).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/PlayerPrefs.h"

namespace ProgressFile {

constexpr int kVersion = 1;
constexpr const char* kFormat = "Rebound progress";
constexpr size_t kMaxRecording = 64 << 10;  // a recording the file carries; one is about 10 KB

struct Replay {
    int level = 0;          // a shipped level's; 0 for the daily level's
    std::string recording;  // its bytes
    int dailyDay = -1;      // the daily level's day (days since 1970-01-01), named "Daily" + day in the file
};
constexpr int kMaxDailyReplays = 31;  // the daily level's best wins a file carries at most

// The best-win recordings a front end keeps beside the store: what an export writes (those that pass the
// check), how an import checks each before anything changes, and how it puts the file's in their place.
struct ReplayShelf {
    std::function<std::vector<Replay>()> kept;          // one that cannot be read comes with no bytes
    std::function<std::string(const Replay&)> problem;  // "" when the recording can be kept
    // Makes the kept best wins exactly these, so an undo brings back what was there; "" or what could not be
    // written.
    std::function<std::string(const std::vector<Replay>&)> replace;
};

// What the numbers of this game reach, so a key or value beyond them is refused; and the recordings kept
// beside the store, where the front end keeps any.
struct Bounds {
    int levels = 1;    // the level files; a win of the last one unlocks the key after it
    int dayTiles = 7;  // the daily bonus tiles of a cycle
    const ReplayShelf* replays = nullptr;
};

// The largest file an import reads: the keys and a recording of the largest size for every level, so
// whatever the game exports it imports.
size_t MaxBytes(const Bounds& bounds);

// The store's progress as the file's text.
std::string Export(const PlayerPrefs& prefs, const Bounds& bounds, const std::vector<Replay>& replays = {});

struct Checked {
    std::vector<PlayerPrefs::Entry> entries;  // every key the file names, typed as the catalogue says
    std::vector<Replay> replays;
    std::string problem;  // one line naming the first problem; empty when the file can be imported
};

// Checks the whole text: size, JSON, format, version, every name a known key, every value of its key's type
// and in its range. Changes nothing.
Checked Check(std::string_view text, const Bounds& bounds);

// Replaces the progress with checked entries in one transaction: every key they name takes their value, and
// every other key of the catalogue the store holds goes back to what an absent key reads as. Keys outside the
// catalogue are left alone.
void Apply(PlayerPrefs& prefs, const std::vector<PlayerPrefs::Entry>& entries, const Bounds& bounds);

// What a transfer did, as one line the player can read; ok false means nothing changed. An import that
// replaced the progress but could not write every recording is ok and not whole.
struct Outcome {
    bool ok = false;
    std::string message;
    bool whole = true;
};

// The well-known files of a data folder: where the settings export to and import from, and the copy of the
// progress an import replaced.
std::string ExportPath(const std::string& dataDir);  // rebound-progress.json
std::string UndoPath(const std::string& dataDir);    // progress-before-import.json

// Why `target` may not be written by an export: it is one of the game's own files in the data folder (the
// store and anything beside it named after it, the undo copy, the kept recordings, the own levels, the log).
// "" when it may; also for a memory-only run (no data folder).
std::string OwnFileProblem(const std::string& target, const std::string& dataDir);

// Refuses a target that is one of the game's own files (nothing written). Only recordings that pass the
// shelf's check are written; the message says how many were left out.
Outcome ExportToFile(const PlayerPrefs& prefs, const Bounds& bounds, const std::string& path);
// Checks the text whole; only a good one is imported, after the current progress is written to `undoPath`
// (when that cannot be written, nothing is imported). `source` names the text in messages.
Outcome ImportText(PlayerPrefs& prefs, std::string_view text, const Bounds& bounds,
                   const std::string& undoPath, const std::string& source);
Outcome ImportFile(PlayerPrefs& prefs, const std::string& path, const Bounds& bounds,
                   const std::string& undoPath);
// Puts back the progress from before the last import. The progress it replaces becomes the undo copy in turn,
// so undoing again returns to the imported progress: one step, and nothing is ever lost.
Outcome UndoImport(PlayerPrefs& prefs, const Bounds& bounds, const std::string& undoPath);
// An import or undo that a kill cut short is finished by the next start, before anything reads the store:
// the progress it puts in place is on disk beside the undo copy until the store holds it. "" when there was
// nothing to finish, else a line for the log.
std::string FinishCutShort(PlayerPrefs& prefs, const Bounds& bounds, const std::string& undoPath);

}  // namespace ProgressFile

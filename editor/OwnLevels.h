#pragma once
// The player's own levels, kept in the data folder's my-levels/, one file each. A file is named by the store
// ("level-0007.txt"), never by the player: the name the player gives stays inside the file, so no name can
// become a path. Every write replaces the file whole (written beside it, synced, renamed, the folder synced),
// so a crash at any moment leaves the last good file readable.
//
// The file: four lines of its own, then the level in the shipped level format, read by the game's parser:
//   rebound own level 1
//   name Castle of Doom
//   stars 2              best result of a test play, 0 to 3
//   winnable yes         yes / no / unknown: what the last certification found
//   0                    the level: number line, limit, star targets, 14 rows
//   ...
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class Winnable { unknown, yes, no };
const char* WinnableWord(Winnable w);

struct OwnLevel {
    std::string name;
    int stars = 0;
    Winnable winnable = Winnable::unknown;
    std::string levelText;  // the shipped level format
};

// Player text made fit to show and to keep on one line: printable characters only, spaces squeezed, at most
// kMaxNameLength characters; "UNTITLED" when nothing is left.
constexpr size_t kMaxNameLength = 24;
std::string CleanLevelName(std::string_view text);

std::string EncodeOwnLevel(const OwnLevel& level);
// Reads the file form, or a plain level file (named `fallbackName`, as an import brings one). nullopt and one
// line in `error` when the text is neither, or its level is one the game could not build a wall from.
std::optional<OwnLevel> DecodeOwnLevel(std::string_view text, const std::string& fallbackName,
                                       std::string& error);

struct OwnLevelEntry {
    std::string id;  // the file's name in my-levels/
    OwnLevel level;  // name and marks; empty when damaged
    bool damaged = false;
    std::string problem;  // why it is damaged
};

class OwnLevels {
public:
    // `dataDir` is the folder prefs.db lives in; "" keeps the levels of this run in memory only.
    explicit OwnLevels(std::string dataDir);

    // Called after every file the store wrote or removed (a browser copies its folder then).
    std::function<void()> written;

    const std::string& folder() const { return folder_; }
    bool inMemory() const { return folder_.empty(); }

    // Every own level, oldest first; a file that cannot be read is listed as damaged.
    std::vector<OwnLevelEntry> List() const;
    std::optional<OwnLevel> Load(const std::string& id, std::string& error) const;
    // Writes the level under `id`, or under a new id when `id` is empty; the id it went to, "" on failure.
    std::string Save(const std::string& id, const OwnLevel& level, std::string& error);
    bool Rename(const std::string& id, std::string_view name, std::string& error);
    bool Delete(const std::string& id, std::string& error);
    // The id of the first level with this name (after cleaning), "" when none has it.
    std::string Find(std::string_view name) const;

    // A level as a file of its own, for another phone; and such a file (or a plain level file) taken in as a
    // new own level. A file that does not read changes nothing.
    bool Export(const std::string& id, const std::string& path, std::string& error) const;
    std::string Import(const std::string& path, std::string& error);
    // The same for a text in hand (a shared level's), `source` naming it in the error.
    std::string ImportText(std::string_view text, const std::string& fallbackName, const std::string& source,
                           std::string& error);

private:
    static bool ValidId(const std::string& id);
    std::string PathOf(const std::string& id) const { return folder_ + "/" + id; }
    std::string NewId() const;
    std::string SaveNew(const std::string& text, std::string& error);

    std::string folder_;
    std::vector<std::pair<std::string, std::string>> memory_;  // id, file text: a run without a data folder
};

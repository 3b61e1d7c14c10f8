#pragma once
// Whole-file reads and writes that refuse to hang, to eat memory or to leave half a file behind. Every
// failure comes back as one line naming the file and the reason; nothing here logs or throws.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Files {
// The bytes of a regular file of at most `maxBytes`. A directory, a FIFO, a device or a larger file is
// refused without reading it (opened non-blocking, so a FIFO with no writer never blocks). `Links::Refuse`
// refuses a symbolic link too: in a folder of the game's own, a link could only have been put there to make
// the game read (or write) some other file.
enum class Links { Follow, Refuse };
std::optional<std::string> ReadRegular(const std::string& path, size_t maxBytes, std::string& error,
                                       Links links = Links::Follow);

// Replaces `path` with `bytes` whole: they go to a temporary file beside it, which is synced, closed and
// renamed over the old one only when every write succeeded, so a cut-short file never stands under the real
// name; the folder is synced after the rename, so the new name survives a power cut. A target that exists and
// is not a regular file (a device, a pipe) is written in place, as there is nothing to rename over; a
// directory is refused. `Sync::No` skips both syncs: the file still never stands half written, and it
// survives the process dying, but not the machine losing power (for a copy rewritten every few seconds).
enum class Sync { Yes, No };
bool WriteReplacing(const std::string& path, std::string_view bytes, std::string& error,
                    Sync sync = Sync::Yes);

// Writes a file that must not exist yet, whole and synced as WriteReplacing does; when the name is taken
// (another process made it first, a moment ago) nothing is written and the answer is Taken, so the caller can
// pick another name instead of writing over that file.
enum class Created { Yes, Taken, Failed };
Created WriteNew(const std::string& path, std::string_view bytes, std::string& error);

// Holds a folder for this process alone while it lives: a second process asking for the same folder is
// refused until the first one ends, or dies (the system lets go of the lock with the process, so a crash
// leaves nothing to clear). The lock is a file in the folder, holding the process's number for the message.
class FolderLock {
public:
    // nullptr and one line in `error` when another process holds it, or the lock file cannot be made.
    static std::unique_ptr<FolderLock> Take(const std::string& folder, const std::string& lockName,
                                            std::string& error);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};

// Removes what writes cut short by a kill leave in `folder`: the temporary files WriteReplacing and WriteNew
// write beside their targets (NAME.partial-XXXXXX), regular files only. Only safe while no other process
// writes there (the caller holds the folder). The names removed.
std::vector<std::string> RemoveLeftovers(const std::string& folder);

// Makes the folder (and those above it) unless it is there.
bool MakeFolder(const std::string& path, std::string& error);
// The names of everything directly in `folder` (files, folders, anything), sorted; empty when there is no
// such folder.
std::vector<std::string> ListNames(const std::string& folder);
// Removes a regular file and syncs its folder, so the removal survives a power cut.
bool RemoveFile(const std::string& path, std::string& error);
// Gives a regular file another name in the same folder, over whatever held it, and syncs the folder, so the
// new name survives a power cut.
bool Rename(const std::string& from, const std::string& to, std::string& error);

// Appends `bytes` in one go, or not at all: after a failed or short write the file is cut back to its old
// length, so a reader never meets half a line.
bool AppendWhole(const std::string& path, std::string_view bytes, std::string& error);
}  // namespace Files

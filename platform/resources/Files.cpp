#include "platform/resources/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/os/Debug.h"

namespace {
std::string Name(const std::string& path) {
    return "'" + EchoText(path, 120) + "'";
}

std::string Reason() {
    return std::strerror(errno);
}

std::string Limit(size_t bytes) {
    constexpr size_t kMB = size_t{1} << 20;
    if (bytes >= kMB && bytes % kMB == 0) return std::to_string(bytes / kMB) + " MB";
    return std::to_string(bytes) + " bytes";
}

// Why a file of this kind is not read or replaced, or "" for a regular file.
std::string NotRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (S_ISLNK(st.st_mode)) return "is a link to another file";
    return "is not a regular file";
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Closes and says whether the kernel took every byte: a network or full file system may report only here.
bool CloseChecked(int fd) {
    return ::close(fd) == 0 || errno == EINTR;
}

// The folder a path stands in, "." for a bare name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename or removal is on disk once the folder holding the name is: without this, a power cut can bring the
// old name back. A file system that cannot sync a folder says EINVAL; nothing more can be done there.
void SyncFolder(const std::string& path) {
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool WriteInPlace(const std::string& path, std::string_view bytes, std::string& error) {
    // Non-blocking open: a pipe nobody reads fails at once instead of hanging the run.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write " + Name(path) + ": " + Reason();
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    bool ok = WriteAll(fd, bytes);
    int writeErrno = errno;
    bool closed = CloseChecked(fd);
    if (!ok || !closed) {
        if (!ok) errno = writeErrno;
        error = "cannot write " + Name(path) + ": " + Reason();
        return false;
    }
    return true;
}
// `bytes` whole in a new temporary file beside `path`, synced unless told not to, and closed; its name in
// `temp`. Nothing is left behind when it fails.
bool WriteTemporary(const std::string& path, std::string_view bytes, Files::Sync sync, std::string& temp,
                    std::string& error) {
    temp = path + ".partial-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write " + Name(path) + ": " + Reason();
        return false;
    }
    // mkostemp makes the file private; the finished one gets the usual permissions, and whatever the mask
    // says (the browser's file system starts with one that takes every bit away) its owner can read it back.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, (0666 & ~mask) | 0600);
    bool ok = WriteAll(fd, bytes) && (sync == Files::Sync::No || ::fsync(fd) == 0 || errno == EINVAL);
    int writeErrno = errno;
    bool closed = CloseChecked(fd);
    if (!ok) errno = writeErrno;
    if (ok && closed) return true;
    error = "cannot write " + Name(path) + ": " + Reason();
    ::unlink(temp.c_str());
    return false;
}
}  // namespace

namespace Files {
std::optional<std::string> ReadRegular(const std::string& path, size_t maxBytes, std::string& error,
                                       Links links) {
    // Looked at before opening: opening a device or a FIFO can block or have effects of its own.
    const bool follow = links == Links::Follow;
    struct stat st {};
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        error = "cannot read " + Name(path) + ": " + Reason();
        return std::nullopt;
    }
    if (std::string why = NotRegular(st); !why.empty()) {
        error = Name(path) + " " + why;
        return std::nullopt;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        error = "cannot read " + Name(path) + ": " + Reason();
        return std::nullopt;
    }
    // Checked again on what was opened: the name may have been swapped in between.
    std::string why = ::fstat(fd, &st) != 0 ? Reason() : NotRegular(st);
    if (why.empty() && static_cast<unsigned long long>(st.st_size) > maxBytes)
        why = "is larger than " + Limit(maxBytes);
    std::string text;
    if (why.empty()) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // Read to the end, not to the size seen: the file may be growing. One byte more than the cap tells.
        std::vector<char> chunk(64 * 1024);
        while (true) {
            ssize_t n = ::read(fd, chunk.data(), chunk.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = "cannot be read: " + Reason();
                break;
            }
            if (n == 0) break;
            if (got + static_cast<size_t>(n) > maxBytes) {
                why = "is larger than " + Limit(maxBytes);
                break;
            }
            if (got + static_cast<size_t>(n) > text.size()) text.resize(got + static_cast<size_t>(n));
            std::memcpy(text.data() + got, chunk.data(), static_cast<size_t>(n));
            got += static_cast<size_t>(n);
        }
        text.resize(got);
    }
    ::close(fd);
    if (!why.empty()) {
        error = Name(path) + " " + why;
        return std::nullopt;
    }
    return text;
}

bool WriteReplacing(const std::string& path, std::string_view bytes, std::string& error, Sync sync) {
    if (path.empty()) {
        error = "cannot write a file without a name";
        return false;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write " + Name(path) + ": it is a folder";
            return false;
        }
        return WriteInPlace(path, bytes, error);
    }
    std::string temp;
    if (!WriteTemporary(path, bytes, sync, temp, error)) return false;
    if (::rename(temp.c_str(), path.c_str()) == 0) {
        if (sync == Sync::Yes) SyncFolder(path);
        return true;
    }
    error = "cannot write " + Name(path) + ": " + Reason();
    ::unlink(temp.c_str());
    return false;
}

Created WriteNew(const std::string& path, std::string_view bytes, std::string& error) {
    std::string temp;
    if (!WriteTemporary(path, bytes, Sync::Yes, temp, error)) return Created::Failed;
    // A hard link is made only where no name stands: the one step that both checks and takes the name.
    if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        SyncFolder(path);
        return Created::Yes;
    }
    Created result = Created::Failed;
    if (errno == EEXIST) {
        result = Created::Taken;
    } else if (errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP || errno == EMLINK) {
        // A file system without hard links: the name is taken by an empty file first, then filled by a
        // rename. A crash in between leaves that empty file, which reads as no level at all.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            result = Created::Taken;
        } else if (fd >= 0) {
            ::close(fd);
            if (::rename(temp.c_str(), path.c_str()) == 0) {
                SyncFolder(path);
                return Created::Yes;
            }
        }
    }
    if (result == Created::Failed) error = "cannot write " + Name(path) + ": " + Reason();
    ::unlink(temp.c_str());
    return result;
}

std::unique_ptr<FolderLock> FolderLock::Take(const std::string& folder, const std::string& lockName,
                                             std::string& error) {
    const std::string path = folder + "/" + lockName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
        errno = EINVAL;
    }
    if (fd < 0) {
        error = "cannot lock the folder " + Name(folder) + " (" + Name(path) + "): " + Reason();
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        std::string holder;
        if (held) {
            char text[32] = {};
            const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
            for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) holder += text[i];
        }
        error = held ? "another game" + (holder.empty() ? "" : " (process " + holder + ")") + " is using " +
                           Name(folder) + "; only one at a time can"
                     : "cannot lock the folder " + Name(folder) + ": " + Reason();
        ::close(fd);
        return nullptr;
    }
    // Ours now: the number of this process, for the message a second one gives.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) WriteAll(fd, pid);
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
    ::close(fd_);  // lets go of the lock; the file stays for the next one
}

std::vector<std::string> RemoveLeftovers(const std::string& folder) {
    static constexpr std::string_view kMark = ".partial-";
    std::vector<std::string> removed;
    for (const std::string& name : ListNames(folder)) {
        const size_t at = name.rfind(kMark);
        if (at == std::string::npos || at == 0 || name.size() != at + kMark.size() + 6) continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + kMark.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
            continue;
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            removed.push_back(name);
    }
    if (!removed.empty()) SyncFolder(folder + "/.");
    return removed;
}

bool MakeFolder(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (!ec && std::filesystem::is_directory(path, ec)) return true;
    error = "cannot make the folder " + Name(path) + (ec ? ": " + ec.message() : ": a file has its name");
    return false;
}

std::vector<std::string> ListNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// Only a plain file is removed or renamed: never a folder, a link's target or a device.
bool PlainFile(const std::string& path, const char* verb, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        error = std::string("cannot ") + verb + " " + Name(path) + ": " + Reason();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = std::string("cannot ") + verb + " " + Name(path) + ": it is not a file";
        return false;
    }
    return true;
}
}  // namespace

bool RemoveFile(const std::string& path, std::string& error) {
    if (!PlainFile(path, "remove", error)) return false;
    if (::unlink(path.c_str()) != 0) {
        error = "cannot remove " + Name(path) + ": " + Reason();
        return false;
    }
    SyncFolder(path);
    return true;
}

bool Rename(const std::string& from, const std::string& to, std::string& error) {
    if (!PlainFile(from, "rename", error)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = "cannot rename " + Name(from) + " to " + Name(to) + ": " + Reason();
        return false;
    }
    SyncFolder(to);
    return true;
}

bool AppendWhole(const std::string& path, std::string_view bytes, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot append to " + Name(path) + ": " + Reason();
        return false;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct stat st {};
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool ok = WriteAll(fd, bytes);
    int writeErrno = errno;
    if (!ok && regular) {
        int truncated = ::ftruncate(fd, st.st_size);
        (void)truncated;  // nothing more can be done for the file; the caller hears of the failure
    }
    bool closed = CloseChecked(fd);
    if (!ok) errno = writeErrno;
    if (ok && closed) return true;
    error = "cannot append to " + Name(path) + ": " + Reason();
    return false;
}
}  // namespace Files

/*
 * Maps resource paths to .txt files under a root folder, reads them whole and counts them.
 * LoadText and Count put the path through PlainPath before any disk access, while FilePath only
 * builds the name and checks nothing. Folder names are lowered on the way to disk.
 */
#include "platform/resources/Resources.h"

#include <cctype>
#include <filesystem>

#include "platform/os/Debug.h"
#include "platform/resources/Files.h"

namespace fs = std::filesystem;

namespace {
// The search for ".." looks at the text, not at path parts, so a name such as "a..b" is refused
// too.
bool PlainPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    return path.find("..") == std::string_view::npos && path.find('\\') == std::string_view::npos;
}
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

std::string Resources::FilePath(std::string_view path) const {
    // Folders are lower case on disk ("Levels/12" -> levels/12.txt); the file name is kept.
    auto slash = path.rfind('/');
    std::string folder = slash == std::string_view::npos ? "" : Lower(path.substr(0, slash + 1));
    std::string file(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return root_ + "/" + folder + file + ".txt";
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    if (!PlainPath(path)) {
        Debug::Log("Resources: refusing resource path '" + EchoText(path) + "'");
        return std::nullopt;
    }
    std::string error;
    std::optional<std::string> text = Files::ReadRegular(FilePath(path), kMaxTextBytes, error);
    if (!text) Debug::Log("Resources: no text resource '" + EchoText(path) + "': " + error);
    return text;
}

int Resources::Count(std::string_view folder) const {
    if (!PlainPath(folder)) return 0;
    std::error_code ec;
    fs::path dir = fs::path(root_) / Lower(folder);
    int n = 0;
    // A missing folder sets ec, so the count is 0; an error midway ends the loop with the count so
    // far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Its own error code: a dangling link must not end the listing.
        std::error_code entry;
        if (it->is_regular_file(entry) && it->path().extension() == ".txt") ++n;
    }
    return n;
}

std::string Resources::FindDataDir(const std::string& executable) {
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executable), ec);
    fs::path dir = exe.parent_path();
    // For /opt/game/bin/app this tries /opt/game/bin/data, then /opt/game/data; a candidate counts
    // only if it holds a levels folder.
    for (fs::path candidate : {dir / "data", dir.parent_path() / "data"})
        if (fs::is_directory(candidate / "levels", ec)) return candidate.string();
    return "data";
}

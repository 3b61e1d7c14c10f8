#pragma once
// Text resources by path: "Levels/12" is <root>/levels/12.txt. The root is the data folder found next to the
// executable, or the one given with --resources.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Resources {
public:
    explicit Resources(std::string root) : root_(std::move(root)) {}
    const std::string& Root() const { return root_; }
    // No text resource is larger: a level is a few hundred bytes.
    static constexpr size_t kMaxTextBytes = size_t{1} << 20;
    // The text, or nullopt with a diagnostic line when the resource is missing, is not a regular file (a
    // folder, a FIFO: never opened for reading), is larger than kMaxTextBytes, or the path is not a plain
    // resource path (no "..", no absolute paths).
    std::optional<std::string> LoadText(std::string_view path) const;
    // Number of text resources (regular files) directly under `folder` ("Levels").
    int Count(std::string_view folder) const;
    std::string FilePath(std::string_view path) const;  // where LoadText looks

    // The data folder next to `executable` (its dir/data or its dir/../data), else "data".
    static std::string FindDataDir(const std::string& executable);

private:
    std::string root_;
};

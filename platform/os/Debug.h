#pragma once
// The developer log: diagnostic lines go to stderr and to rebound.log in the data directory. They are never
// shown to the player. Tests capture lines through a sink.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class Debug {
public:
    static void Log(std::string_view line);
    // Appends to this file from now on (empty path: stderr only). Only a regular file is a log: a link, a
    // FIFO, a device or a folder of that name is refused (never followed, never waited on) and the answer
    // is one line saying so; "" when the file is open. The log keeps to `maxBytes`: once the next line would
    // pass it, the file becomes `path`.1 (the one before goes) and a new one starts.
    static constexpr size_t kLogFileBytes = size_t{1} << 20;
    static std::string SetLogFile(const std::string& path, size_t maxBytes = kLogFileBytes);
    // Replaces stderr output with a callback; nullptr restores stderr. Returns the previous sink.
    using Sink = std::function<void(std::string_view)>;
    static Sink SetSink(Sink sink);
    static void SetQuiet(bool quiet);  // silences stderr (the file and sink still get every line)
    // Drops every line, file included (a game played ahead must leave no trace); returns the old setting.
    static bool SetMuted(bool muted);
};

// Outside text (a file name, a script line, a stored key) as it may be echoed in a message: control
// characters and bytes that are not UTF-8 become \n, \t or \xNN, and past `maxChars` characters it is cut
// with "..." (an escape counts as the characters it prints). A message never carries a whole megabyte line or
// a terminal escape.
std::string EchoText(std::string_view text, size_t maxChars = 80);

// The text as valid UTF-8, losing nothing: each byte that is not part of a valid sequence becomes the code
// point of the same value (0xFF becomes U+00FF), as Latin-1 would read it. Valid text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// Collects every diagnostic line while it lives; restores the previous sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& Text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }

private:
    std::string text_;
    Debug::Sink previous_;
};

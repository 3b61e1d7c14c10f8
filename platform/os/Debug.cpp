#include "platform/os/Debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// The length of the valid UTF-8 sequence at `i` (no overlong forms, no surrogates, at most U+10FFFF), or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto tail = [&](size_t k) { return (byte(k) & 0xC0u) == 0x80u; };
    unsigned b = byte(i);
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return tail(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return byte(i + 1) >= lo && byte(i + 1) <= hi && tail(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return byte(i + 1) >= lo && byte(i + 1) <= hi && tail(i + 2) && tail(i + 3) ? 4 : 0;
    }
    return 0;
}

void AppendHex(std::string& out, unsigned char b) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
}

struct LogState {
    int fd = -1;
    std::string path;
    size_t size = 0, maxBytes = Debug::kLogFileBytes;
    Debug::Sink sink;
    bool quiet = false;
    bool muted = false;
};
LogState& State() {
    static LogState state;
    return state;
}

// Opened the way the game's other files are: no link followed, no FIFO waited on, a regular file or nothing.
std::string OpenLog(LogState& s) {
    int fd = ::open(s.path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    const std::string name = "the log file '" + EchoText(s.path, 120) + "'";
    if (fd < 0) {
        if (errno == ELOOP) return name + " is a link; the log goes to stderr only";
        if (errno == ENXIO) return name + " is a pipe; the log goes to stderr only";
        return "cannot open " + name + ": " + std::strerror(errno) + "; the log goes to stderr only";
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return name + " is not a regular file; the log goes to stderr only";
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    s.fd = fd;
    s.size = static_cast<size_t>(st.st_size);
    return "";
}

// The full log becomes the older one and a new one starts; when that cannot be, the file starts over.
void RotateLog(LogState& s) {
    ::close(s.fd);
    s.fd = -1;
    const std::string older = s.path + ".1";
    if (::rename(s.path.c_str(), older.c_str()) != 0) {
        const int cut = ::truncate(s.path.c_str(), 0);
        (void)cut;  // nothing more to do: OpenLog finds what is there
    }
    OpenLog(s);
}

void WriteLine(LogState& s, std::string_view line) {
    std::string text(line);
    text += '\n';
    if (s.size > 0 && s.size + text.size() > s.maxBytes) RotateLog(s);
    if (s.fd < 0) return;
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(s.fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk: the line is lost, the game goes on
        rest.remove_prefix(static_cast<size_t>(n));
        s.size += static_cast<size_t>(n);
    }
}
}  // namespace

void Debug::Log(std::string_view line) {
    LogState& s = State();
    if (s.muted) return;
    if (s.sink) {
        s.sink(line);
    } else if (!s.quiet) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
    if (s.fd >= 0) WriteLine(s, line);
}

std::string Debug::SetLogFile(const std::string& path, size_t maxBytes) {
    LogState& s = State();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.path = path;
    s.maxBytes = maxBytes;
    return path.empty() ? "" : OpenLog(s);
}

Debug::Sink Debug::SetSink(Sink sink) {
    Sink previous = std::move(State().sink);
    State().sink = std::move(sink);
    return previous;
}

bool Debug::SetMuted(bool muted) {
    bool previous = State().muted;
    State().muted = muted;
    return previous;
}

void Debug::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

LogCapture::LogCapture() {
    previous_ = Debug::SetSink([this](std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    });
}

LogCapture::~LogCapture() {
    Debug::SetSink(std::move(previous_));
}

std::string EchoText(std::string_view text, size_t maxChars) {
    std::string out;
    size_t shown = 0;  // characters on screen: an escape counts as every character it prints
    for (size_t i = 0; i < text.size();) {
        std::string piece;
        size_t width = 0;
        size_t n = Utf8Length(text, i);
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (n == 0) {
            AppendHex(piece, b);
            n = 1;
        } else if (n == 1 && (b < 0x20 || b == 0x7F)) {
            if (b == '\n')
                piece = "\\n";
            else if (b == '\t')
                piece = "\\t";
            else if (b == '\r')
                piece = "\\r";
            else
                AppendHex(piece, b);
        } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // C1 controls (U+0080..U+009F) steer terminals as well.
            AppendHex(piece, b);
            AppendHex(piece, static_cast<unsigned char>(text[i + 1]));
        } else {
            piece.assign(text.substr(i, n));
            width = 1;
        }
        if (width == 0) width = piece.size();
        if (shown + width > maxChars) {
            out += "...";
            break;
        }
        out += piece;
        shown += width;
        i += n;
    }
    return out;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (size_t n = Utf8Length(text, i)) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        unsigned char b = static_cast<unsigned char>(text[i++]);
        out.push_back(static_cast<char>(0xC0 | (b >> 6)));
        out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
    return out;
}

#include "platform/os/Debug.h"

#include <cstdio>

namespace {
struct LogState {
    FILE* file = nullptr;
    Debug::Sink sink;
    bool quiet = false;
    bool muted = false;
};
LogState& State() {
    static LogState state;
    return state;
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
    if (s.file) {
        std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
}

void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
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

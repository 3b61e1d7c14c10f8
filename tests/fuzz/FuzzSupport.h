#pragma once
// What the fuzz targets share: a scratch folder per process, a way to fail loudly on a broken promise
// (libFuzzer keeps the input of any abort), and a check that a message meant for one log or terminal line is
// one line.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/os/Debug.h"

namespace fuzz {

// A broken promise is a crash as far as the fuzzer is concerned, so the input is saved like any other.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    abort();
}

// One folder for the whole process (made on first use, under /dev/shm when it exists so the store's
// fsyncs cost nothing); Fresh() empties it before each input.
class Scratch {
public:
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }
    const std::string& Path() const { return path_; }
    void Fresh() {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    Scratch() {
        std::error_code ec;
        std::string base = std::filesystem::is_directory("/dev/shm", ec)
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path(ec).string();
        RemoveOrphans(base);
        std::string pattern = base + "/rebound-fuzz-" + std::to_string(getpid()) + "-XXXXXX";
        if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder under " + base);
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A crash ends the process without destructors, so each new process clears the folders of dead ones.
    static void RemoveOrphans(const std::string& base) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            const std::string prefix = "rebound-fuzz-";
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
    }
    std::string path_;
};

// The game's diagnostics, dropped: a fuzzed input makes plenty. FUZZ_LOG=1 shows them, to follow a crash.
inline void QuietLog() {
    if (getenv("FUZZ_LOG")) return;
    Debug::SetSink([](std::string_view) {});
}

// `bytes` shown in at most about `cap` characters, control and non-ASCII bytes as \xNN, for a failure report.
inline std::string Escaped(std::string_view bytes, size_t cap = 160) {
    std::string out;
    size_t i = 0;
    for (; i < bytes.size() && out.size() < cap; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (i < bytes.size()) out += "...";
    return out;
}

// Messages that echo user input must stay one short printable line: no control bytes (a terminal escape or a
// newline would forge output), and a cap so a 10 MB line is not echoed back whole.
inline void CheckOneLine(std::string_view message, std::string_view what, size_t cap = 1024) {
    if (message.size() > cap)
        Fail(std::string(what) + " is " + std::to_string(message.size()) + " bytes long, over " +
             std::to_string(cap) + ": " + Escaped(message));
    for (unsigned char c : message)
        if (c < 0x20 || c == 0x7f)
            Fail(std::string(what) + " holds control byte " + std::to_string(c) + ": " + Escaped(message));
}

}  // namespace fuzz

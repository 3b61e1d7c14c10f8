// How much memory the game holds: the peak resident size of a whole headless run (the executable, started
// as a player would, through a level on the software renderer), and what making the music holds besides
// its clip. Memory, not time: each runs once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art/Sounds.h"

extern char** environ;

namespace {

std::filesystem::path GameExecutable() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return self.parent_path().parent_path() / "rebound";  // build/bench/bench_memory -> build/rebound
}

// Runs the game headless at `size` on `options` for a few seconds of game time; the child's peak resident
// size in MB, or a negative number when it did not run.
double PeakOfRun(const std::string& size, std::vector<std::string> options) {
    const auto dir = std::filesystem::temp_directory_path() / ("rebound-memory-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << "wait 6\n";
    std::vector<std::string> args = {GameExecutable().string(),
                                     "--headless",
                                     "--window",
                                     size,
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--now",
                                     "2026-12-22T10:00:00",
                                     "--script",
                                     (dir / "script.txt").string()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    double mb = -1;
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    std::filesystem::remove_all(dir);
    return mb;
}

void BM_HeadlessPeakMemory(benchmark::State& state, const char* size, std::vector<std::string> options) {
    double mb = -1;
    for (auto _ : state) mb = PeakOfRun(size, options);
    if (mb < 0) state.SkipWithError(("cannot run " + GameExecutable().string()).c_str());
    state.counters["peak_MB"] = mb;
}
BENCHMARK_CAPTURE(BM_HeadlessPeakMemory, Title / 1080x1920, "1080x1920", {"--scene", "Start"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessPeakMemory, Level30 / 1080x1920, "1080x1920", {"--level", "30", "--autoplay"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessPeakMemory, Level30 / 540x960, "540x960", {"--level", "30", "--autoplay"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// What the making of the music holds between its steps, beyond the finished clip: it is made a step a
// frame, so this is alive across frames.
void BM_MusicMakingHeld(benchmark::State& state) {
    size_t most = 0, clipBytes = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        {
            MusicMaker maker;
            bool done = false;
            while (!done) {
                done = maker.Step();
                most = std::max(most, HeapInUse() - std::min(before, HeapInUse()));
            }
            const PcmClip clip = maker.Take();
            clipBytes = clip.samples.size() * sizeof(clip.samples[0]);
        }
    }
    state.counters["held_MB"] = static_cast<double>(most) / 1e6;
    state.counters["clip_MB"] = static_cast<double>(clipBytes) / 1e6;
}
BENCHMARK(BM_MusicMakingHeld)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

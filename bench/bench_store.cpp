// What the preferences store costs the frame: a durable write (commit + fsync) and a cached read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/store/PlayerPrefs.h"

namespace {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rebound-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A store shaped like a player's: a few hundred level and limit keys next to the named ones.
void FillLikeAPlayer(PlayerPrefs& prefs) {
    for (int n = 1; n <= 300; ++n) {
        prefs.SetInt(std::to_string(n), 1 + n % 4);
        prefs.SetInt("TargetLevel" + std::to_string(n), 30);
    }
    prefs.SetInt("Gold", 12);
    prefs.SetString("bonusday", "12/22/2026 10:00:00");
}

void BM_SetIntDurable(benchmark::State& state) {
    ScratchDir dir;
    PlayerPrefs prefs(dir.Path());
    FillLikeAPlayer(prefs);
    int value = 0;
    for (auto _ : state) prefs.SetInt("Gold", ++value);
}
BENCHMARK(BM_SetIntDurable)->Unit(benchmark::kMicrosecond);

void BM_SetIntSameValue(benchmark::State& state) {
    ScratchDir dir;
    PlayerPrefs prefs(dir.Path());
    FillLikeAPlayer(prefs);
    for (auto _ : state) prefs.SetInt("Gold", 12);
}
BENCHMARK(BM_SetIntSameValue);

void BM_GetInt(benchmark::State& state) {
    ScratchDir dir;
    PlayerPrefs prefs(dir.Path());
    FillLikeAPlayer(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("Gold"));
}
BENCHMARK(BM_GetInt);

// Start-up: the full check of the file and the test write; closing (a checkpoint) is timed apart.
void BM_OpenPlayerStore(benchmark::State& state) {
    ScratchDir dir;
    {
        PlayerPrefs prefs(dir.Path());
        FillLikeAPlayer(prefs);
    }
    for (auto _ : state) {
        auto prefs = std::make_unique<PlayerPrefs>(dir.Path());
        benchmark::DoNotOptimize(prefs->GetInt("Gold"));
        state.PauseTiming();
        prefs.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlayerStore)->Unit(benchmark::kMicrosecond);

void BM_OpenAndClosePlayerStore(benchmark::State& state) {
    ScratchDir dir;
    {
        PlayerPrefs prefs(dir.Path());
        FillLikeAPlayer(prefs);
    }
    for (auto _ : state) {
        PlayerPrefs prefs(dir.Path());
        benchmark::DoNotOptimize(prefs.GetInt("Gold"));
    }
}
BENCHMARK(BM_OpenAndClosePlayerStore)->Unit(benchmark::kMicrosecond);

// A win saves five keys; as one transaction it costs one commit instead of five.
void SaveWin(PlayerPrefs& prefs, int level) {
    prefs.SetInt(std::to_string(level), 4);
    prefs.SetInt(std::to_string(level + 1), 1);
    prefs.SetInt("TargetLevel" + std::to_string(level + 1), 30);
    prefs.SetInt("CurrentLevel", level + 1);
    prefs.SetInt("LastLevel", level + 1);
}

void BM_WinAsFiveWrites(benchmark::State& state) {
    ScratchDir dir;
    PlayerPrefs prefs(dir.Path());
    FillLikeAPlayer(prefs);
    int level = 1000;
    for (auto _ : state) SaveWin(prefs, ++level);
}
BENCHMARK(BM_WinAsFiveWrites)->Unit(benchmark::kMicrosecond);

void BM_WinInOneTransaction(benchmark::State& state) {
    ScratchDir dir;
    PlayerPrefs prefs(dir.Path());
    FillLikeAPlayer(prefs);
    int level = 1000;
    for (auto _ : state) {
        PlayerPrefs::Transaction win(prefs);
        SaveWin(prefs, ++level);
    }
}
BENCHMARK(BM_WinInOneTransaction)->Unit(benchmark::kMicrosecond);

// Start-up on a damaged file: the check, keeping it aside and its readable keys put in a fresh store.
void BM_OpenDamagedStore(benchmark::State& state) {
    ScratchDir dir;
    const std::string file = dir.Path() + "/prefs.db";
    {
        PlayerPrefs prefs(dir.Path());
        PlayerPrefs::Transaction t(prefs);
        FillLikeAPlayer(prefs);
    }
    std::error_code ec;
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2, ec);
    const std::string damaged = file + ".damaged";
    std::filesystem::copy_file(file, damaged, ec);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file + ".corrupt-1", ec);
        std::filesystem::copy_file(damaged, file, std::filesystem::copy_options::overwrite_existing, ec);
        state.ResumeTiming();
        auto prefs = std::make_unique<PlayerPrefs>(dir.Path());
        benchmark::DoNotOptimize(prefs->GetInt("Gold"));
        state.PauseTiming();
        prefs.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDamagedStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

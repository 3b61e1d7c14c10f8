// Plays levels with one of the player models and prints one line of figures per run, for tools/certify
// and the suite's replay of committed runs. The limit counter never runs out here, so a run tells under which
// limit it would be won.
//   play-levels --levels FIRST-LAST --seeds N [--first-seed S] --player novice|typical|skilled|strong
//   [--max-seconds T]
//               [--resources DIR]
//   play-levels --map [--resources DIR]    milliseconds to build the level map and run its first frames
// Output: "level seed player won need contacts seconds score longest_dry last_tenth bricks left lookaheads
// missed wall_seconds"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

namespace {
int Usage(const char* why) {
    std::fprintf(stderr,
                 "play-levels: %s\nusage: play-levels --levels FIRST-LAST --seeds N [--first-seed S] "
                 "--player novice|typical|skilled|strong [--max-seconds T] [--resources DIR]\n",
                 why);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    int first = 1, last = 1, seeds = 1;
    long firstSeed = 1;
    float maxSeconds = 300;
    std::string player = "typical", resources = REBOUND_DATA_DIR;
    bool map = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--map") {
            map = true;
            continue;
        }
        if (i + 1 >= argc) return Usage(("missing value after " + a).c_str());
        const char* v = argv[++i];
        char* end = nullptr;
        if (a == "--levels") {
            if (std::sscanf(v, "%d-%d", &first, &last) != 2 || first < 1 || last < first)
                return Usage("--levels needs FIRST-LAST");
        } else if (a == "--seeds") {
            seeds = static_cast<int>(std::strtol(v, &end, 10));
            if (*end || seeds < 1) return Usage("--seeds needs a positive count");
        } else if (a == "--first-seed") {
            firstSeed = std::strtol(v, &end, 10);
            if (*end || firstSeed < 0) return Usage("--first-seed needs a non-negative number");
        } else if (a == "--player") {
            player = v;
            if (AutoPlayer::Style style; !AutoPlayer::Named(player, style))
                return Usage("--player is novice, typical, skilled or strong");
        } else if (a == "--max-seconds") {
            maxSeconds = std::strtof(v, &end);
            if (*end || !(maxSeconds > 0)) return Usage("--max-seconds needs a positive number");
        } else if (a == "--resources") {
            resources = v;
        } else {
            return Usage(("unknown option " + a).c_str());
        }
    }
    Debug::SetSink([](std::string_view) {});  // the game's own diagnostics are not ours to print
    if (map) {
        using Clock = std::chrono::steady_clock;
        NullRenderer renderer;
        RecordingMixer mixer;
        GameConfig config;
        config.resourcesDir = resources;
        config.firstScene = "Map";
        config.assets.synthesizeSound = false;
        GameApp app(config, renderer, mixer);
        auto t0 = Clock::now();
        app.Boot();
        auto t1 = Clock::now();
        double slowest = 0;
        for (int f = 0; f < 60; ++f) {
            auto a = Clock::now();
            app.Frame(1.f / 60, {}, true);
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - a).count());
        }
        std::printf("map of %d levels: built in %.1f ms, slowest of 60 frames %.2f ms\n",
                    app.resources().Count("Levels"),
                    std::chrono::duration<double, std::milli>(t1 - t0).count(), slowest);
        return 0;
    }
    for (int level = first; level <= last; ++level)
        for (int k = 0; k < seeds; ++k) {
            LevelRunOptions o;
            o.resourcesDir = resources;
            o.level = level;
            const auto number = static_cast<uint64_t>(firstSeed + k);
            o.seed = CertificationSeed(level, number);
            AutoPlayer::Named(player, o.style);
            o.maxSeconds = maxSeconds;
            auto t0 = std::chrono::steady_clock::now();
            LevelRun r = PlayLevel(o);
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%d %llu %s %d %d %d %.2f %d %.2f %.2f %d %d %d %d %.3f\n", level,
                        static_cast<unsigned long long>(number), player.c_str(), r.won ? 1 : 0, r.need,
                        r.contacts, r.seconds, r.score, r.longestDry, r.lastTenth, r.bricks, r.left,
                        r.lookaheads, r.missed ? 1 : 0, wall);
            std::fflush(stdout);
        }
    return 0;
}

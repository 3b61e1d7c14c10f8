// The soak: the autoplayer plays level after level with random seeds and every run must end in Won or Lose
// within a bounded game time, with no ball ever outside the play area except through the floor.
//   soak [--levels FIRST-LAST] [--runs N] [--seed S] [--max-seconds T]
// Exit status 0 when every run was sound; 1 with a line per fault otherwise.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "platform/audio/Mixer.h"
#include "platform/os/Debug.h"
#include "platform/os/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

namespace {
struct Options {
    int first = 1, last = 0;  // 0: the last level file
    int runs = 20;
    uint64_t seed = 1;
    float maxSeconds = 1500;
};

struct Outcome {
    bool ended = false;
    bool won = false;
    float seconds = 0;
    std::string fault;
};

Outcome PlayOnce(int level, uint64_t seed, float maxSeconds) {
    NullRenderer renderer;
    RecordingMixer mixer;
    GameConfig config;
    config.resourcesDir = REBOUND_DATA_DIR;
    config.seed = seed;
    config.level = level;
    config.assets.drawArt = false;
    config.assets.synthesizeSound = false;
    GameApp app(config, renderer, mixer);
    app.Boot();
    AutoPlayer player;
    Outcome out;
    const int maxFrames = static_cast<int>(maxSeconds * 60);
    for (int frame = 0; frame < maxFrames; ++frame) {
        InputFrame input;
        player.Fill(app.engine(), input);
        app.Frame(1.f / 60, input, false);
        GameManager* gm = GameManager::Instance;
        if (!gm) {
            out.fault = "no game controller";
            return out;
        }
        out.seconds = static_cast<float>(app.engine().time().time);
        if (gm->CurrentGameState == GameState::Won || gm->CurrentGameState == GameState::Lose) {
            out.ended = true;
            out.won = gm->CurrentGameState == GameState::Won;
            return out;
        }
        Camera* camera = app.engine().activeScene().mainCamera();
        float halfWidth = camera ? camera->VisibleWidth() / 2 : 3;
        for (GameObject* ball : app.engine().FindGameObjectsWithTag("Ball")) {
            Vec3 p = ball->transform().position();
            // The walls' inner faces are the screen edges and the top block's lower face is at 3.25; a ball
            // may only leave downwards, towards the floor sensor.
            if (std::fabs(p.x) > halfWidth + 0.05f || p.y > 3.3f || !std::isfinite(p.x) ||
                !std::isfinite(p.y)) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "ball outside the play area at (%.2f, %.2f) after %.1f s", p.x,
                              p.y, out.seconds);
                out.fault = buf;
                return out;
            }
        }
    }
    out.fault = "still " + std::string(GameStateName(GameManager::Instance->CurrentGameState)) + " after " +
                std::to_string(static_cast<int>(maxSeconds)) + " s";
    return out;
}

bool ParseRange(const char* text, int& first, int& last) {
    return std::sscanf(text, "%d-%d", &first, &last) == 2;
}
}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--levels" && ParseRange(argv[i + 1], o.first, o.last)) continue;
        if (a == "--runs")
            o.runs = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            o.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (a == "--max-seconds")
            o.maxSeconds = static_cast<float>(std::atof(argv[i + 1]));
        else {
            std::fprintf(stderr, "soak: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    Debug::SetSink([](std::string_view) {});  // the game's own diagnostics are not the soak's business
    if (o.last <= 0) o.last = Resources(REBOUND_DATA_DIR).Count("Levels");
    Random pick(o.seed);
    int faults = 0, won = 0;
    double gameSeconds = 0;
    for (int run = 0; run < o.runs; ++run) {
        int level = pick.Range(o.first, o.last + 1);
        uint64_t seed = pick.NextU64() % 1000000;
        Outcome r = PlayOnce(level, seed, o.maxSeconds);
        gameSeconds += r.seconds;
        won += r.won;
        if (!r.fault.empty()) {
            ++faults;
            std::printf("FAULT level %d seed %llu: %s\n", level, static_cast<unsigned long long>(seed),
                        r.fault.c_str());
        }
    }
    std::printf("soak: %d runs, %d won, %d lost, %d faults, %.0f game seconds\n", o.runs, won,
                o.runs - won - faults, faults, gameSeconds);
    std::printf("%d passed, %d failed\n", o.runs - faults, faults);
    return faults == 0 ? 0 : 1;
}

// Rebound: a brick-breaker for touch screens. This file picks the front end: a window on the desktop, or
// the headless runner for scripts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/ProgressCommands.h"
#include "app/ReplayRunner.h"
#include "platform/os/Debug.h"
#include "platform/os/FramePacer.h"
#include "platform/os/RestWatch.h"
#include "platform/render/ScaledRenderer.h"
#include "platform/resources/Files.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

namespace {
// Beside the store, so that it counts among the store's own files (never a target of an export).
constexpr const char* kDataFolderLock = "prefs.db.lock";

// A recorded run shown in the window, a recorded frame each display frame; a tap, Escape or closing skips it.
int ReplayWindow(const CommandLine& options, SdlWindow& window) {
    std::string error;
    std::optional<ReplayPlayer> player = LoadReplay(options.replay, options.game.resourcesDir, error);
    if (!player) {
        std::fprintf(stderr, "rebound: replay %s: %s\n", EchoText(options.replay, 120).c_str(),
                     error.c_str());
        return 2;
    }
    // Played at the size it was recorded at, fitted into the window: it plays as it did, whatever the window.
    const Recording& rec = player->recording();
    ScaledRenderer screen(window.GetRenderer(), rec.screenW, rec.screenH);
    std::unique_ptr<GameApp> game =
        BootReplay(*player, options.game, screen, window.GetMixer(),
                   InsetsWithin(options.safeArea, screen.Scale()), /*shown=*/true);
    GameApp& app = *game;
    FramePacer pacer(1.0 / 60);
    while (!player->Done()) {
        InputFrame input = window.Poll();
        const bool tapped = std::any_of(input.touches.begin(), input.touches.end(),
                                        [](const Touch& t) { return t.phase == TouchPhase::Ended; });
        if (input.quit || tapped ||
            std::find(input.keysDown.begin(), input.keysDown.end(), Key::Escape) != input.keysDown.end())
            return 0;
        app.Frame(player->NextDt(), player->NextInput(screen.Width(), screen.Height()), true);
        if (std::optional<std::string> m = player->AfterFrame(app)) {
            std::fprintf(stderr, "rebound: replay: %s\n", m->c_str());
            return 1;
        }
        double wait = pacer.NextDeadline(window.Seconds()) - window.Seconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return 0;
}

// The best run the map asked for, shown over the map, which waits untouched. True when the window was closed
// meanwhile.
bool WatchInWindow(const std::string& path, SdlWindow& window, const CommandLine& options) {
    Renderer& screen = window.GetRenderer();
    std::unique_ptr<ShownRun> run = ShownRun::Open(path, options.game, screen, options.safeArea);
    FramePacer pacer(1.0 / 60);
    while (run) {
        const InputFrame input = window.Poll();
        if (input.quit) return true;
        if (!run->Step(input)) break;
        double wait = pacer.NextDeadline(window.Seconds()) - window.Seconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return false;
}

int RunWindow(const CommandLine& options) {
    std::unique_ptr<SdlWindow> window =
        SdlWindow::Open(options.windowW, options.windowH, "Rebound", options.drawing);
    if (!window) {
        std::fprintf(stderr, "rebound: could not open a window (see the log above); try --headless\n");
        return 1;
    }
    if (!options.replay.empty()) return ReplayWindow(options, *window);
    GameApp app(options.game, window->GetRenderer(), window->GetMixer());
    app.application().SetOpener([&window](const std::string& url) { window->OpenURL(url); });
    app.application().SetSharer(
        [&window](const std::string& text) { return window->SetClipboard(text) ? "copied" : ""; });
    app.application().SetPaster([&window] { return window->Clipboard(); });
    // A desktop window has no notch; the option tries one out.
    app.engine().SetSafeAreaInsets(options.safeArea);
    RunRecorder runs(app, options.game);
    if (options.autoplay) runs.SteeredByPosition();
    KeptRuns kept(options.game);
    app.Boot();
    double last = window->Seconds();
    double fpsClock = last;
    int frames = 0;
    uint64_t sentBefore = 0;
    FramePacer pacer(1.0 / app.engine().time().targetFrameRate);
    RestWatch rest;
    uint64_t sentLast = 0;
    AutoPlayer autoPlayer(options.autoplayStyle, options.game.seed);
    while (true) {
        window->SetTextInput(app.application().textInput);
        InputFrame input = window->Poll();
        if (input.quit || app.application().QuitRequested()) break;
        if (options.autoplay) autoPlayer.Fill(app.engine(), input);
        double now = window->Seconds();
        // Woken from rest, the frame carries the time slept, so timers fall due when they should.
        const double longest = rest.Resting() ? RestWatch::kHeartbeat + 0.1 : 0.1;
        float dt = static_cast<float>(std::clamp(now - last, 0.0, longest));
        last = now;
        Renderer& screen = window->GetRenderer();
        app.Frame(dt, runs.Before(dt, input, screen.Width(), screen.Height()), true);
        runs.After();
        auto* drawn = dynamic_cast<SdlRenderer*>(&window->GetRenderer());
        const uint64_t sentNow = drawn ? drawn->FramesSent() : sentLast + 1;
        rest.AfterFrame(sentNow != sentLast, RestWatch::HasInput(input) || options.autoplay, !app.Settled());
        sentLast = sentNow;
        if (const std::string watch = kept.TakeRequest(); !watch.empty()) {
            if (WatchInWindow(watch, *window, options)) break;
            last = window->Seconds();  // the map did not live through the replay's time
        }
        if (options.showFps && ++frames >= 60) {
            // Frames drawn are fewer than frames run when the screen stands still.
            auto* sdl = dynamic_cast<SdlRenderer*>(&window->GetRenderer());
            const uint64_t sent = sdl ? sdl->FramesSent() : 0;
            const RenderStats drawn = window->GetRenderer().LastFrameStats();
            char title[160];
            std::snprintf(
                title, sizeof title, "Rebound - %.1f fps, %.1f drawn/s, %zu calls, %zu quads, overdraw %.2f",
                frames / (now - fpsClock), static_cast<double>(sent - sentBefore) / (now - fpsClock),
                drawn.drawCalls, drawn.quads, drawn.overdraw);
            window->SetTitle(title);
            frames = 0;
            fpsClock = now;
            sentBefore = sent;
        }
        // Nothing moves: sleep until something happens or falls due, instead of waking 60 times a second.
        if (rest.Resting()) {
            window->WaitForEvent(RestWatch::WakeIn(app.engine().SecondsUntilDue()));
            continue;
        }
        // The loop is ours, not the frame's: cap it at the game's target rate when presenting does not wait.
        pacer.SetPeriod(1.0 / app.engine().time().targetFrameRate);
        double wait = pacer.NextDeadline(window->Seconds()) - window->Seconds();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine options = ParseCommandLine(args, argc > 0 ? argv[0] : "rebound");
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        // One line, so a wrapper script can show it as it is; the usage is a --help away.
        std::fprintf(stderr, "rebound: %s (rebound --help lists the options)\n", options.error.c_str());
        return 2;
    }
    if (std::string problem = StartProblem(options); !problem.empty()) {
        std::fprintf(stderr, "rebound: %s\n", problem.c_str());
        return 2;
    }
    // One game at a time on a data folder: a second one would save over the first one's progress and take its
    // run under way for a crash's. A replay saves nothing and may watch beside a game.
    std::unique_ptr<Files::FolderLock> lock;
    if (!options.game.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.game.dataDir, ec);
        if (options.replay.empty()) {
            std::string error;
            lock = Files::FolderLock::Take(options.game.dataDir, kDataFolderLock, error);
            if (!lock) {
                std::fprintf(stderr, "rebound: %s\n", error.c_str());
                return 2;
            }
        }
        // A command's answer is its one line: what goes wrong with the log is said by a game run only.
        if (WantsProgressCommand(options)) Debug::SetQuiet(true);
        if (std::string problem = Debug::SetLogFile(options.game.dataDir + "/rebound.log"); !problem.empty())
            Debug::Log(problem);
    }
    if (WantsProgressCommand(options)) return RunProgressCommand(options);
    return options.headless ? RunHeadless(options) : RunWindow(options);
}

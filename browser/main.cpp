// Rebound in a browser: the page's query is the command line, the browser owns the loop and calls one frame
// per display refresh, and the store's folder lives in the browser's storage.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/CommandLine.h"
#include "app/ReplayRunner.h"
#include "app/StateDump.h"
#include "platform/os/Debug.h"
#include "platform/os/RestWatch.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/WebAddress.h"
#include "platform/web/WebPage.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

namespace {
struct WebGame {
    CommandLine options;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<AutoPlayer> autoPlayer;
    std::unique_ptr<RunRecorder> runs;  // every level played is recorded, as on the desktop
    std::unique_ptr<KeptRuns> kept;
    std::unique_ptr<ShownRun> shown;  // a best run shown over the map, while there is one
    double last = 0;
    double fpsClock = 0;
    int frames = 0;
    uint64_t sentBefore = 0;
    uint64_t framesRun = 0;
    std::string scene;  // the scene the page was last told of
    RestWatch rest;
    uint64_t sentLast = 0;
    // The start, in pieces (see StartStep): how far it has come and what it cost.
    int startPiece = 0;
    bool started = false;
    double startBegan = 0, startWork = 0, longestPiece = 0;
    int pieces = 0;
    std::string canvasTime, gameTime;
};

WebGame* g_game = nullptr;

void RunFrame(WebGame& g, bool paced) {
    const double now = emscripten_get_now() / 1000.0;
    // A 120 Hz screen calls twice as often as the game needs: a call well inside the game's frame is let go
    // (the canvas keeps the last picture).
    const double period = 1.0 / std::max(1, g.app->engine().time().targetFrameRate);
    if (paced && g.framesRun > 0 && now - g.last < period * 0.75) return;
    g.window->SetTextInput(g.app->application().textInput);
    InputFrame input = g.window->Poll();
    Renderer& screen = g.window->GetRenderer();
    if (g.shown) {
        if (!g.shown->Step(input)) g.shown.reset();
        g.last = now;  // the map did not live through the run's time
        return;
    }
    if (g.options.autoplay) g.autoPlayer->Fill(g.app->engine(), input);
    // Woken from rest, the frame carries the time slept, so timers fall due when they should.
    const double longest = g.rest.Resting() ? RestWatch::kHeartbeat + 0.1 : 0.1;
    const float dt = static_cast<float>(std::clamp(now - g.last, 0.0, longest));
    g.last = now;
    const double began = emscripten_get_now();
    g.app->Frame(dt, g.runs->Before(dt, input, screen.Width(), screen.Height()), true);
    g.runs->After();
    auto* drawn = dynamic_cast<SdlRenderer*>(&screen);
    const uint64_t sent = drawn ? drawn->FramesSent() : g.sentLast + 1;
    g.rest.AfterFrame(sent != g.sentLast, RestWatch::HasInput(input) || g.options.autoplay,
                      !g.app->Settled());
    g.sentLast = sent;
    if (g.rest.Resting() && paced) WebPage::Rest(RestWatch::WakeIn(g.app->engine().SecondsUntilDue()));
    if (const std::string watch = g.kept->TakeRequest(); !watch.empty())
        g.shown = ShownRun::Open(watch, g.options.game, screen, WebPage::SafeArea());
    if (const std::string& scene = g.app->engine().scenes().ActiveSceneName(); scene != g.scene) {
        g.scene = scene;
        WebPage::SceneShown(scene);
    }
    if (++g.framesRun <= 3)
        Debug::Log("web: frame " + std::to_string(g.framesRun) + " took " +
                   std::to_string(static_cast<int>(emscripten_get_now() - began)) + " ms");
    if (g.framesRun == 1) WebPage::FirstFrameDrawn();
    if (g.options.showFps && ++g.frames >= 60) {
        auto* sdl = dynamic_cast<SdlRenderer*>(&g.window->GetRenderer());
        const uint64_t sent = sdl ? sdl->FramesSent() : 0;
        char text[96];
        std::snprintf(text, sizeof text, "%.1f fps, %.1f drawn/s, %zu draws", g.frames / (now - g.fpsClock),
                      static_cast<double>(sent - g.sentBefore) / (now - g.fpsClock),
                      sdl ? sdl->DrawCalls() : 0);
        WebPage::ShowStatus(text);
        g.frames = 0;
        g.fpsClock = now;
        g.sentBefore = sent;
    }
}

int Fail(const std::string& line) {
    std::fprintf(stderr, "rebound: %s\n", line.c_str());
    WebPage::ShowError(line);
    return 2;
}
// The game around the window, once the window is open: the store opens here (whatever it writes is told to
// the page), the art and the sounds are made later, a piece at a time.
void MakeGame(WebGame& g) {
    g.options.game.stepwise = true;
    g.app = std::make_unique<GameApp>(g.options.game, g.window->GetRenderer(), g.window->GetMixer());
    g.app->application().platform = "Phone";
    g.app->application().SetOpener([](const std::string& url) {
        std::string address = BrowserAddress(url);
        if (address.empty()) {
            Debug::Log("web: cannot open '" + url + "' in a browser tab");
            return;
        }
        WebPage::OpenTab(address);
    });
    Application& system = g.app->application();
    system.SetPrefersReducedMotion(WebPage::PrefersReducedMotion());
    system.SetVibrator([](int ms) { WebPage::Vibrate(ms); });
    system.SetSharer([](const std::string& text) { return WebPage::Share(text); });
    system.SetPaster([] { return WebPage::AskText("Paste a level's code or link"); });
    system.pageAddress = WebPage::Address();
    system.SetFullScreen([] { WebPage::AskFullScreen(); });
    system.SetFileHandling(
        [](const std::string& path, const std::string& name) { WebPage::Download(path, name); },
        [](const std::string& into, std::function<void(bool)> done) {
            WebPage::PickFile(into, ".json,application/json", std::move(done));
        });
    PlayerPrefs& prefs = g.app->prefs();
    prefs.OnCommit([&prefs] { WebPage::StoreCommitted(prefs.Path()); });
    g.app->application().SetFilesWritten([] { WebPage::FolderChanged(); });
    if (!prefs.Path().empty()) WebPage::StoreCommitted(prefs.Path());  // what opening the store wrote
    g.autoPlayer = std::make_unique<AutoPlayer>(g.options.autoplayStyle, g.options.game.seed);
}

// The first scene, once the art and the sounds are made.
void Boot(WebGame& g) {
    const Insets insets = WebPage::SafeArea();
    g.app->engine().SetSafeAreaInsets(insets);
    int w = 0, h = 0;
    WebPage::CanvasCssSize(&w, &h);
    Debug::Log("web: canvas " + std::to_string(w) + "x" + std::to_string(h) + " CSS px; safe area " +
               std::to_string(insets.top) + " " + std::to_string(insets.right) + " " +
               std::to_string(insets.bottom) + " " + std::to_string(insets.left) + " px");
    g.runs = std::make_unique<RunRecorder>(*g.app, g.options.game, /*keepUnfinished=*/false);
    if (g.options.autoplay) g.runs->SteeredByPosition();
    g.kept = std::make_unique<KeptRuns>(g.options.game);
    g.app->Boot();
    g_game = &g;
    WebPage::Install([&g] { RunFrame(g, false); },
                     [&g] { g.app->engine().SetSafeAreaInsets(WebPage::SafeArea()); });
}

// The start is cut into pieces, a few a frame, so that the page's loader keeps moving and no task holds the
// page for long: the canvas, then the game with its store, the atlas's texture and the sounds one by one,
// then the first scene, then the sprites it shows, one at a time; the frames draw the rest. False until
// the game runs.
bool StartStep(WebGame& g) {
    // A slice well under the 50 ms a page counts as long, even on a phone four times slower than the machine
    // that measured it; the next slice follows at once (no wait for the display), the page painting between.
    constexpr double kSliceMs = 12;
    const double began = emscripten_get_now();
    if (g.startPiece == 0) {
        g.startBegan = began;
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    }
    auto since = [&g] {
        return std::to_string(static_cast<int>(emscripten_get_now() - g.startBegan)) + " ms";
    };
    do {
        switch (g.startPiece) {
            case 0: {
                int w = 0, h = 0;
                WebPage::CanvasCssSize(&w, &h);
                WindowDrawing drawing = g.options.drawing;
                if (drawing == WindowDrawing::Auto)
                    drawing = WebPage::GlDrawsOnTheCpu() ? WindowDrawing::Software : WindowDrawing::Gpu;
                g.window = SdlWindow::Open(w > 0 ? w : 390, h > 0 ? h : 844, "Rebound", drawing);
                if (!g.window) {
                    Fail("the canvas cannot be drawn on");
                    emscripten_cancel_main_loop();
                    return false;
                }
                g.window->SetPictureShown(WebPage::ShowPicture);
                g.canvasTime = since();
                ++g.startPiece;
                break;
            }
            case 1:
                MakeGame(g);
                g.gameTime = since();
                ++g.startPiece;
                break;
            case 2:
                if (g.app->Prepare()) ++g.startPiece;
                break;
            case 3:
                Boot(g);
                ++g.startPiece;
                break;
            default:
                g.started = g.app->DrawArt();
                break;
        }
    } while (!g.started && g.startPiece >= 2 && emscripten_get_now() - began < kSliceMs);
    const double spent = emscripten_get_now() - began;
    g.startWork += spent;
    g.longestPiece = std::max(g.longestPiece, spent);
    ++g.pieces;
    if (g.started) {
        Debug::Log("web: the canvas took " + g.canvasTime + ", the game " + g.gameTime +
                   ", with its art and sounds " + since() + " (" +
                   std::to_string(static_cast<int>(g.startWork)) + " ms of work in " +
                   std::to_string(g.pieces) + " slices, the longest " +
                   std::to_string(static_cast<int>(g.longestPiece)) + " ms)");
        g.last = g.fpsClock = emscripten_get_now() / 1000.0;
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);  // from now on a frame a display refresh
    }
    return g.started;
}

void Frame(void* game) {
    auto& g = *static_cast<WebGame*>(game);
    if (!g.started) {
        StartStep(g);
        return;
    }
    RunFrame(g, true);
}
}  // namespace

extern "C" {
// window.rebound.dump(): the same picture of the game as the headless runner's dump command, as JSON text
// (of the best run's game while one is shown over the map). The caller frees it.
EMSCRIPTEN_KEEPALIVE char* rebound_dump() {
    // While a best run is shown, that game is the one on the screen.
    GameApp* shown = g_game && g_game->shown ? &g_game->shown->game() : nullptr;
    GameApp* app = shown ? shown : g_game ? g_game->app.get() : nullptr;
    std::string text = app ? DumpStateText(*app, nullptr) : "null";
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}
}

int main() {
    std::vector<std::string> args = ArgumentsFromQuery(WebPage::Query());
    if (std::string problem = WebOnlyProblem(args); !problem.empty()) return Fail(problem);
    auto* g = new WebGame;  // lives as long as the page
    g->options = ParseCommandLine(args, "/rebound");
    if (!g->options.error.empty()) return Fail(g->options.error);
    g->options.game.resourcesDir = WebPage::kResources;
    g->options.game.dataDir = WebPage::kSaveFolder;
    // The browser's storage copies files whole at every save: events go to the console instead.
    g->options.game.analyticsFile = false;
    if (std::string problem = StartProblem(g->options); !problem.empty()) return Fail(problem);
    // A link to a shared level carries its code after '#': the game opens on it.
    g->options.game.levelCode = WebPage::TakeHash();
    emscripten_set_main_loop_arg(Frame, g, 0, true);
    return 0;
}

#include "app/HeadlessRunner.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "app/CommandLine.h"
#include "app/EditorScript.h"
#include "app/ReplayRunner.h"
#include "app/StateDump.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/headless/Script.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/input/InputEvents.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Files.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"
#include "scenes/Registrations.h"
#include "scenes/Scenes.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// Scripts are a few kilobytes; the cap keeps a huge file from taking the memory.
constexpr size_t kMaxScriptBytes = size_t{4} << 20;

GameObject* FindByName(Engine& engine, const std::string& name) {
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
        for (auto& g : s->Objects())
            if (g->name == name && !g->IsDestroyed() && g->activeInHierarchy()) return g.get();
    return nullptr;
}
}  // namespace

GameReports::GameReports(GameApp& app, std::FILE* out) : app_(app), out_(out) {}

bool GameReports::Check() {
    if (!savingReported_ && !app_.prefs().CanSave()) {
        savingReported_ = true;
        std::fprintf(out_, "rebound: progress cannot be saved: %s\n",
                     EchoText(app_.prefs().SaveProblem(), 300).c_str());
    }
    const std::vector<std::string>& errors = app_.application().Errors();
    if (errors.size() == seen_) return true;
    for (; seen_ < errors.size(); ++seen_)
        std::fprintf(out_, "rebound: %s\n", EchoText(errors[seen_], 300).c_str());
    return false;
}

namespace {
// A scene name and every editor line are checked with the rest of the script, before anything runs or opens
// the store.
bool CheckScript(const ScriptParse& script, const std::string& scriptName) {
    const std::vector<std::string> scenes = SceneNames();
    for (const ScriptCommand& c : script.commands) {
        if (c.op != ScriptOp::Scene || std::find(scenes.begin(), scenes.end(), c.name) != scenes.end())
            continue;
        std::string list;
        for (const std::string& name : scenes) list += (list.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "rebound: %s: line %d: there is no scene '%s': the scenes are %s\n",
                     scriptName.c_str(), c.line, EchoText(c.name).c_str(), list.c_str());
        return false;
    }
    for (const ScriptCommand& c : script.commands) {
        if (c.op != ScriptOp::Editor) continue;
        if (std::string why = CheckEditorCommand(c.name); !why.empty()) {
            std::fprintf(stderr, "rebound: %s: line %d: %s\n", scriptName.c_str(), c.line, why.c_str());
            return false;
        }
    }
    return true;
}

// A script's game under way: what its commands act on, and the input the next frame takes.
struct HeadlessRun {
    HeadlessRun(const CommandLine& options, const std::string& scriptName, Renderer& renderer,
                ResizableRenderer* resizable, RecordingMixer& mixer, GameApp& app, GameReports& reports,
                RunRecorder& runs, KeptRuns& kept)
        : options(options),
          scriptName(scriptName),
          renderer(renderer),
          resizable(resizable),
          mixer(mixer),
          app(app),
          reports(reports),
          runs(runs),
          kept(kept) {}
    const CommandLine& options;
    const std::string& scriptName;
    Renderer& renderer;
    ResizableRenderer* resizable;  // only a run that resizes has one
    RecordingMixer& mixer;
    GameApp& app;
    GameReports& reports;
    RunRecorder& runs;
    KeptRuns& kept;
    OneFinger touch;
    AutoPlayer autoPlayer{options.autoplayStyle, options.game.seed};
    std::vector<Key> keys;
    std::string typed;
    int focusChange = 0;

    Engine& engine() { return app.engine(); }
    Vec2 At(const ScriptCommand& c) { return c.Position(renderer.Width(), renderer.Height()); }
    // One frame with the input gathered for it; false when the run must stop.
    bool Step() {
        InputFrame frame;
        touch.Fill(frame);
        if (options.autoplay) autoPlayer.Fill(engine(), frame);
        frame.keysDown = keys;
        frame.text = typed;
        frame.focusChange = focusChange;
        keys.clear();
        typed.clear();
        focusChange = 0;
        app.Frame(kFrame, runs.Before(kFrame, frame, renderer.Width(), renderer.Height()), false);
        runs.After();
        touch.AfterFrame();
        // A best run the map asked to show plays to its end before the script goes on at the map.
        if (const std::string watch = kept.TakeRequest(); !watch.empty()) WatchHeadless(watch, options.game);
        return reports.Check();
    }
    // The line's one message; the run stops.
    bool Fail(const ScriptCommand& c, const std::string& what) {
        std::fprintf(stderr, "rebound: %s: line %d: %s\n", scriptName.c_str(), c.line, what.c_str());
        return false;
    }
};

// What each command does; false when the run stops (exit status 2).
using Doing = bool (*)(HeadlessRun& run, const ScriptCommand& c);
struct CommandDoing {
    ScriptOp op;
    Doing doing;
};

bool Frames(HeadlessRun& run, const ScriptCommand& c) {
    bool going = true;
    for (int i = 0; i < c.frames && going; ++i) going = run.Step();
    return going;
}

bool Tap(HeadlessRun& run, const ScriptCommand& c) {
    GameObject* target = FindByName(run.engine(), c.name);
    Button* button = target ? FindPressableButton(*target) : nullptr;
    if (!button) return run.Fail(c, "no pressable widget named '" + EchoText(c.name) + "'");
    button->Press();
    return run.Step();
}

bool Focus(HeadlessRun& run, const ScriptCommand& c) {
    if (c.op == ScriptOp::FocusLost) run.touch.Cancel();
    run.focusChange = c.op == ScriptOp::FocusLost ? -1 : 1;
    return run.Step();
}

bool Dump(HeadlessRun& run, const ScriptCommand& c) {
    std::string error;
    if (!Files::WriteReplacing(c.name, DumpStateText(run.app, &run.mixer, 2) + "\n", error))
        return run.Fail(c, "dump: " + error);
    return true;
}

bool Editor(HeadlessRun& run, const ScriptCommand& c) {
    EditorScriptContext context{run.app,
                                run.touch,
                                run.keys,
                                run.typed,
                                [&run] { return run.Step(); },
                                run.renderer.Width(),
                                run.renderer.Height()};
    std::string error;
    if (RunEditorCommand(context, c.name, error)) return true;
    if (error.empty()) return false;  // the frame it ran said why
    return run.Fail(c, "editor: " + EchoText(error, 300));
}

const CommandDoing kDoings[] = {
    {ScriptOp::Wait, Frames},
    {ScriptOp::Frames, Frames},
    {ScriptOp::TouchDown,
     [](HeadlessRun& run, const ScriptCommand& c) {
         run.touch.Down(run.At(c));
         return run.Step();
     }},
    {ScriptOp::TouchMove,
     [](HeadlessRun& run, const ScriptCommand& c) {
         run.touch.Move(run.At(c));
         return run.Step();
     }},
    {ScriptOp::TouchUp,
     [](HeadlessRun& run, const ScriptCommand&) {
         run.touch.Up();
         return run.Step();
     }},
    {ScriptOp::Key,
     [](HeadlessRun& run, const ScriptCommand& c) {
         run.keys.push_back(c.key);
         return run.Step();
     }},
    {ScriptOp::FocusLost, Focus},
    {ScriptOp::FocusGained, Focus},
    {ScriptOp::Resize,
     [](HeadlessRun& run, const ScriptCommand& c) {
         if (run.resizable) run.resizable->Resize(c.width, c.height);
         return run.Step();
     }},
    {ScriptOp::SafeArea,
     [](HeadlessRun& run, const ScriptCommand& c) {
         run.engine().SetSafeAreaInsets(c.insets);
         return run.Step();
     }},
    {ScriptOp::Tap, Tap},
    {ScriptOp::Scene,
     [](HeadlessRun& run, const ScriptCommand& c) {
         if (!run.engine().scenes().LoadScene(c.name))
             return run.Fail(c, "cannot load scene '" + EchoText(c.name) + "'");
         return run.Step();
     }},
    {ScriptOp::Dump, Dump},
    {ScriptOp::Type,
     [](HeadlessRun& run, const ScriptCommand& c) {
         if (!run.app.application().textInput) return run.Fail(c, "nothing on the screen takes typing");
         run.typed = c.name;
         return run.Step();
     }},
    {ScriptOp::Editor, Editor},
    {ScriptOp::Screenshot,
     [](HeadlessRun& run, const ScriptCommand& c) {
         run.engine().Draw();
         if (!run.renderer.SaveScreenshot(c.name))
             return run.Fail(c,
                             "cannot write screenshot '" + EchoText(c.name, 120) + "' (see the log above)");
         return true;
     }},
};

bool Do(HeadlessRun& run, const ScriptCommand& c) {
    for (const CommandDoing& d : kDoings)
        if (d.op == c.op) return d.doing(run, c);
    return run.Fail(c, "the runner cannot carry this command out");
}
}  // namespace

int RunHeadless(const CommandLine& options) {
    if (!options.replay.empty()) return RunReplayHeadless(options);
    const std::string scriptName = EchoText(options.script, 120);
    std::string error;
    std::optional<std::string> text = Files::ReadRegular(options.script, kMaxScriptBytes, error);
    if (!text) {
        std::fprintf(stderr, "rebound: script: %s\n", error.c_str());
        return 2;
    }
    ScriptParse script = ParseScript(*text);
    if (!script.ok()) {
        std::fprintf(stderr, "rebound: %s: %s\n", scriptName.c_str(), script.error.c_str());
        return 2;
    }
    if (!CheckScript(script, scriptName)) return 2;
    // A phone's screen in the reference resolution, or the size asked for (aspect-ratio checks).
    const int kScreenW = options.windowGiven ? options.windowW : 1080;
    const int kScreenH = options.windowGiven ? options.windowH : 1920;
    // Only a run that resizes pays for keeping every texture's pixels.
    const bool resizes = std::any_of(script.commands.begin(), script.commands.end(),
                                     [](const ScriptCommand& c) { return c.op == ScriptOp::Resize; });
    ResizableRenderer* resizable = nullptr;
    std::unique_ptr<Renderer> renderer;
    if (resizes) {
        auto r = std::make_unique<ResizableRenderer>(kScreenW, kScreenH);
        resizable = r.get();
        renderer = std::move(r);
    } else {
        renderer = MakeSoftwareRenderer(kScreenW, kScreenH);
    }
    RecordingMixer mixer;
    GameApp app(options.game, *renderer, mixer);
    app.application().realTime = false;
    GameReports reports(app);
    app.engine().SetSafeAreaInsets(options.safeArea);
    RunRecorder runs(app, options.game);  // a run the script leaves unfinished is kept as far as it went
    if (options.autoplay) runs.SteeredByPosition();
    KeptRuns kept(options.game);
    app.Boot();
    if (!reports.Check()) return 2;
    HeadlessRun run(options, scriptName, *renderer, resizable, mixer, app, reports, runs, kept);
    for (const ScriptCommand& c : script.commands) {
        if (app.application().QuitRequested()) {
            // The game ended itself (the back key on the title): a clean end, whatever the script had left.
            std::fprintf(stderr, "rebound: %s: the game quit before line %d; the rest is not played\n",
                         scriptName.c_str(), c.line);
            return 0;
        }
        if (!Do(run, c)) return 2;
    }
    return 0;
}

int RunReplayHeadless(const CommandLine& options) {
    const std::string name = EchoText(options.replay, 120);
    std::string error;
    std::optional<ReplayPlayer> player = LoadReplay(options.replay, options.game.resourcesDir, error);
    if (!player) {
        std::fprintf(stderr, "rebound: replay %s: %s\n", name.c_str(), error.c_str());
        return 2;
    }
    const Recording& rec = player->recording();
    std::unique_ptr<Renderer> renderer = MakeSoftwareRenderer(rec.screenW, rec.screenH);
    RecordingMixer mixer;
    std::unique_ptr<GameApp> game =
        BootReplay(*player, options.game, *renderer, mixer, options.safeArea, /*shown=*/false);
    GameApp& app = *game;
    GameReports reports(app);
    if (!reports.Check()) return 2;
    while (!player->Done()) {
        app.Frame(player->NextDt(), player->NextInput(rec.screenW, rec.screenH), false);
        if (!reports.Check()) return 2;
        if (std::optional<std::string> m = player->AfterFrame(app)) {
            std::fprintf(stderr, "rebound: replay %s: %s\n", name.c_str(), m->c_str());
            return 2;
        }
    }
    std::printf("rebound: replay %s: %s reproduced: %s, score %d, %zu frames\n", name.c_str(),
                RecordedLevel(rec).c_str(), rec.endState.c_str(), rec.score, rec.frames.size());
    return 0;
}

void WatchHeadless(const std::string& path, const GameConfig& base) {
    std::string error;
    std::optional<ReplayPlayer> player = LoadReplay(path, base.resourcesDir, error);
    if (!player) {
        Debug::Log("best run " + path + " cannot be shown: " + error);
        return;
    }
    const Recording& rec = player->recording();
    std::unique_ptr<Renderer> renderer = MakeSoftwareRenderer(rec.screenW, rec.screenH);
    Registrations aside;  // the map's game is still there, waiting
    RecordingMixer mixer;
    GameConfig silent = base;  // nobody hears it
    silent.assets.synthesizeSound = false;
    std::unique_ptr<GameApp> game = BootReplay(*player, silent, *renderer, mixer, {}, /*shown=*/true);
    GameApp& app = *game;
    std::string parted;
    while (!player->Done()) {
        app.Frame(player->NextDt(), player->NextInput(rec.screenW, rec.screenH), false);
        if (std::optional<std::string> m = player->AfterFrame(app); m && parted.empty()) parted = *m;
    }
    Debug::Log("best run of " + RecordedLevel(rec) + " shown: " + GameStateNow(app) + ", score " +
               std::to_string(GameScore(app)) + (parted.empty() ? "" : " (" + parted + ")"));
}

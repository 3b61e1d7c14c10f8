#include "app/HeadlessRunner.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/StateDump.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Scene.h"
#include "platform/headless/Script.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/os/Debug.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/AutoPlayer.h"
#include "scenes/GameApp.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// The one scripted finger, with the phase it shows in the coming frame.
class ScriptedTouch {
public:
    void Down(Vec2 p) {
        position_ = p;
        phase_ = TouchPhase::Began;
        present_ = true;
    }
    void Move(Vec2 p) {
        if (!present_) return Down(p);
        position_ = p;
        phase_ = TouchPhase::Moved;
    }
    void Up() {
        if (present_) phase_ = TouchPhase::Ended;
    }
    void Fill(InputFrame& frame) const {
        if (present_) frame.touches.push_back({0, phase_, position_});
    }
    void AfterFrame() {
        if (!present_) return;
        if (phase_ == TouchPhase::Ended)
            present_ = false;
        else
            phase_ = TouchPhase::Stationary;
    }

private:
    Vec2 position_;
    TouchPhase phase_ = TouchPhase::Began;
    bool present_ = false;
};

std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

GameObject* FindByName(Engine& engine, const std::string& name) {
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
        for (auto& g : s->Objects())
            if (g->name == name && !g->IsDestroyed() && g->activeInHierarchy()) return g.get();
    return nullptr;
}
}  // namespace

int RunHeadless(const CommandLine& options) {
    bool ok = false;
    std::string text = ReadFile(options.script, ok);
    if (!ok) {
        std::fprintf(stderr, "rebound: cannot read script '%s'\n", options.script.c_str());
        return 2;
    }
    ScriptParse script = ParseScript(text);
    if (!script.ok()) {
        std::fprintf(stderr, "rebound: %s: %s\n", options.script.c_str(), script.error.c_str());
        return 2;
    }
    // A phone's screen in the reference resolution, or the size asked for (aspect-ratio checks).
    const int kScreenW = options.windowGiven ? options.windowW : 1080;
    const int kScreenH = options.windowGiven ? options.windowH : 1920;
    std::unique_ptr<Renderer> renderer = MakeSoftwareRenderer(kScreenW, kScreenH);
    RecordingMixer mixer;
    GameApp app(options.game, *renderer, mixer);
    app.Boot();
    Engine& engine = app.engine();
    ScriptedTouch touch;
    AutoPlayer autoPlayer(options.autoplayStrong ? AutoPlayer::Style::Strong : AutoPlayer::Style::Casual);
    std::vector<Key> keys;
    auto step = [&] {
        InputFrame frame;
        touch.Fill(frame);
        if (options.autoplay) autoPlayer.Fill(engine, frame);
        frame.keysDown = keys;
        keys.clear();
        app.Frame(kFrame, frame, false);
        touch.AfterFrame();
    };
    for (const ScriptCommand& c : script.commands) {
        switch (c.op) {
            case ScriptOp::Wait:
            case ScriptOp::Frames:
                for (int i = 0; i < c.frames; ++i) step();
                break;
            case ScriptOp::TouchDown:
                touch.Down(c.Position(kScreenW, kScreenH));
                step();
                break;
            case ScriptOp::TouchMove:
                touch.Move(c.Position(kScreenW, kScreenH));
                step();
                break;
            case ScriptOp::TouchUp:
                touch.Up();
                step();
                break;
            case ScriptOp::Key:
                keys.push_back(c.key);
                step();
                break;
            case ScriptOp::Tap: {
                GameObject* target = FindByName(engine, c.name);
                Button* button = target ? FindPressableButton(*target) : nullptr;
                if (!button) {
                    std::fprintf(stderr, "rebound: %s: line %d: no pressable widget named '%s'\n",
                                 options.script.c_str(), c.line, c.name.c_str());
                    return 2;
                }
                button->Press();
                step();
                break;
            }
            case ScriptOp::Scene:
                engine.scenes().LoadScene(c.name);
                step();
                break;
            case ScriptOp::Dump: {
                std::ofstream out(c.name);
                out << DumpState(app, &mixer).dump(2) << '\n';
                if (!out) {
                    std::fprintf(stderr, "rebound: line %d: cannot write '%s'\n", c.line, c.name.c_str());
                    return 2;
                }
                break;
            }
            case ScriptOp::Screenshot:
                engine.Draw();
                if (!renderer->SaveScreenshot(c.name)) {
                    std::fprintf(stderr, "rebound: line %d: cannot write screenshot '%s'\n", c.line,
                                 c.name.c_str());
                    return 2;
                }
                break;
        }
    }
    return 0;
}

#pragma once
// A game booted headless on the software renderer for the walks over every screen: tapped through its
// buttons, keyed, stepped in seconds, read through its state dump.
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/StateDump.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/headless/SoftwareRenderer.h"
#include "platform/input/InputEvents.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"

class HeadlessGame {
public:
    // `art` false: the renderer's real text measures, but no pictures drawn.
    HeadlessGame(int w, int h, const std::string& scene, int level, bool art, const Insets& insets = {})
        : renderer_(MakeSoftwareRenderer(w, h)) {
        GameConfig config;
        config.resourcesDir = REBOUND_DATA_DIR;
        config.firstScene = scene;
        config.level = level;
        config.assets.drawArt = art;
        config.assets.synthesizeSound = false;
        app_ = std::make_unique<GameApp>(config, *renderer_, mixer_);
        app_->engine().SetSafeAreaInsets(insets);
        app_->Boot();
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) app_->Frame(1.f / 60, {}, false);
    }
    bool Tap(const std::string& name) {
        GameObject* g = app_->engine().Find(name);
        Button* b = g ? FindPressableButton(*g) : nullptr;
        if (b) b->Press();
        Seconds(0.6);
        return b != nullptr;
    }
    void Key(::Key key) {
        InputFrame frame;
        frame.keysDown.push_back(key);
        app_->Frame(1.f / 60, frame, false);
    }
    nlohmann::json Dump() { return DumpState(*app_, nullptr); }
    Engine& engine() { return app_->engine(); }
    GameApp& app() { return *app_; }
    Renderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<Renderer> renderer_;
    RecordingMixer mixer_;
    std::unique_ptr<GameApp> app_;
};

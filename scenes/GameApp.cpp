#include "scenes/GameApp.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "editor/EditSession.h"
#include "keys/Keys.h"
#include "levels/TrialLevel.h"
#include "map/DailyChallenge.h"
#include "platform/os/Debug.h"
#include "scenes/ProgressButtons.h"
#include "scenes/Scenes.h"
#include "services/SoundManager.h"

GameApp::GameApp(const GameConfig& config, Renderer& renderer, Mixer& mixer) : config_(config) {
    prefs_ = std::make_unique<PlayerPrefs>(config.dataDir);
    resources_ = std::make_unique<Resources>(config.resourcesDir);
    analytics_ = std::make_unique<Analytics>(
        config.dataDir.empty() || !config.analyticsFile ? "" : config.dataDir + "/analytics.jsonl");
    if (config.now) clock_.Override(*config.now);
    Engine::Services services;
    services.renderer = &renderer;
    services.mixer = &mixer;
    services.prefs = prefs_.get();
    services.resources = resources_.get();
    services.application = &application_;
    services.analytics = analytics_.get();
    services.clock = &clock_;
    services.seed = config.seed;
    engine_ = std::make_unique<Engine>(services);
    if (config.stepwise) {
        assets_.Begin(*engine_, config.assets);
    } else {
        assets_.Load(*engine_, config.assets);
        Prepare();
    }
    // The advert network is a service of the whole run, like the store: it sits among the surviving objects.
    SimulatedAdNetwork::Install(engine_->persistentScene(), config.ads);
    RegisterScenes(*engine_, assets_);
}

GameApp::~GameApp() {
    engine_.reset();
}

std::string GameApp::StartProblem(const GameConfig& config) {
    std::error_code ec;
    const std::string folder = "'" + EchoText(config.resourcesDir, 120) + "'";
    if (!std::filesystem::is_directory(config.resourcesDir, ec))
        return "the resources folder " + folder +
               (std::filesystem::exists(config.resourcesDir, ec) ? " is not a folder" : " does not exist");
    int levels = Resources(config.resourcesDir).Count("Levels");
    if (levels == 0) return "the resources folder " + folder + " holds no levels (levels/1.txt and on)";
    if (config.level && (*config.level < 1 || *config.level > levels))
        return "there is no level " + std::to_string(*config.level) + ": the levels are 1 to " +
               std::to_string(levels);
    std::vector<std::string> scenes = SceneNames();
    if (std::find(scenes.begin(), scenes.end(), config.firstScene) == scenes.end()) {
        std::string list;
        for (const std::string& name : scenes) list += (list.empty() ? "" : ", ") + name;
        return "there is no scene '" + EchoText(config.firstScene) + "': the scenes are " + list;
    }
    return "";
}

bool GameApp::Prepare() {
    if (prepared_) return true;
    if (config_.stepwise && !assets_.LoadStep(*engine_)) return false;
    engine_->letterboxBackdrop = assets_.UiSprite("background");
    prepared_ = true;
    return true;
}

void GameApp::Boot() {
    while (!Prepare()) {
    }
    FinishCutShortImport(*engine_);
    if (config_.level) Keys::Set(*prefs_, Keys::CurrentLevel, *config_.level);
    if (!config_.trialLevel.empty())
        TrialLevel::Begin(*engine_, config_.trialLevel, "Map").dailyDay = config_.trialDailyDay;
    std::string first = config_.firstScene;
    if (!config_.dailyDate.empty()) {
        DailyToday::Of(*engine_).openDate = config_.dailyDate;
        first = "Map";
    }
    if (!config_.levelCode.empty()) {
        EditSession::Of(*engine_).pendingCode = config_.levelCode;
        first = "Editor";
    }
    if (!engine_->scenes().Has(first)) {
        Debug::Log("Unknown scene '" + first + "'; opening \"Game\"");
        first = "Game";
    }
    engine_->scenes().LoadScene(first);
    engine_->scenes().EndOfFrame();  // the first scene is there before the first frame
    bootScene_ = engine_->scenes().ActiveSceneName();
}

bool GameApp::DrawArt() {
    if (!assets_.FirstDrawn()) assets_.DrawStep(*engine_);
    return assets_.FirstDrawn();
}

void GameApp::Frame(float dt, const InputFrame& input, bool draw) {
    // The sprites the first scene did not ask for: another scene gets them all before it shows.
    auto elsewhere = [this] {
        return assets_.Drawing() && engine_->scenes().ActiveSceneName() != bootScene_;
    };
    if (elsewhere())
        while (assets_.DrawStep(*engine_)) {
        }
    engine_->Frame(dt, input, draw);
    if (elsewhere())
        while (assets_.DrawStep(*engine_)) {
        }
    // Else they are drawn a few a frame after the frame's own work, from the second frame on: the first is
    // shown as soon as it can be.
    if (assets_.Drawing() && ++artFrames_ > 1) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (assets_.DrawStep(*engine_) && std::chrono::steady_clock::now() < until) {
        }
    }
    // A browser shows a frame only once its frame call returns: the music waits until the first frame is up.
    if (assets_.MusicPending() && ++framesRun_ > 1) {
        // The first frame is up: now make the music and start it on the surviving sound object.
        AudioClip music = assets_.LoadMusic(*engine_);
        if (SoundManager* sound = SoundManager::Instance; sound && sound->_audio && music.valid()) {
            sound->_audio->clip = music;
            sound->_audio->Play();
        }
    }
}

#include "scenes/GameApp.h"

#include "platform/os/Debug.h"
#include "platform/physics/Physics2D.h"
#include "progress/Keys.h"
#include "scenes/Scenes.h"
#include "services/SoundManager.h"

GameApp::GameApp(const GameConfig& config, Renderer& renderer, Mixer& mixer) : config_(config) {
    prefs_ = std::make_unique<PlayerPrefs>(config.dataDir);
    resources_ = std::make_unique<Resources>(config.resourcesDir);
    analytics_ =
        std::make_unique<Analytics>(config.dataDir.empty() ? "" : config.dataDir + "/analytics.jsonl");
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
    // The layer switch is global to the engine's physics: a new game starts with every layer colliding.
    Physics2D::ResetLayerCollisions();
    assets_.Load(*engine_, config.assets);
    // The advert network is a service of the whole run, like the store: it sits among the surviving objects.
    SimulatedAdNetwork::Install(engine_->persistentScene(), config.ads);
    RegisterScenes(*engine_, assets_);
}

GameApp::~GameApp() {
    engine_.reset();
}

void GameApp::Boot() {
    if (config_.level) Keys::Set(*prefs_, Keys::CurrentLevel, *config_.level);
    std::string first = config_.firstScene;
    if (!engine_->scenes().Has(first)) {
        Debug::Log("Unknown scene '" + first + "'; opening \"Game\"");
        first = "Game";
    }
    engine_->scenes().LoadScene(first);
    engine_->scenes().EndOfFrame();  // the first scene is there before the first frame
}

void GameApp::Frame(float dt, const InputFrame& input, bool draw) {
    engine_->Frame(dt, input, draw);
    if (assets_.MusicPending()) {
        // The first frame is up: now make the music and start it on the surviving sound object.
        AudioClip music = assets_.LoadMusic(*engine_);
        if (SoundManager* sound = SoundManager::Instance; sound && sound->_audio && music.valid()) {
            sound->_audio->clip = music;
            sound->_audio->Play();
        }
    }
}

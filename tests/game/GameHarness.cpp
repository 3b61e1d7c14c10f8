#include "tests/game/GameHarness.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "gameplay/GameManager.h"
#include "levels/LevelsManager.h"
#include "paddle/PaddleScript.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Widgets.h"
#include "scenes/GameApp.h"
#include "screens/NoticeBanner.h"
#include "screens/UiManager.h"
#include "services/SoundManager.h"
#include "tests/ScratchDir.h"

#ifndef REBOUND_DATA_DIR
#error "game_tests needs REBOUND_DATA_DIR (the path of data/)"
#endif

std::string LevelText(const std::vector<std::string>& rows, int limit, int star1, int star2, int star3,
                      int number) {
    std::string text;
    for (int v : {number, limit, star1, star2, star3}) text += std::to_string(v) + "\n";
    for (const std::string& row : rows) text += row + "\n";
    for (size_t i = rows.size(); i < 14; ++i) text += "00 00 00 00 00 00 00 00 00 00\n";
    return text;
}

GameHarness::GameHarness(HarnessOptions options) : renderer_(options.width, options.height) {
    wasQuiet_ = options.quiet;
    if (options.quiet) Debug::SetQuiet(true);
    std::string resources = REBOUND_DATA_DIR;
    if (!options.levels.empty()) {
        scratch_ = std::make_unique<ScratchDir>("harness");
        if (scratch_->Path().empty()) throw std::runtime_error("GameHarness: cannot make a scratch folder");
        levelsDir_ = scratch_->Path();
        std::filesystem::create_directories(std::filesystem::path(levelsDir_) / "levels");
        for (const auto& [n, text] : options.levels)
            std::ofstream(std::filesystem::path(levelsDir_) / "levels" / (std::to_string(n) + ".txt"),
                          std::ios::binary)
                << text;
        resources = levelsDir_;
    }
    GameConfig config = GameConfig::Bare(resources);
    config.dataDir = options.dataDir;
    config.seed = options.seed;
    config.level = options.level;
    config.firstScene = options.firstScene;
    app_ = std::make_unique<GameApp>(config, renderer_, mixer_);
    for (const auto& [key, value] : options.prefs) app_->prefs().SetInt(key, value);
    app_->Boot();
    // A store kept in memory is the harness's choice, not a player's problem: no banner says it cannot save.
    if (options.dataDir.empty() && NoticeBanner::Instance)
        NoticeBanner::Instance->canSave = [] { return true; };
}

GameHarness::~GameHarness() {
    app_.reset();  // every object ends (and unregisters) before the scratch folder goes
    RemoveScratch();
    if (wasQuiet_) Debug::SetQuiet(false);
}

void GameHarness::RemoveScratch() {
    scratch_.reset();
    levelsDir_.clear();
}

void GameHarness::RunFrame(float dt) {
    InputFrame in;
    in.touches = fingers_;
    in.keysDown = keysDown_;
    app_->Frame(dt, in, false);
    keysDown_.clear();
    fingers_ = HeldAfterFrame(fingers_);
}

void GameHarness::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) RunFrame(kFrame);
}

void GameHarness::RunSeconds(double seconds) {
    RunFrames(static_cast<int>(seconds * 60 + 0.5));
}

bool GameHarness::RunUntilStart(int maxFrames) {
    auto ready = [] {
        return GameManager::Instance && GameManager::Instance->CurrentGameState == GameState::Start;
    };
    if (ready()) return true;
    return RunUntil(ready, maxFrames);
}

bool GameHarness::Launch() {
    if (!RunUntilStart()) return false;
    Key(::Key::Space);
    return Game().CurrentGameState == GameState::Playing;
}

namespace {
Vec2 Pixels(const NullRenderer& r, float fx, float fy) {
    return {fx * static_cast<float>(r.Width()), fy * static_cast<float>(r.Height())};
}
}  // namespace

void GameHarness::Down(float fx, float fy, int finger) {
    Vec2 p = Pixels(renderer_, fx, fy);
    for (Touch& t : fingers_)
        if (t.fingerId == finger) {
            t = {finger, TouchPhase::Began, p};
            return;
        }
    fingers_.push_back({finger, TouchPhase::Began, p});
}

void GameHarness::Move(float fx, float fy, int finger) {
    Vec2 p = Pixels(renderer_, fx, fy);
    for (Touch& t : fingers_)
        if (t.fingerId == finger) {
            t.phase = TouchPhase::Moved;
            t.position = p;
            return;
        }
    fingers_.push_back({finger, TouchPhase::Began, p});  // a move without a finger down puts one down
}

void GameHarness::Up(int finger) {
    for (Touch& t : fingers_)
        if (t.fingerId == finger) t.phase = TouchPhase::Ended;
}

void GameHarness::Tap(float fx, float fy) {
    Down(fx, fy);
    RunFrames(1);
    Up();
    RunFrames(1);
}

bool GameHarness::Press(const std::string& name) {
    GameObject* g = Find(name);
    Button* b = g ? FindPressableButton(*g) : nullptr;
    if (!b) return false;
    b->Press();
    RunFrames(1);
    return true;
}

void GameHarness::PressKey(::Key key) {
    keysDown_.push_back(key);
}

void GameHarness::Key(::Key key) {
    PressKey(key);
    RunFrames(1);
}

::Engine& GameHarness::Engine() {
    return app_->engine();
}

GameManager& GameHarness::Game() {
    if (!GameManager::Instance) throw std::logic_error("GameHarness: no game controller is registered");
    return *GameManager::Instance;
}

UiManager& GameHarness::Hud() {
    auto* hud = dynamic_cast<UiManager*>(Game().uiManager);
    if (!hud) throw std::logic_error("GameHarness: the controller has no game screen");
    return *hud;
}

LevelsManager& GameHarness::Levels() {
    if (!LevelsManager::Instance) throw std::logic_error("GameHarness: no level loader is registered");
    return *LevelsManager::Instance;
}

SoundManager& GameHarness::Sound() {
    if (!SoundManager::Instance) throw std::logic_error("GameHarness: no sound object is registered");
    return *SoundManager::Instance;
}

PaddleScript& GameHarness::Paddle() {
    GameManager& gm = Game();
    PaddleScript* p = gm.paddle ? gm.paddle->GetComponent<PaddleScript>() : nullptr;
    if (!p) throw std::logic_error("GameHarness: the controller has no paddle");
    return *p;
}

PlayerPrefs& GameHarness::Prefs() {
    return app_->prefs();
}

::Analytics& GameHarness::Analytics() {
    return app_->analytics();
}

GameObject* GameHarness::Find(const std::string& name) {
    for (Scene* s : {&Engine().activeScene(), &Engine().persistentScene()})
        for (const auto& g : s->Objects())
            if (g->name == name && !g->IsDestroyed()) return g.get();
    return nullptr;
}

std::vector<GameObject*> GameHarness::Tagged(const std::string& tag) {
    return Engine().FindGameObjectsWithTag(tag);
}

std::vector<RecordingMixer::Played> GameHarness::Effects() const {
    std::vector<RecordingMixer::Played> out;
    for (const auto& p : mixer_.History())
        if (!p.loop) out.push_back(p);
    return out;
}

int GameHarness::CountEffects(const std::string& clip) const {
    const auto& h = mixer_.History();
    return static_cast<int>(std::count_if(
        h.begin(), h.end(), [&](const RecordingMixer::Played& p) { return !p.loop && p.clip == clip; }));
}

float GameHarness::ScreenFractionOfWorldX(float x) {
    Camera* cam = Engine().activeScene().mainCamera();
    if (!cam) throw std::logic_error("GameHarness: no main camera");
    Vec2 s = cam->WorldToScreenPoint({x, 0, 0});
    return s.x / static_cast<float>(renderer_.Width());
}

GameObject* GameHarness::Ball() {
    GameObject* b = Game().ball;
    return b && !b->IsDestroyed() ? b : nullptr;
}

Vec2 GameHarness::Velocity(GameObject& object) {
    auto* rb = object.GetComponent<Rigidbody2D>();
    return rb ? rb->velocity() : Vec2{};
}

GameObject& GameHarness::Spawn(GameObject* original, Vec3 at) {
    if (!original) throw std::logic_error("GameHarness: nothing to copy");
    return Engine().activeScene().Instantiate(*original, at);
}

GameObject* GameHarness::Newest(const std::string& name) {
    GameObject* found = nullptr;
    for (const auto& g : Engine().activeScene().Objects())
        if (g->name == name && !g->IsDestroyed()) found = g.get();
    return found;
}

int GameHarness::CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& g : Engine().activeScene().Objects())
        if (g->name == name && !g->IsDestroyed()) ++n;
    return n;
}

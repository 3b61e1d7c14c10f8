#pragma once
// The composition root: the store, resources, clock, analytics and assets around one Engine, with the
// scenes registered. The window, the headless runner, the tests' harness and the benchmarks all boot the
// game through it; only the renderer and mixer differ.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/analytics/Analytics.h"
#include "platform/core/Engine.h"
#include "platform/os/Application.h"
#include "platform/os/Clock.h"
#include "platform/resources/Resources.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/Assets.h"

struct GameConfig {
    std::string dataDir;  // prefs.db, rebound.log, analytics.jsonl; "" keeps everything in memory
    bool analyticsFile =
        true;                  // false: events go to the log only (a browser copies files whole at each save)
    std::string resourcesDir;  // the folder holding levels/
    uint64_t seed = 1;
    std::optional<DateTime> now;
    std::optional<int> level;  // stored under "CurrentLevel" before the first scene
    std::string trialLevel;    // a level text the game scene plays instead of a shipped level, saving nothing
    int trialDailyDay = -1;    // the trial is the daily level of this day (a daily run's replay)
    std::string firstScene = "Game";
    std::string dailyDate;  // --daily: the map opens on the level of this date ("2027-01-04") and plays it
    std::string levelCode;  // a shared level's code (a link's): the game opens on it, offering PLAY and KEEP
    Assets::Options assets;
    // The art and the sounds are made in pieces, not by the constructor (the browser: its loader keeps
    // painting meanwhile): the sounds by Prepare(), the art by DrawArt(), the first scene's sprites first,
    // and whatever is left by the frames after the first.
    bool stepwise = false;
    SimulatedAdSettings ads;  // --ads: how the shipped advert network behaves

    // A game for tools and tests that need its rules and store but neither pictures nor sound.
    static GameConfig Bare(std::string resourcesDir) {
        GameConfig config;
        config.resourcesDir = std::move(resourcesDir);
        config.assets.drawArt = false;
        config.assets.synthesizeSound = false;
        return config;
    }
};

class GameApp {
public:
    GameApp(const GameConfig& config, Renderer& renderer, Mixer& mixer);
    ~GameApp();
    // Why this configuration cannot start a game, as one line, or "": the resources folder is missing or has
    // no levels, the level is not one of them, or the first scene is not a scene. Opens nothing for writing,
    // so a front end asks before it makes a GameApp (whose constructor opens the store).
    static std::string StartProblem(const GameConfig& config);
    // With `stepwise`: makes the next piece before the first scene (the texture, a sound), true once the
    // scenes can be built. Boot makes whatever is left.
    bool Prepare();
    // With `stepwise`, after Boot: draws the next sprite; true once the first scene's sprites are drawn.
    bool DrawArt();
    // Stores --level and loads the first scene (an unknown name logs and opens "Game").
    void Boot();
    void Frame(float dt, const InputFrame& input, bool draw);

    // Nothing under way that needs frames (see RestWatch): the engine settled and the music made.
    bool Settled() const { return engine_->Settled() && !assets_.MusicPending(); }

    Engine& engine() { return *engine_; }
    PlayerPrefs& prefs() { return *prefs_; }
    Application& application() { return application_; }
    Analytics& analytics() { return *analytics_; }
    Resources& resources() { return *resources_; }
    Clock& clock() { return clock_; }

private:
    GameConfig config_;
    std::unique_ptr<PlayerPrefs> prefs_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Analytics> analytics_;
    Application application_;
    Clock clock_;
    Assets assets_;
    std::unique_ptr<Engine> engine_;
    int framesRun_ = 0;  // counted until the music is made
    bool prepared_ = false;
    std::string bootScene_;  // the scene the art was drawn first for
    int artFrames_ = 0;      // frames run while the rest of the art is drawn
};

#pragma once
// Boots the real game headless, the way the executable does, and plays it frame by frame for tests: every
// frame is exactly 1/60 s, fingers go down, move and lift at screen fractions, keys are pressed for one
// frame. Art is not drawn and sounds are not synthesized (clips keep their names), so a boot is cheap.
//
//   GameHarness h(HarnessOptions().Level(1, LevelText({"00 00 00 00 10 10 00 00 00 00"})));
//   h.RunSeconds(2.1);
//   h.Key(Key::Space);
//   EXPECT_EQ(h.Game().CurrentGameState, GameState::Playing);
//
// Levels given as text are written to a scratch folder that replaces the real data folder; without them
// the real levels of data/ are used. Prefs are seeded into the in-memory store before the first scene.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/core/Math.h"
#include "platform/input/InputEvents.h"
#include "platform/render/Renderer.h"

class Analytics;
class Engine;
class GameApp;
class GameManager;
class GameObject;
class LevelsManager;
class PaddleScript;
class PlayerPrefs;
class ScratchDir;
class SoundManager;
class UiManager;

// Set up with chained calls (GCC 12 warns on designated initializers that leave fields out):
//   GameHarness h(HarnessOptions().Level(1, LevelText({"10 10"})).Pref("Limit", 1));
struct HarnessOptions {
    int width = 1080, height = 1920;                 // screen pixels
    std::map<int, std::string> levels;               // level number -> file text; empty: the real data folder
    std::vector<std::pair<std::string, int>> prefs;  // integer keys stored before boot
    std::optional<int> level;                        // as --level: written under "CurrentLevel" by the boot
    uint64_t seed = 1;
    std::string firstScene = "Game";
    std::string dataDir;  // where prefs.db lives; empty keeps the store in memory (and tells no save problem)
    bool quiet = true;    // keep the diagnostic log off stderr

    HarnessOptions& Level(int n, std::string text) {
        levels[n] = std::move(text);
        return *this;
    }
    HarnessOptions& Pref(std::string key, int value) {
        prefs.emplace_back(std::move(key), value);
        return *this;
    }
    HarnessOptions& Current(int n) {
        level = n;
        return *this;
    }
    HarnessOptions& Seed(uint64_t s) {
        seed = s;
        return *this;
    }
    HarnessOptions& Screen(int w, int h) {
        width = w, height = h;
        return *this;
    }
};

// A level file: number, limit, three star targets, then the given grid rows (missing rows stay empty).
std::string LevelText(const std::vector<std::string>& rows, int limit = 30, int star1 = 100, int star2 = 200,
                      int star3 = 300, int number = 1);

// One harness at a time: the game's controllers register themselves in class-wide pointers.
class GameHarness {
public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Time. A frame of another length is for frame-rate questions only.
    void RunFrames(int frames = 1);
    void RunSeconds(double seconds);  // whole frames covering `seconds`
    void RunFrame(float dt);
    // Runs frames until `done` holds (checked after each frame) or `maxFrames` ran; true when it held.
    template <class Pred>
    bool RunUntil(Pred done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            RunFrames(1);
            if (done()) return true;
        }
        return false;
    }
    // Runs until the ball on the paddle can be launched (state Start); false if it never gets there.
    bool RunUntilStart(int maxFrames = 300);
    // Start, then a space press: the ball is in play.
    bool Launch();

    // Input for the coming frame (finger 0 unless told). A finger that went down or moved shows as
    // Stationary in later frames until it lifts; a lifted finger is gone the frame after.
    void Down(float fx, float fy, int finger = 0);
    void Move(float fx, float fy, int finger = 0);
    void Up(int finger = 0);
    void Tap(float fx, float fy);  // down for one frame, up the next (runs both frames)
    void PressKey(::Key key);      // down in the coming frame
    void Key(::Key key);           // pressed, and that frame run
    // Presses the named widget as a script's `tap` does, and runs that frame; false when it is hidden or
    // not interactable.
    bool Press(const std::string& name);

    // Access.
    GameApp& App() { return *app_; }
    ::Engine& Engine();
    GameManager& Game();  // the registered controller; throws when there is none
    LevelsManager& Levels();
    UiManager& Hud();  // the game screen the controller reports to; throws when there is none
    SoundManager& Sound();
    PaddleScript& Paddle();
    PlayerPrefs& Prefs();
    RecordingMixer& Mixer() { return mixer_; }
    ::Analytics& Analytics();
    ::NullRenderer& Renderer() { return renderer_; }
    GameObject* Ball();                        // the controller's current ball, while it lives
    static Vec2 Velocity(GameObject& object);  // of its body; zero without one
    // A copy of a template (a bonus, the ball) at a world position, made the way the game makes them.
    GameObject& Spawn(GameObject* original, Vec3 at);
    // The newest live object with this name (score popups, explosions).
    GameObject* Newest(const std::string& name);
    int CountNamed(const std::string& name);
    // Any object by name, shown or hidden, in the active scene or among the survivors; not templates.
    GameObject* Find(const std::string& name);
    std::vector<GameObject*> Tagged(const std::string& tag);  // live, visible objects with the tag
    // Clips played so far as one-shots (music and other loops left out), in order.
    std::vector<RecordingMixer::Played> Effects() const;
    int CountEffects(const std::string& clip) const;

    // Screen fraction of a world x on this screen (for steering the paddle to a place).
    float ScreenFractionOfWorldX(float x);
    const std::string& LevelsDir() const { return levelsDir_; }

private:
    void RemoveScratch();

    std::unique_ptr<ScratchDir> scratch_;  // scratch resources when levels were given
    std::string levelsDir_;
    ::NullRenderer renderer_;
    RecordingMixer mixer_;
    std::unique_ptr<GameApp> app_;
    std::vector<Touch> fingers_;
    std::vector<::Key> keysDown_;
    bool wasQuiet_ = false;
};

#pragma once
// The engine: owns the active scene, the scene of objects that survive scene loads, and the services every
// behaviour reaches. Frame() runs exactly one frame and returns; the front end owns the loop.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ScreenShape.h"
#include "platform/core/Time.h"
#include "platform/input/InputEvents.h"
#include "platform/physics/LayerCollisions.h"
#include "platform/render/Sprite.h"

class Scene;
class GameObject;
class Behaviour;
class Input;
class Tweens;
class Random;
class Renderer;
class Mixer;
class PlayerPrefs;
class Resources;
class Application;
class Analytics;
class Clock;
class UiInput;

class Engine {
public:
    // The services the front end provides; the engine does not own them and they must outlive it.
    struct Services {
        Renderer* renderer = nullptr;
        Mixer* mixer = nullptr;
        PlayerPrefs* prefs = nullptr;
        Resources* resources = nullptr;
        Application* application = nullptr;
        Analytics* analytics = nullptr;
        Clock* clock = nullptr;
        uint64_t seed = 1;
    };
    explicit Engine(const Services& services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One frame of `dt` seconds with this frame's input. With draw false the render pass is skipped.
    void Frame(float dt, const InputFrame& input, bool draw = true);
    void Draw();  // the render pass alone (the headless runner draws only for screenshots)

    SceneManager& scenes() { return scenes_; }
    // Which layers pass through each other, for the physics of every scene of this engine.
    LayerCollisions& layerCollisions() { return layerCollisions_; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    void DontDestroyOnLoad(GameObject& object);

    Input& input() { return *input_; }
    Time& time() { return time_; }
    Tweens& tweens() { return *tweens_; }
    Random& random() { return *random_; }
    Renderer& renderer() { return *services_.renderer; }
    Mixer& mixer() { return *services_.mixer; }
    PlayerPrefs& prefs() { return *services_.prefs; }
    Resources& resources() { return *services_.resources; }
    Application& application() { return *services_.application; }
    Analytics& analytics() { return *services_.analytics; }
    Clock& clock() { return *services_.clock; }
    // The game's screen: the portrait part of the output it is laid out in (see ScreenShape). Cameras and
    // canvases map into it; touches stay in output pixels. A scene keeps the shape it was built for, so a
    // window resized under it scales it, letterboxed, and the next scene takes the new shape.
    RectI View() const;
    int ScreenWidth() const { return View().w; }
    int ScreenHeight() const { return View().h; }
    int OutputWidth() const;  // the whole output, in pixels
    int OutputHeight() const;
    // What the system keeps of the output's edges (notches, rounded corners, bars); the front end says.
    void SetSafeAreaInsets(const Insets& insets) { insets_ = insets; }
    const Insets& SafeAreaInsets() const { return insets_; }
    RectI SafeArea() const;
    // A scene laid out anew every frame (canvases alone, nothing sized at its build) may follow the output's
    // shape as it changes instead of keeping the one it was built for.
    void FollowOutputShape(const Scene& scene) { followSerial_ = scene.serial(); }
    // Painted, darkened, on the output around the view (its sides in a landscape window).
    Sprite letterboxBackdrop;
    // The player asks for larger captions and hints; the screens' builders read it.
    bool largerText = false;

    // Finds in the active scene first, then among the surviving objects.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    // Invoke timers (Behaviour::Invoke goes through these). `name` nullptr cancels all of the owner's.
    void ScheduleInvoke(Behaviour* owner, const std::string& name, float seconds);
    void CancelInvokes(const Behaviour* owner, const std::string* name);
    bool IsInvoking(const Behaviour* owner, const std::string& name) const;

    // For a front end that stops asking for frames while nothing moves (see RestWatch): the game seconds
    // until the next Invoke or routine waiting for seconds is due (infinity when none is), and whether
    // anything is under way that frames must carry on (a tween, a scene switch).
    double SecondsUntilDue() const;
    bool Settled() const;
    // Work that runs a slice a frame and draws nothing new for a while (a level being certified) says so each
    // frame it goes on, so a front end that rests keeps asking for frames.
    void KeepBusy() { busy_ = true; }

    // For the scene manager and scenes.
    void ReplaceActiveScene(std::unique_ptr<Scene> next, bool alreadyBuilt);
    std::unique_ptr<Scene> NewScene(const std::string& name);
    void OnObjectEnded(GameObject& object);
    void SetApplicationFocus(bool focused);

private:
    void RunTimers();
    void TakeActiveShape();  // the view takes the active scene's shape again

    Services services_;
    Insets insets_;
    bool busy_ = false;  // KeepBusy this frame
    // The shape of the active scene, and of the scene being built (the one the builders lay out); 0 follows
    // the output.
    float activeAspect_ = 0, builtAspect_ = 0, viewAspect_ = 0;
    uint64_t followSerial_ = 0;
    Time time_;
    double accumulator_ = 0;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<UiInput> uiInput_;
    std::unique_ptr<Random> random_;
    struct Timer {
        Behaviour* owner;
        std::string name;
        double due;
        uint64_t order;
    };
    std::vector<Timer> timers_;
    uint64_t timerOrder_ = 0;
    SceneManager scenes_;
    LayerCollisions layerCollisions_;
    // Scenes last: they end before the services their objects use.
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
};

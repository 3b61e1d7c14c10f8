#pragma once
// Scenes are built by name from registered builders. A switch happens at the end of the frame; a background
// load builds the next scene ahead (objects made, Awake held) and activates it only once allowed.
#include <functional>
#include <map>
#include <memory>
#include <string>

class Scene;
class Engine;

struct AsyncOperation {
    float progress = 0;                 // 0.9 once built and waiting for activation, 1 when done
    bool allowSceneActivation = false;  // the switch waits for this
    bool isDone = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const { return builders_.count(name) > 0; }
    // Switches at the end of this frame; an unknown name logs and keeps the current scene.
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const;

    // For the engine's frame.
    void EndOfFrame();
    bool SwitchPending() const { return !pending_.empty(); }

private:
    Engine& engine_;
    std::map<std::string, Builder> builders_;
    std::string pending_;
    struct Background {
        std::string name;
        std::unique_ptr<Scene> scene;
        std::shared_ptr<AsyncOperation> op;
        int framesWaited = 0;
    };
    std::unique_ptr<Background> background_;
};

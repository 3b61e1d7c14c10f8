#pragma once
// A scene owns its objects (live ones and inactive templates), its physics world and the registrations the
// engine's passes walk. Destroy marks; the sweep at the end of the frame frees, children with their parent.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class Behaviour;
class Physics2D;
class Renderable;
class Canvas;
class Camera;

// Something the engine advances once per frame after LateUpdate (particle systems, animators).
class FrameTicker {
public:
    virtual ~FrameTicker() = default;
    virtual void Tick(float dt) = 0;
};

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    uint64_t serial() const { return serial_; }  // unique for the run: tells a new scene from an old one

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // An inactive object kept by the scene as the original of Instantiate; never updated, drawn or found.
    GameObject& CreateTemplate(std::string name);
    // Deep copy at a world position with no rotation, attached to `parent` (keeping that world position).
    // Copies of a template root are active. Awake runs before this returns; Start at the next start point.
    GameObject& Instantiate(const GameObject& original, Vec3 position, GameObject* parent = nullptr);
    void Destroy(GameObject& object);

    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* FindTemplate(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

    Physics2D& physics() { return *physics_; }
    Camera* mainCamera() const;

    // --- for the engine and the engine's components ---
    void BeginBuilding() { building_ = true; }
    void FinishBuilding();  // Awake for everything built, in creation order
    bool IsBuilding() const { return building_; }
    void RunStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void TickFrame(float dt);
    void TickRoutines(double now, long frame);
    double NextTimedWake() const;  // the earliest game time a routine of a running behaviour waits for
    void DispatchApplicationPause(bool paused);
    void DispatchApplicationFocus(bool focused);
    void Sweep();       // frees destroyed objects
    void DestroyAll();  // ends every object (scene switch)
    bool HasPendingDestroys() const { return pendingDestroy_; }
    // Moves a root object and its descendants into `target` (DontDestroyOnLoad).
    void TransferTo(GameObject& root, Scene& target);

    void OnComponentAdded(Component& component);
    void OnActiveChanged(GameObject& object, bool activeInHierarchy);

    void AddRenderable(Renderable* r) { renderables_.push_back(r); }
    void RemoveRenderable(Renderable* r);
    const std::vector<Renderable*>& Renderables() const { return renderables_; }
    void AddCanvas(Canvas* c) { canvases_.push_back(c); }
    void RemoveCanvas(Canvas* c);
    const std::vector<Canvas*>& Canvases() const { return canvases_; }
    void AddCamera(Camera* c) { cameras_.push_back(c); }
    void RemoveCamera(Camera* c);
    void AddTicker(FrameTicker* t) { tickers_.push_back(t); }
    void RemoveTicker(FrameTicker* t);

private:
    GameObject& NewObject(std::string name, GameObject* parent, bool live);
    GameObject& CloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                          std::vector<GameObject*>& made);
    void Register(GameObject& object);
    void AwakeTree(GameObject& object);
    void AwakeBehaviour(Behaviour& b);
    void MarkDestroyed(GameObject& object);
    void EndObject(GameObject& object);
    void Compact();

    Engine& engine_;
    std::string name_;
    uint64_t serial_;
    std::vector<std::unique_ptr<GameObject>> objects_;    // live objects, in creation order
    std::vector<std::unique_ptr<GameObject>> templates_;  // template roots and their children
    std::unique_ptr<Physics2D> physics_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Renderable*> renderables_;
    std::vector<Canvas*> canvases_;
    std::vector<Camera*> cameras_;
    std::vector<FrameTicker*> tickers_;
    bool building_ = false;
    bool pendingDestroy_ = false;
    bool needsCompact_ = false;
};

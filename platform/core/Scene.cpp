#include "platform/core/Scene.h"

#include <algorithm>
#include <limits>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"

namespace {
uint64_t NextSceneSerial() {
    static uint64_t serial = 0;
    return ++serial;
}
}  // namespace

Scene::Scene(Engine& engine, std::string name)
    : engine_(engine),
      name_(std::move(name)),
      serial_(NextSceneSerial()),
      physics_(std::make_unique<Physics2D>(engine.layerCollisions())) {}

Scene::~Scene() {
    DestroyAll();
}

GameObject& Scene::NewObject(std::string name, GameObject* parent, bool live) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *object;
    if (parent) ref.transform().SetParent(&parent->transform(), false);
    ref.live_ = live;
    (live ? objects_ : templates_).push_back(std::move(object));
    return ref;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    bool live = !(parent && parent->IsTemplate());
    return NewObject(std::move(name), parent, live);
}

GameObject& Scene::CreateTemplate(std::string name) {
    GameObject& t = NewObject(std::move(name), nullptr, false);
    t.template_ = true;
    return t;
}

GameObject* Scene::FindTemplate(std::string_view name) const {
    for (auto& t : templates_)
        if (t->template_ && t->name == name) return t.get();
    return nullptr;
}

GameObject& Scene::CloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                             std::vector<GameObject*>& made) {
    GameObject& copy = NewObject(original.name, nullptr, true);
    copy.tag = original.tag;
    copy.layer = original.layer;
    copy.active_ = original.template_ ? true : original.active_;
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.localPosition = from.localPosition;
    to.localRotation = from.localRotation;
    to.localScale = from.localScale;
    if (parent) to.SetParent(&parent->transform(), false);
    map.Add(&original, &copy);
    made.push_back(&copy);
    for (auto& c : original.components_) {
        auto cloned = c->Clone();
        cloned->owner_ = &copy;
        copy.components_.push_back(std::move(cloned));
        copy.ComponentsChanged();
    }
    for (Transform* child : from.children()) CloneTree(child->gameObject(), &copy, map, made);
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Vec3 position, GameObject* parent) {
    CloneMap map;
    std::vector<GameObject*> made;
    GameObject& root = CloneTree(original, nullptr, map, made);
    root.transform().localPosition = position;
    root.transform().localRotation = 0;
    if (parent) root.transform().SetParent(&parent->transform(), true);
    for (GameObject* g : made)
        for (auto& c : g->components_) c->Remap(map);
    for (GameObject* g : made) Register(*g);
    if (!building_ && root.activeInHierarchy()) AwakeTree(root);
    return root;
}

void Scene::Register(GameObject& object) {
    for (auto& c : object.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours_.push_back(b);
        c->OnAttach();
    }
}

void Scene::OnComponentAdded(Component& component) {
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        behaviours_.push_back(b);
        component.OnAttach();
        if (!building_ && component.gameObject().activeInHierarchy()) AwakeBehaviour(*b);
        return;
    }
    component.OnAttach();
}

void Scene::AwakeBehaviour(Behaviour& b) {
    if (b.awoken_ || b.gameObject().destroyed_) return;
    b.awoken_ = true;
    b.gameObject().scene().pendingStart_.push_back(&b);  // its scene: an Awake may have moved it
    b.Awake();
}

void Scene::AwakeTree(GameObject& object) {
    if (!object.activeInHierarchy() || object.destroyed_) return;
    // Copy: Awake may add components or children.
    std::vector<Behaviour*> own;
    for (auto& c : object.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) own.push_back(b);
    for (Behaviour* b : own) AwakeBehaviour(*b);
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) AwakeTree(child->gameObject());
}

void Scene::FinishBuilding() {
    building_ = false;
    // A snapshot: an Awake may move objects to the surviving scene or make new ones (already awake).
    std::vector<GameObject*> built;
    for (auto& g : objects_) built.push_back(g.get());
    for (GameObject* object : built) {
        GameObject& g = *object;
        if (!g.activeInHierarchy() || g.destroyed_) continue;
        for (size_t k = 0; k < g.components_.size(); ++k)
            if (auto* b = dynamic_cast<Behaviour*>(g.components_[k].get())) AwakeBehaviour(*b);
    }
}

void Scene::OnActiveChanged(GameObject& object, bool active) {
    for (auto& c : object.components_) c->OnActiveChanged(active);
    if (active && !building_) {
        for (auto& c : object.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) AwakeBehaviour(*b);
    }
    for (Transform* child : object.transform().children()) {
        GameObject& g = child->gameObject();
        if (g.active_) OnActiveChanged(g, active);
    }
}

namespace {
bool Runnable(const Behaviour* b) {
    return b && b->IsStarted() && b->enabled && !b->gameObject().IsDestroyed() &&
           b->gameObject().activeInHierarchy();
}
}  // namespace

void Scene::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Behaviour*> waiting;
    // Index loop: a Start may create objects whose Start then runs at this same point.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b || b->gameObject().destroyed_) continue;
        if (!b->enabled || !b->gameObject().activeInHierarchy()) {
            waiting.push_back(b);
            continue;
        }
        b->started_ = true;
        b->Start();
    }
    pendingStart_ = std::move(waiting);
}

void Scene::FixedUpdate() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Runnable(behaviours_[i])) behaviours_[i]->FixedUpdate();
}

void Scene::Update() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Runnable(behaviours_[i])) behaviours_[i]->Update();
}

void Scene::LateUpdate() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Runnable(behaviours_[i])) behaviours_[i]->LateUpdate();
}

void Scene::TickFrame(float dt) {
    size_t n = tickers_.size();
    for (size_t i = 0; i < n; ++i)
        if (tickers_[i]) tickers_[i]->Tick(dt);
}

double Scene::NextTimedWake() const {
    double next = std::numeric_limits<double>::infinity();
    for (const Behaviour* b : behaviours_)
        if (b && b->awoken_ && !b->routines_.empty() && !b->gameObject().destroyed_ &&
            b->gameObject().activeInHierarchy())
            next = std::min(next, b->NextTimedWake());
    return next;
}

void Scene::TickRoutines(double now, long frame) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->awoken_ && !b->routines_.empty() && !b->gameObject().destroyed_ &&
            b->gameObject().activeInHierarchy())
            b->TickRoutines(now, frame);
    }
}

void Scene::DispatchApplicationPause(bool paused) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Runnable(behaviours_[i])) behaviours_[i]->OnApplicationPause(paused);
}

void Scene::DispatchApplicationFocus(bool focused) {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Runnable(behaviours_[i])) behaviours_[i]->OnApplicationFocus(focused);
}

void Scene::MarkDestroyed(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    for (Transform* child : object.transform().children()) MarkDestroyed(child->gameObject());
}

void Scene::Destroy(GameObject& object) {
    if (&object.scene() != this) {
        object.scene().Destroy(object);
        return;
    }
    if (object.destroyed_) return;
    if (!object.live_) {
        // Templates are never destroyed by the game; ignore quietly.
        return;
    }
    MarkDestroyed(object);
    pendingDestroy_ = true;
}

void Scene::EndObject(GameObject& object) {
    for (auto& c : object.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (b->awoken_ && !b->destroyedCalled_) {
                b->destroyedCalled_ = true;
                b->OnDestroy();
            }
        }
    }
    for (auto& c : object.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
            std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
        }
        c->OnSweep();
    }
    engine_.OnObjectEnded(object);
    needsCompact_ = true;
}

void Scene::Sweep() {
    if (!pendingDestroy_) return;
    // OnDestroy handlers may destroy more; loop until quiet (bounded: what is left goes at the next sweep).
    for (int round = 0; round < 8 && pendingDestroy_; ++round) {
        pendingDestroy_ = false;
        std::vector<GameObject*> dying;
        for (auto& g : objects_)
            if (g->destroyed_) dying.push_back(g.get());
        // What was hung on an object after it was marked goes with it, or it would keep a freed parent.
        for (size_t i = 0; i < dying.size(); ++i)
            for (Transform* child : dying[i]->transform().children())
                if (!child->gameObject().destroyed_) {
                    child->gameObject().destroyed_ = true;
                    dying.push_back(&child->gameObject());
                }
        if (dying.empty()) break;
        for (GameObject* g : dying) EndObject(*g);
        // Free only what was ended this round: objects an OnDestroy destroyed still need their own end.
        std::sort(dying.begin(), dying.end());
        auto ended = [&dying](const GameObject* g) {
            return std::binary_search(dying.begin(), dying.end(), g);
        };
        for (GameObject* g : dying) {
            Transform& t = g->transform();
            if (t.parent() && !ended(&t.parent()->gameObject())) t.SetParent(nullptr, false);
        }
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [&](const std::unique_ptr<GameObject>& g) { return ended(g.get()); }),
                       objects_.end());
    }
    Compact();
}

void Scene::DestroyAll() {
    for (auto& g : objects_) g->destroyed_ = true;
    // Index loop: an OnDestroy may still make objects here (an explosion); they end in this same pass.
    for (size_t i = 0; i < objects_.size(); ++i) {
        objects_[i]->destroyed_ = true;
        EndObject(*objects_[i]);
    }
    objects_.clear();
    templates_.clear();
    behaviours_.clear();
    pendingStart_.clear();
    pendingDestroy_ = false;
}

void Scene::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                        pendingStart_.end());
    renderables_.erase(std::remove(renderables_.begin(), renderables_.end(), nullptr), renderables_.end());
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), nullptr), canvases_.end());
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), nullptr), cameras_.end());
    tickers_.erase(std::remove(tickers_.begin(), tickers_.end(), nullptr), tickers_.end());
}

void Scene::RemoveRenderable(Renderable* r) {
    std::replace(renderables_.begin(), renderables_.end(), r, static_cast<Renderable*>(nullptr));
    needsCompact_ = true;
}
void Scene::RemoveCanvas(Canvas* c) {
    std::replace(canvases_.begin(), canvases_.end(), c, static_cast<Canvas*>(nullptr));
    needsCompact_ = true;
}
void Scene::RemoveCamera(Camera* c) {
    std::replace(cameras_.begin(), cameras_.end(), c, static_cast<Camera*>(nullptr));
    needsCompact_ = true;
}
void Scene::RemoveTicker(FrameTicker* t) {
    std::replace(tickers_.begin(), tickers_.end(), t, static_cast<FrameTicker*>(nullptr));
    needsCompact_ = true;
}

Camera* Scene::mainCamera() const {
    for (Camera* c : cameras_)
        if (c && c->gameObject().activeInHierarchy() && !c->gameObject().IsDestroyed()) return c;
    return nullptr;
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& g : objects_)
        if (g->name == name && !g->destroyed_ && g->activeInHierarchy()) return g.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& g : objects_)
        if (g->tag == tag && !g->destroyed_ && g->activeInHierarchy()) return g.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& g : objects_)
        if (g->tag == tag && !g->destroyed_ && g->activeInHierarchy()) out.push_back(g.get());
    return out;
}

void Scene::TransferTo(GameObject& root, Scene& target) {
    if (&target == this || root.transform().parent()) return;
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
    }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
                bool pending =
                    std::find(pendingStart_.begin(), pendingStart_.end(), b) != pendingStart_.end();
                std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
                target.behaviours_.push_back(b);
                if (pending) target.pendingStart_.push_back(b);
            }
            c->OnSweep();
        }
        auto it = std::find_if(objects_.begin(), objects_.end(),
                               [g](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
        if (it != objects_.end()) {
            target.objects_.push_back(std::move(*it));
            objects_.erase(it);
        }
        g->scene_ = &target;
        for (auto& c : g->components_) c->OnAttach();
        if (g->destroyed_) target.pendingDestroy_ = true;
    }
    needsCompact_ = true;
    Compact();
}

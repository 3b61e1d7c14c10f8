/*
 * Answers questions about an object by walking the transform tree upwards, and tells the scene
 * about activity changes and new components only while the object is live. An object that is not
 * live changes silently. CloneMap, filled by the scene as it copies a tree, turns references into
 * the original into references to the copy.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().active_) return false;
    return true;
}

bool GameObject::IsTemplate() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().template_) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    // The state in the hierarchy is compared on both sides of the change: under an inactive
    // ancestor the flag flips but nothing is reported.
    bool before = activeInHierarchy();
    active_ = active;
    bool after = activeInHierarchy();
    if (before != after && live_) scene_->OnActiveChanged(*this, after);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    // Cached lookups go stale before the scene is told, so a GetComponent from OnAttach or Awake
    // already sees the newcomer.
    ComponentsChanged();
    if (live_) scene_->OnComponentAdded(ref);
    return ref;
}

// For "Panel/Button" the first name must be a direct child, and "Button" may then lie at any depth
// below it. If one "Panel" has no match, the next is tried.
GameObject* GameObject::FindChild(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : transform_.children()) {
        GameObject& g = child->gameObject();
        if (slash == std::string_view::npos) {
            if (g.name == head) return &g;
        } else if (g.name == head) {
            if (GameObject* found = g.FindChild(path.substr(slash + 1))) return found;
        }
    }
    if (slash == std::string_view::npos) {
        for (Transform* child : transform_.children())
            if (GameObject* found = child->gameObject().FindChild(path)) return found;
    }
    return nullptr;
}

GameObject* CloneMap::Map(GameObject* original) const {
    if (!original) return nullptr;
    auto it = map_.find(original);
    return it == map_.end() ? original : it->second;
}

Component* CloneMap::MapComponent(Component* component) const {
    if (!component) return nullptr;
    GameObject* owner = &component->gameObject();
    auto it = map_.find(owner);
    if (it == map_.end()) return component;
    // Matches by position, so a clone's components must keep the original's order.
    const auto& originals = owner->Components();
    for (size_t i = 0; i < originals.size(); ++i)
        if (originals[i].get() == component) return it->second->Components()[i].get();
    return component;
}

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}
Engine& Component::engine() const {
    return owner_->scene().engine();
}

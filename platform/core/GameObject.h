#pragma once
// A named thing in a scene: tag, layer, active flag, transform and components. The Scene owns every object;
// game code holds plain pointers, valid until the end of the frame in which the object is destroyed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    bool IsDestroyed() const { return destroyed_; }
    bool IsTemplate() const;  // this object or an ancestor is a template kept by the scene

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& Attach(std::unique_ptr<Component> component);

    // The first component that is a T. Per-frame code asks for the same few types again and again, so each
    // type's answer is worked out once (a cast over the components) and kept until a component is added.
    template <class T>
    T* GetComponent() const {
        const std::vector<void*>& found = Found<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    // Calls fn(T&) for every component that is a T, in order, without building a list; fn may look up or
    // add components of this object.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const {
        for (size_t i = 0; i < Found<T>().size(); ++i) fn(*static_cast<T*>(Found<T>()[i]));
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy() && !IsTemplate()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (void* t : Found<T>()) out.push_back(static_cast<T*>(t));
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Depth-first search of the descendants by name ("Trail" or a path "Panel/Button").
    GameObject* FindChild(std::string_view nameOrPath) const;

private:
    friend class Scene;
    // One address per type, the same in every translation unit (not const, so never merged with another).
    template <class T>
    static inline char kTypeKey = 0;
    struct TypeFound {
        const void* type = nullptr;
        bool stale = true;
        std::vector<void*> components;  // each already a T*
    };
    // Entries stay where they are once made, so a list handed out outlives later lookups of other types.
    template <class T>
    const std::vector<void*>& Found() const {
        TypeFound* f = nullptr;
        for (auto& e : found_) {
            if (e->type == &kTypeKey<T>) {
                f = e.get();
                break;
            }
        }
        if (!f) {
            found_.push_back(std::make_unique<TypeFound>());
            f = found_.back().get();
            f->type = &kTypeKey<T>;
        }
        if (f->stale) {
            f->stale = false;
            f->components.clear();
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) f->components.push_back(t);
        }
        return f->components;
    }
    void ComponentsChanged() {
        for (auto& e : found_) e->stale = true;
    }
    mutable std::vector<std::unique_ptr<TypeFound>> found_;
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;
    bool template_ = false;  // a root template kept by the scene
    bool live_ = false;      // registered with the scene's passes (not a template, not being built)
};

#pragma once
// Components hang on a GameObject, which owns them. A component is copied by Instantiate through Clone();
// the copy's references into the copied hierarchy are then pointed at their copies through Remap.
#include <memory>
#include <unordered_map>

class GameObject;
class Transform;
class Scene;
class Engine;

// Old object -> its copy, for one Instantiate.
class CloneMap {
public:
    void Add(const GameObject* original, GameObject* copy) { map_[original] = copy; }
    // The copy of `original`, or `original` itself when it lies outside the copied hierarchy.
    GameObject* Map(GameObject* original) const;
    // The same component on the copy (by position among the object's components).
    template <class T>
    T* Map(T* component) const {
        return static_cast<T*>(MapComponent(component));
    }

private:
    class Component* MapComponent(class Component* component) const;
    std::unordered_map<const GameObject*, GameObject*> map_;
};

class Component {
public:
    virtual ~Component() = default;
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void Remap(const CloneMap&) {}

    // Engine hooks, called for objects that live in a scene (never for templates).
    virtual void OnAttach() {}  // the component joined a live object
    virtual void OnSweep() {}   // the object is being freed, or moved to another scene
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}

protected:
    Component() = default;
    Component(const Component&) = default;
    Component& operator=(const Component&) = default;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
};

// Gives a component type its Clone() by copy construction.
template <class T, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

#pragma once
// 2D physics over Box2D 2.4.1. Units are world metres. Bodies follow their objects' transforms: kinematic and
// static ones are moved to the transform before each step, dynamic ones write their result back after it.
// Contacts are queued during the step (the world is locked then) and dispatched after it; a handler may
// destroy or create freely, and its changes reach the world before the next step.
// A collider that stops being a trigger does not squeeze out what is inside it at that moment: the two pass
// through each other until they are apart, and meet as usual after that.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rigidbody2D;
class Collider2D;
class GameObject;
class LayerCollisions;

struct ContactPoint2D {
    Vec2 point;   // world
    Vec2 normal;  // from the other collider towards this one
};

// What a behaviour receives in OnCollisionEnter2D: the other side of the contact.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    GameObject* gameObject = nullptr;     // the other object
    Rigidbody2D* rigidbody = nullptr;     // the other body, if any
    Vec2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;
};

struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.f;
};

// Named physics layers (0..31). Names get numbers on first use; "Default" is 0.
class Layers {
public:
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Cloneable<Rigidbody2D> {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType type);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    void SetKinematic(bool kinematic) { SetBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float gravityScale = 0;  // the game has no gravity; falling things move themselves
    bool bullet = false;     // continuous collision (balls)
    bool fixedRotation = true;
    float mass = 1;

    void OnAttach() override;
    void OnSweep() override;
    void OnActiveChanged(bool active) override;

    struct Body;  // the engine's side of the body (opaque)

private:
    friend class Physics2D;
    friend class Collider2D;
    BodyType type_ = BodyType::Dynamic;
    Vec2 velocity_;         // held until the body exists
    Body* body_ = nullptr;  // owned by Physics2D
};

class Collider2D : public Component {
public:
    enum class Shape { Box, Circle };
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec2 offset;
    PhysicsMaterial2D material;
    int groupIndex = 0;  // colliders sharing a negative group never touch each other
    bool enabled = true;

    Rigidbody2D* attachedRigidbody() const;
    void OnAttach() override;
    void OnSweep() override;
    void OnActiveChanged(bool active) override;
    void MarkShapeDirty();  // size changed by game code

    struct Fixture;  // the engine's side of the shape (opaque)

    // Which of the two shapes this is, kept from construction so the step never casts to find out.
    Shape shape() const { return shape_; }

protected:
    explicit Collider2D(Shape shape) : shape_(shape) {}
    friend class Physics2D;
    Shape shape_;
    bool isTrigger_ = false;
    Fixture* fixture_ = nullptr;  // owned by Physics2D
};

class BoxCollider2D : public Cloneable<BoxCollider2D, Collider2D> {
public:
    BoxCollider2D() : Cloneable(Shape::Box) {}
    Vec2 size{1, 1};  // before the object's scale
    void SetSize(Vec2 s) {
        size = s;
        MarkShapeDirty();
    }
};

class CircleCollider2D : public Cloneable<CircleCollider2D, Collider2D> {
public:
    CircleCollider2D() : Cloneable(Shape::Circle) {}
    float radius = 0.5f;  // before the object's scale (the larger of x and y)
    void SetRadius(float r) {
        radius = r;
        MarkShapeDirty();
    }
};

class Physics2D {
public:
    explicit Physics2D(LayerCollisions& layers);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    void Step(float dt);  // sync from transforms, step, write back, dispatch contacts

    // Switch for contacts between two layers (or within one), in the table of the engine this world is in:
    // it holds for every scene of that engine.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    int BodyCount() const;
    size_t ContactsDispatched() const { return dispatched_; }

    // For the physics components.
    void Add(Rigidbody2D* body);
    void Remove(Rigidbody2D* body);
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    void RefilterAll();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    size_t dispatched_ = 0;
};

#include "platform/physics/Physics2D.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/os/Debug.h"
#include "platform/physics/LayerCollisions.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kMinExtent = 1e-4f;  // Box2D cannot hold shapes thinner than this (a scale-in starting at 0)

std::map<std::string, int, std::less<>>& LayerNames() {
    static std::map<std::string, int, std::less<>> names{{"Default", 0}};
    return names;
}

bool Near(float a, float b) {
    return std::fabs(a - b) <= 1e-5f * std::max(1.f, std::fabs(a));
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = LayerNames();
    auto it = names.find(name);
    if (it != names.end()) return it->second;
    int next = static_cast<int>(names.size()) + 7;  // 1..7 are left free, as engines reserve them
    if (next > 31) {
        Debug::Log("Layers: no free layer for '" + std::string(name) + "'");
        return 0;
    }
    names.emplace(std::string(name), next);
    return next;
}

std::string Layers::LayerToName(int layer) {
    for (auto& [name, value] : LayerNames())
        if (value == layer) return name;
    return "";
}

struct Rigidbody2D::Body {
    b2Body* body = nullptr;
    Physics2D::Impl* owner = nullptr;
    Vec2 lastPosition;
    float lastRotation = 0;
};

struct Collider2D::Fixture {
    b2Fixture* fixture = nullptr;
    b2Body* ownBody = nullptr;  // a static body of its own when no rigidbody carries the collider
    b2Body* carrier = nullptr;  // the body the fixture sits on
    Vec3 builtScale;
    Vec2 builtOffset;
    bool dirty = true;
    bool solidified = false;  // its trigger flag went off since the last step
};

struct QueuedContact {
    Collider2D* a;
    Collider2D* b;
    std::vector<ContactPoint2D> points;  // normals from a towards b
    bool trigger;
};

namespace {
// Two fixtures, in a fixed order.
using FixturePair = std::pair<b2Fixture*, b2Fixture*>;
FixturePair PairOf(b2Fixture* a, b2Fixture* b) {
    return a < b ? FixturePair{a, b} : FixturePair{b, a};
}
}  // namespace

struct Physics2D::Impl : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0, 0)};
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<QueuedContact> queue;
    unsigned layerGeneration = 0;
    // Pairs that overlapped when one of them turned solid: they pass through each other until they are
    // apart, so a ball inside a brick that stops being a trigger is not squeezed out sideways (into a wall,
    // say) but leaves the way it goes. The count is the steps left for a pair to show as a touching contact.
    std::map<FixturePair, int> passing;
    LayerCollisions& layers;

    explicit Impl(LayerCollisions& l) : layers(l) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    static Collider2D* ColliderOf(b2Fixture* f) {
        return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
    }

    void BeginContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        QueuedContact q{a, b, {}, trigger};
        if (!trigger) {
            b2WorldManifold m;
            contact->GetWorldManifold(&m);
            for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
                q.points.push_back({{m.points[i].x, m.points[i].y}, {m.normal.x, m.normal.y}});
        }
        queue.push_back(std::move(q));
    }

    void EndContact(b2Contact* contact) override {
        if (!passing.empty()) passing.erase(PairOf(contact->GetFixtureA(), contact->GetFixtureB()));
    }

    // A passing pair ends as soon as the two are out of each other, even while Box2D still counts them as
    // touching: a ball just out of a brick that turns back is stopped by it.
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        if (passing.empty()) return;
        auto it = passing.find(PairOf(contact->GetFixtureA(), contact->GetFixtureB()));
        if (it == passing.end()) return;
        if (Depth(*contact->GetFixtureA(), *contact->GetFixtureB()) > b2_linearSlop)
            contact->SetEnabled(false);
        else
            passing.erase(it);
    }

    // How far two shapes overlap as drawn, leaving out the skin Box2D adds round polygons: a ball resting
    // on a face, or just touching one, is not inside it and is stopped as usual.
    static float Depth(b2Fixture& a, b2Fixture& b) {
        b2DistanceInput in;
        in.proxyA.Set(a.GetShape(), 0);
        in.proxyB.Set(b.GetShape(), 0);
        in.transformA = a.GetBody()->GetTransform();
        in.transformB = b.GetBody()->GetTransform();
        in.useRadii = false;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        auto radius = [](b2Fixture& f) {
            return f.GetType() == b2Shape::e_circle ? f.GetShape()->m_radius : 0.f;
        };
        return radius(a) + radius(b) - out.distance;
    }

    // `fixture` has just turned solid: whatever solid is inside it now may leave it first.
    void LetOverlapsOut(b2Fixture* fixture) {
        struct Query : b2QueryCallback {
            Impl* impl;
            b2Fixture* self;
            bool ReportFixture(b2Fixture* other) override {
                b2Body* a = self->GetBody();
                b2Body* b = other->GetBody();
                if (a == b || other->IsSensor()) return true;
                if (a->GetType() != b2_dynamicBody && b->GetType() != b2_dynamicBody) return true;
                if (!impl->ShouldCollide(self, other)) return true;
                if (Depth(*self, *other) > b2_linearSlop) impl->passing[PairOf(self, other)] = 2;
                return true;
            }
        } query;
        query.impl = this;
        query.self = fixture;
        b2AABB box;
        fixture->GetShape()->ComputeAABB(&box, fixture->GetBody()->GetTransform(), 0);
        world.QueryAABB(&query, box);
    }

    // A pair is let go once its contact no longer touches (or never came to touch).
    void PrunePassing() {
        for (auto it = passing.begin(); it != passing.end();) {
            bool touching = false;
            for (b2ContactEdge* e = it->first.first->GetBody()->GetContactList(); e && !touching;
                 e = e->next) {
                b2Contact* c = e->contact;
                touching = c->IsTouching() && PairOf(c->GetFixtureA(), c->GetFixtureB()) == it->first;
            }
            if (touching || --it->second > 0)
                ++it;
            else
                it = passing.erase(it);
        }
    }

    void Forget(b2Fixture* fixture) {
        for (auto it = passing.begin(); it != passing.end();)
            it =
                it->first.first == fixture || it->first.second == fixture ? passing.erase(it) : std::next(it);
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        if (a->groupIndex != 0 && a->groupIndex == b->groupIndex) return a->groupIndex > 0;
        int la = a->gameObject().layer & 31, lb = b->gameObject().layer & 31;
        return !layers.Ignored(la, lb);
    }
};

// ---- Rigidbody2D ----

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Cloneable(o),
      gravityScale(o.gravityScale),
      bullet(o.bullet),
      fixedRotation(o.fixedRotation),
      mass(o.mass),
      type_(o.type_),
      velocity_(o.velocity_) {}

Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::OnAttach() {
    scene().physics().Add(this);
}
void Rigidbody2D::OnSweep() {
    scene().physics().Remove(this);
}
void Rigidbody2D::OnActiveChanged(bool) {}

static b2BodyType ToBox2D(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

void Rigidbody2D::SetBodyType(BodyType type) {
    type_ = type;
    if (body_ && body_->body) {
        body_->body->SetType(ToBox2D(type));
        body_->body->SetLinearVelocity({velocity_.x, velocity_.y});
        body_->body->SetAwake(true);
    }
}

Vec2 Rigidbody2D::velocity() const {
    if (body_ && body_->body) {
        b2Vec2 v = body_->body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    velocity_ = v;
    if (body_ && body_->body) {
        body_->body->SetLinearVelocity({v.x, v.y});
        if (v.x != 0 || v.y != 0) body_->body->SetAwake(true);
    }
}

// ---- Collider2D ----

Collider2D::Collider2D(const Collider2D& o)
    : Component(o),
      offset(o.offset),
      material(o.material),
      groupIndex(o.groupIndex),
      enabled(o.enabled),
      shape_(o.shape_),
      isTrigger_(o.isTrigger_) {}

Collider2D::~Collider2D() = default;

void Collider2D::OnAttach() {
    scene().physics().Add(this);
}
void Collider2D::OnSweep() {
    scene().physics().Remove(this);
}
void Collider2D::OnActiveChanged(bool) {}

void Collider2D::SetTrigger(bool trigger) {
    if (fixture_ && isTrigger_ && !trigger) fixture_->solidified = true;
    isTrigger_ = trigger;
    if (fixture_ && fixture_->fixture) fixture_->fixture->SetSensor(trigger);
}

void Collider2D::MarkShapeDirty() {
    if (fixture_) fixture_->dirty = true;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
    return nullptr;
}

// ---- Physics2D ----

Physics2D::Physics2D(LayerCollisions& layers) : impl_(std::make_unique<Impl>(layers)) {}

Physics2D::~Physics2D() {
    // Components may outlive the world by a moment during scene teardown; cut their links first.
    for (Collider2D* c : impl_->colliders) {
        if (c && c->fixture_) {
            delete c->fixture_;
            c->fixture_ = nullptr;
        }
    }
    for (Rigidbody2D* r : impl_->bodies) {
        if (r && r->body_) {
            delete r->body_;
            r->body_ = nullptr;
        }
    }
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    impl_->layers.Ignore(a, b, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) const {
    return impl_->layers.Ignored(a, b);
}

int Physics2D::BodyCount() const {
    return impl_->world.GetBodyCount();
}

void Physics2D::Add(Rigidbody2D* body) {
    impl_->bodies.push_back(body);
    body->body_ = new Rigidbody2D::Body();
    body->body_->owner = impl_.get();
}

void Physics2D::Add(Collider2D* collider) {
    impl_->colliders.push_back(collider);
    collider->fixture_ = new Collider2D::Fixture();
}

namespace {
void DestroyFixture(Physics2D::Impl& m, Collider2D::Fixture& f) {
    if (f.fixture) m.Forget(f.fixture);
    if (f.fixture && f.carrier && !f.ownBody) f.carrier->DestroyFixture(f.fixture);
    if (f.ownBody) m.world.DestroyBody(f.ownBody);
    f.fixture = nullptr;
    f.ownBody = nullptr;
    f.carrier = nullptr;
    f.dirty = true;
}
}  // namespace

void Physics2D::Remove(Collider2D* collider) {
    auto& list = impl_->colliders;
    auto it = std::find(list.begin(), list.end(), collider);
    if (it == list.end()) return;
    list.erase(it);
    if (collider->fixture_) {
        DestroyFixture(*impl_, *collider->fixture_);
        delete collider->fixture_;
        collider->fixture_ = nullptr;
    }
}

void Physics2D::Remove(Rigidbody2D* body) {
    auto& list = impl_->bodies;
    auto it = std::find(list.begin(), list.end(), body);
    if (it == list.end()) return;
    list.erase(it);
    if (!body->body_) return;
    if (b2Body* b = body->body_->body) {
        // Fixtures of colliders carried by this body go with it.
        for (Collider2D* c : impl_->colliders)
            if (c->fixture_ && c->fixture_->carrier == b && !c->fixture_->ownBody) {
                if (c->fixture_->fixture) impl_->Forget(c->fixture_->fixture);
                c->fixture_->fixture = nullptr;
                c->fixture_->carrier = nullptr;
                c->fixture_->dirty = true;
            }
        impl_->world.DestroyBody(b);
    }
    delete body->body_;
    body->body_ = nullptr;
}

void Physics2D::RefilterAll() {
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

namespace {
bool Alive(const GameObject& g) {
    return !g.IsDestroyed() && g.activeInHierarchy();
}

void SyncBody(b2World& world, Rigidbody2D& rb, Rigidbody2D::Body& data) {
    const GameObject& g = rb.gameObject();
    const Transform& t = g.transform();
    Vec3 pos = t.position();
    float rot = t.rotation();
    bool alive = Alive(g);
    if (!data.body) {
        if (!alive) return;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        switch (rb.bodyType()) {
            case BodyType::Kinematic:
                def.type = b2_kinematicBody;
                break;
            case BodyType::Static:
                def.type = b2_staticBody;
                break;
            default:
                break;
        }
        def.position.Set(pos.x, pos.y);
        def.angle = rot * kDegToRad;
        Vec2 v = rb.velocity();
        def.linearVelocity.Set(v.x, v.y);
        def.bullet = rb.bullet;
        def.fixedRotation = rb.fixedRotation;
        def.gravityScale = rb.gravityScale;
        data.body = world.CreateBody(&def);
        data.lastPosition = pos.xy();
        data.lastRotation = rot;
        return;
    }
    b2Body* b = data.body;
    if (b->IsEnabled() != alive) b->SetEnabled(alive);
    if (!alive) return;
    b->SetBullet(rb.bullet);
    b->SetGravityScale(rb.gravityScale);
    if (b->IsFixedRotation() != rb.fixedRotation) b->SetFixedRotation(rb.fixedRotation);
    // Game code moved the object (or its parent moved it): teleport the body there.
    if (!Near(pos.x, data.lastPosition.x) || !Near(pos.y, data.lastPosition.y) ||
        !Near(rot, data.lastRotation)) {
        b->SetTransform({pos.x, pos.y}, rot * kDegToRad);
        b->SetAwake(true);
        data.lastPosition = pos.xy();
        data.lastRotation = rot;
    }
}

// The body weighs what its rigidbody says, whatever its shapes' areas.
void SetBodyMass(b2Body& body, float mass) {
    b2MassData md;
    body.GetMassData(&md);
    float k = md.mass > 0 ? mass / md.mass : 1.f;
    md.I *= k;
    md.mass = mass;
    body.SetMassData(&md);
}

// The collider's shape at its object's current scale, in world units.
struct ShapeSize {
    bool isCircle;
    float r, hx, hy;
    // Box2D cannot hold a shape thinner than this; the fixture waits until it grows.
    bool Thick() const { return isCircle ? r >= kMinExtent : (hx >= kMinExtent && hy >= kMinExtent); }
};

ShapeSize SizeAt(Vec3 scale, bool isCircle, float radius, Vec2 boxSize) {
    return {isCircle, radius * std::max(std::fabs(scale.x), std::fabs(scale.y)),
            std::fabs(boxSize.x * scale.x) * 0.5f, std::fabs(boxSize.y * scale.y) * 0.5f};
}

// Where the collider sits relative to the body that carries it.
Vec2 OffsetOnCarrier(const Collider2D& c, const Transform& t, Vec3 scale, const Rigidbody2D* rb) {
    Vec2 local = {c.offset.x * scale.x, c.offset.y * scale.y};
    if (rb && &rb->gameObject() != &c.gameObject()) {
        Vec3 rel = rb->transform().InverseTransformPoint(t.position());
        Vec3 rs = rb->transform().lossyScale();
        local = local + Vec2{rel.x * rs.x, rel.y * rs.y};
    }
    return local;
}

// A collider without a rigidbody is static: its own body follows the transform.
void FollowTransform(const Transform& t, b2Body& ownBody) {
    Vec3 pos = t.position();
    b2Vec2 p = ownBody.GetPosition();
    float angle = t.rotation() * kDegToRad;
    if (!Near(p.x, pos.x) || !Near(p.y, pos.y) || !Near(ownBody.GetAngle(), angle))
        ownBody.SetTransform({pos.x, pos.y}, angle);
}

// Resizes the fixture in place: a new fixture would be a new contact, and a squashing brick would be hit
// again by a ball already inside it on every frame of the squash.
void ResizeInPlace(Collider2D::Fixture& f, const ShapeSize& size, Vec2 local, const Rigidbody2D* rb) {
    if (size.isCircle) {
        auto* circle = static_cast<b2CircleShape*>(f.fixture->GetShape());
        circle->m_radius = size.r;
        circle->m_p.Set(local.x, local.y);
    } else {
        static_cast<b2PolygonShape*>(f.fixture->GetShape())
            ->SetAsBox(size.hx, size.hy, {local.x, local.y}, 0);
    }
    f.carrier->SetTransform(f.carrier->GetPosition(), f.carrier->GetAngle());  // refresh its bounds
    if (rb && rb->bodyType() == BodyType::Dynamic) {
        f.carrier->ResetMassData();
        SetBodyMass(*f.carrier, rb->mass);
    }
}

// A fresh fixture on `carrier`, or on a static body of its own made here when the collider has no rigidbody.
void BuildFixture(Physics2D::Impl& m, Collider2D& c, Collider2D::Fixture& f, const Rigidbody2D* rb,
                  b2Body* carrier, const ShapeSize& size, Vec2 local) {
    if (!rb) {
        const Transform& t = c.gameObject().transform();
        b2BodyDef def;
        def.type = b2_staticBody;
        Vec3 pos = t.position();
        def.position.Set(pos.x, pos.y);
        def.angle = t.rotation() * kDegToRad;
        f.ownBody = m.world.CreateBody(&def);
        carrier = f.ownBody;
    }
    b2CircleShape circle;
    b2PolygonShape box;
    b2FixtureDef def;
    if (size.isCircle) {
        circle.m_radius = size.r;
        circle.m_p.Set(local.x, local.y);
        def.shape = &circle;
    } else {
        box.SetAsBox(size.hx, size.hy, {local.x, local.y}, 0);
        def.shape = &box;
    }
    def.friction = c.material.friction;
    def.restitution = c.material.bounciness;
    def.restitutionThreshold = 0;
    def.isSensor = c.isTrigger();
    def.density = 1;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    f.fixture = carrier->CreateFixture(&def);
    f.carrier = carrier;
    if (rb && rb->bodyType() == BodyType::Dynamic) SetBodyMass(*carrier, rb->mass);
}

// Brings the collider's fixture up to date with its object: gone while the object is inactive, moved with a
// static collider's transform, resized in place when it keeps its carrier, rebuilt otherwise.
void SyncCollider(Physics2D::Impl& m, Collider2D& c, Collider2D::Fixture& f, Rigidbody2D* rb, b2Body* rbBody,
                  bool isCircle, float radius, Vec2 boxSize) {
    GameObject& g = c.gameObject();
    bool alive = Alive(g) && c.enabled;
    Transform& t = g.transform();
    Vec3 scale = t.lossyScale();
    b2Body* carrier = rb ? rbBody : f.ownBody;
    if (rb && !rbBody) alive = false;  // its body is not made yet
    if (!alive) {
        if (f.fixture || f.ownBody) DestroyFixture(m, f);
        return;
    }
    const Vec2 local = OffsetOnCarrier(c, t, scale, rb);
    bool shapeChanged = f.dirty || !Near(scale.x, f.builtScale.x) || !Near(scale.y, f.builtScale.y) ||
                        !Near(local.x, f.builtOffset.x) || !Near(local.y, f.builtOffset.y) ||
                        (rb && f.carrier != rbBody) || (!rb && f.carrier && f.carrier != f.ownBody);
    if (!rb && f.ownBody) FollowTransform(t, *f.ownBody);
    if (!shapeChanged && f.fixture) return;
    const ShapeSize size = SizeAt(scale, isCircle, radius, boxSize);
    bool sameCarrier = f.fixture && (rb ? f.carrier == rbBody : f.carrier == f.ownBody);
    if (!(sameCarrier && size.Thick()) && (f.fixture || f.ownBody)) DestroyFixture(m, f);
    // Built as it is now, though a shape too thin to exist waits for no fixture.
    f.builtScale = scale;
    f.builtOffset = local;
    f.dirty = false;
    if (sameCarrier && size.Thick()) return ResizeInPlace(f, size, local, rb);
    if (!size.Thick()) return;  // too thin to exist yet
    BuildFixture(m, c, f, rb, carrier, size, local);
}

void Deliver(Collider2D& self, Collider2D& other, const std::vector<ContactPoint2D>& points, float normalSign,
             bool trigger) {
    GameObject& g = self.gameObject();
    Collision2D collision;
    if (!trigger) {
        collision.collider = &other;
        collision.otherCollider = &self;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = other.attachedRigidbody();
        Rigidbody2D* mine = self.attachedRigidbody();
        Vec2 vo = collision.rigidbody ? collision.rigidbody->velocity() : Vec2{};
        Vec2 vs = mine ? mine->velocity() : Vec2{};
        collision.relativeVelocity = vo - vs;
        for (const ContactPoint2D& p : points) collision.contacts.push_back({p.point, p.normal * normalSign});
    }
    // Behaviours hear of the contact on the collider's object, and on the body's object when that differs.
    GameObject* targets[2] = {&g, nullptr};
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &g)
        targets[1] = &rb->gameObject();
    for (GameObject* target : targets) {
        if (!target) continue;
        for (Behaviour* b : target->GetComponents<Behaviour>()) {
            if (!b->IsAwake()) continue;
            if (trigger)
                b->OnTriggerEnter2D(other);
            else
                b->OnCollisionEnter2D(collision);
        }
    }
}
}  // namespace

void Physics2D::Step(float dt) {
    Impl& m = *impl_;
    if (m.layerGeneration != m.layers.generation()) {
        m.layerGeneration = m.layers.generation();
        RefilterAll();
    }
    for (size_t i = 0; i < m.bodies.size(); ++i) SyncBody(m.world, *m.bodies[i], *m.bodies[i]->body_);
    for (size_t i = 0; i < m.colliders.size(); ++i) {
        Collider2D& c = *m.colliders[i];
        Rigidbody2D* rb = c.attachedRigidbody();
        b2Body* rbBody = rb && rb->body_ ? rb->body_->body : nullptr;
        if (c.shape() == Collider2D::Shape::Circle)
            SyncCollider(m, c, *c.fixture_, rb, rbBody, true, static_cast<CircleCollider2D&>(c).radius, {});
        else
            SyncCollider(m, c, *c.fixture_, rb, rbBody, false, 0, static_cast<BoxCollider2D&>(c).size);
    }

    for (Collider2D* c : m.colliders) {
        Collider2D::Fixture& f = *c->fixture_;
        if (!f.solidified) continue;
        f.solidified = false;
        if (f.fixture && !f.fixture->IsSensor()) m.LetOverlapsOut(f.fixture);
    }

    m.world.Step(dt, 8, 3);
    if (!m.passing.empty()) m.PrunePassing();

    for (Rigidbody2D* rb : m.bodies) {
        Rigidbody2D::Body& data = *rb->body_;
        if (!data.body || !data.body->IsEnabled() || data.body->GetType() == b2_staticBody) continue;
        b2Vec2 p = data.body->GetPosition();
        Transform& t = rb->transform();
        Vec3 old = t.position();
        t.SetPosition({p.x, p.y, old.z});
        if (!rb->fixedRotation) t.SetRotation(data.body->GetAngle() / kDegToRad);
        data.lastPosition = {p.x, p.y};
        data.lastRotation = t.rotation();
        b2Vec2 v = data.body->GetLinearVelocity();
        rb->velocity_ = {v.x, v.y};
    }

    // Dispatch after the step: the world is unlocked, so handlers may change anything.
    std::vector<QueuedContact> queue = std::move(m.queue);
    m.queue.clear();
    for (QueuedContact& q : queue) {
        Deliver(*q.a, *q.b, q.points, -1.f, q.trigger);
        Deliver(*q.b, *q.a, q.points, 1.f, q.trigger);
        ++dispatched_;
    }
}

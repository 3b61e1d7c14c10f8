/*
 * World values are worked out on demand by recursing up the parent chain; nothing is cached, so a
 * changed local field shows at once in all descendants. The world setters convert back to local
 * values against the current parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;

Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 scale = lossyScale();
    // Scale applies before rotation: local (1, 0) with scale 2 and rotation 90 lands about (0, 2)
    // from the origin. InverseTransformPoint undoes the steps in reverse order.
    Vec2 r = Rotate({p.x * scale.x, p.y * scale.y}, rotation());
    Vec3 origin = position();
    return {origin.x + r.x, origin.y + r.y, origin.z + p.z * scale.z};
}

Vec3 Transform::InverseTransformPoint(Vec3 w) const {
    Vec3 origin = position();
    Vec3 scale = lossyScale();
    Vec2 r = Rotate({w.x - origin.x, w.y - origin.y}, -rotation());
    // An axis scaled to zero cannot be inverted; it yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    return {safeDiv(r.x, scale.x), safeDiv(r.y, scale.y), safeDiv(w.z - origin.z, scale.z)};
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    return parent_ ? parent_->rotation() + localRotation : localRotation;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Refusing itself or a descendant keeps the chain free of cycles, on which the world getters
    // would recurse without end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    // Read before relinking, because these getters go through parent_.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a parent of scale 4 becomes local 0.5.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
        localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this, so a transform counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

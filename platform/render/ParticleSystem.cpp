#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace {
uint64_t NextSeed() {
    static uint64_t counter = 0;  // per-emitter variety, deterministic for a given run
    return 0x9e3779b9ull * ++counter;
}
}  // namespace

// A copy takes every setting and none of the running state (particles, play position, generator).
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Cloneable(o),
      FrameTicker(),
      sprite(o.sprite),
      lifetimeMin(o.lifetimeMin),
      lifetimeMax(o.lifetimeMax),
      speedMin(o.speedMin),
      speedMax(o.speedMax),
      sizeMin(o.sizeMin),
      sizeMax(o.sizeMax),
      endSize(o.endSize),
      startColor(o.startColor),
      endColor(o.endColor),
      gravity(o.gravity),
      drag(o.drag),
      direction(o.direction),
      spread(o.spread),
      rate(o.rate),
      burst(o.burst),
      duration(o.duration),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      worldSpace(o.worldSpace),
      spin(o.spin),
      emitRadius(o.emitRadius) {}

void ParticleSystem::OnAttach() {
    Renderable::OnAttach();
    scene().AddTicker(this);
    random_.Seed(NextSeed());
    if (playOnAwake) Play();
}

void ParticleSystem::OnSweep() {
    Renderable::OnSweep();
    scene().RemoveTicker(this);
}

void ParticleSystem::Play() {
    playing_ = true;
    elapsed_ = 0;
    carry_ = 0;
    if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() {
    playing_ = false;
}
void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    Vec3 origin = worldSpace ? transform().position() : Vec3{};
    for (int i = 0; i < count; ++i) {
        float angle = (direction + random_.Range(-spread * 0.5f, spread * 0.5f)) * 3.14159265f / 180.f;
        float speed = random_.Range(speedMin, speedMax);
        Particle p;
        float r = emitRadius > 0 ? random_.Range(0.f, emitRadius) : 0.f;
        float a2 = random_.Range(0.f, 6.2831853f);
        p.pos = {origin.x + r * std::cos(a2), origin.y + r * std::sin(a2)};
        p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0;
        p.life = random_.Range(lifetimeMin, lifetimeMax);
        p.size = random_.Range(sizeMin, sizeMax);
        p.rotation = random_.Range(0.f, 360.f);
        p.spin = spin * (random_.Range(0, 2) ? 1.f : -1.f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Tick(float dt) {
    if (gameObject().IsDestroyed() || !gameObject().activeInHierarchy()) return;
    if (playing_) {
        elapsed_ += dt;
        if (rate > 0) {
            carry_ += rate * dt;
            int n = static_cast<int>(carry_);
            carry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (duration > 0 && elapsed_ >= duration) {
            if (loop) {
                elapsed_ = 0;
                if (burst > 0) Emit(burst);
            } else {
                playing_ = false;
            }
        }
    }
    float keep = std::max(0.f, 1.f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.vel = (p.vel + gravity * dt) * keep;
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
}

void ParticleSystem::Draw(const RenderContext& ctx) {
    if (!sprite.valid() || particles_.empty()) return;
    Vec3 origin = worldSpace ? Vec3{} : transform().position();
    Vec3 scale = transform().lossyScale();
    float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
    for (const Particle& p : particles_) {
        float t = p.life > 0 ? p.age / p.life : 1.f;
        Color c{Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
                Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
        float size = p.size * Lerp(1.f, endSize, t) * (worldSpace ? 1.f : s) * ctx.pixelsPerUnit;
        Vec2 at = ctx.WorldToScreen({origin.x + p.pos.x, origin.y + p.pos.y, 0});
        // Unspun particles draw upright: the software renderer makes a rotated copy for every rotated draw.
        ctx.renderer.DrawSprite(sprite.texture, sprite.rect, at, {size, size}, spin != 0 ? p.rotation : 0.f,
                                c);
    }
}

#pragma once
// A small particle emitter: bursts and a steady rate, particles that move, slow, shrink and fade. It draws
// with its own seeded random numbers, so effects never change the game's random sequence.
#include <vector>

#include "platform/core/Scene.h"
#include "platform/os/Random.h"
#include "platform/render/Renderable.h"
#include "platform/render/Sprite.h"

class ParticleSystem : public Cloneable<ParticleSystem, Renderable>, public FrameTicker {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);

    Sprite sprite;
    float lifetimeMin = 0.4f, lifetimeMax = 0.8f;
    float speedMin = 1.f, speedMax = 3.f;
    float sizeMin = 0.1f, sizeMax = 0.2f;  // world units
    float endSize = 0.2f;                  // size at the end of life as a fraction of the start size
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    Vec2 gravity;          // world units per second squared
    float drag = 0;        // fraction of speed lost per second
    float direction = 90;  // degrees, world
    float spread = 360;    // cone width in degrees around `direction`
    float rate = 0;        // particles per second while playing
    int burst = 0;         // particles emitted when it starts playing
    float duration = 1;    // seconds of emission; <= 0 for forever
    bool loop = false;
    bool playOnAwake = true;
    bool worldSpace = true;  // particles stay where they were born when the emitter moves
    float spin = 0;          // degrees per second, random sign
    float emitRadius = 0;    // particles start within this distance of the emitter

    void Play();
    void Stop();  // no new particles; the living ones finish
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Tick(float dt) override;
    void Draw(const RenderContext& ctx) override;
    void OnAttach() override;
    void OnSweep() override;

private:
    struct Particle {
        Vec2 pos, vel;
        float age, life, size, rotation, spin;
    };
    std::vector<Particle> particles_;
    Random random_{0x5eed};
    bool playing_ = false;
    float elapsed_ = 0, carry_ = 0;
};

#pragma once
// Which layers pass through each other: one table per engine, shared by the physics of all its scenes, so a
// second engine in the same process (a look-ahead, a test) neither sees nor disturbs this one's.
#include <array>
#include <cstdint>

class LayerCollisions {
public:
    static constexpr int kLayers = 32;

    void Ignore(int a, int b, bool ignore);
    bool Ignored(int a, int b) const { return (ignore_[a & 31] & (1u << (b & 31))) != 0; }
    // Moves on at every change, so each world knows to refilter its fixtures before its next step.
    unsigned generation() const { return generation_; }

private:
    std::array<uint32_t, kLayers> ignore_{};
    unsigned generation_ = 0;
};

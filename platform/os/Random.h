#pragma once
// The game's random numbers, seeded once. Our own generator and range maps (not <random>'s distributions,
// which differ between standard libraries), so a seed plays the same game on every platform.
#include <cstdint>

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Integers in [min, maxExclusive); maxExclusive <= min gives min.
    int Range(int min, int maxExclusive);
    // Floats in [min, max], both ends included.
    float Range(float min, float max);
    float Value() { return Range(0.f, 1.f); }

private:
    uint64_t s_[4] = {};
};

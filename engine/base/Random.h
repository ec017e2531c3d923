#pragma once
#include <cstdint>

namespace engine {

// Uniform 32-bit generator (xoshiro128**). The engine owns one; all randomness of a run goes through
// it, so a seeded run repeats exactly.
class Random {
public:
    explicit Random(uint32_t seed = 1) { reseed(seed); }
    void reseed(uint32_t seed);
    uint32_t next();
    // Uniform float in [0, 1).
    float uniform() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform float in [-1, 1).
    float signedUniform() { return uniform() * 2.0f - 1.0f; }
    // Uniform integer in [lo, hi], both included.
    int range(int lo, int hi);

private:
    uint32_t s_[4];
};

}  // namespace engine

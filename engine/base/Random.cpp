/*
 * Spreads one seed over four words of state, which next() then scrambles in place. The same seed
 * and order of calls give the same numbers.
 */
#include "engine/base/Random.h"

namespace engine {

namespace {
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint32_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}
}  // namespace

void Random::reseed(uint32_t seed) {
    uint64_t st = seed;
    for (auto& s : s_) s = splitmix(st);
}

uint32_t Random::next() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int lo, int hi) {
    // Returns without drawing, so the sequence does not advance.
    if (hi <= lo) return lo;
    // 64 bits hold the span even for the full int range, 2^32.
    uint64_t span = uint64_t(int64_t(hi) - lo) + 1;
    return int(lo + int64_t(next() % span));
}

}  // namespace engine

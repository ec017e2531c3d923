#include "engine/graphics/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define VELMORA_X86_LOOPS 1
#endif

namespace engine::raster {

namespace {

// ---- Arithmetic shared by every loop -------------------------------------------------------------

// Each channel of p times m / 255, rounded (two channels per multiply).
inline uint32_t mulAlpha(uint32_t p, uint32_t m) {
    uint32_t rb = (p & 0xff00ffu) * m + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t ag = ((p >> 8) & 0xff00ffu) * m + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

inline uint32_t addSaturate(uint32_t x, uint32_t y) {
    uint32_t rb = (x & 0xff00ffu) + (y & 0xff00ffu);
    rb |= 0x1000100u - ((rb >> 8) & 0xff00ffu);
    uint32_t ag = ((x >> 8) & 0xff00ffu) + ((y >> 8) & 0xff00ffu);
    ag |= 0x1000100u - ((ag >> 8) & 0xff00ffu);
    return (rb & 0xff00ffu) | ((ag & 0xff00ffu) << 8);
}

// What each channel of a sample is multiplied by (out of 255): the opacity, times the tint for the
// colour channels. One multiply does both, so a tinted picture needs no tinted copy.
struct Factors {
    uint32_t b, g, r, a;
    bool none;  // all 255: the sample is used as it is
};

Factors factorsOf(uint8_t opacity, Color3B tint) {
    auto f = [&](uint8_t t) { return (uint32_t(t) * opacity + 127) / 255; };
    if (tint == Color3B::white()) return {opacity, opacity, opacity, opacity, opacity == 255};
    return {f(tint.b), f(tint.g), f(tint.r), opacity, false};
}

// Each channel of p times its factor / 255, rounded; mulAlpha when the factors are all alike.
inline uint32_t mulFactors(uint32_t p, const Factors& f) {
    uint32_t rb = (p & 0xffu) * f.b + (((p >> 16) & 0xffu) * f.r << 16) + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t ag = ((p >> 8) & 0xffu) * f.g + ((p >> 24) * f.a << 16) + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// dst = s x factors + dst x (1 - its alpha)
inline void overPixel(uint32_t& dst, uint32_t s, const Factors& f) {
    uint32_t sp = f.none ? s : mulFactors(s, f);
    uint32_t sa = sp >> 24;
    if (sp) dst = sa == 255 ? sp : sp + mulAlpha(dst, 255 - sa);
}

inline int64_t toFixed(double x) { return int64_t(x * 65536.0 + (x >= 0 ? 0.5 : -0.5)); }

// (a (128 - w) + b w) / 128 per channel, rounded; w in 0..128.
inline uint32_t lerp7(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t rb = (a & 0xff00ffu) * (128 - w) + (b & 0xff00ffu) * w + 0x400040u;
    uint32_t ag = ((a >> 8) & 0xff00ffu) * (128 - w) + ((b >> 8) & 0xff00ffu) * w + 0x400040u;
    return ((rb >> 7) & 0xff00ffu) | ((ag << 1) & 0xff00ff00u);
}

// A 16.16 sample position as the left (or top) texel of its pair and the 7-bit weight of the other,
// rounded to nearest, so that a mirrored draw weighs each pair the same way round.
inline int64_t pairOf(int64_t pos, uint32_t& weight) {
    weight = uint32_t(((pos & 0xffff) + 0x100) >> 9);
    if (weight == 128) {
        weight = 0;
        return (pos >> 16) + 1;
    }
    return pos >> 16;
}

// The rows of an affine draw: for each target row, the pixels whose samples can be non-zero (all of
// the box when edges pad) and the 16.16 source position of the first, shifted by half a texel so
// that its integer part is the top-left texel of the four it blends. Each row is worked out from its
// own y alone.
class RowWalker {
public:
    explicit RowWalker(const AffineDraw& d) : du(toFixed(d.m[0][0])), dv(toFixed(d.m[1][0])), d_(d) {
        if (d.pad) return;
        // Texel centres lie in these intervals; a sample reaches texels less than one texel away on
        // each axis (so up to two along a diagonal).
        const double whole[4][2] = {{0.5, d.srcWidth - 0.5}, {0.5, d.srcHeight - 0.5}, {1, d.srcWidth + d.srcHeight - 1.0},
                                    {1.0 - d.srcHeight, d.srcWidth - 1.0}};
        const double coef[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (int k = 0; k < (d.outlined ? 4 : 2); ++k) {
            double reach = k < 2 ? 1 : 2;
            double lo = (d.outlined ? d.outline[k][0] : whole[k][0]) - reach;
            double hi = (d.outlined ? d.outline[k][1] : whole[k][1]) + reach;
            // Along row y the slab's value is a + b (x + 0.5), with a linear in y.
            double cu = coef[k][0], cv = coef[k][1];
            double b = cu * d.m[0][0] + cv * d.m[1][0];
            double aY = cu * d.m[0][1] + cv * d.m[1][1], a0 = cu * d.m[0][2] + cv * d.m[1][2];
            if (std::abs(b) < 1e-12) {
                flat_[flats_++] = {aY, a0 + b * 0.5, lo, hi};
                continue;
            }
            // The row enters the slab at x = (edge - a) / b - 0.5 and leaves at the other edge.
            double inv = 1 / b, enter = b > 0 ? lo : hi, leave = b > 0 ? hi : lo;
            sides_[sideCount_++] = {-aY * inv, (enter - a0) * inv - 0.5, -aY * inv, (leave - a0) * inv - 0.5};
        }
    }
    // False when the row has nothing to draw.
    [[gnu::always_inline]] bool row(int y, int& lo, int& hi, int64_t& u, int64_t& v) const {
        const double yc = y + 0.5;
        lo = d_.x0, hi = d_.x1;
        if (!d_.pad) {
            // Beyond the reach of every visible texel each sample is transparent. The span is widened
            // by a pixel on each side (the samples there are transparent and change nothing).
            for (int k = 0; k < flats_; ++k) {
                double p = flat_[k].aY * yc + flat_[k].a0;
                if (!(p > flat_[k].lo && p < flat_[k].hi)) return false;
            }
            double from = lo, to = hi;
            for (int k = 0; k < sideCount_; ++k) {
                from = std::max(from, sides_[k].enterY * yc + sides_[k].enter0 - 1);
                to = std::min(to, sides_[k].leaveY * yc + sides_[k].leave0 + 2);
            }
            if (!(from < to)) return false;
            lo = std::max(lo, int(std::floor(from)));
            hi = std::min(hi, int(std::floor(to)));
        }
        if (lo >= hi) return false;
        double uA = d_.m[0][1] * yc + d_.m[0][2], vA = d_.m[1][1] * yc + d_.m[1][2];
        u = toFixed(uA + d_.m[0][0] * (lo + 0.5) - 0.5);
        v = toFixed(vA + d_.m[1][0] * (lo + 0.5) - 0.5);
        return true;
    }
    const int64_t du, dv;

private:
    // A slab constant along rows: its value aY (y + 0.5) + a0 must lie inside (lo, hi).
    struct Flat {
        double aY, a0, lo, hi;
    };
    // A slab crossed along rows: x from enterY (y + 0.5) + enter0 to leaveY (y + 0.5) + leave0.
    struct Side {
        double enterY, enter0, leaveY, leave0;
    };
    const AffineDraw& d_;
    Flat flat_[4];
    Side sides_[4];
    int flats_ = 0, sideCount_ = 0;
};

// ---- The scalar loops: what every vector loop does lane by lane ---------------------------------

// Over, add or out-reverse of a sampled picture (turned, or square with pad).
template <Op op, bool pad>
void sampledScalar(const AffineDraw& d, const Factors& f) {
    const int w = d.srcWidth, h = d.srcHeight;
    const RowWalker rows(d);
    for (int y = d.y0; y < d.y1; ++y) {
        int lo, hi;
        int64_t u, v;
        if (!rows.row(y, lo, hi, u, v)) continue;
        uint32_t* out = d.dst + size_t(y) * d.dstStride;
        for (int x = lo; x < hi; ++x, u += rows.du, v += rows.dv) {
            if constexpr (op == Op::OutReverse) {
                if (out[x] == 0) continue;  // erased already
            }
            int64_t iu = u >> 16, iv = v >> 16;
            uint32_t t00, t10, t01, t11;
            if constexpr (pad) {
                int64_t cx0 = std::clamp<int64_t>(iu, 0, w - 1), cx1 = std::clamp<int64_t>(iu + 1, 0, w - 1);
                int64_t cy0 = std::clamp<int64_t>(iv, 0, h - 1), cy1 = std::clamp<int64_t>(iv + 1, 0, h - 1);
                const uint32_t* r0 = d.src + cy0 * d.srcStride;
                const uint32_t* r1 = d.src + cy1 * d.srcStride;
                t00 = r0[cx0], t10 = r0[cx1], t01 = r1[cx0], t11 = r1[cx1];
            } else {
                auto at = [&](int64_t cx, int64_t cy) -> uint32_t {
                    return (cx >= 0 && cy >= 0 && cx < w && cy < h) ? d.src[cy * d.srcStride + cx] : 0u;
                };
                if (iu >= 0 && iv >= 0 && iu + 1 < w && iv + 1 < h) {
                    const uint32_t* r0 = d.src + iv * d.srcStride + iu;
                    t00 = r0[0], t10 = r0[1], t01 = r0[d.srcStride], t11 = r0[d.srcStride + 1];
                } else {
                    t00 = at(iu, iv), t10 = at(iu + 1, iv), t01 = at(iu, iv + 1), t11 = at(iu + 1, iv + 1);
                }
            }
            if ((t00 | t10 | t01 | t11) == 0) continue;  // transparent: nothing changes
            uint32_t fx = uint32_t(u >> 8) & 0xff, fy = uint32_t(v >> 8) & 0xff;
            uint32_t wx = fx + (fx >> 7), wy = fy + (fy >> 7);  // 0..256
            uint32_t w11 = (wx * wy) >> 8, w10 = wx - w11, w01 = wy - w11, w00 = 256 - wx - wy + w11;
            uint32_t rb = ((t00 & 0xff00ffu) * w00 + (t10 & 0xff00ffu) * w10 + (t01 & 0xff00ffu) * w01 +
                           (t11 & 0xff00ffu) * w11) >> 8;
            uint32_t ag = ((t00 >> 8 & 0xff00ffu) * w00 + (t10 >> 8 & 0xff00ffu) * w10 +
                           (t01 >> 8 & 0xff00ffu) * w01 + (t11 >> 8 & 0xff00ffu) * w11);
            uint32_t s = (rb & 0xff00ffu) | (ag & 0xff00ff00u);
            if (!f.none) s = mulFactors(s, f);
            uint32_t sa = s >> 24;
            if constexpr (op == Op::Over) {
                out[x] = sa == 255 ? s : s + mulAlpha(out[x], 255 - sa);
            } else if constexpr (op == Op::OutReverse) {
                out[x] = mulAlpha(out[x], 255 - sa);
            } else {
                out[x] = addSaturate(out[x], s);
            }
        }
    }
}

// The eraser reads only alpha, from a plane with a two-texel transparent border: target *= 1 - alpha.
// Positions are clamped into the border, so sampling needs no bounds tests.
void eraseScalar(const AffineDraw& d) {
    const RowWalker rows(d);
    const uint32_t* plane = d.alpha;
    for (int y = d.y0; y < d.y1; ++y) {
        int lo, hi;
        int64_t u, v;
        if (!rows.row(y, lo, hi, u, v)) continue;
        uint32_t* out = d.dst + size_t(y) * d.dstStride;
        for (int x = lo; x < hi; ++x, u += rows.du, v += rows.dv) {
            if (out[x] == 0) continue;  // erased already
            int64_t iu = std::clamp<int64_t>(u >> 16, -2, d.srcWidth), iv = std::clamp<int64_t>(v >> 16, -2, d.srcHeight);
            uint32_t fx = uint32_t(u >> 8) & 0xff, fy = uint32_t(v >> 8) & 0xff;
            uint32_t wx = fx + (fx >> 7), wy = fy + (fy >> 7);
            const uint32_t q = plane[(iv + 2) * d.alphaStride + (iu + 2)];
            uint32_t top = (q & 0xff) * (256 - wx) + ((q >> 8) & 0xff) * wx;
            uint32_t bottom = ((q >> 16) & 0xff) * (256 - wx) + (q >> 24) * wx;
            uint32_t a = (top * (256 - wy) + bottom * wy) >> 16;
            if (d.opacity != 255) a = (a * d.opacity + 127) / 255;
            if (a) out[x] = mulAlpha(out[x], 255 - a);
        }
    }
}

// ---- The vector loops ----------------------------------------------------------------------------

// Where the vector loops read a sampled picture's texels from.
enum class Source { Clipped, Padded, Bordered };

#ifdef VELMORA_X86_LOOPS
namespace sse2 {
// Four lanes; what SSE2 lacks (a 32-bit multiply, min, max, blend, gather) is made of what it has.
struct V {
    using T = __m128i;
    static constexpr int kLanes = 4;
    static T zero() { return _mm_setzero_si128(); }
    static T set1(int32_t x) { return _mm_set1_epi32(x); }
    static T set16(int16_t x) { return _mm_set1_epi16(x); }
    static T set64(uint64_t x) { return _mm_set1_epi64x(int64_t(x)); }
    static T iota() { return _mm_setr_epi32(0, 1, 2, 3); }
    static T load(const void* p) { return _mm_loadu_si128(static_cast<const T*>(p)); }
    static void store(void* p, T v) { _mm_storeu_si128(static_cast<T*>(p), v); }
    static T and_(T a, T b) { return _mm_and_si128(a, b); }
    static T or_(T a, T b) { return _mm_or_si128(a, b); }
    static T add8(T a, T b) { return _mm_add_epi8(a, b); }
    static T add16(T a, T b) { return _mm_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm_sub_epi16(a, b); }
    static T add32(T a, T b) { return _mm_add_epi32(a, b); }
    static T sub32(T a, T b) { return _mm_sub_epi32(a, b); }
    static T addsu8(T a, T b) { return _mm_adds_epu8(a, b); }
    static T mullo16(T a, T b) { return _mm_mullo_epi16(a, b); }
    static T madd16(T a, T b) { return _mm_madd_epi16(a, b); }
    static T mullo32(T a, T b) {
        T even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
    }
    template <int n> static T srli16(T a) { return _mm_srli_epi16(a, n); }
    template <int n> static T srli32(T a) { return _mm_srli_epi32(a, n); }
    template <int n> static T slli32(T a) { return _mm_slli_epi32(a, n); }
    template <int n> static T srai32(T a) { return _mm_srai_epi32(a, n); }
    static T packus16(T a, T b) { return _mm_packus_epi16(a, b); }
    static T unpacklo8(T a, T b) { return _mm_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm_unpackhi_epi8(a, b); }
    static T unpacklo32(T a, T b) { return _mm_unpacklo_epi32(a, b); }
    static T unpackhi32(T a, T b) { return _mm_unpackhi_epi32(a, b); }
    static T cmpeq32(T a, T b) { return _mm_cmpeq_epi32(a, b); }
    static T cmpgt32(T a, T b) { return _mm_cmpgt_epi32(a, b); }
    static T select(T mask, T ifSet, T ifClear) { return or_(and_(mask, ifSet), _mm_andnot_si128(mask, ifClear)); }
    static T min32(T a, T b) { return select(cmpgt32(a, b), b, a); }
    static T max32(T a, T b) { return select(cmpgt32(a, b), a, b); }
    static bool allZero(T a) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero())) == 0xffff; }
    static bool allSet(T mask) { return _mm_movemask_epi8(mask) == 0xffff; }
    // Each pixel's alpha in its four 16-bit lanes.
    static T alphas16(T x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff); }
    static T gather(const int32_t* base, T index, T mask) {
        alignas(16) int32_t i[4], m[4], out[4];
        store(i, index), store(m, mask);
        for (int k = 0; k < 4; ++k) out[k] = m[k] ? base[i[k]] : 0;
        return load(out);
    }
    // gather() with every lane's index valid.
    static T gatherAll(const int32_t* base, T index) {
        alignas(16) int32_t i[4];
        store(i, index);
        return _mm_setr_epi32(base[i[0]], base[i[1]], base[i[2]], base[i[3]]);
    }
    // base[index] and base[index + 1] in each lane.
    static void gatherPairs(const int32_t* base, T index, T& first, T& second) {
        alignas(16) int32_t i[4];
        store(i, index);
        auto pair = [&](int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + i[k])); };
        __m128 a = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
        __m128 b = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
        first = _mm_castps_si128(_mm_shuffle_ps(a, b, 0x88));
        second = _mm_castps_si128(_mm_shuffle_ps(a, b, 0xdd));
    }
};
#include "engine/graphics/RasterKernels.inc"
}  // namespace sse2

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
// Eight lanes. unpack and pack work within 128-bit halves, which the loops allow for.
struct V {
    using T = __m256i;
    static constexpr int kLanes = 8;
    static T zero() { return _mm256_setzero_si256(); }
    static T set1(int32_t x) { return _mm256_set1_epi32(x); }
    static T set16(int16_t x) { return _mm256_set1_epi16(x); }
    static T set64(uint64_t x) { return _mm256_set1_epi64x(int64_t(x)); }
    static T iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static T load(const void* p) { return _mm256_loadu_si256(static_cast<const T*>(p)); }
    static void store(void* p, T v) { _mm256_storeu_si256(static_cast<T*>(p), v); }
    static T and_(T a, T b) { return _mm256_and_si256(a, b); }
    static T or_(T a, T b) { return _mm256_or_si256(a, b); }
    static T add8(T a, T b) { return _mm256_add_epi8(a, b); }
    static T add16(T a, T b) { return _mm256_add_epi16(a, b); }
    static T sub16(T a, T b) { return _mm256_sub_epi16(a, b); }
    static T add32(T a, T b) { return _mm256_add_epi32(a, b); }
    static T sub32(T a, T b) { return _mm256_sub_epi32(a, b); }
    static T addsu8(T a, T b) { return _mm256_adds_epu8(a, b); }
    static T mullo16(T a, T b) { return _mm256_mullo_epi16(a, b); }
    static T madd16(T a, T b) { return _mm256_madd_epi16(a, b); }
    static T mullo32(T a, T b) { return _mm256_mullo_epi32(a, b); }
    template <int n> static T srli16(T a) { return _mm256_srli_epi16(a, n); }
    template <int n> static T srli32(T a) { return _mm256_srli_epi32(a, n); }
    template <int n> static T slli32(T a) { return _mm256_slli_epi32(a, n); }
    template <int n> static T srai32(T a) { return _mm256_srai_epi32(a, n); }
    static T packus16(T a, T b) { return _mm256_packus_epi16(a, b); }
    static T unpacklo8(T a, T b) { return _mm256_unpacklo_epi8(a, b); }
    static T unpackhi8(T a, T b) { return _mm256_unpackhi_epi8(a, b); }
    static T unpacklo32(T a, T b) { return _mm256_unpacklo_epi32(a, b); }
    static T unpackhi32(T a, T b) { return _mm256_unpackhi_epi32(a, b); }
    static T cmpeq32(T a, T b) { return _mm256_cmpeq_epi32(a, b); }
    static T cmpgt32(T a, T b) { return _mm256_cmpgt_epi32(a, b); }
    static T select(T mask, T ifSet, T ifClear) { return _mm256_blendv_epi8(ifClear, ifSet, mask); }
    static T min32(T a, T b) { return _mm256_min_epi32(a, b); }
    static T max32(T a, T b) { return _mm256_max_epi32(a, b); }
    static bool allZero(T a) { return _mm256_testz_si256(a, a); }
    static bool allSet(T mask) { return _mm256_movemask_epi8(mask) == -1; }
    static T alphas16(T x) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xff), 0xff); }
    static T gather(const int32_t* base, T index, T mask) {
        return _mm256_mask_i32gather_epi32(zero(), base, index, mask, 4);
    }
    static T gatherAll(const int32_t* base, T index) { return _mm256_i32gather_epi32(base, index, 4); }
    // base[index] and base[index + 1] in each lane: four pairs a gather.
    static void gatherPairs(const int32_t* base, T index, T& first, T& second) {
        auto* pairs = reinterpret_cast<const long long*>(base);
        __m256 a = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_castsi256_si128(index), 4));
        __m256 b = _mm256_castsi256_ps(_mm256_i32gather_epi64(pairs, _mm256_extracti128_si256(index, 1), 4));
        // Within 128-bit halves: firsts of pixels 0, 1, 4, 5 | 2, 3, 6, 7; put back in order.
        first = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xd8);
        second = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xdd)), 0xd8);
    }
};
#include "engine/graphics/RasterKernels.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif  // VELMORA_X86_LOOPS

// The loops of one instruction set; null entries fall back to the scalar loops.
struct Loops {
    const char* name;
    void (*lerpSpan)(uint32_t*, const uint32_t*, const uint32_t*, int, uint32_t);
    void (*overSpan)(uint32_t*, const uint32_t*, int, const Factors&);
    void (*lerpOverSpan)(uint32_t*, const uint32_t*, const uint32_t*, int, uint32_t, const Factors&);
    void (*pairLerpOverSpan)(uint32_t*, const uint32_t*, const int32_t*, const int32_t*, int, const Factors&);
    void (*sampled[3][3])(const AffineDraw&, const Factors&);  // [op][source]
    void (*erase)(const AffineDraw&);
};

#ifdef VELMORA_X86_LOOPS
#define VELMORA_LOOPS(ns)                                                                            \
    Loops {                                                                                          \
        #ns, ns::lerpSpan, ns::overSpan, ns::lerpOverSpan, ns::pairLerpOverSpan,                     \
            {{ns::sampled<Op::Over, Source::Clipped>, ns::sampled<Op::Over, Source::Padded>,           \
              ns::sampled<Op::Over, Source::Bordered>},                                              \
             {ns::sampled<Op::OutReverse, Source::Clipped>, ns::sampled<Op::OutReverse, Source::Padded>, \
              ns::sampled<Op::OutReverse, Source::Bordered>},                                        \
             {ns::sampled<Op::Add, Source::Clipped>, ns::sampled<Op::Add, Source::Padded>,             \
              ns::sampled<Op::Add, Source::Bordered>}},                                              \
            ns::erase                                                                                \
    }
#endif

// The AVX2 loops where the processor has them, else the portable ones. VELMORA_NO_AVX2=1 forces the
// portable loops, so the tests can check both on one machine.
const Loops& loops() {
    static const Loops chosen = [] {
#ifdef VELMORA_X86_LOOPS
        if (__builtin_cpu_supports("avx2") && !std::getenv("VELMORA_NO_AVX2")) return VELMORA_LOOPS(avx2);
        return VELMORA_LOOPS(sse2);
#else
        return Loops{"scalar", nullptr, nullptr, nullptr, nullptr, {}, nullptr};
#endif
    }();
    return chosen;
}

void lerpSpans(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t w) {
    if (loops().lerpSpan) return loops().lerpSpan(out, a, b, n, w);
    for (int k = 0; k < n; ++k) out[k] = lerp7(a[k], b[k], w);
}

void overSpans(uint32_t* dst, const uint32_t* src, int n, const Factors& f) {
    if (loops().overSpan) return loops().overSpan(dst, src, n, f);
    for (int k = 0; k < n; ++k) overPixel(dst[k], src[k], f);
}

// overSpans of lerp7(a[k], b[k], w), in one pass.
void lerpOverSpans(uint32_t* dst, const uint32_t* a, const uint32_t* b, int n, uint32_t w, const Factors& f) {
    if (loops().lerpOverSpan) return loops().lerpOverSpan(dst, a, b, n, w, f);
    for (int k = 0; k < n; ++k) overPixel(dst[k], lerp7(a[k], b[k], w), f);
}

// overSpans of lerp7(src[left[k]], src[left[k] + 1], weight[k]).
void pairLerpOverSpans(uint32_t* dst, const uint32_t* src, const int32_t* left, const int32_t* weight, int n,
                       const Factors& f) {
    if (loops().pairLerpOverSpan) return loops().pairLerpOverSpan(dst, src, left, weight, n, f);
    for (int k = 0; k < n; ++k) overPixel(dst[k], lerp7(src[left[k]], src[left[k] + 1], uint32_t(weight[k])), f);
}

// 32-bit lanes hold 16.16 positions, which stay within a texel or two of the picture along each row's
// span (the lanes past a row's end a few texels more), and texel rows and columns in 16-bit halves.
bool lanesHoldPositions(const AffineDraw& d) {
    const int reach = d.srcWidth + d.srcHeight + 8 + int(8 * (std::abs(d.m[0][0]) + std::abs(d.m[1][0])));
    return reach < 16384 && d.srcStride < 32768 && d.alphaStride < 32768 && d.borderedStride < 32768;
}

// ---- Square draws --------------------------------------------------------------------------------

// Pictures square to the target and unturned (scaled, flipped, moved by fractions of a pixel) are
// filtered in two steps per row, as bilinear filtering is separable: the two source rows blended
// into one, then neighbouring texels of that along the row. With 7-bit weights (as pixman's own
// bilinear filter uses) every step fits 16-bit lanes. Rows visit only the columns their visible
// texels reach, and blend along the row and over the target in one pass.

// Buffers a thread reuses from draw to draw.
struct Scratch {
    std::vector<int32_t> left, weight;
    std::vector<uint32_t> column;
};
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

void overScaled(const AffineDraw& d, const Factors& f) {
    const int w = d.srcWidth, h = d.srcHeight, n = d.x1 - d.x0;
    // Per target column: the left texel of the pair it blends (clamped into the picture, as edges pad)
    // and the weight of the right one.
    const int64_t du = toFixed(d.m[0][0]);
    const int64_t u0 = toFixed(d.m[0][0] * (d.x0 + 0.5) + d.m[0][2] - 0.5);
    // One texel a pixel: inside the picture the row is the blended row shifted by a fixed fraction;
    // beyond its edges (pad) the edge texel.
    const bool unitStep = du == 65536;
    uint32_t wx;
    const int64_t iu0 = pairOf(u0, wx);
    const int inFrom = int(std::clamp<int64_t>(-iu0, 0, n)), inTo = int(std::clamp<int64_t>(w - 1 - iu0, inFrom, n));
    Scratch& s = scratch();
    s.column.resize(size_t(w));
    uint32_t* column = s.column.data();  // texels blended down the rows, by column
    if (!unitStep) {
        // Per target column the pair of texels it blends and the weight of the right one: the edge
        // texel where the pad reaches beyond the picture, as a pair whose weight is all on it (so
        // every pair lies inside the picture). A picture one texel wide has no pairs.
        s.left.resize(size_t(n)), s.weight.resize(size_t(n));
        int64_t u = u0;
        for (int k = 0; k < n; ++k, u += du) {
            uint32_t fw;
            int64_t iu = pairOf(u, fw);
            if (iu < 0) iu = 0, fw = 0;
            if (iu >= w - 1) iu = std::max(w - 2, 0), fw = w > 1 ? 128 : 0;
            s.left[size_t(k)] = int32_t(iu), s.weight[size_t(k)] = int32_t(fw);
        }
    }
    for (int y = d.y0; y < d.y1; ++y) {
        const int64_t v = toFixed(d.m[1][1] * (y + 0.5) + d.m[1][2] - 0.5);
        uint32_t wy;
        int64_t iv = pairOf(v, wy);
        if (iv < 0) iv = 0, wy = 0;
        if (iv >= h - 1) iv = h - 1, wy = 0;
        // The columns of the two source rows that have alpha; the rest blends to clear.
        int a = 0, b = w - 1;
        if (d.spans) {
            const int32_t* span = d.spans + 2 * iv;
            a = span[0], b = span[1];
            if (wy) a = std::min(a, span[2]), b = std::max(b, span[3]);
            a = std::max(a - d.spanColumn0, 0), b = std::min(b - d.spanColumn0, w - 1);
            if (a > b) continue;
        }
        const uint32_t* top = d.src + iv * d.srcStride;
        const uint32_t* bottom = wy ? top + d.srcStride : top;
        uint32_t* out = d.dst + size_t(y) * d.dstStride + d.x0;
        // The texel `c` blended down the rows.
        auto blendedAt = [&](int c) { return wy ? lerp7(top[c], bottom[c], wy) : top[c]; };
        if (!unitStep) {
            if (w == 1) {
                for (int k = 0; k < n; ++k) overPixel(out[k], blendedAt(0), f);
                continue;
            }
            // The target columns whose pairs reach a visible texel (the table is monotonic).
            const int32_t* left = s.left.data();
            int kLo, kHi;
            if (du >= 0) {
                kLo = int(std::lower_bound(left, left + n, a - 1) - left);
                kHi = int(std::upper_bound(left, left + n, b) - left);
            } else {
                kLo = int(std::lower_bound(left, left + n, b, std::greater<>()) - left);
                kHi = int(std::upper_bound(left, left + n, a - 1, std::greater<>()) - left);
            }
            if (kLo >= kHi) continue;
            const int c0 = std::min(left[kLo], left[kHi - 1]), c1 = std::max(left[kLo], left[kHi - 1]) + 1;
            const uint32_t* blended = top;
            if (wy) {
                lerpSpans(column + c0, top + c0, bottom + c0, c1 - c0 + 1, wy);
                blended = column;
            }
            pairLerpOverSpans(out + kLo, blended, left + kLo, s.weight.data() + kLo, kHi - kLo, f);
            continue;
        }
        // One texel a pixel: column k blends texels iu0 + k and iu0 + k + 1 inside the picture, and
        // shows an edge texel beyond it. Only the columns that reach texels a..b are visited.
        const int reach = wx ? 1 : 0;
        const int kLo = a == 0 ? 0 : std::max(inFrom, int(a - reach - iu0));
        const int kHi = b == w - 1 ? n : std::min(inTo, int(b - iu0 + 1));
        if (kLo >= kHi) continue;
        for (int k = kLo; k < std::min(inFrom, kHi); ++k) overPixel(out[k], blendedAt(0), f);
        const int i0 = std::max(kLo, inFrom), i1 = std::min(kHi, inTo);
        if (i0 < i1) {
            const int c = int(iu0 + i0), m = i1 - i0;
            if (!wx && !wy) {
                overSpans(out + i0, top + c, m, f);
            } else if (!wx) {
                lerpOverSpans(out + i0, top + c, bottom + c, m, wy, f);
            } else if (!wy) {
                lerpOverSpans(out + i0, top + c, top + c + 1, m, wx, f);
            } else {
                lerpSpans(column + c, top + c, bottom + c, m + 1, wy);
                lerpOverSpans(out + i0, column + c, column + c + 1, m, wx, f);
            }
        }
        for (int k = std::max(kLo, inTo); k < kHi; ++k) overPixel(out[k], blendedAt(w - 1), f);
    }
}

template <Op op>
void sampledScalarOp(const AffineDraw& d, const Factors& f) {
    if (d.pad)
        sampledScalar<op, true>(d, f);
    else
        sampledScalar<op, false>(d, f);
}

}  // namespace

void drawAffine(const AffineDraw& d) {
    if (d.srcWidth <= 0 || d.srcHeight <= 0 || d.x0 >= d.x1 || d.y0 >= d.y1) return;
    const Loops& vector = loops();
    const bool lanes = lanesHoldPositions(d);
    if (d.op == Op::OutReverse && d.alpha && !d.pad) {
        if (vector.erase && lanes)
            vector.erase(d);
        else
            eraseScalar(d);
        return;
    }
    const Factors f = factorsOf(d.opacity, d.tint);
    if (d.op == Op::Over && d.pad && d.m[0][1] == 0 && d.m[1][0] == 0 && d.m[0][0] != 0 && d.m[1][1] != 0) {
        overScaled(d, f);
        return;
    }
    const Source source = d.pad ? Source::Padded : d.bordered ? Source::Bordered : Source::Clipped;
    if (auto* loop = lanes ? vector.sampled[int(d.op)][int(source)] : nullptr) {
        loop(d, f);
        return;
    }
    switch (d.op) {
        case Op::Over: sampledScalarOp<Op::Over>(d, f); break;
        case Op::OutReverse: sampledScalarOp<Op::OutReverse>(d, f); break;
        case Op::Add: sampledScalarOp<Op::Add>(d, f); break;
    }
}

const char* loopsInUse() { return loops().name; }

}  // namespace engine::raster

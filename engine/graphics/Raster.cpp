#include "engine/graphics/Raster.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::raster {

namespace {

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

inline int64_t toFixed(double x) { return int64_t(x * 65536.0 + (x >= 0 ? 0.5 : -0.5)); }

// The rows of an affine draw: for each target row, the pixels whose samples can be non-zero (all of
// the box when edges pad) and the 16.16 source position of the first, shifted by half a texel so
// that its integer part is the top-left texel of the four it blends.
class RowWalker {
public:
    explicit RowWalker(const AffineDraw& d) : du(toFixed(d.m[0][0])), dv(toFixed(d.m[1][0])), d_(d) {
        invU_ = std::abs(d.m[0][0]) > 1e-12 ? 1 / d.m[0][0] : 0;
        invV_ = std::abs(d.m[1][0]) > 1e-12 ? 1 / d.m[1][0] : 0;
    }
    // False when the row has nothing to draw.
    [[gnu::always_inline]] bool row(int y, int& lo, int& hi, int64_t& u, int64_t& v) const {
        double uA = d_.m[0][1] * (y + 0.5) + d_.m[0][2], vA = d_.m[1][1] * (y + 0.5) + d_.m[1][2];
        lo = d_.x0, hi = d_.x1;
        if (!d_.pad) {
            // Beyond half a texel outside the picture every sample is transparent.
            limit(uA, d_.m[0][0], invU_, d_.srcWidth, lo, hi);
            limit(vA, d_.m[1][0], invV_, d_.srcHeight, lo, hi);
        }
        if (lo >= hi) return false;
        u = toFixed(uA + d_.m[0][0] * (lo + 0.5) - 0.5);
        v = toFixed(vA + d_.m[1][0] * (lo + 0.5) - 0.5);
        return true;
    }
    const int64_t du, dv;

private:
    // Keeps the x in [lo, hi) where a + b * (x + 0.5) lies inside (-0.5, size + 0.5), widened by a
    // pixel on each side (the samples there are transparent and change nothing).
    [[gnu::always_inline]] static void limit(double a, double b, double inv, int size, int& lo, int& hi) {
        if (inv == 0) {
            double p = a + b * 0.5;
            if (!(p > -0.5 && p < size + 0.5)) hi = lo;
            return;
        }
        double t0 = (-0.5 - a) * inv - 0.5, t1 = (size + 0.5 - a) * inv - 0.5;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 >= hi || t1 < lo) {
            hi = lo;
            return;
        }
        if (t0 > lo) lo = std::max(lo, int(t0) - 1);
        if (t1 < hi - 1) hi = std::min(hi, int(t1) + 2);
    }
    const AffineDraw& d_;
    double invU_, invV_;
};

template <Op op, bool pad>
void run(const AffineDraw& d) {
    const int w = d.srcWidth, h = d.srcHeight;
    const RowWalker rows(d);
    const int64_t du = rows.du, dv = rows.dv;
    for (int y = d.y0; y < d.y1; ++y) {
        int lo, hi;
        int64_t u, v;
        if (!rows.row(y, lo, hi, u, v)) continue;
        uint32_t* out = d.dst + size_t(y) * d.dstStride;
        for (int x = lo; x < hi; ++x, u += du, v += dv) {
            int64_t iu = u >> 16, iv = v >> 16;
            uint32_t fx = uint32_t(u >> 8) & 0xff, fy = uint32_t(v >> 8) & 0xff;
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
            uint32_t wx = fx + (fx >> 7), wy = fy + (fy >> 7);  // 0..256
            uint32_t w11 = (wx * wy) >> 8, w10 = wx - w11, w01 = wy - w11, w00 = 256 - wx - wy + w11;
            uint32_t rb = ((t00 & 0xff00ffu) * w00 + (t10 & 0xff00ffu) * w10 + (t01 & 0xff00ffu) * w01 +
                           (t11 & 0xff00ffu) * w11) >> 8;
            uint32_t ag = ((t00 >> 8 & 0xff00ffu) * w00 + (t10 >> 8 & 0xff00ffu) * w10 +
                           (t01 >> 8 & 0xff00ffu) * w01 + (t11 >> 8 & 0xff00ffu) * w11);
            uint32_t s = (rb & 0xff00ffu) | (ag & 0xff00ff00u);
            if (d.opacity != 255) s = mulAlpha(s, d.opacity);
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
struct Eraser {
    const uint8_t* plane;
    int stride, w, h;
    uint32_t opacity;

    uint32_t alphaAt(int64_t u, int64_t v) const {
        int64_t iu = std::clamp<int64_t>(u >> 16, -2, w), iv = std::clamp<int64_t>(v >> 16, -2, h);
        uint32_t fx = uint32_t(u >> 8) & 0xff, fy = uint32_t(v >> 8) & 0xff;
        uint32_t wx = fx + (fx >> 7), wy = fy + (fy >> 7);
        const uint8_t* p = plane + (iv + 2) * stride + (iu + 2);
        uint32_t top = p[0] * (256 - wx) + p[1] * wx;
        uint32_t bottom = p[stride] * (256 - wx) + p[stride + 1] * wx;
        uint32_t a = (top * (256 - wy) + bottom * wy) >> 16;
        return opacity == 255 ? a : (a * opacity + 127) / 255;
    }
};

void eraseScalar(const AffineDraw& d) {
    const Eraser e{d.alpha, d.alphaStride, d.srcWidth, d.srcHeight, d.opacity};
    const RowWalker rows(d);
    for (int y = d.y0; y < d.y1; ++y) {
        int lo, hi;
        int64_t u, v;
        if (!rows.row(y, lo, hi, u, v)) continue;
        uint32_t* out = d.dst + size_t(y) * d.dstStride;
        for (int x = lo; x < hi; ++x, u += rows.du, v += rows.dv) {
            if (out[x] == 0) continue;  // erased already
            uint32_t a = e.alphaAt(u, v);
            if (a) out[x] = mulAlpha(out[x], 255 - a);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VELMORA_HAVE_AVX2_PATH 1
// Eight pixels at a time; positions are kept in 32-bit lanes (callers check they fit).
__attribute__((target("avx2"))) void eraseAvx2(const AffineDraw& d) {
    const RowWalker rows(d);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i duLane = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(rows.du)));
    const __m256i dvLane = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(rows.dv)));
    const __m256i du8 = _mm256_set1_epi32(int32_t(rows.du * 8)), dv8 = _mm256_set1_epi32(int32_t(rows.dv * 8));
    const __m256i lo2 = _mm256_set1_epi32(-2), hiX = _mm256_set1_epi32(d.srcWidth), hiY = _mm256_set1_epi32(d.srcHeight);
    const __m256i two = _mm256_set1_epi32(2), stride = _mm256_set1_epi32(d.alphaStride);
    const __m256i byte = _mm256_set1_epi32(0xff), full = _mm256_set1_epi32(256);
    const __m256i rbMask = _mm256_set1_epi32(0x00ff00ff), half = _mm256_set1_epi16(0x80);
    const __m256i opacity = _mm256_set1_epi32(int32_t(d.opacity)), bias = _mm256_set1_epi32(127);
    const __m256i div255 = _mm256_set1_epi32(0x8081);
    const int* rowAt = reinterpret_cast<const int*>(d.alpha);
    const int* rowBelow = reinterpret_cast<const int*>(d.alpha + d.alphaStride);
    for (int y = d.y0; y < d.y1; ++y) {
        int lo, hi;
        int64_t u0, v0;
        if (!rows.row(y, lo, hi, u0, v0)) continue;
        uint32_t* out = d.dst + size_t(y) * d.dstStride;
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u0)), duLane);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v0)), dvLane);
        for (int x = lo; x < hi; x += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
            // The last group of a row covers fewer than eight pixels.
            __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(hi - x), lane);
            auto* at = reinterpret_cast<int*>(out + x);
            __m256i dst = _mm256_maskload_epi32(at, keep);
            // Along a stroke most pixels were erased by the stamps before: nothing is left to take.
            if (_mm256_testz_si256(dst, dst)) continue;
            __m256i ix = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), lo2), hiX);
            __m256i iy = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), lo2), hiY);
            __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), byte);
            __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
            __m256i wx = _mm256_add_epi32(fx, _mm256_srli_epi32(fx, 7));
            __m256i wy = _mm256_add_epi32(fy, _mm256_srli_epi32(fy, 7));
            __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(iy, two), stride), _mm256_add_epi32(ix, two));
            // Each gather brings a texel and its right-hand neighbour in its two low bytes.
            __m256i g0 = _mm256_i32gather_epi32(rowAt, idx, 1);
            __m256i g1 = _mm256_i32gather_epi32(rowBelow, idx, 1);
            __m256i iwx = _mm256_sub_epi32(full, wx);
            __m256i top = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(g0, byte), iwx),
                                           _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(g0, 8), byte), wx));
            __m256i bottom = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(g1, byte), iwx),
                                              _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(g1, 8), byte), wx));
            __m256i a = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_mullo_epi32(top, _mm256_sub_epi32(full, wy)), _mm256_mullo_epi32(bottom, wy)), 16);
            if (d.opacity != 255) {
                // (a * opacity + 127) / 255 exactly: t / 255 == (t * 0x8081) >> 23 for t below 2^16
                __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(a, opacity), bias);
                a = _mm256_srli_epi32(_mm256_mullo_epi32(t, div255), 23);
            }
            if (_mm256_testz_si256(a, a)) continue;  // the brush is clear here
            __m256i m = _mm256_sub_epi32(byte, a);
            __m256i m2 = _mm256_or_si256(m, _mm256_slli_epi32(m, 16));  // the factor in both 16-bit halves
            __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(dst, rbMask), m2), half);
            __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(dst, 8), rbMask), m2), half);
            rb = _mm256_srli_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), 8);
            ag = _mm256_srli_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), 8);
            _mm256_maskstore_epi32(at, keep, _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8)));
        }
    }
}
#endif

void erase(const AffineDraw& d) {
#ifdef VELMORA_HAVE_AVX2_PATH
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // 32-bit lanes hold 16.16 positions, which stay within a texel or two of the picture along each
    // row's span (clamping keeps even the lanes past a row's end inside the plane).
    const int reach = d.srcWidth + d.srcHeight + 8 + int(8 * (std::abs(d.m[0][0]) + std::abs(d.m[1][0])));
    if (avx2 && reach < 16384) {
        eraseAvx2(d);
        return;
    }
#endif
    eraseScalar(d);
}

template <Op op>
void runOp(const AffineDraw& d) {
    if (d.pad)
        run<op, true>(d);
    else
        run<op, false>(d);
}

}  // namespace

void drawAffine(const AffineDraw& d) {
    if (d.srcWidth <= 0 || d.srcHeight <= 0 || d.x0 >= d.x1 || d.y0 >= d.y1) return;
    if (d.op == Op::OutReverse && d.alpha && !d.pad) {
        erase(d);
        return;
    }
    switch (d.op) {
        case Op::Over: runOp<Op::Over>(d); break;
        case Op::OutReverse: runOp<Op::OutReverse>(d); break;
        case Op::Add: runOp<Op::Add>(d); break;
    }
}

}  // namespace engine::raster

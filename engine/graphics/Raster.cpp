#include "engine/graphics/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::raster {

namespace {

// The AVX2 loops where the processor has them. VELMORA_NO_AVX2=1 forces the portable loops, so the
// tests can check both on one machine.
bool haveAvx2() {
#if defined(__x86_64__)
    static const bool on = __builtin_cpu_supports("avx2") && !std::getenv("VELMORA_NO_AVX2");
    return on;
#else
    return false;
#endif
}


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
            if constexpr (op == Op::OutReverse) {
                if (out[x] == 0) continue;  // erased already
            }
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
    const uint32_t* plane;
    int stride, w, h;
    uint32_t opacity;

    uint32_t alphaAt(int64_t u, int64_t v) const {
        int64_t iu = std::clamp<int64_t>(u >> 16, -2, w), iv = std::clamp<int64_t>(v >> 16, -2, h);
        uint32_t fx = uint32_t(u >> 8) & 0xff, fy = uint32_t(v >> 8) & 0xff;
        uint32_t wx = fx + (fx >> 7), wy = fy + (fy >> 7);
        const uint32_t q = plane[(iv + 2) * stride + (iu + 2)];
        uint32_t top = (q & 0xff) * (256 - wx) + ((q >> 8) & 0xff) * wx;
        uint32_t bottom = ((q >> 16) & 0xff) * (256 - wx) + (q >> 24) * wx;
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
    const int* plane = reinterpret_cast<const int*>(d.alpha);
    const int rowEnd = d.dstStride;  // a row's pixels run to its stride
    for (int y = d.y0; y < d.y1; ++y) {
        int lo, hi;
        int64_t u0, v0;
        if (!rows.row(y, lo, hi, u0, v0)) continue;
        uint32_t* out = d.dst + size_t(y) * d.dstStride;
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u0)), duLane);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v0)), dvLane);
        for (int x = lo; x < hi; x += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
            // The last group of a row covers fewer than eight pixels. Masked stores are slow on some
            // processors, so a group that fits in the row is read and written whole, its pixels
            // beyond the span written back as they were.
            __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(hi - x), lane);
            auto* at = reinterpret_cast<int*>(out + x);
            const bool inRow = x + 8 <= rowEnd;
            __m256i dst = inRow ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)) : _mm256_maskload_epi32(at, keep);
            // Along a stroke most pixels were erased by the stamps before: nothing is left to take.
            if (_mm256_testz_si256(dst, keep)) continue;
            __m256i ix = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), lo2), hiX);
            __m256i iy = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), lo2), hiY);
            __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), byte);
            __m256i fy = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
            __m256i wx = _mm256_add_epi32(fx, _mm256_srli_epi32(fx, 7));
            __m256i wy = _mm256_add_epi32(fy, _mm256_srli_epi32(fy, 7));
            __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_add_epi32(iy, two), stride), _mm256_add_epi32(ix, two));
            // Each word holds the four alphas the sample blends.
            __m256i g = _mm256_i32gather_epi32(plane, idx, 4);
            __m256i iwx = _mm256_sub_epi32(full, wx);
            __m256i top = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(g, byte), iwx),
                                           _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(g, 8), byte), wx));
            __m256i bottom = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(g, 16), byte), iwx),
                                              _mm256_mullo_epi32(_mm256_srli_epi32(g, 24), wx));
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
            __m256i result = _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8));
            if (inRow)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(dst, result, keep));
            else
                _mm256_maskstore_epi32(at, keep, result);
        }
    }
}

// Each channel of p times m / 255, rounded: mulAlpha in each 32-bit lane.
__attribute__((target("avx2"))) inline __m256i mulAlphax8(__m256i p, __m256i m) {
    const __m256i rbMask = _mm256_set1_epi32(0xff00ff), round = _mm256_set1_epi32(0x800080);
    __m256i rb = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(p, rbMask), m), round);
    rb = _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(rb, _mm256_and_si256(_mm256_srli_epi32(rb, 8), rbMask)), 8), rbMask);
    __m256i ag = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 8), rbMask), m), round);
    ag = _mm256_and_si256(_mm256_add_epi32(ag, _mm256_and_si256(_mm256_srli_epi32(ag, 8), rbMask)),
                          _mm256_set1_epi32(int32_t(0xff00ff00u)));
    return _mm256_or_si256(rb, ag);
}

// Lanes where 0 <= c < size (none holds -1 in every lane).
__attribute__((target("avx2"))) inline __m256i inside(__m256i c, __m256i size, __m256i none) {
    return _mm256_and_si256(_mm256_cmpgt_epi32(c, none), _mm256_cmpgt_epi32(size, c));
}
// a w00 + b w10 + c w01 + e w11 in each lane.
__attribute__((target("avx2"))) inline __m256i weigh(__m256i w00, __m256i w10, __m256i w01, __m256i w11, __m256i a,
                                                     __m256i b, __m256i c, __m256i e) {
    return _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(a, w00), _mm256_mullo_epi32(b, w10)),
                            _mm256_add_epi32(_mm256_mullo_epi32(c, w01), _mm256_mullo_epi32(e, w11)));
}

// Over through a turn, eight pixels at a time, with the same arithmetic as run<Op::Over, false> lane
// by lane (so either gives the same pixels). Texels outside the picture are transparent: masked
// gathers leave them zero without reading them.
__attribute__((target("avx2"))) void overTurnedAvx2(const AffineDraw& d) {
    const RowWalker rows(d);
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i duLane = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(rows.du)));
    const __m256i dvLane = _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(rows.dv)));
    const __m256i du8 = _mm256_set1_epi32(int32_t(rows.du * 8)), dv8 = _mm256_set1_epi32(int32_t(rows.dv * 8));
    const __m256i one = _mm256_set1_epi32(1), none = _mm256_set1_epi32(-1), byte = _mm256_set1_epi32(0xff);
    const __m256i width = _mm256_set1_epi32(d.srcWidth), height = _mm256_set1_epi32(d.srcHeight);
    const __m256i stride = _mm256_set1_epi32(d.srcStride), full = _mm256_set1_epi32(256);
    const __m256i rbMask = _mm256_set1_epi32(0xff00ff), agMask = _mm256_set1_epi32(int32_t(0xff00ff00u));
    const __m256i opacity = _mm256_set1_epi32(int32_t(d.opacity)), opaque = _mm256_set1_epi32(255);
    const int* src = reinterpret_cast<const int*>(d.src);
    const int rowEnd = d.dstStride;
    for (int y = d.y0; y < d.y1; ++y) {
        int lo, hi;
        int64_t u0, v0;
        if (!rows.row(y, lo, hi, u0, v0)) continue;
        uint32_t* out = d.dst + size_t(y) * d.dstStride;
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u0)), duLane);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v0)), dvLane);
        for (int x = lo; x < hi; x += 8, u = _mm256_add_epi32(u, du8), v = _mm256_add_epi32(v, dv8)) {
            __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(hi - x), lane);
            __m256i x0 = _mm256_srai_epi32(u, 16), y0 = _mm256_srai_epi32(v, 16);
            __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
            __m256i inX0 = inside(x0, width, none), inX1 = inside(x1, width, none);
            __m256i inY0 = _mm256_and_si256(inside(y0, height, none), keep), inY1 = _mm256_and_si256(inside(y1, height, none), keep);
            __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), x0);
            __m256i zero = _mm256_setzero_si256();
            __m256i t00 = _mm256_mask_i32gather_epi32(zero, src, at, _mm256_and_si256(inX0, inY0), 4);
            __m256i t10 = _mm256_mask_i32gather_epi32(zero, src + 1, at, _mm256_and_si256(inX1, inY0), 4);
            __m256i t01 = _mm256_mask_i32gather_epi32(zero, src + d.srcStride, at, _mm256_and_si256(inX0, inY1), 4);
            __m256i t11 = _mm256_mask_i32gather_epi32(zero, src + d.srcStride + 1, at, _mm256_and_si256(inX1, inY1), 4);
            __m256i any = _mm256_or_si256(_mm256_or_si256(t00, t10), _mm256_or_si256(t01, t11));
            if (_mm256_testz_si256(any, any)) continue;  // transparent: nothing changes
            __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 8), byte), fy = _mm256_and_si256(_mm256_srli_epi32(v, 8), byte);
            __m256i wx = _mm256_add_epi32(fx, _mm256_srli_epi32(fx, 7)), wy = _mm256_add_epi32(fy, _mm256_srli_epi32(fy, 7));
            __m256i w11 = _mm256_srli_epi32(_mm256_mullo_epi32(wx, wy), 8);
            __m256i w10 = _mm256_sub_epi32(wx, w11), w01 = _mm256_sub_epi32(wy, w11);
            __m256i w00 = _mm256_add_epi32(_mm256_sub_epi32(_mm256_sub_epi32(full, wx), wy), w11);
            __m256i rb = weigh(w00, w10, w01, w11, _mm256_and_si256(t00, rbMask), _mm256_and_si256(t10, rbMask), _mm256_and_si256(t01, rbMask),
                               _mm256_and_si256(t11, rbMask));
            __m256i ag = weigh(w00, w10, w01, w11, _mm256_and_si256(_mm256_srli_epi32(t00, 8), rbMask), _mm256_and_si256(_mm256_srli_epi32(t10, 8), rbMask),
                               _mm256_and_si256(_mm256_srli_epi32(t01, 8), rbMask), _mm256_and_si256(_mm256_srli_epi32(t11, 8), rbMask));
            __m256i sv = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(rb, 8), rbMask), _mm256_and_si256(ag, agMask));
            if (d.opacity != 255) sv = mulAlphax8(sv, opacity);
            auto* at32 = reinterpret_cast<int*>(out + x);
            const bool inRow = x + 8 <= rowEnd;
            __m256i dv = inRow ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at32)) : _mm256_maskload_epi32(at32, keep);
            __m256i sa = _mm256_srli_epi32(sv, 24);
            __m256i blended = _mm256_add_epi32(sv, mulAlphax8(dv, _mm256_sub_epi32(opaque, sa)));
            __m256i result = _mm256_blendv_epi8(blended, sv, _mm256_cmpeq_epi32(sa, opaque));
            if (inRow)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(at32), _mm256_blendv_epi8(dv, result, keep));
            else
                _mm256_maskstore_epi32(at32, keep, result);
        }
    }
}

// 32-bit lanes hold 16.16 positions, which stay within a texel or two of the picture along each row's
// span (the lanes past a row's end a few texels more).
bool lanesHoldPositions(const AffineDraw& d) {
    const int reach = d.srcWidth + d.srcHeight + 8 + int(8 * (std::abs(d.m[0][0]) + std::abs(d.m[1][0])));
    return reach < 16384;
}
#endif

void erase(const AffineDraw& d) {
#ifdef VELMORA_HAVE_AVX2_PATH
    const bool avx2 = haveAvx2();
    // (Clamping keeps even the lanes past a row's end inside the plane.)
    if (avx2 && lanesHoldPositions(d)) {
        eraseAvx2(d);
        return;
    }
#endif
    eraseScalar(d);
}

// Pictures square to the target and unturned (scaled, flipped, moved by fractions of a pixel) are
// filtered in two passes per row, as bilinear filtering is separable: the two source rows blended
// into one, then neighbouring texels of that along the row. With 7-bit weights (as pixman's own
// bilinear filter uses) every step fits 16-bit lanes, four pixels to an SSE2 register.

// (a (128 - w) + b w) / 128 per channel, rounded; w in 0..128.
inline uint32_t lerp7(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t rb = (a & 0xff00ffu) * (128 - w) + (b & 0xff00ffu) * w + 0x400040u;
    uint32_t ag = ((a >> 8) & 0xff00ffu) * (128 - w) + ((b >> 8) & 0xff00ffu) * w + 0x400040u;
    return ((rb >> 7) & 0xff00ffu) | ((ag << 1) & 0xff00ff00u);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time; returns how many it did.
__attribute__((target("avx2"))) int lerpSpansAvx2(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t w) {
    const __m256i zero = _mm256_setzero_si256(), wB = _mm256_set1_epi16(int16_t(w));
    const __m256i wA = _mm256_set1_epi16(int16_t(128 - w)), round = _mm256_set1_epi16(64);
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), wA),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(y, zero), wB));
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), wA),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(y, zero), wB));
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, round), 7);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, round), 7);
        // unpack and pack work within 128-bit halves, so the pixels come back in order
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_packus_epi16(lo, hi));
    }
    return k;
}
#endif

// out[k] = lerp7(a[k], b[k], w) for k below n.
void lerpSpans(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t w) {
    int k = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    const bool avx2 = haveAvx2();
    if (avx2) k = lerpSpansAvx2(out, a, b, n, w);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), wB = _mm_set1_epi16(int16_t(w)), wA = _mm_set1_epi16(int16_t(128 - w));
    const __m128i round = _mm_set1_epi16(64);
    for (; k + 4 <= n; k += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wA), _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wB));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wA), _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wB));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, round), 7);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, round), 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) out[k] = lerp7(a[k], b[k], w);
}

#if defined(__x86_64__) && defined(__GNUC__)
// x / 255 rounded in each 16-bit lane, for x up to 255 * 255, as mulAlpha does.
__attribute__((target("avx2"))) inline __m256i div255x8(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha in its four 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i alphasx8(__m256i x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xff), 0xff);
}

// overSpan eight pixels at a time; returns how many it did.
__attribute__((target("avx2"))) int overSpanAvx2(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    const __m256i zero = _mm256_setzero_si256(), alphaBits = _mm256_set1_epi32(int32_t(0xff000000u));
    const __m256i full = _mm256_set1_epi16(255), o = _mm256_set1_epi16(int16_t(opacity));
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k));
        if (_mm256_testz_si256(sv, sv)) continue;  // clear: nothing changes
        __m256i sLo = _mm256_unpacklo_epi8(sv, zero), sHi = _mm256_unpackhi_epi8(sv, zero);
        if (opacity != 255) {
            sLo = div255x8(_mm256_mullo_epi16(sLo, o));
            sHi = div255x8(_mm256_mullo_epi16(sHi, o));
            sv = _mm256_packus_epi16(sLo, sHi);
        } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaBits), alphaBits)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), sv);  // opaque: replaces
            continue;
        }
        __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + k));
        __m256i dLo = div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), _mm256_sub_epi16(full, alphasx8(sLo))));
        __m256i dHi = div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), _mm256_sub_epi16(full, alphasx8(sHi))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), _mm256_add_epi8(sv, _mm256_packus_epi16(dLo, dHi)));
    }
    return k;
}
#endif

// dst = src x opacity + dst x (1 - its alpha), for n pixels.
void overSpan(uint32_t* dst, const uint32_t* src, int n, uint32_t opacity) {
    int k = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    const bool avx2 = haveAvx2();
    if (avx2) k = overSpanAvx2(dst, src, n, opacity);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alphaBits = _mm_set1_epi32(int32_t(0xff000000u));
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128), o = _mm_set1_epi16(int16_t(opacity));
    // x / 255 rounded, for x up to 255 * 255, as mulAlpha does
    auto div255 = [&](__m128i x) {
        x = _mm_add_epi16(x, half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    auto alphas = [](__m128i x) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff); };
    for (; k + 4 <= n; k += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sv, zero)) == 0xffff) continue;  // clear: nothing changes
        __m128i sLo = _mm_unpacklo_epi8(sv, zero), sHi = _mm_unpackhi_epi8(sv, zero);
        if (opacity != 255) {
            sLo = div255(_mm_mullo_epi16(sLo, o));
            sHi = div255(_mm_mullo_epi16(sHi, o));
            sv = _mm_packus_epi16(sLo, sHi);
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaBits), alphaBits)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), sv);  // opaque: replaces
            continue;
        }
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + k));
        __m128i dLo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), _mm_sub_epi16(full, alphas(sLo))));
        __m128i dHi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), _mm_sub_epi16(full, alphas(sHi))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_add_epi8(sv, _mm_packus_epi16(dLo, dHi)));
    }
#endif
    for (; k < n; ++k) {
        uint32_t sp = opacity == 255 ? src[k] : mulAlpha(src[k], opacity);
        uint32_t sa = sp >> 24;
        if (sp) dst[k] = sa == 255 ? sp : sp + mulAlpha(dst[k], 255 - sa);
    }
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

void overScaled(const AffineDraw& d) {
    const int w = d.srcWidth, h = d.srcHeight, n = d.x1 - d.x0;
    // Per target column: the left texel of the pair it blends (clamped into the picture, as edges pad)
    // and the weight of the right one.
    const int64_t du = toFixed(d.m[0][0]);
    const int64_t u0 = toFixed(d.m[0][0] * (d.x0 + 0.5) + d.m[0][2] - 0.5);
    const int first = int(std::clamp<int64_t>(u0 >> 16, 0, w - 1));
    const int last = int(std::clamp<int64_t>((u0 + du * (n - 1)) >> 16, 0, w - 1));
    const int cMin = std::min(first, last), cMax = std::min(w - 1, std::max(first, last) + 1);
    // One texel a pixel: inside the picture the row is the blended row shifted by a fixed fraction;
    // beyond its edges (pad) the edge texel.
    const bool unitStep = du == 65536;
    uint32_t wx;
    const int64_t iu0 = pairOf(u0, wx);
    const int inFrom = int(std::clamp<int64_t>(-iu0, 0, n)), inTo = int(std::clamp<int64_t>(w - 1 - iu0, inFrom, n));
    std::vector<int> left;
    std::vector<uint8_t> weight;
    if (!unitStep) {
        left.resize(n), weight.resize(n);
        int64_t u = u0;
        for (int k = 0; k < n; ++k, u += du) {
            uint32_t f;
            int64_t iu = pairOf(u, f);
            if (iu < 0) iu = 0, f = 0;
            if (iu >= w - 1) iu = w - 1, f = 0;
            left[k] = int(iu) - cMin, weight[k] = uint8_t(f);
        }
    }
    std::vector<uint32_t> column(size_t(cMax - cMin) + 1), row(static_cast<size_t>(n));
    for (int y = d.y0; y < d.y1; ++y) {
        const int64_t v = toFixed(d.m[1][1] * (y + 0.5) + d.m[1][2] - 0.5);
        uint32_t wy;
        int64_t iv = pairOf(v, wy);
        if (iv < 0) iv = 0, wy = 0;
        if (iv >= h - 1) iv = h - 1, wy = 0;
        const uint32_t* top = d.src + iv * d.srcStride + cMin;
        const uint32_t* blended = top;
        if (wy) {
            lerpSpans(column.data(), top, top + d.srcStride, cMax - cMin + 1, wy);
            blended = column.data();
        }
        const uint32_t* pixels;
        if (unitStep) {
            const uint32_t* inside = blended + (iu0 + inFrom - cMin);
            if (wx == 0 && inFrom == 0 && inTo == n) {
                pixels = inside;
            } else {
                std::fill(row.begin(), row.begin() + inFrom, blended[0]);
                if (wx)
                    lerpSpans(row.data() + inFrom, inside, inside + 1, inTo - inFrom, wx);
                else
                    std::copy(inside, inside + (inTo - inFrom), row.data() + inFrom);
                std::fill(row.begin() + inTo, row.end(), blended[cMax - cMin]);
                pixels = row.data();
            }
        } else {
            for (int k = 0; k < n; ++k) {
                const uint32_t* t = blended + left[k];
                row[k] = weight[k] ? lerp7(t[0], t[1], weight[k]) : t[0];
            }
            pixels = row.data();
        }
        overSpan(d.dst + size_t(y) * d.dstStride + d.x0, pixels, n, d.opacity);
    }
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
    if (d.op == Op::Over && d.pad && d.m[0][1] == 0 && d.m[1][0] == 0 && d.m[0][0] != 0 && d.m[1][1] != 0) {
        overScaled(d);
        return;
    }
#ifdef VELMORA_HAVE_AVX2_PATH
    const bool avx2 = haveAvx2();
    if (d.op == Op::Over && !d.pad && avx2 && lanesHoldPositions(d)) {
        overTurnedAvx2(d);
        return;
    }
#endif
    switch (d.op) {
        case Op::Over: runOp<Op::Over>(d); break;
        case Op::OutReverse: runOp<Op::OutReverse>(d); break;
        case Op::Add: runOp<Op::Add>(d); break;
    }
}

}  // namespace engine::raster

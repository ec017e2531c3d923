#pragma once
// The compositor's own inner loops for the draws the game makes most: over, the eraser and add,
// through a turn, a scale or a fractional offset, optionally tinted. pixman covers everything else;
// its generic path for these cases samples several times slower.
#include <cstdint>

#include "engine/base/Color.h"

namespace engine::raster {

enum class Op { Over, OutReverse, Add };

struct AffineDraw {
    const uint32_t* src;  // premultiplied ARGB32
    int srcWidth, srcHeight, srcStride;  // stride in pixels
    uint32_t* dst;
    int dstStride;
    // target pixel (x, y) -> source pixel position: u = m[0][0] x + m[0][1] y + m[0][2], v likewise
    double m[2][3];
    int x0, y0, x1, y1;  // target pixels to consider (x1, y1 exclusive), already clipped
    uint8_t opacity = 255;
    // Multiplies the colour channels of every filtered sample (alpha kept), together with the opacity.
    Color3B tint = Color3B::white();
    Op op = Op::Over;
    // Edge texels extend outward (pad) instead of fading to transparent beyond the picture.
    bool pad = false;
    // For the eraser without pad: the source's alpha plane (Texture::alphaPlane), which only the
    // alpha is read from; null to read `src`.
    const uint32_t* alpha = nullptr;
    int alphaStride = 0;
    // Without pad: where the source has alpha (Texture::outline), as intervals that hold the centres
    // of its visible texels along u, v, u + v and u - v; rows skip what lies outside. Unset, the
    // whole picture counts.
    bool outlined = false;
    float outline[4][2] = {};
    // Without pad: the source with a border of two transparent texels (Texture::bordered), which
    // the vector loops read texel pairs from; null to read `src`.
    const uint32_t* bordered = nullptr;
    int borderedStride = 0;
    // Over with pad, unturned: the first and last column with alpha of each source row
    // (Texture::rowSpans, two numbers a row, in the texture's own columns, which start `spanColumn0`
    // columns left of `src`); rows skip their clear ends. Null when unknown.
    const int32_t* spans = nullptr;
    int spanColumn0 = 0;
};

// Bilinear sampling at pixel centres, as pixman's bilinear filter does. Every target row is worked
// out on its own, so drawing a band of rows gives exactly the pixels the whole draw gives there.
void drawAffine(const AffineDraw& d);

// The inner loops in use: "avx2", or "sse2" / "scalar" (the portable ones).
const char* loopsInUse();

}  // namespace engine::raster

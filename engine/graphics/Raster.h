#pragma once
// The compositor's own inner loop for pictures drawn through a turn or a fractional offset with the
// operators the game uses most (over, the eraser, add). pixman covers everything else; its generic
// path for these cases samples several times slower.
#include <cstdint>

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
};

// Bilinear sampling at pixel centres, as pixman's bilinear filter does.
void drawAffine(const AffineDraw& d);

}  // namespace engine::raster

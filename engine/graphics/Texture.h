#pragma once
// A picture in memory: premultiplied ARGB32 pixels (0xAARRGGBB in native words, pixman's a8r8g8b8),
// row 0 at the top as in image files. Textures are shared (std::shared_ptr): the cache, sprites and
// render textures each hold the ones they show, so dropping the cache never pulls pixels from under
// a live sprite. An empty texture (0 x 0) draws nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

typedef union pixman_image pixman_image_t;

namespace engine {

class Image;

// Draws worked out but not yet carried out (a render texture's, between begin() and end()). A texture
// they write waits for them before it is read or written, and one they read waits for them before it
// is written (Texture::settle), so to everyone else drawing stays synchronous.
class PendingDraws {
public:
    // Carries out what is pending (more may be added afterwards).
    virtual void finish() = 0;

protected:
    ~PendingDraws() = default;
};

// Packs a straight-alpha colour into a premultiplied ARGB32 word, and back.
uint32_t premultiplied(Color4B c);
Color4B unpremultiplied(uint32_t argb);
inline uint8_t alphaOf(uint32_t argb) { return uint8_t(argb >> 24); }

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // A transparent texture of width x height pixels (sizes below 1 give the empty texture).
    static std::shared_ptr<Texture> create(int width, int height);
    // Takes the image's pixels.
    static std::shared_ptr<Texture> fromImage(Image image);
    static std::shared_ptr<Texture> makeEmpty() { return create(0, 0); }

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Rows of width() words each, top row first. Writing through this counts as a change.
    uint32_t* pixels() {
        settleForWriting();
        changed();
        return pixels_.data();
    }
    const uint32_t* pixels() const {
        settleForReading();
        return pixels_.data();
    }
    // The premultiplied pixel in column x of row `row` (row 0 at the top); 0 outside the texture.
    uint32_t pixel(int x, int row) const;
    // The pixel under the design point (x, y) when the texture covers (0, 0)..(width, height) with
    // the origin at its bottom-left corner, as the frame and render textures do.
    uint32_t pixelAt(float x, float y) const;
    void fill(Color4B c);

    // A render texture's surface. A sprite made from one shows it upside down unless flipped
    // vertically, as GPU render targets do; game code written for those flips such sprites.
    bool isRenderSurface() const { return renderSurface_; }
    void setRenderSurface(bool on) { renderSurface_ = on; }

    // The pixman image over the pixels, for the compositor (which calls changed() after drawing).
    pixman_image_t* image() const {
        settleForReading();
        return image_;
    }
    void changed() { ++version_; }

    // The pending draws that write this texture, and those that read it (null when none); a canvas
    // recording a render texture's draws marks the textures they touch. settle() carries them out.
    void markWrittenBy(PendingDraws* p) const { writtenBy_ = p; }
    void markReadBy(PendingDraws* p) const { readBy_ = p; }
    PendingDraws* writtenBy() const { return writtenBy_; }
    PendingDraws* readBy() const { return readBy_; }
    void settleForReading() const {
        if (writtenBy_) writtenBy_->finish();
    }
    void settleForWriting() const {
        settleForReading();
        if (readBy_) readBy_->finish();
    }

    // The alpha channel with a border of two transparent texels on every side, for the eraser's inner
    // loop, in rows of alphaStride() words: the word for texel (x, row), at (row + 2) * alphaStride()
    // + x + 2, holds in its bytes from the lowest the alphas of (x, row), (x + 1, row), (x, row + 1)
    // and (x + 1, row + 1), the four a bilinear sample there blends (one load, or one gather, each).
    // Made on first use after the pixels change.
    const uint32_t* alphaPlane() const;
    int alphaStride() const { return width_ + 8; }
    // The pixels with a border of two transparent texels on every side, in rows of borderedStride()
    // words (texel (x, row) at (row + 2) * borderedStride() + x + 2), so that the turned loops read
    // neighbouring texels in pairs without bounds tests. Made on first use after the pixels change.
    const uint32_t* bordered() const;
    int borderedStride() const { return width_ + 4; }

    // Where the picture has any alpha, as bounds on its texel centres (source pixels, origin top-left)
    // along the axes and the diagonals: every texel with alpha has its centre (u, v) within
    // u0..u1, v0..v1, u + v in s0..s1 and u - v in d0..d1. Most art is a shape with clear corners,
    // and this octagon lets a turned draw skip them. Made on first use after the pixels change.
    struct Outline {
        float u0 = 0, u1 = -1, v0 = 0, v1 = -1, s0 = 0, s1 = -1, d0 = 0, d1 = -1;
        bool empty() const { return u1 < u0; }
    };
    const Outline& outline() const;
    // The first and last column with alpha of every row, two numbers a row (the last less than the
    // first for a clear row), so that square draws skip the clear ends of rows. Made with the outline.
    const int32_t* rowSpans() const;

    // The picture with its colour channels multiplied by the tint and its alpha kept, for the draws
    // that cannot tint as they blend. The last one made is kept until the pixels or the tint change
    // (a draw that holds the previous one keeps it).
    std::shared_ptr<const Texture> tinted(Color3B tint) const;
    // A new texture of the w x h pixels at `bits` (rows `stride` pixels apart), tinted so.
    static std::shared_ptr<Texture> tintedCopy(const uint32_t* bits, int w, int h, int stride, Color3B tint);

private:
    Texture(int width, int height, std::vector<uint32_t> pixels);

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    pixman_image_t* image_ = nullptr;
    bool renderSurface_ = false;
    uint64_t version_ = 0;
    mutable PendingDraws* writtenBy_ = nullptr;
    mutable PendingDraws* readBy_ = nullptr;
    mutable std::vector<uint32_t> alpha_;
    mutable uint64_t alphaVersion_ = ~uint64_t(0);
    mutable std::vector<uint32_t> bordered_;
    mutable uint64_t borderedVersion_ = ~uint64_t(0);
    void measureShape() const;
    mutable Outline outline_;
    mutable std::vector<int32_t> rowSpans_;
    mutable uint64_t shapeVersion_ = ~uint64_t(0);
    mutable std::shared_ptr<Texture> tinted_;
    mutable Color3B tint_;
    mutable uint64_t tintVersion_ = ~uint64_t(0);
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine

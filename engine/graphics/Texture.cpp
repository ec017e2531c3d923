/*
 * Keeps a picture's pixels in one vector, which the pixman image draws into directly, and works
 * out further forms of them on demand: the alpha plane, the bordered copy, the outline with its
 * row spans, and the tinted copy. Each form carries the version_ it was made from and is rebuilt
 * when changed() has moved that number on. Code that touches an existing texture's pixels settles
 * pending draws first, so the forms are built from finished pixels.
 */
#include "engine/graphics/Texture.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/Image.h"

namespace engine {

// Adding 127 before dividing by 255 rounds to nearest: channel 200 at alpha 128 gives 25727 / 255
// = 100.
uint32_t premultiplied(Color4B c) {
    auto mul = [a = c.a](uint8_t v) { return uint32_t((v * a + 127) / 255); };
    return uint32_t(c.a) << 24 | mul(c.r) << 16 | mul(c.g) << 8 | mul(c.b);
}

Color4B unpremultiplied(uint32_t p) {
    uint8_t a = alphaOf(p);
    if (a == 0) return {0, 0, 0, 0};
    if (a == 255) return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};  // opaque: as it is
    // Rounds to nearest by adding half the divisor, yet the trip back can lose a step: 100 at
    // alpha 128 gives 25564 / 128 = 199, not the original 200. The cap holds a channel larger than
    // its alpha at 255 instead of letting it wrap.
    auto div = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return {div((p >> 16) & 0xff), div((p >> 8) & 0xff), div(p & 0xff), a};
}

std::shared_ptr<Texture> Texture::create(int width, int height) {
    // One bad size zeroes both, so the product below cannot come from a negative number.
    if (width < 1 || height < 1) width = height = 0;
    return std::shared_ptr<Texture>(new Texture(width, height, std::vector<uint32_t>(size_t(width) * height, 0u)));
}

std::shared_ptr<Texture> Texture::fromImage(Image image) {
    // The pixel count must match the sizes, because later loops index rows by width and height
    // without checking the vector.
    if (image.width < 1 || image.height < 1 || image.pixels.size() != size_t(image.width) * image.height)
        return makeEmpty();
    return std::shared_ptr<Texture>(new Texture(image.width, image.height, std::move(image.pixels)));
}

Texture::Texture(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    // pixman borrows the vector's storage without copying it, so pixels_ must not be reallocated
    // while image_ lives. The stride here is in bytes.
    if (!empty())
        image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
}

Texture::~Texture() {
    if (image_) pixman_image_unref(image_);
}

uint32_t Texture::pixel(int x, int row) const {
    if (x < 0 || row < 0 || x >= width_ || row >= height_) return 0;
    return pixels()[size_t(row) * width_ + x];
}

uint32_t Texture::pixelAt(float x, float y) const {
    // Flips y to count rows from the top: with height 10, y = 0.5 reads row 9. Flooring sends -0.5
    // to -1, outside the picture, where a plain cast would give 0.
    return pixel(int(std::floor(x)), height_ - 1 - int(std::floor(y)));
}

void Texture::fill(Color4B c) {
    settleForWriting();
    if (!empty()) pixman_fill(pixels_.data(), width_, 32, 0, 0, width_, height_, premultiplied(c));
    changed();
}

const uint32_t* Texture::alphaPlane() const {
    // Settling precedes the version test, as pending draws may still write these pixels.
    settleForReading();
    if (alphaVersion_ != version_) {
        const int stride = alphaStride(), rows = height_ + 4;
        // The last word packed below reads byte i + stride + 1, which is exactly the final element
        // of this buffer.
        std::vector<uint8_t> bytes(size_t(stride) * (rows + 1) + 1, 0);  // a clear row and texel past the border
        for (int row = 0; row < height_; ++row) {
            uint8_t* out = bytes.data() + size_t(row + 2) * stride + 2;
            const uint32_t* in = pixels_.data() + size_t(row) * width_;
            for (int x = 0; x < width_; ++x) out[x] = uint8_t(in[x] >> 24);
        }
        // With width 3 the stride is 11, so texel (0, 0) is word 24 and packs bytes 24, 25, 35 and
        // 36.
        alpha_.resize(size_t(stride) * rows);
        for (size_t i = 0; i < alpha_.size(); ++i)
            alpha_[i] = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + stride]) << 16 |
                        uint32_t(bytes[i + stride + 1]) << 24;
        alphaVersion_ = version_;
    }
    return alpha_.data();
}

const uint32_t* Texture::bordered() const {
    settleForReading();
    if (borderedVersion_ != version_) {
        const int stride = borderedStride();
        // Clears the whole buffer, so the border stays transparent around the rows copied in.
        bordered_.assign(size_t(stride) * (height_ + 4), 0u);
        for (int row = 0; row < height_; ++row)
            std::copy_n(pixels_.data() + size_t(row) * width_, width_, bordered_.data() + size_t(row + 2) * stride + 2);
        borderedVersion_ = version_;
    }
    return bordered_.data();
}

void Texture::measureShape() const {
    settleForReading();
    if (shapeVersion_ == version_) return;
    Outline o;
    bool any = false;
    rowSpans_.assign(size_t(height_) * 2, 0);
    for (int row = 0; row < height_; ++row) {
        const uint32_t* in = pixels_.data() + size_t(row) * width_;
        int first = 0, last = width_ - 1;
        while (first < width_ && (in[first] >> 24) == 0) ++first;
        // A clear row stores 0 and -1 and leaves the bounds alone. Past this test a visible texel
        // exists, so the backward scan needs no limit.
        if (first == width_) {
            rowSpans_[size_t(row) * 2 + 1] = -1;
            continue;
        }
        while ((in[last] >> 24) == 0) --last;
        rowSpans_[size_t(row) * 2] = first, rowSpans_[size_t(row) * 2 + 1] = last;
        // The extremes along the diagonals in a row lie at its first or last visible texel.
        float v = row + 0.5f, uFirst = first + 0.5f, uLast = last + 0.5f;
        // The first visible row seeds the bounds; starting from the default zeros would pull the
        // minimums to 0. Row 2 with columns 3 to 5 gives u 3.5..5.5, v 2.5, sums 6..8 and
        // differences 1..3.
        if (!any) {
            o = {uFirst, uLast, v, v, uFirst + v, uLast + v, uFirst - v, uLast - v};
            any = true;
        }
        o.u0 = std::min(o.u0, uFirst), o.u1 = std::max(o.u1, uLast);
        o.v0 = std::min(o.v0, v), o.v1 = std::max(o.v1, v);
        o.s0 = std::min(o.s0, uFirst + v), o.s1 = std::max(o.s1, uLast + v);
        o.d0 = std::min(o.d0, uFirst - v), o.d1 = std::max(o.d1, uLast - v);
    }
    outline_ = any ? o : Outline{};
    shapeVersion_ = version_;
}

const Texture::Outline& Texture::outline() const {
    measureShape();
    return outline_;
}

const int32_t* Texture::rowSpans() const {
    measureShape();
    return rowSpans_.data();
}

std::shared_ptr<Texture> Texture::tintedCopy(const uint32_t* bits, int w, int h, int stride, Color3B tint) {
    auto out = create(w, h);
    if (out->empty()) return out;
    // A component-alpha mask of the tint over an unchanged alpha: each channel scaled alone.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, const_cast<uint32_t*>(bits), stride * 4);
    // Multiplying by 257 widens 8 bits to pixman's 16 exactly: 255 becomes 65535. Full mask alpha
    // keeps the picture's own alpha.
    pixman_color_t c{uint16_t(tint.r * 257), uint16_t(tint.g * 257), uint16_t(tint.b * 257), 0xffff};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    pixman_image_composite32(PIXMAN_OP_SRC, src, mask, out->image_, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(mask);
    pixman_image_unref(src);
    return out;
}

std::shared_ptr<const Texture> Texture::tinted(Color3B tint) const {
    // An empty picture gives a null pointer here, not an empty texture.
    if (empty()) return {};
    settleForReading();
    if (!tinted_ || tintVersion_ != version_ || !(tint_ == tint)) {
        // A fresh copy, so that a draw still holding the last one keeps its pixels.
        tinted_ = tintedCopy(pixels_.data(), width_, height_, width_, tint);
        tint_ = tint;
        tintVersion_ = version_;
    }
    return tinted_;
}

}  // namespace engine

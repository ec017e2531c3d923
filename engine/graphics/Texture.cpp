#include "engine/graphics/Texture.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/Image.h"

namespace engine {

uint32_t premultiplied(Color4B c) {
    auto mul = [a = c.a](uint8_t v) { return uint32_t((v * a + 127) / 255); };
    return uint32_t(c.a) << 24 | mul(c.r) << 16 | mul(c.g) << 8 | mul(c.b);
}

Color4B unpremultiplied(uint32_t p) {
    uint8_t a = alphaOf(p);
    if (a == 0) return {0, 0, 0, 0};
    auto div = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return {div((p >> 16) & 0xff), div((p >> 8) & 0xff), div(p & 0xff), a};
}

std::shared_ptr<Texture> Texture::create(int width, int height) {
    if (width < 1 || height < 1) width = height = 0;
    return std::shared_ptr<Texture>(new Texture(width, height, std::vector<uint32_t>(size_t(width) * height, 0u)));
}

std::shared_ptr<Texture> Texture::fromImage(Image image) {
    if (image.width < 1 || image.height < 1 || image.pixels.size() != size_t(image.width) * image.height)
        return makeEmpty();
    return std::shared_ptr<Texture>(new Texture(image.width, image.height, std::move(image.pixels)));
}

Texture::Texture(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    if (!empty())
        image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
}

Texture::~Texture() {
    if (image_) pixman_image_unref(image_);
}

uint32_t Texture::pixel(int x, int row) const {
    if (x < 0 || row < 0 || x >= width_ || row >= height_) return 0;
    return pixels_[size_t(row) * width_ + x];
}

uint32_t Texture::pixelAt(float x, float y) const {
    return pixel(int(std::floor(x)), height_ - 1 - int(std::floor(y)));
}

void Texture::fill(Color4B c) {
    if (!empty()) pixman_fill(pixels_.data(), width_, 32, 0, 0, width_, height_, premultiplied(c));
    changed();
}

const uint8_t* Texture::alphaPlane() const {
    if (alphaVersion_ != version_) {
        const int stride = alphaStride();
        alpha_.assign(size_t(stride) * (height_ + 4), 0);
        for (int row = 0; row < height_; ++row) {
            uint8_t* out = alpha_.data() + size_t(row + 2) * stride + 2;
            const uint32_t* in = pixels_.data() + size_t(row) * width_;
            for (int x = 0; x < width_; ++x) out[x] = uint8_t(in[x] >> 24);
        }
        alphaVersion_ = version_;
    }
    return alpha_.data();
}

}  // namespace engine

#include "engine/graphics/DrawList.h"

#include <algorithm>

#include "engine/graphics/Bands.h"

namespace engine {

namespace {

// Releases a pixman image at the end of a scope.
struct ImageRef {
    pixman_image_t* p = nullptr;
    ImageRef() = default;
    explicit ImageRef(pixman_image_t* img) : p(img) {}
    ImageRef(const ImageRef&) = delete;
    ImageRef& operator=(const ImageRef&) = delete;
    ~ImageRef() {
        if (p) pixman_image_unref(p);
    }
};

pixman_color_t pixmanColor(uint32_t premultiplied) {
    auto c = [&](int shift) { return uint16_t(((premultiplied >> shift) & 0xff) * 257); };
    return {c(16), c(8), c(0), c(24)};
}

}  // namespace

pixman_image_t* bandImage(const DrawTarget& target, int y0, int y1) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, target.width, y1 - y0, target.pixels + size_t(y0) * target.width,
                                    target.width * 4);
}

void Draw::play(const DrawTarget& target, int bandY0, int bandY1, pixman_image_t* band) const {
    const int top = std::max(y0, bandY0), bottom = std::min(y1, bandY1);
    if (top >= bottom || x0 >= x1) return;
    if (kind == Kind::Raster) {
        raster::AffineDraw d = raster;
        d.y0 = top, d.y1 = bottom;
        raster::drawAffine(d);
        return;
    }
    if (kind == Kind::Clear) {
        pixman_fill(target.pixels, target.width, 32, x0, top, x1 - x0, bottom - top, solid);
        return;
    }

    // Each band makes its own images: pixman may update an image's cached state as it draws.
    ImageRef src;
    if (bits) {
        src.p = pixman_image_create_bits(PIXMAN_a8r8g8b8, srcWidth, srcHeight, const_cast<uint32_t*>(bits), srcStride * 4);
        if (transformed) pixman_image_set_transform(src.p, &transform);
        pixman_image_set_filter(src.p, filter, nullptr, 0);
        pixman_image_set_repeat(src.p, repeat);
    } else {
        pixman_color_t c = pixmanColor(solid);
        src.p = pixman_image_create_solid_fill(&c);
    }
    ImageRef mask;
    if (opacity != 255) {
        pixman_color_t c{0, 0, 0, uint16_t(opacity * 257)};
        mask.p = pixman_image_create_solid_fill(&c);
    }
    // Target rows in the band's own image.
    const int w = x1 - x0, h = bottom - top, dy = top - bandY0;
    const int srcX = x0 - srcOffsetX, srcY = top - srcOffsetY;
    if (!shaped) {
        pixman_image_composite32(op, src.p, mask.p, band, srcX, srcY, 0, 0, x0, dy, w, h);
        return;
    }

    // The quad's own shape limits the drawing: an antialiased coverage mask of it.
    ImageRef shape(pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0));
    auto point = [&](int i) {
        return pixman_point_fixed_t{corner[i].x, corner[i].y - pixman_int_to_fixed(top - y0)};
    };
    pixman_triangle_t tris[2] = {{point(0), point(1), point(3)}, {point(0), point(3), point(2)}};
    pixman_add_triangles(shape.p, 0, 0, 2, tris);
    if (!unbounded) {
        // A source without edges of its own (a fill): its colour through the shape.
        pixman_image_composite32(op, src.p, shape.p, band, srcX, srcY, 0, 0, x0, dy, w, h);
        return;
    }
    // What the operator makes of the target, everywhere in the box...
    ImageRef result(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0));
    pixman_image_composite32(PIXMAN_OP_SRC, band, nullptr, result.p, x0, dy, 0, 0, 0, 0, w, h);
    pixman_image_composite32(op, src.p, mask.p, result.p, srcX, srcY, 0, 0, 0, 0, w, h);
    // ...kept only inside the quad: target = target x (1 - coverage) + result x coverage.
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, shape.p, nullptr, band, 0, 0, 0, 0, x0, dy, w, h);
    pixman_image_composite32(PIXMAN_OP_ADD, result.p, shape.p, band, 0, 0, 0, 0, x0, dy, w, h);
}

void DrawList::playBand(const DrawTarget& target, int y0, int y1, const std::vector<uint32_t>* only) const {
    if (y0 >= y1 || draws_.empty()) return;
    ImageRef band;
    auto playOne = [&](const Draw& d) {
        if (d.kind == Draw::Kind::Composite && !band.p) band.p = bandImage(target, y0, y1);
        d.play(target, y0, y1, band.p);
    };
    if (only)
        for (uint32_t i : *only) playOne(draws_[i]);
    else
        for (const Draw& d : draws_) playOne(d);
}

void DrawList::play(const DrawTarget& target, int y0, int y1) const { playBand(target, y0, y1, nullptr); }

double DrawList::estimatedMicroseconds() const {
    // Measured on the development machine: about half a nanosecond for each pixel of a draw's box
    // (square draws cost less a pixel, turned ones more, but skip their clear corners) and a third
    // of a microsecond of setting up each draw.
    double pixels = 0;
    for (const Draw& d : draws_) pixels += double(std::max(0, d.x1 - d.x0)) * std::max(0, d.y1 - d.y0);
    return pixels * 0.5e-3 + double(draws_.size()) * 0.3;
}

void DrawList::playInBands(const DrawTarget& target, BandPool& pool) const {
    if (draws_.empty()) return;
    int top = target.height, bottom = 0;
    for (const Draw& d : draws_) top = std::min(top, d.y0), bottom = std::max(bottom, d.y1);
    top = std::max(top, 0), bottom = std::min(bottom, target.height);
    if (top >= bottom) return;
    if (pool.threads() == 1 || estimatedMicroseconds() < kWorthThreadsMicroseconds) return play(target, top, bottom);
    // Each band's draws, in order.
    const int bandRows = std::max(16, (bottom - top + 3 * pool.threads() - 1) / (3 * pool.threads()));
    const int bands = (bottom - top + bandRows - 1) / bandRows;
    std::vector<std::vector<uint32_t>> reaching(static_cast<size_t>(bands));
    for (uint32_t i = 0; i < draws_.size(); ++i) {
        const Draw& d = draws_[i];
        if (d.y0 >= d.y1) continue;
        const int first = std::max(0, (d.y0 - top) / bandRows), last = std::min(bands - 1, (d.y1 - 1 - top) / bandRows);
        for (int b = first; b <= last; ++b) reaching[size_t(b)].push_back(i);
    }
    pool.run(bottom - top, bandRows, [&](int y0, int y1) { playBand(target, top + y0, top + y1, &reaching[size_t(y0 / bandRows)]); });
}

}  // namespace engine

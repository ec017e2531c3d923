#include "engine/graphics/Canvas.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/Raster.h"

namespace engine {

namespace {

// A blend pair as a pixman operator.
struct Operator {
    pixman_op_t op = PIXMAN_OP_OVER;
    // The pair leaves the target as it is.
    bool skip = false;
    // Unbounded operators change target pixels where the source is transparent, so they must be
    // limited to the quad exactly.
    bool unbounded = false;
};

Operator operatorFor(BlendFunc f) {
    using namespace blend;
    auto is = [&](uint32_t s, uint32_t d) { return f.src == s && f.dst == d; };
    if (is(kOne, kOneMinusSrcAlpha) || is(kSrcAlpha, kOneMinusSrcAlpha)) return {PIXMAN_OP_OVER};
    if (is(kZero, kOneMinusSrcAlpha)) return {PIXMAN_OP_OUT_REVERSE};
    if (is(kOne, kZero)) return {PIXMAN_OP_SRC, false, true};
    if (is(kDstAlpha, kZero)) return {PIXMAN_OP_IN, false, true};
    if (is(kSrcAlpha, kOne) || is(kOne, kOne)) return {PIXMAN_OP_ADD};
    if (is(kOneMinusDstAlpha, kOne)) return {PIXMAN_OP_OVER_REVERSE};
    if (is(kZero, kSrcAlpha)) return {PIXMAN_OP_IN_REVERSE, false, true};
    if (is(kOneMinusDstAlpha, kZero)) return {PIXMAN_OP_OUT, false, true};
    if (is(kDstAlpha, kOneMinusSrcAlpha)) return {PIXMAN_OP_ATOP};
    if (is(kZero, kZero)) return {PIXMAN_OP_CLEAR, false, true};
    if (is(kZero, kOne)) return {PIXMAN_OP_DST, true};
    return {PIXMAN_OP_OVER};
}

pixman_color_t pixmanColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257), uint16_t(a * 257)};
}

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

// Opacity as a mask: every channel of the picture scaled alike.
pixman_image_t* opacityMask(uint8_t opacity) {
    if (opacity == 255) return nullptr;
    pixman_color_t c = pixmanColor(0, 0, 0, opacity);
    return pixman_image_create_solid_fill(&c);
}

// The picture with its colour channels multiplied by the tint and its alpha kept. (A component-alpha
// mask alone would scale each channel's coverage too, so a tinted translucent picture would let the
// target's other channels through.)
pixman_image_t* tinted(pixman_image_t* src, int w, int h, Color3B tint) {
    pixman_color_t c = pixmanColor(tint.r, tint.g, tint.b, 255);
    ImageRef mask(pixman_image_create_solid_fill(&c));
    pixman_image_set_component_alpha(mask.p, 1);
    pixman_image_t* out = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, src, mask.p, out, 0, 0, 0, 0, 0, 0, w, h);
    return out;
}

bool nearInteger(double v) { return std::abs(v - std::round(v)) < 1e-4; }
bool near(double u, double v) { return std::abs(u - v) < 1e-4; }

}  // namespace

// Where one draw lands: the quad's corners in target pixels, the target pixels it covers, and the
// map from target pixels back into the source.
struct Canvas::Placement {
    double corner[4][2];
    pixman_f_transform toSource;  // target pixel -> source pixel
    bool integerTranslation = false;
    int offsetX = 0, offsetY = 0;  // source pixel = target pixel - offset, when integerTranslation
    // Edges parallel to the target's: the quad covers the pixels whose centres it holds and the
    // picture's edge texels reach its edges (so pictures laid side by side meet without a seam).
    // Otherwise every pixel the quad touches is considered and the picture fades out at its edges.
    bool axisAligned = false;
    PixelBox box;  // clipped
};

Canvas::Canvas(Texture& target) : target_(target) {}

Canvas::PixelBox Canvas::pixelBoxOf(const Rect& r) const {
    int h = target_.height();
    return {int(std::lround(r.minX())), int(std::lround(h - r.maxY())), int(std::lround(r.maxX())),
            int(std::lround(h - r.minY()))};
}

Canvas::PixelBox Canvas::currentClip() const {
    PixelBox box{0, 0, target_.width(), target_.height()};
    if (!clips_.empty()) {
        const PixelBox& c = clips_.back();
        box = {std::max(box.x0, c.x0), std::max(box.y0, c.y0), std::min(box.x1, c.x1), std::min(box.y1, c.y1)};
    }
    return box;
}

void Canvas::pushClip(const Rect& canvasRect) {
    PixelBox box = pixelBoxOf(canvasRect);
    PixelBox cur = currentClip();
    clips_.push_back({std::max(box.x0, cur.x0), std::max(box.y0, cur.y0), std::min(box.x1, cur.x1),
                      std::min(box.y1, cur.y1)});
}

void Canvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Canvas::clear(Color4B color) {
    target_.fill(color);
    drawn_ = color.a == 0 ? PixelBox{0, 0, 0, 0} : PixelBox{0, 0, target_.width(), target_.height()};
}

void Canvas::markDrawn(const PixelBox& b) {
    drawn_ = drawn_.empty() ? b
                            : PixelBox{std::min(drawn_.x0, b.x0), std::min(drawn_.y0, b.y0), std::max(drawn_.x1, b.x1),
                                       std::max(drawn_.y1, b.y1)};
}

Canvas::Placement Canvas::place(double w, double h, const Affine& world) const {
    // local (origin bottom-left, y up) -> target pixels (row 0 at the top)
    const double H = target_.height();
    double a = world.a, b = -double(world.b), c = world.c, d = -double(world.d);
    double tx = world.tx, ty = H - double(world.ty);
    Placement p{};
    const double local[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int i = 0; i < 4; ++i) {
        p.corner[i][0] = a * local[i][0] + c * local[i][1] + tx;
        p.corner[i][1] = b * local[i][0] + d * local[i][1] + ty;
    }
    // source pixel (u, v) -> local (u, h - v) -> target
    pixman_f_transform m;
    pixman_f_transform_init_identity(&m);
    m.m[0][0] = a;
    m.m[0][1] = -c;
    m.m[0][2] = c * h + tx;
    m.m[1][0] = b;
    m.m[1][1] = -d;
    m.m[1][2] = d * h + ty;
    p.integerTranslation = near(m.m[0][0], 1) && near(m.m[1][1], 1) && near(m.m[0][1], 0) && near(m.m[1][0], 0) &&
                           nearInteger(m.m[0][2]) && nearInteger(m.m[1][2]);
    p.offsetX = int(std::lround(m.m[0][2]));
    p.offsetY = int(std::lround(m.m[1][2]));
    if (!pixman_f_transform_invert(&p.toSource, &m)) pixman_f_transform_init_scale(&p.toSource, 0, 0);

    const auto& q = p.corner;
    p.axisAligned = (near(q[0][0], q[2][0]) && near(q[0][1], q[1][1])) || (near(q[0][1], q[2][1]) && near(q[0][0], q[1][0]));
    double minX = q[0][0], maxX = minX, minY = q[0][1], maxY = minY;
    for (auto& k : q) {
        minX = std::min(minX, k[0]);
        maxX = std::max(maxX, k[0]);
        minY = std::min(minY, k[1]);
        maxY = std::max(maxY, k[1]);
    }
    PixelBox box;
    if (p.axisAligned) {
        auto edge = [](double v) { return int(std::ceil(v - 0.5)); };
        box = {edge(minX), edge(minY), edge(maxX), edge(maxY)};
    } else {
        box = {int(std::floor(minX + 1e-4)), int(std::floor(minY + 1e-4)), int(std::ceil(maxX - 1e-4)),
               int(std::ceil(maxY - 1e-4))};
    }
    PixelBox clip = currentClip();
    p.box = {std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1), std::min(box.y1, clip.y1)};
    return p;
}

void Canvas::drawTexture(const Texture& texture, const Affine& world, const Paint& paint) {
    drawTexture(texture, Rect(0, 0, float(texture.width()), float(texture.height())), world, paint);
}

void Canvas::drawTexture(const Texture& picture, const Rect& source, const Affine& world, const Paint& paint) {
    if (picture.empty() || target_.empty()) return;
    // A tinted picture draws from a tinted copy that the texture keeps for the next draw. A render
    // surface changes too often for that: the part shown is tinted afresh each time.
    const bool tint = !(paint.tint == Color3B::white());
    const bool tintEachTime = tint && picture.isRenderSurface();
    const Texture& texture = tint && !tintEachTime ? picture.tinted(paint.tint) : picture;
    int sx0 = std::clamp(int(std::lround(source.minX())), 0, texture.width());
    int sy0 = std::clamp(int(std::lround(source.minY())), 0, texture.height());
    int sx1 = std::clamp(int(std::lround(source.maxX())), 0, texture.width());
    int sy1 = std::clamp(int(std::lround(source.maxY())), 0, texture.height());
    int sw = sx1 - sx0, sh = sy1 - sy0;
    if (sw <= 0 || sh <= 0) return;
    Operator op = operatorFor(paint.blend);
    if (op.skip || (paint.opacity == 0 && !op.unbounded)) return;
    Placement p = place(sw, sh, world);
    if (p.box.empty()) return;

    // A part of the texture is a view of its pixels, so sampling never reaches the neighbours.
    const uint32_t* bits = texture.pixels() + size_t(sy0) * texture.width() + sx0;
    int stride = texture.width();
    ImageRef part;
    pixman_image_t* src = texture.image();
    if (sw != texture.width() || sh != texture.height()) {
        part.p = pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, const_cast<uint32_t*>(bits), stride * 4);
        src = part.p;
    }
    ImageRef tintedCopy;
    if (tintEachTime) {
        tintedCopy.p = tinted(src, sw, sh, paint.tint);
        src = tintedCopy.p;
        bits = pixman_image_get_data(src);
        stride = pixman_image_get_stride(src) / 4;
    }

    // Turned pictures, and the eraser and add at fractional offsets, take the compositor's own loop.
    // So does over square to the target and unturned (scaled or fractionally placed), which it filters
    // in two passes.
    const bool unturned = std::abs(p.toSource.m[0][1]) < 1e-9 && std::abs(p.toSource.m[1][0]) < 1e-9;
    bool ownLoop = paint.filter == Filter::Bilinear && !p.integerTranslation &&
                   (op.op == PIXMAN_OP_OUT_REVERSE || op.op == PIXMAN_OP_ADD ||
                    (op.op == PIXMAN_OP_OVER && (!p.axisAligned || unturned)));
    if (ownLoop) {
        raster::AffineDraw d{bits, sw, sh, stride, target_.pixels(), target_.width(), {}, p.box.x0, p.box.y0,
                             p.box.x1, p.box.y1};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) d.m[r][c] = p.toSource.m[r][c];
        if (unturned) d.m[0][1] = d.m[1][0] = 0;
        d.opacity = paint.opacity;
        d.op = op.op == PIXMAN_OP_OVER ? raster::Op::Over
               : op.op == PIXMAN_OP_ADD ? raster::Op::Add
                                        : raster::Op::OutReverse;
        d.pad = p.axisAligned;
        const bool whole = sw == texture.width() && sh == texture.height();
        if (whole && !d.pad && !texture.isRenderSurface()) {
            // Skip the clear corners of the shape (a tint keeps alpha, so the outline holds for it too).
            // Render surfaces change too often to be worth outlining.
            const Texture::Outline& o = texture.outline();
            if (o.empty()) return;
            d.outlined = true;
            const float bounds[4][2] = {{o.u0, o.u1}, {o.v0, o.v1}, {o.s0, o.s1}, {o.d0, o.d1}};
            std::copy(&bounds[0][0], &bounds[0][0] + 8, &d.outline[0][0]);
        }
        if (d.op == raster::Op::OutReverse && whole) {
            // The eraser reads only alpha (which a tint leaves alone).
            d.alpha = texture.alphaPlane();
            d.alphaStride = texture.alphaStride();
        }
        raster::drawAffine(d);
        markDrawn(p.box);
        return;
    }

    if (p.integerTranslation) {
        pixman_image_set_transform(src, nullptr);
    } else {
        pixman_transform t;
        pixman_transform_from_pixman_f_transform(&t, &p.toSource);
        pixman_image_set_transform(src, &t);
    }
    pixman_image_set_filter(src, paint.filter == Filter::Nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                            nullptr, 0);
    pixman_image_set_repeat(src, p.axisAligned ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    ImageRef mask(opacityMask(paint.opacity));
    composite(op.op, op.unbounded, src, mask.p, p, true);
    // The texture's own image is shared: leave it plain for the next user.
    pixman_image_set_transform(src, nullptr);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
}

void Canvas::fillRect(const Rect& rect, const Affine& world, Color4B color, BlendFunc blendFunc) {
    if (rect.empty() || target_.empty()) return;
    Operator op = operatorFor(blendFunc);
    if (op.skip || (color.a == 0 && !op.unbounded)) return;
    Placement p = place(rect.size.width, rect.size.height, world * Affine::translate(rect.minX(), rect.minY()));
    if (p.box.empty()) return;
    auto mul = [a = color.a](uint8_t v) { return uint8_t((v * a + 127) / 255); };
    pixman_color_t c = pixmanColor(mul(color.r), mul(color.g), mul(color.b), color.a);
    ImageRef solid(pixman_image_create_solid_fill(&c));
    composite(op.op, op.unbounded, solid.p, nullptr, p, false);
}

void Canvas::composite(int pixmanOp, bool unbounded, pixman_image_t* src, pixman_image_t* mask, const Placement& p,
                       bool sourceEndsAtQuad) {
    target_.changed();
    markDrawn(p.box);
    auto op = pixman_op_t(pixmanOp);
    const int x0 = p.box.x0, y0 = p.box.y0, w = p.box.x1 - p.box.x0, h = p.box.y1 - p.box.y0;
    pixman_image_t* dst = target_.image();
    // Source coordinates as pixman wants them: offsets added to target coordinates before the transform.
    int srcX = p.integerTranslation ? x0 - p.offsetX : x0;
    int srcY = p.integerTranslation ? y0 - p.offsetY : y0;

    if (p.axisAligned || (!unbounded && sourceEndsAtQuad)) {
        pixman_image_composite32(op, src, mask, dst, srcX, srcY, 0, 0, x0, y0, w, h);
        return;
    }

    // Otherwise the quad's own shape limits the drawing: an antialiased coverage mask of it.
    ImageRef shape(pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0));
    auto point = [&](int i) {
        return pixman_point_fixed_t{pixman_double_to_fixed(p.corner[i][0] - x0), pixman_double_to_fixed(p.corner[i][1] - y0)};
    };
    pixman_triangle_t tris[2] = {{point(0), point(1), point(3)}, {point(0), point(3), point(2)}};
    pixman_add_triangles(shape.p, 0, 0, 2, tris);

    if (!unbounded) {
        // A source without edges of its own (a fill): its colour through the shape.
        pixman_image_composite32(op, src, shape.p, dst, srcX, srcY, 0, 0, x0, y0, w, h);
        return;
    }
    // What the operator makes of the target, everywhere in the box...
    ImageRef result(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0));
    pixman_image_composite32(PIXMAN_OP_SRC, dst, nullptr, result.p, x0, y0, 0, 0, 0, 0, w, h);
    pixman_image_composite32(op, src, mask, result.p, srcX, srcY, 0, 0, 0, 0, w, h);
    // ...kept only inside the quad: target = target x (1 - coverage) + result x coverage.
    pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, shape.p, nullptr, dst, 0, 0, 0, 0, x0, y0, w, h);
    pixman_image_composite32(PIXMAN_OP_ADD, result.p, shape.p, dst, 0, 0, 0, 0, x0, y0, w, h);
}

}  // namespace engine

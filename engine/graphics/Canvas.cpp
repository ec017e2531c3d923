#include "engine/graphics/Canvas.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/DrawList.h"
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

    // The draw's box, and the quad's corners in 16.16 pixels from the box's top-left corner.
    void into(Draw& d) const {
        d.x0 = box.x0, d.y0 = box.y0, d.x1 = box.x1, d.y1 = box.y1;
        for (int i = 0; i < 4; ++i)
            d.corner[i] = {pixman_double_to_fixed(corner[i][0] - box.x0), pixman_double_to_fixed(corner[i][1] - box.y0)};
    }
};

Canvas::Canvas(Texture& target, DrawList* record) : target_(target), record_(record) {}

void Canvas::record(DrawList* list, PendingDraws* batch) {
    batchTarget_ = batch ? target_.pixels() : nullptr;
    record_ = list;
    batch_ = list ? batch : nullptr;
}

void Canvas::submit(Draw&& draw, const Texture* source, bool atOnce) {
    target_.changed();
    if (record_ && !atOnce) {
        if (batch_) {
            // Pending draws of others that read the target, or read the source, go first (one batch
            // at a time reads a texture).
            if (PendingDraws* r = target_.readBy(); r && r != batch_) r->finish();
            target_.markWrittenBy(batch_);
            if (source) {
                if (PendingDraws* r = source->readBy(); r && r != batch_) r->finish();
                source->markReadBy(batch_);
                draw.source = source->shared_from_this();
            }
        }
        record_->add(std::move(draw));
        return;
    }
    draw.play({targetPixels(), target_.width(), target_.height()}, 0, target_.height(), target_.image());
}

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
    Draw d;
    d.kind = Draw::Kind::Clear;
    d.x1 = target_.width(), d.y1 = target_.height();
    d.solid = premultiplied(color);
    submit(std::move(d));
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

void Canvas::drawTexture(const Texture& texture, const Rect& source, const Affine& world, const Paint& paint) {
    if (texture.empty() || target_.empty()) return;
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
    // A render surface may change before a batch would be played: what is pending first, then this.
    const bool atOnce = batch_ && (texture.isRenderSurface() || &texture == &target_);
    if (atOnce) batch_->finish();

    // A part of the texture is a view of its pixels, so sampling never reaches the neighbours.
    const int stride = texture.width();
    const uint32_t* bits = texture.pixels() + size_t(sy0) * stride + sx0;
    const bool whole = sw == texture.width() && sh == texture.height();
    const bool tinted = !(paint.tint == Color3B::white());
    Draw draw;
    p.into(draw);

    // Turned pictures, and the eraser and add at fractional offsets, take the compositor's own loops,
    // which tint as they blend. So does over square to the target and unturned (scaled, placed on
    // fractions of a pixel or on whole pixels), which it filters in two passes.
    const bool unturned = std::abs(p.toSource.m[0][1]) < 1e-9 && std::abs(p.toSource.m[1][0]) < 1e-9;
    const bool bilinear = paint.filter == Filter::Bilinear;
    bool ownLoop = op.op == PIXMAN_OP_OVER ? p.integerTranslation || (bilinear && (!p.axisAligned || unturned))
                   : op.op == PIXMAN_OP_OUT_REVERSE || op.op == PIXMAN_OP_ADD ? bilinear && !p.integerTranslation
                                                                             : false;
    if (ownLoop) {
        raster::AffineDraw& d = draw.raster;
        d = raster::AffineDraw{bits, sw, sh, stride, targetPixels(), target_.width(), {}, p.box.x0, p.box.y0,
                               p.box.x1, p.box.y1};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) d.m[r][c] = p.toSource.m[r][c];
        if (unturned) d.m[0][1] = d.m[1][0] = 0;
        d.opacity = paint.opacity;
        d.tint = paint.tint;
        d.op = op.op == PIXMAN_OP_OVER ? raster::Op::Over
               : op.op == PIXMAN_OP_ADD ? raster::Op::Add
                                        : raster::Op::OutReverse;
        d.pad = p.axisAligned;
        // Render surfaces change too often to be worth measuring for the loops that skip clear texels.
        const bool measured = !texture.isRenderSurface();
        if (whole && !d.pad && measured) {
            // Skip the clear corners of the shape (a tint keeps alpha, so the outline holds for it too).
            const Texture::Outline& o = texture.outline();
            if (o.empty()) return;
            d.outlined = true;
            const float bounds[4][2] = {{o.u0, o.u1}, {o.v0, o.v1}, {o.s0, o.s1}, {o.d0, o.d1}};
            std::copy(&bounds[0][0], &bounds[0][0] + 8, &d.outline[0][0]);
            if (d.op != raster::Op::OutReverse) {
                d.bordered = texture.bordered();
                d.borderedStride = texture.borderedStride();
            }
        }
        if (d.pad && measured && d.op == raster::Op::Over) {
            d.spans = texture.rowSpans() + 2 * size_t(sy0);
            d.spanColumn0 = sx0;
        }
        if (d.op == raster::Op::OutReverse && whole) {
            // The eraser reads only alpha (which a tint leaves alone).
            d.alpha = texture.alphaPlane();
            d.alphaStride = texture.alphaStride();
        }
        markDrawn(p.box);
        submit(std::move(draw), &texture, atOnce);
        return;
    }

    // pixman cannot tint as it blends: it draws from a tinted copy. The texture keeps its last one;
    // a render surface changes too often for that, so the part shown is tinted afresh.
    draw.kind = Draw::Kind::Composite;
    draw.bits = bits, draw.srcWidth = sw, draw.srcHeight = sh, draw.srcStride = stride;
    if (tinted) {
        if (texture.isRenderSurface()) {
            draw.keep = Texture::tintedCopy(bits, sw, sh, stride, paint.tint);
            draw.bits = draw.keep->pixels(), draw.srcStride = sw;
        } else {
            draw.keep = texture.tinted(paint.tint);
            draw.bits = draw.keep->pixels() + size_t(sy0) * stride + sx0;
        }
    }
    draw.op = op.op;
    draw.transformed = !p.integerTranslation;
    if (draw.transformed) pixman_transform_from_pixman_f_transform(&draw.transform, &p.toSource);
    if (p.integerTranslation) draw.srcOffsetX = p.offsetX, draw.srcOffsetY = p.offsetY;
    draw.filter = bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    draw.repeat = p.axisAligned ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE;
    draw.opacity = paint.opacity;
    // Unbounded operators through a turn act only inside the quad's own shape.
    draw.unbounded = op.unbounded;
    draw.shaped = !p.axisAligned && op.unbounded;
    markDrawn(p.box);
    submit(std::move(draw), &texture, atOnce);
}

void Canvas::fillRect(const Rect& rect, const Affine& world, Color4B color, BlendFunc blendFunc) {
    if (rect.empty() || target_.empty()) return;
    Operator op = operatorFor(blendFunc);
    if (op.skip || (color.a == 0 && !op.unbounded)) return;
    Placement p = place(rect.size.width, rect.size.height, world * Affine::translate(rect.minX(), rect.minY()));
    if (p.box.empty()) return;
    markDrawn(p.box);
    Draw draw;
    draw.kind = Draw::Kind::Composite;
    p.into(draw);
    draw.op = op.op;
    draw.solid = premultiplied(color);
    // A fill has no edges of its own: through a turn, its colour goes through the quad's shape.
    draw.unbounded = op.unbounded;
    draw.shaped = !p.axisAligned;
    submit(std::move(draw));
}

}  // namespace engine

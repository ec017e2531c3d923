// The level frame drawn by others beside ours: the draws our compositor works out for the frame
// (where each picture lands, its filter, opacity and blend), carried out by pixman alone (composite
// with a transform and bilinear filtering, as our compositor did before its own loops), by cairo
// on image surfaces and by SDL2's software renderer. Tints are made beforehand where a peer has no
// colour multiply; SDL's software renderer takes a rotation and a scale, not the shear of a turned
// picture in a squeezed layer, so it draws those turned and scaled only.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchScenes.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Image.h"

using namespace engine;
using namespace bench;

namespace {

// With VELMORA_BENCH_SHOTS=DIR each peer's frame is saved there, to see that all draw the same.
void saveShot(const char* name, const std::vector<uint32_t>& frame) {
    // With the variable unset nothing is written. The frame must hold kW x kH packed pixels.
    if (const char* dir = std::getenv("VELMORA_BENCH_SHOTS"))
        Image::savePng(std::filesystem::path(dir) / name, frame.data(), kW, kH);
}

// The level frame's draws, and the pictures they read with any tint applied.
struct RecordedFrame {
    LevelFrame level;
    // The draws point at their source pixels rather than hold them, so the level stays alive
    // beside the list for as long as the draws are used.
    DrawList list;
    std::vector<std::shared_ptr<Texture>> tinted;  // by draw; null when untinted
    RecordedFrame() {
        // The target lasts only for this constructor: the peers take the recorded list and paint
        // into frames of their own.
        auto target = Texture::create(kW, kH);
        Canvas recorder(*target, &list);
        recorder.clear({0, 0, 0, 255});
        level.scene->visit(recorder, Affine::identity(), DrawState{});
        for (const Draw& d : list.draws()) {
            const raster::AffineDraw& r = d.raster;
            bool tint = d.kind == Draw::Kind::Raster && !(r.tint == Color3B::white());
            // An untinted draw still pushes a null, so that tinted[i] always belongs to
            // list.draws()[i].
            tinted.push_back(tint ? Texture::tintedCopy(r.src, r.srcWidth, r.srcHeight, r.srcStride, r.tint) : nullptr);
        }
    }
    // Calls f(draw, pixels, stride) for each picture drawn, with the pixels it reads (tinted).
    template <class F>
    void forEachPicture(F f) const {
        for (size_t i = 0; i < list.draws().size(); ++i) {
            const Draw& d = list.draws()[i];
            // Other kinds of draw are passed over, so each peer clears its own frame to opaque
            // black.
            if (d.kind != Draw::Kind::Raster) continue;
            // A tinted copy has packed rows, so its stride is the picture's width and not the
            // source's stride.
            if (tinted[i])
                f(d, tinted[i]->pixels(), d.raster.srcWidth);
            else
                f(d, d.raster.src, d.raster.srcStride);
        }
    }
};

void BM_PeerFramePixman(benchmark::State& state) {
    RecordedFrame f;
    std::vector<uint32_t> frame(size_t(kW) * kH);
    // pixman draws straight into the vector's memory, which must outlive the image. The stride
    // here is in bytes.
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, frame.data(), kW * 4);
    struct Step {
        pixman_image_t *src = nullptr, *mask = nullptr;
        pixman_op_t op;
        int x, y, w, h;
    };
    std::vector<Step> steps;
    // Images, transforms and masks are set up once here, so the timed loop holds only the clear
    // and the compositing.
    f.forEachPicture([&](const Draw& d, const uint32_t* bits, int stride) {
        const raster::AffineDraw& r = d.raster;
        Step s;
        // The image borrows the pixels, which the recorded frame keeps alive. The const_cast only
        // satisfies the signature, since a source is just read.
        s.src = pixman_image_create_bits(PIXMAN_a8r8g8b8, r.srcWidth, r.srcHeight, const_cast<uint32_t*>(bits), stride * 4);
        pixman_f_transform ft;
        pixman_f_transform_init_identity(&ft);
        // r.m gives the top two rows of a map from target to picture, the direction pixman wants,
        // so nothing is inverted. The last row stays 0 0 1 from the identity.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) ft.m[row][col] = r.m[row][col];
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &ft);
        pixman_image_set_transform(s.src, &t);
        pixman_image_set_filter(s.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // With pad, samples past the edge repeat the edge texels; otherwise they read as
        // transparent and the filter softens the border.
        pixman_image_set_repeat(s.src, r.pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
        if (r.opacity != 255) {
            // Times 257 widens 8 bits to 16 exactly: 255 would give 65535, and 128 gives 32896.
            // Full opacity leaves the mask null and saves a multiply.
            pixman_color_t c{0, 0, 0, uint16_t(r.opacity * 257)};
            s.mask = pixman_image_create_solid_fill(&c);
        }
        // OUT_REVERSE keeps the target times one minus the source's alpha, which is how the eraser
        // takes paint away.
        s.op = r.op == raster::Op::Over ? PIXMAN_OP_OVER : r.op == raster::Op::Add ? PIXMAN_OP_ADD : PIXMAN_OP_OUT_REVERSE;
        s.x = d.x0, s.y = d.y0, s.w = d.x1 - d.x0, s.h = d.y1 - d.y0;
        steps.push_back(s);
    });
    for (auto _ : state) {
        // pixman_fill counts its stride in 32-bit words, hence kW and not kW * 4.
        pixman_fill(frame.data(), kW, 32, 0, 0, kW, kH, 0xff000000u);
        // The box's corner is passed as the source position too, because the transform expects
        // target coordinates. With 0, 0 a box starting at x = 100 would sample as if it started at
        // 0.
        for (const Step& s : steps) pixman_image_composite32(s.op, s.src, s.mask, target, s.x, s.y, 0, 0, s.x, s.y, s.w, s.h);
        benchmark::DoNotOptimize(frame.data());
    }
    saveShot("pixman.png", frame);
    for (Step& s : steps) {
        pixman_image_unref(s.src);
        if (s.mask) pixman_image_unref(s.mask);
    }
    pixman_image_unref(target);
}
BENCHMARK(BM_PeerFramePixman)->Unit(benchmark::kMicrosecond);

void BM_PeerFrameCairo(benchmark::State& state) {
    RecordedFrame f;
    std::vector<uint32_t> frame(size_t(kW) * kH);
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame.data()),
                                                                  CAIRO_FORMAT_ARGB32, kW, kH, kW * 4);
    cairo_t* cr = cairo_create(target);
    struct Step {
        cairo_surface_t* surface;
        cairo_pattern_t* pattern;
        cairo_operator_t op;
        double alpha;
        int x, y, w, h;
    };
    std::vector<Step> steps;
    f.forEachPicture([&](const Draw& d, const uint32_t* bits, int stride) {
        const raster::AffineDraw& r = d.raster;
        Step s;
        s.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bits)),
                                                        CAIRO_FORMAT_ARGB32, r.srcWidth, r.srcHeight, stride * 4);
        s.pattern = cairo_pattern_create_for_surface(s.surface);
        cairo_matrix_t m;
        // cairo takes the matrix column by column (xx, yx, xy, yy, x0, y0), hence the order of the
        // indices.
        cairo_matrix_init(&m, r.m[0][0], r.m[1][0], r.m[0][1], r.m[1][1], r.m[0][2], r.m[1][2]);  // target -> picture
        cairo_pattern_set_matrix(s.pattern, &m);
        cairo_pattern_set_filter(s.pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(s.pattern, r.pad ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        // DEST_OUT is cairo's name for the same rule as pixman's OUT_REVERSE.
        s.op = r.op == raster::Op::Over ? CAIRO_OPERATOR_OVER : r.op == raster::Op::Add ? CAIRO_OPERATOR_ADD : CAIRO_OPERATOR_DEST_OUT;
        s.alpha = r.opacity / 255.0;
        s.x = d.x0, s.y = d.y0, s.w = d.x1 - d.x0, s.h = d.y1 - d.y0;
        steps.push_back(s);
    });
    for (auto _ : state) {
        // SOURCE replaces whatever the last iteration left in the frame instead of blending with
        // it.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        for (const Step& s : steps) {
            // A clip can only shrink, so the save and restore around each picture keep its box
            // from cutting into the next one's.
            cairo_save(cr);
            cairo_rectangle(cr, s.x, s.y, s.w, s.h);
            cairo_clip(cr);
            cairo_set_operator(cr, s.op);
            cairo_set_source(cr, s.pattern);
            cairo_paint_with_alpha(cr, s.alpha);
            cairo_restore(cr);
        }
        // Any drawing cairo still holds back must reach the memory before the frame is read
        // directly.
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(frame.data());
    }
    saveShot("cairo.png", frame);
    for (Step& s : steps) {
        cairo_pattern_destroy(s.pattern);
        cairo_surface_destroy(s.surface);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}
BENCHMARK(BM_PeerFrameCairo)->Unit(benchmark::kMicrosecond);

void BM_PeerFrameSdlSoftware(benchmark::State& state) {
    RecordedFrame f;
    std::vector<uint32_t> frame(size_t(kW) * kH);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    struct Step {
        SDL_Texture* texture;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
    };
    std::vector<Step> steps;
    // Counted and reported, because a frame with draws left out is less work than the other peers
    // do.
    int skipped = 0;  // SDL has no eraser
    // The pixels handed in are ignored: this peer reads the untinted source and lets SDL's colour
    // modulation apply the tint, which would otherwise count twice.
    f.forEachPicture([&](const Draw& d, const uint32_t*, int) {
        const raster::AffineDraw& r = d.raster;
        if (r.op == raster::Op::OutReverse) {
            ++skipped;
            return;
        }
        // SDL blends straight alpha.
        std::vector<uint32_t> straight(size_t(r.srcWidth) * r.srcHeight);
        for (int row = 0; row < r.srcHeight; ++row)
            for (int x = 0; x < r.srcWidth; ++x) {
                // Half-transparent white is stored as 0x80808080 and becomes 0x80FFFFFF. Source
                // rows are srcStride apart, while the copy's rows are packed.
                Color4B c = unpremultiplied(r.src[size_t(row) * r.srcStride + x]);
                straight[size_t(row) * r.srcWidth + x] = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            }
        // The surface borrows `straight`, but the texture made from it has its own copy, so both
        // can go when this call ends.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), r.srcWidth, r.srcHeight, 32,
                                                                  r.srcWidth * 4, SDL_PIXELFORMAT_ARGB8888);
        Step s{SDL_CreateTextureFromSurface(renderer, picture), {}, 0, SDL_FLIP_NONE};
        SDL_FreeSurface(picture);
        SDL_SetTextureBlendMode(s.texture, r.op == raster::Op::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(s.texture, r.opacity);
        SDL_SetTextureColorMod(s.texture, r.tint.r, r.tint.g, r.tint.b);
        SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
        // The picture's axes in target pixels (the inverse of the target-to-picture map).
        const double a = r.m[0][0], b = r.m[0][1], c = r.m[1][0], e = r.m[1][1], det = a * e - b * c;
        // Inverting the 2 x 2 part needs a nonzero det. For a picture drawn at twice its size, a =
        // e = 0.5 and det = 0.25, so ux = vy = 2 target pixels per texel.
        const double ux = e / det, uy = -c / det, vx = -b / det, vy = a / det;  // per texel along u, v
        // SDL turns a picture about the middle of its rectangle, so the middle is what gets
        // mapped. At twice the size, with a 64 texel width and m[0][2] = -50, cu = 82 and cx =
        // 164; w = 128 then puts the left edge at 100.
        const double cu = r.srcWidth / 2.0 - r.m[0][2], cv = r.srcHeight / 2.0 - r.m[1][2];
        const double cx = ux * cu + vx * cv, cy = uy * cu + vy * cv;
        const double w = std::hypot(ux, uy) * r.srcWidth, h = std::hypot(vx, vy) * r.srcHeight;
        s.dst = {float(cx - w / 2), float(cy - h / 2), float(w), float(h)};
        // Target rows run downwards, so a positive angle is clockwise, as SDL counts it, in
        // degrees.
        s.angle = std::atan2(uy, ux) * 180 / M_PI;
        // A negative det means a mirrored picture. The angle follows the u axis, so the flip goes
        // on v: a left-right mirror (a = -1, e = 1) comes out as a 180 degree turn plus a vertical
        // flip.
        s.flip = det < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        steps.push_back(s);
    });
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Step& s : steps) SDL_RenderCopyExF(renderer, s.texture, nullptr, &s.dst, s.angle, nullptr, s.flip);
        // SDL may queue render commands; without the flush the loop could time the queueing and
        // not the drawing.
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(frame.data());
    }
    saveShot("sdl-software.png", frame);
    state.counters["skipped"] = skipped;
    // Textures go before the renderer that owns them, and the surface last, since the renderer
    // draws into it.
    for (Step& s : steps) SDL_DestroyTexture(s.texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_PeerFrameSdlSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace

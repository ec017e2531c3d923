/*
 * Draws one crowded scene by three routes and requires identical pixels from them. Two compositors
 * render it, one with a band pool of one and one with a pool of three, and a canvas records it
 * into a draw list that is played back in narrow bands. The first compositor's frame is the
 * reference for both comparisons, which allow no rounding difference at all. The scene must be
 * complete before the first route runs and stay unchanged until the last.
 */
#include <algorithm>
#include <cmath>

#include "engine/graphics/Bands.h"
#include "engine/graphics/DrawList.h"
#include "engine/scene/RenderTexture.h"
#include "tests/engine/graphics/GraphicsFixture.h"

using namespace engine;
using namespace gfx;

namespace {

// A disc fading out at its rim, its colour changing across it.
TexturePtr disc(int w, int h) {
    auto t = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Pixel centres are mapped to -1..1 on both axes, so r reaches 1 where the shape
            // touches the picture's sides, and a picture that is not square gets an ellipse.
            float r = std::hypot((x + 0.5f) / w * 2 - 1, (row + 0.5f) / h * 2 - 1);
            // 1275 is 255 / 0.2, so the ramp meets 255 at r = 0.8 and 0 at r = 1; r = 0.9 gives
            // about 127. The r < 1 test keeps negative values out of the cast.
            uint8_t a = r < 0.8f ? 255 : r < 1 ? uint8_t((1 - r) * 1275) : 0;
            t->pixels()[row * w + x] = premultiplied({uint8_t(x * 255 / w), uint8_t(row * 255 / h), 160, a});
        }
    return t;
}

// Compares the packed values exactly. Both textures must have the same size, since a's dimensions
// also index b.
int differingPixels(const Texture& a, const Texture& b) {
    int n = 0;
    for (int i = 0; i < a.width() * a.height(); ++i) n += a.pixels()[i] != b.pixels()[i];
    return n;
}

}  // namespace

struct CompositorTest : GraphicsFixture {
    // Every kind of draw the compositor knows, over a layer squeezed as the levels squeeze theirs.
    void buildBusyScene() {
        auto* layer = scene->addChild(Layer::create());
        layer->setScaleY(0.8f);
        auto* bg = addSprite(quadrants(768, 1024), {384, 512}, layer);
        // 0.8 * 1.26 is 1.008, so the background ends up about 1032 high and still covers the 1024
        // rows.
        bg->setScaleY(1.26f);
        // Enough over it that the frame is worth drawing on several threads.
        for (float scale : {1.1f, 0.93f, 1.02f}) {
            auto* veil = addSprite(quadrants(768, 1024), {384.3f, 511.6f}, layer);
            veil->setScale(scale);
            // Partly transparent, so the draws beneath still count in the final pixels.
            veil->setOpacity(90);
        }
        auto pic = disc(90, 70);
        struct Item {
            Vec2 at;
            float rotation, scaleX, scaleY;
            uint8_t opacity;
            Color3B tint;
            BlendFunc blend;
            Filter filter;
        };
        const BlendFunc over = BlendFunc::normal(), add = BlendFunc::additive();
        const Item items[] = {
            {{100.3f, 140.7f}, 33, 1, 1, 255, Color3B::white(), over, Filter::Bilinear},
            {{220.5f, 160.2f}, 200, 1.4f, 0.6f, 128, {255, 120, 40}, over, Filter::Bilinear},
            {{340, 170}, 0, 1, 1, 255, Color3B::white(), over, Filter::Bilinear},            // whole pixels
            {{460.25f, 180.6f}, 0, -0.7f, 1.3f, 200, {90, 200, 255}, over, Filter::Bilinear}, // mirrored
            {{580.4f, 190.1f}, 0, 2, 2, 255, Color3B::white(), over, Filter::Nearest},
            {{120.6f, 420.3f}, 71, 1, 1, 255, {255, 200, 0}, add, Filter::Bilinear},
            {{260.1f, 430.9f}, 0, 1.2f, 1.2f, 180, Color3B::white(), add, Filter::Bilinear},
            {{400.7f, 440.4f}, 120, 1, 1, 255, Color3B::white(), BlendFunc::replace(), Filter::Bilinear},
            {{540.2f, 450.5f}, 15, 1, 1, 255, Color3B::white(), {blend::kDstAlpha, blend::kZero}, Filter::Bilinear},
            {{660.9f, 460.8f}, 300, 1, 1, 255, Color3B::white(), BlendFunc::eraser(), Filter::Bilinear},
            {{300.5f, 700.5f}, 90, 1, 1, 255, Color3B::white(), over, Filter::Bilinear},  // a quarter turn
            {{500.3f, 720.3f}, 0, 1, 1, 255, Color3B::white(), {blend::kOneMinusDstAlpha, blend::kOne}, Filter::Bilinear},
        };
        for (const Item& it : items) {
            // The layer is the parent, so its vertical squeeze applies on top of each item's own
            // rotation and scale.
            auto* s = addSprite(pic, it.at, layer);
            s->setRotation(it.rotation);
            s->setScaleX(it.scaleX), s->setScaleY(it.scaleY);
            s->setOpacity(it.opacity);
            s->setColor(it.tint);
            s->setBlendFunc(it.blend);
            s->setFilter(it.filter);
        }
        // A rub surface on show, part of it drawn on, tinted and turned.
        auto* rt = layer->addChild(RenderTexture::create(300, 200));
        rt->setPosition(384.4f, 850.6f);
        rt->setRotation(10);
        rt->setColor({200, 255, 180});
        auto face = Sprite::createWithTexture(disc(160, 120));
        face->setPosition(150, 100);
        // The 160 x 120 face covers x 70..230 and y 40..160 of the surface, leaving a clear
        // margin. The sprite dies when this function returns; the surface keeps what was drawn.
        rt->drawNode(*face);
    }
};

TEST_F(CompositorTest, BandsGiveThePixelsOfOnePass) {
    buildBusyScene();
    // Declared before the compositors that point to them, so the pools are destroyed after them.
    BandPool one(1), several(3);
    Compositor single({768, 1024}, &one), banded({768, 1024}, &several);
    single.renderFrame(*scene);
    banded.renderFrame(*scene);
    EXPECT_EQ(differingPixels(single.frame(), banded.frame()), 0) << "threads in bands of rows";

    // The same draws played in bands of seven rows, the last band first.
    DrawList list;
    auto target = Texture::create(768, 1024);
    Canvas recorder(*target, &list);
    // The list needs its own opaque black clear, to start from the background that the
    // compositor's frame has.
    recorder.clear({0, 0, 0, 255});
    scene->visit(recorder, Affine::identity(), DrawState{});
    // Guards the first comparison: with too little work, the pool of three might not be used and
    // the test would prove nothing about threads.
    EXPECT_GT(list.estimatedMicroseconds(), DrawList::kWorthThreadsMicroseconds) << "the threads drew the frame";
    const DrawTarget t{target->pixels(), 768, 1024};
    // 1024 / 7 * 7 is 1022, so the first band played is the two rows 1022..1023 and the last is
    // 0..6. Going backwards shows that no band relies on the rows before it having been drawn.
    for (int y0 = 1024 / 7 * 7; y0 >= 0; y0 -= 7) list.play(t, y0, std::min(1024, y0 + 7));
    EXPECT_EQ(differingPixels(single.frame(), *target), 0) << "bands of seven rows";
}

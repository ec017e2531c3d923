#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "tests/engine/graphics/GraphicsFixture.h"

using namespace engine;
using namespace gfx;

namespace {

// A 64 x 64 brush: an opaque disc of radius 20, a half-transparent ring out to 26, clear beyond.
TexturePtr brush() {
    auto t = Texture::create(64, 64);
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < 64; ++x) {
            float r = std::hypot(x + 0.5f - 32, row + 0.5f - 32);
            uint8_t a = r < 20 ? 255 : r < 26 ? 128 : 0;
            t->pixels()[row * 64 + x] = premultiplied({255, 255, 255, a});
        }
    return t;
}

}  // namespace

struct RenderTextureTest : GraphicsFixture {
    Color4B at(RenderTexture& rt, float x, float y) { return pixel(*rt.texture(), x, y); }
};

TEST_F(RenderTextureTest, EraserClearsWhereTheBrushIsOpaqueAndKeepsTheRest) {
    for (float degrees : {0.0f, 45.0f, 217.0f}) {
        SCOPED_TRACE(degrees);
        auto rt = RenderTexture::create(200, 200);
        rt->beginWithClear(1, 0, 0, 1);
        auto stamp = Sprite::createWithTexture(brush());
        stamp->setBlendFunc({blend::kZero, blend::kOneMinusSrcAlpha});
        stamp->setPosition(100, 100);
        stamp->setRotation(degrees);
        rt->drawNode(*stamp);
        rt->end();

        EXPECT_EQ(at(*rt, 100, 100).a, 0);
        EXPECT_EQ(at(*rt, 112, 108).a, 0);
        // the ring keeps half; what it keeps is still red
        Color4B ring = at(*rt, 100, 123);
        EXPECT_NEAR(ring.a, 127, 6);
        EXPECT_EQ(ring.r, 255);
        EXPECT_EQ(ring.g, 0);
        // inside the stamp's square but clear in the brush, and around the square's corners: untouched
        EXPECT_EQ(at(*rt, 129, 129), kRed);
        EXPECT_EQ(at(*rt, 100, 131), kRed);
        EXPECT_EQ(at(*rt, 140, 140), kRed);
        EXPECT_EQ(at(*rt, 10, 10), kRed);
    }
}

TEST_F(RenderTextureTest, TurnedEraserMatchesBilinearSamplingEverywhere) {
    // Every pixel of the surface against a plain double-precision model of the stamp: target alpha
    // times one minus the brush's bilinear alpha at the pixel centre (transparent beyond the brush).
    auto b = brush();
    auto alphaOf = [&](int x, int row) { return x < 0 || row < 0 || x >= 64 || row >= 64 ? 0.0 : double(b->pixel(x, row) >> 24); };
    for (auto [degrees, opacity] : {std::pair{33.0f, 255}, {200.0f, 128}, {271.5f, 255}}) {
        SCOPED_TRACE(degrees);
        auto rt = RenderTexture::create(160, 150);
        rt->clear(0, 0, 0, 1);
        auto stamp = Sprite::createWithTexture(b);
        stamp->setBlendFunc(BlendFunc::eraser());
        stamp->setPosition(80.3f, 70.6f);
        stamp->setRotation(degrees);
        stamp->setOpacity(uint8_t(opacity));
        rt->drawNode(*stamp);
        Affine toLocal = stamp->nodeToParentTransform().inverse();
        int worst = 0;
        for (int row = 0; row < 150; ++row)
            for (int x = 0; x < 160; ++x) {
                Vec2 local = toLocal.apply(Vec2{x + 0.5f, 150 - row - 0.5f});
                double u = local.x - 0.5, v = (64 - local.y) - 0.5;
                int iu = int(std::floor(u)), iv = int(std::floor(v));
                double fx = u - iu, fy = v - iv;
                double a = (alphaOf(iu, iv) * (1 - fx) + alphaOf(iu + 1, iv) * fx) * (1 - fy) +
                           (alphaOf(iu, iv + 1) * (1 - fx) + alphaOf(iu + 1, iv + 1) * fx) * fy;
                double expected = 255 * (1 - a * opacity / 255 / 255);
                worst = std::max(worst, int(std::abs(double(rt->texture()->pixel(x, row) >> 24) - expected) + 0.5));
            }
        EXPECT_LE(worst, 3);
    }
}

TEST_F(RenderTextureTest, ReplaceAndInsideBlendsCutAPictureByAMask) {
    // The mask keeps the top half; the picture drawn with (dst-alpha, zero) survives only there.
    auto mask = Texture::create(20, 20);
    for (int row = 0; row < 10; ++row)
        for (int x = 0; x < 20; ++x) mask->pixels()[row * 20 + x] = premultiplied(kWhite);
    auto rt = RenderTexture::create(20, 20);
    rt->beginWithClear(0, 0, 1, 1);  // whatever was there is replaced by the mask
    auto m = Sprite::createWithTexture(mask);
    m->setPosition(10, 10);
    m->setBlendFunc(BlendFunc::replace());
    m->setFilter(Filter::Nearest);
    auto picture = Sprite::createWithTexture(quadrants(20, 20));
    picture->setPosition(10, 10);
    picture->setBlendFunc({blend::kDstAlpha, blend::kZero});
    rt->drawNode(*m);
    rt->drawNode(*picture);
    rt->end();
    EXPECT_EQ(at(*rt, 5, 15), kRed);
    EXPECT_EQ(at(*rt, 15, 15), kGreen);
    EXPECT_EQ(at(*rt, 5, 5), kClear);
    EXPECT_EQ(at(*rt, 15, 5), kClear);

    // A sprite made from a surface shows it upside down unless flipped vertically, so the usual
    // "new sprite from the texture, flipped vertically" shows the cut the right way up.
    auto* upright = addSprite(rt->texture(), {300, 300});
    upright->setFlippedY(true);
    auto* raw = scene->addChild(Sprite::createWithRenderTexture(*rt));
    raw->setPosition(500, 300);
    EXPECT_EQ(shownAt(295, 305), kRed);
    EXPECT_EQ(shownAt(295, 295), kBlack);
    EXPECT_EQ(shownAt(495, 295), kRed);
    EXPECT_EQ(shownAt(495, 305), kBlack);
}

TEST_F(RenderTextureTest, TurnedReplaceChangesOnlyThePixelsItsQuadCovers) {
    auto rt = RenderTexture::create(100, 100);
    rt->clear(0, 0, 1, 1);
    auto square = Sprite::createWithTexture(solid(40, 40, {0, 255, 0, 128}));
    square->setPosition(50, 50);
    square->setRotation(45);
    square->setBlendFunc(BlendFunc::replace());
    rt->begin();
    rt->drawNode(*square);
    rt->end();
    Color4B inside = at(*rt, 50, 50);
    EXPECT_EQ(inside.g, 255);
    EXPECT_EQ(inside.a, 128);  // replaced, not blended over the blue
    EXPECT_EQ(inside.b, 0);
    EXPECT_EQ(at(*rt, 33, 33), kBlue);  // inside the quad's box, outside the turned quad
    EXPECT_EQ(at(*rt, 5, 95), kBlue);
}

TEST_F(RenderTextureTest, CaptureUsesWorldTransformOfALayerScaledVertically) {
    auto* layer = scene->addChild(Layer::create());
    addSprite(solid(20, 20, kWhite), {384, 812}, layer);
    auto capture = [&](float scaleY) {
        layer->setScaleY(scaleY);
        auto rt = RenderTexture::create(768, 1024);
        rt->begin();
        rt->drawNode(*layer);
        rt->end();
        return rt;
    };
    auto scaled = capture(0.8f);  // about the centre (384, 512): 812 lands on 752
    EXPECT_EQ(at(*scaled, 384, 752), kWhite);
    EXPECT_EQ(at(*scaled, 384, 746), kWhite);
    EXPECT_EQ(at(*scaled, 384, 757), kWhite);
    EXPECT_EQ(at(*scaled, 384, 763), kClear);
    EXPECT_EQ(at(*scaled, 384, 812), kClear);
    auto full = capture(1.0f);
    EXPECT_EQ(at(*full, 384, 812), kWhite);
    EXPECT_EQ(at(*full, 384, 821), kWhite);
    EXPECT_EQ(at(*full, 384, 752), kClear);

    // A node inside a scaled layer keeps the layer's transform when drawn on its own.
    layer->setScaleY(0.8f);
    auto* child = layer->children().front();
    auto alone = RenderTexture::create(768, 1024);
    alone->drawNode(*child);
    EXPECT_EQ(at(*alone, 384, 752), kWhite);
    EXPECT_EQ(at(*alone, 384, 812), kClear);
}

TEST_F(RenderTextureTest, BeginKeepsContentsAndClearFills) {
    auto rt = RenderTexture::create(50, 50);
    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    auto dot = Sprite::createWithTexture(solid(10, 10, kRed));
    dot->setPosition(25, 25);
    rt->begin();
    rt->drawNode(*dot);
    rt->end();
    EXPECT_EQ(at(*rt, 25, 25), kRed);
    EXPECT_EQ(at(*rt, 5, 5), kGreen);
    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(at(*rt, 25, 25), kClear);
    EXPECT_EQ(at(*rt, 5, 5), kClear);
}

TEST_F(RenderTextureTest, ShownInTheSceneCentredOnItsPositionTheRightWayUp) {
    auto* rt = scene->addChild(RenderTexture::create(100, 100));
    rt->setPosition(400, 400);
    auto pic = Sprite::createWithTexture(quadrants(100, 100));
    pic->setAnchorPoint({0, 0});
    rt->begin();
    rt->drawNode(*pic);
    rt->end();
    EXPECT_EQ(rt->contentSize(), Size(100, 100));
    EXPECT_EQ(shownAt(375, 425), kRed);
    EXPECT_EQ(shownAt(425, 425), kGreen);
    EXPECT_EQ(shownAt(375, 375), kBlue);
    EXPECT_EQ(shownAt(425, 375), kWhite);
    EXPECT_EQ(shownAt(345, 400), kBlack);
    // The pixels are shared live: a later stamp shows at once.
    auto dot = Sprite::createWithTexture(solid(10, 10, kBlack));
    dot->setPosition(25, 75);
    rt->drawNode(*dot);
    EXPECT_EQ(shownAt(375, 425), kBlack);
    // A surface drawn into itself adds nothing (and does not crash).
    rt->drawNode(*rt);
    EXPECT_EQ(shownAt(425, 425), kGreen);
}

TEST_F(RenderTextureTest, ShowsWhatWasDrawnWhereverItLiesUnderScale) {
    addSprite(solid(768, 1024, kBlue), {384, 512});
    auto* holder = scene->addChild(std::make_unique<Node>());
    holder->setPosition(400.3f, 400.4f);  // off the pixel grid, so filtering shows at the edges
    holder->setScale(0.5f, 0.8f);
    auto* rt = holder->addChild(RenderTexture::create(200, 200));
    EXPECT_EQ(shownAt(400, 400), kBlue);  // a fresh surface is clear
    auto dot = Sprite::createWithTexture(solid(20, 20, kRed));
    dot->setPosition(150, 40);
    rt->drawNode(*dot);
    // (150, 40) on the surface is (50, -60) from its centre: scaled to (25, -48) from (400, 400)
    EXPECT_EQ(shownAt(425, 352), kRed);
    EXPECT_EQ(shownAt(425, 362), kBlue);
    EXPECT_EQ(shownAt(400, 400), kBlue);

    // Exactly what a sprite of the whole surface shows, to the last filtered edge pixel.
    auto* whole = holder->addChild(Sprite::createWithRenderTexture(*rt));
    whole->setFlippedY(true);
    whole->setVisible(false);
    eng.renderFrame();
    std::vector<uint32_t> shown(compositor.frame().pixels(), compositor.frame().pixels() + 768 * 1024);
    rt->setVisible(false);
    whole->setVisible(true);
    eng.renderFrame();
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), compositor.frame().pixels()));
    rt->setVisible(true);
    whole->removeFromParent();

    rt->clear(0, 0, 0, 0);
    EXPECT_EQ(shownAt(425, 352), kBlue);
    rt->clear(0, 1, 0, 1);
    EXPECT_EQ(shownAt(400 - 49, 400 + 79), kGreen);
}

TEST_F(RenderTextureTest, DrawsBetweenBeginAndEndLandAsIfDrawnAtOnce) {
    // The same stroke into two surfaces: one drawn at once (no begin), one between begin and end,
    // whose draws wait and are carried out in bands. Midway each surface is read, drawn into itself,
    // and given a picture whose texture is gone before end().
    auto atOnce = RenderTexture::create(200, 160), batched = RenderTexture::create(200, 160);
    for (auto* rt : {atOnce.get(), batched.get()}) rt->clear(0.9f, 0.6f, 0.3f, 1);
    TexturePtr stamp = brush();
    batched->begin();
    for (int k = 0; k < 40; ++k) {
        for (auto* rt : {atOnce.get(), batched.get()}) {
            auto s = Sprite::createWithTexture(stamp);
            s->setBlendFunc(k % 3 ? BlendFunc::eraser() : BlendFunc::normal());
            s->setColor({255, uint8_t(60 * (k % 4)), 90});
            s->setRotation(float(k * 37 % 360));
            s->setPosition(20 + 4.3f * k, 80 + 40 * std::sin(k * 0.3f));
            rt->drawNode(*s);
            if (k == 20) {
                auto itself = Sprite::createWithRenderTexture(*rt);
                itself->setPosition(110.5f, 70.25f);
                itself->setScale(0.5f);
                rt->drawNode(*itself);
                rt->drawNode(*Sprite::createWithTexture(quadrants(30, 20)));  // at (0, 0), then its texture goes
            }
        }
        if (k == 10) {
            EXPECT_EQ(at(*batched, 60, 80), at(*atOnce, 60, 80)) << "read before end()";
        }
    }
    batched->end();
    const Texture &a = *atOnce->texture(), &b = *batched->texture();
    EXPECT_TRUE(std::equal(a.pixels(), a.pixels() + 200 * 160, b.pixels()));
    EXPECT_EQ(batched->texture()->writtenBy(), nullptr);
    EXPECT_EQ(stamp->readBy(), nullptr);
}

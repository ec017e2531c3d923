/*
 * Sprites and the canvas are tested here by drawing small pictures and comparing the pixels that
 * come out. The sprite tests work through a scene: they add a node, change a property or run an
 * action, and read the colour shown at chosen design points. The canvas tests need no scene, since
 * they draw straight into a texture and read it back, at a few points for clipping and at every
 * pixel for filtering. Table tests share one scene, so a case hangs its nodes under a holder that
 * is removed before the next case starts.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/action/Flip.h"
#include "tests/engine/graphics/GraphicsFixture.h"

using namespace engine;
using namespace gfx;

struct SpriteTest : GraphicsFixture {};

// A 40 x 20 picture of four coloured quadrants, placed at (200, 300) and changed per case; each case
// names the colour expected at design points (quadrant centres, away from edges) and where nothing is.
struct PlacementCase {
    std::string name;
    // Runs once the sprite is already in the tree at (200, 300), so it may also reach the parent.
    std::function<void(Sprite&)> set;
    // Points have y going up, so with the default placement (190, 305) lies in the top-left
    // quadrant.
    std::vector<std::pair<Vec2, Color4B>> expect;
};

// The points follow from the box the picture should cover. Centred, it spans x 180..220 and y
// 290..310, so 179, 221, 289 and 311 fall just outside. With the anchor at (0, 0) it spans
// 200..240 by 300..320, and at scale 2 it spans 160..240 by 280..320, which is why x 162 is red
// and x 159 is black.
TEST_F(SpriteTest, PlacementUnderAnchorScaleRotationAndFlip) {
    std::vector<PlacementCase> cases = {
        {"centred on its position by default", [](Sprite&) {},
         {{{190, 305}, kRed}, {{210, 305}, kGreen}, {{190, 295}, kBlue}, {{210, 295}, kWhite},
          {{179, 300}, kBlack}, {{221, 300}, kBlack}, {{200, 311}, kBlack}, {{200, 289}, kBlack}}},
        {"anchor at the bottom-left corner", [](Sprite& s) { s.setAnchorPoint({0, 0}); },
         {{{210, 315}, kRed}, {{230, 305}, kWhite}, {{199, 305}, kBlack}, {{241, 305}, kBlack}, {{210, 299}, kBlack}}},
        {"anchor at the top-right corner", [](Sprite& s) { s.setAnchorPoint({1, 1}); },
         {{{170, 295}, kRed}, {{190, 285}, kWhite}, {{201, 290}, kBlack}, {{190, 301}, kBlack}}},
        {"scale 2 grows about the anchor", [](Sprite& s) { s.setScale(2); },
         {{{165, 315}, kRed}, {{235, 285}, kWhite}, {{162, 310}, kRed}, {{159, 310}, kBlack}, {{210, 319}, kGreen}}},
        {"scale y only", [](Sprite& s) { s.setScale(1, 0.5f); },
         {{{190, 302}, kRed}, {{210, 298}, kWhite}, {{200, 306}, kBlack}, {{200, 294}, kBlack}, {{219, 300}, kGreen}}},
        {"rotation 90 turns clockwise", [](Sprite& s) { s.setRotation(90); },
         // the top edge now faces right: red top-right, green bottom-right, blue top-left, white bottom-left
         {{{205, 310}, kRed}, {{205, 290}, kGreen}, {{195, 310}, kBlue}, {{195, 290}, kWhite},
          {{200, 319}, kRed}, {{211, 300}, kBlack}, {{200, 322}, kBlack}}},
        {"flipped horizontally", [](Sprite& s) { s.setFlippedX(true); },
         {{{190, 305}, kGreen}, {{210, 305}, kRed}, {{190, 295}, kWhite}, {{210, 295}, kBlue}}},
        {"flipped vertically", [](Sprite& s) { s.setFlippedY(true); },
         {{{190, 305}, kBlue}, {{210, 305}, kWhite}, {{190, 295}, kRed}, {{210, 295}, kGreen}}},
        {"flip with anchor keeps the box", [](Sprite& s) { s.setFlippedX(true); s.setAnchorPoint({0, 0}); },
         {{{210, 315}, kGreen}, {{230, 315}, kRed}, {{199, 305}, kBlack}}},
        {"a parent's transform applies", [](Sprite& s) {
             // This is the case's own holder, so moving and scaling it cannot leak into other
             // cases. The sprite's centre becomes 100 + 0.5 * 200 = 200 across and 0.5 * 300 = 150
             // up, and its box shrinks to 20 x 10, so x 189 is one unit outside.
             auto* p = s.parent();
             p->setPosition(100, 0);
             p->setScale(0.5f);
         },
         // parent at (100, 0) anchored at its (zero) centre: the sprite's centre goes to (200, 150)
         {{{195, 152}, kRed}, {{205, 148}, kWhite}, {{189, 150}, kBlack}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = scene->addChild(std::make_unique<Node>());
        auto* s = addSprite(quadrants(40, 20), {200, 300}, holder);
        c.set(*s);
        for (auto& [at, colour] : c.expect) EXPECT_EQ(shownAt(at.x, at.y), colour) << "at " << at.x << ", " << at.y;
        // Without this the picture of one case would still be drawn where a later case expects
        // black.
        holder->removeFromParent();
        eng.tick(0);
    }
}

// Two frames are run, so the result does not depend on whether the sequence does both flips in one
// tick or one per tick. With both flips the top-left quadrant shows what was bottom-right, which
// is white.
TEST_F(SpriteTest, FlipActionsSetTheFlips) {
    auto* s = addSprite(quadrants(40, 20), {200, 300});
    s->runAction(Sequence::create(FlipX::create(true), FlipY::create(true)));
    eng.tick(1.0f / 60);
    eng.tick(1.0f / 60);
    EXPECT_TRUE(s->isFlippedX());
    EXPECT_TRUE(s->isFlippedY());
    EXPECT_EQ(shownAt(190, 305), kWhite);
    // On a node that is no sprite they do nothing.
    auto* n = scene->addChild(std::make_unique<Node>());
    // There is nothing to compare here: the case passes if the tick comes back normally.
    n->runAction(FlipX::create(true));
    eng.tick(1.0f / 60);
}

// The expected values come from source * opacity + below * (1 - opacity), with the tint multiplied
// into the source first. For the green tint at 128 over blue, green is 255 * 128 / 255 = 128 and
// blue is 255 * (1 - 128 / 255) = 127.
TEST_F(SpriteTest, OpacityAndTint) {
    struct Case {
        const char* name;
        uint8_t opacity;
        Color3B tint;
        Color4B under;   // what lies below (the scene's black unless given)
        Color4B expect;
    };
    std::vector<Case> cases = {
        {"full", 255, Color3B::white(), kBlack, kWhite},
        {"half opacity over black", 128, Color3B::white(), kBlack, {128, 128, 128, 255}},
        {"transparent shows what is below", 0, Color3B::white(), kBlue, kBlue},
        {"tint multiplies colour", 255, {255, 0, 0}, kBlack, kRed},
        {"tint and opacity at once", 128, {0, 255, 0}, kBlue, {0, 128, 127, 255}},
        {"a grey tint darkens", 255, {100, 200, 50}, kBlack, {100, 200, 50, 255}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = scene->addChild(std::make_unique<Node>());
        // Added first and larger than the white sprite, so it lies underneath and fills the
        // sampled point when the sprite lets it through.
        addSprite(solid(50, 50, c.under), {100, 100}, holder);
        auto* s = addSprite(solid(20, 20, kWhite), {100, 100}, holder);
        s->setOpacity(c.opacity);
        s->setColor(c.tint);
        Color4B got = shownAt(100, 100);
        // One level of slack allows for rounding in the blend. Alpha gets none, because anything
        // drawn over an opaque background must stay opaque.
        EXPECT_NEAR(got.r, c.expect.r, 1);
        EXPECT_NEAR(got.g, c.expect.g, 1);
        EXPECT_NEAR(got.b, c.expect.b, 1);
        EXPECT_EQ(got.a, 255);
        holder->removeFromParent();
        eng.tick(0);
    }
}

TEST_F(SpriteTest, OpacityReachesChildrenOnlyWhenCascaded) {
    auto* parent = addSprite(solid(10, 10, kRed), {50, 50});
    // A child's position counts from its parent's bottom-left corner, here (45, 45), so its centre
    // lands on (75, 50), clear of the parent's own 10 x 10 box.
    auto* child = addSprite(solid(10, 10, kWhite), {30, 5}, parent);
    (void)child;
    parent->setOpacity(0);
    EXPECT_EQ(shownAt(50, 50), kBlack);
    EXPECT_EQ(shownAt(75, 50), kWhite);
    // The opacity was set to 0 before this switch, so turning cascading on must apply the value
    // already there.
    parent->setCascadeOpacity(true);
    EXPECT_EQ(shownAt(75, 50), kBlack);
}

TEST_F(SpriteTest, ChangeOfPictureKeepsPositionAndTakesTheNewSize) {
    auto* s = addSprite(quadrants(40, 20), {200, 300});
    s->setAnchorPoint({0, 0});
    // With the corner anchor the new picture covers 200..210 by 300..330. The point (205, 325) is
    // above the old top at 320, and (215, 305) was inside the old width, so both sides of the size
    // change are seen.
    s->setTexture(solid(10, 30, kBlue));
    EXPECT_EQ(s->position(), Vec2(200, 300));
    EXPECT_EQ(s->contentSize(), Size(10, 30));
    EXPECT_EQ(shownAt(205, 325), kBlue);
    EXPECT_EQ(shownAt(215, 305), kBlack);
}

TEST_F(SpriteTest, NearestFilterKeepsHardPixelsWhereBilinearBlends) {
    // A 2 x 1 picture, black and white, scaled 10 times: nearest gives a hard edge.
    auto t = Texture::create(2, 1);
    // Texture pixels hold premultiplied colour, so plain colours are converted before they are
    // stored.
    t->pixels()[0] = premultiplied(kBlack);
    t->pixels()[1] = premultiplied(kWhite);
    auto* s = addSprite(t, {100, 100});
    s->setScale(10);
    // The scaled picture spans x 90..110, with its two pixel centres at 95 and 105. At 98 a
    // bilinear sample is roughly a third of the way from black to white, while the nearest pixel
    // is still the black one.
    Color4B smooth = shownAt(98, 100);
    EXPECT_GT(smooth.r, 0);
    EXPECT_LT(smooth.r, 255);
    s->setFilter(Filter::Nearest);
    EXPECT_EQ(shownAt(98, 100), kBlack);
    EXPECT_EQ(shownAt(102, 100), kWhite);
}

TEST(CanvasTest, ClipLimitsDrawingToItsRectangleAndNests) {
    auto target = Texture::create(100, 100);
    Canvas c(*target);
    c.pushClip(Rect(10, 10, 50, 50));
    // The point (65, 65) is inside this rectangle but outside the first, so it would turn red if
    // the inner clip replaced the outer one instead of being cut by it.
    c.pushClip(Rect(40, 40, 50, 50));  // within the first: 40..60
    c.fillRect(Rect(0, 0, 100, 100), Affine::identity(), kRed);
    EXPECT_EQ(GraphicsFixture::pixel(*target, 50, 50), kRed);
    EXPECT_EQ(GraphicsFixture::pixel(*target, 30, 30), kClear);
    EXPECT_EQ(GraphicsFixture::pixel(*target, 65, 65), kClear);
    c.popClip();
    // After one pop the outer clip is in force again: (30, 30) is now reached, and (65, 65) still
    // is not.
    c.fillRect(Rect(0, 0, 100, 100), Affine::identity(), kBlue);
    EXPECT_EQ(GraphicsFixture::pixel(*target, 30, 30), kBlue);
    EXPECT_EQ(GraphicsFixture::pixel(*target, 65, 65), kClear);
    c.popClip();
    c.fillRect(Rect(0, 0, 100, 100), Affine::identity(), kGreen);
    EXPECT_EQ(GraphicsFixture::pixel(*target, 65, 65), kGreen);
}

TEST(CanvasTest, FilteredPicturesMatchBilinearSamplingEverywhere) {
    // Every channel of every pixel against a plain double-precision model: the picture's bilinear
    // sample at the pixel centre, faded by the opacity and tinted, over (or added to) an opaque
    // background. Turned quads fade out beyond the picture; square ones cover the pixels whose
    // centres they hold, edges padded.
    const int w = 64, h = 48;
    auto pic = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Distance from the centre, scaled so that 1 is the ellipse touching the picture's
            // edges.
            float r = std::hypot((x + 0.5f - 32) / 32, (row + 0.5f - 24) / 24);
            // The ramp meets the solid middle without a step, as (1 - 0.7) * 850 = 255, and falls
            // to 0 at the ellipse. That gives the filter soft alpha to blend as well as flat
            // areas.
            uint8_t a = r < 0.7f ? 255 : r < 1 ? uint8_t((1 - r) * 850) : 0;
            pic->pixels()[row * w + x] = premultiplied({uint8_t(x * 4), uint8_t(row * 5), 200, a});
        }
    // One channel of one picture pixel. With pad, places outside repeat the nearest edge pixel;
    // without it they count as 0, which makes the border of a turned quad fade out.
    auto channel = [&](int x, int row, int shift, bool pad) {
        if (pad) x = std::clamp(x, 0, w - 1), row = std::clamp(row, 0, h - 1);
        return x < 0 || row < 0 || x >= w || row >= h ? 0.0 : double((pic->pixel(x, row) >> shift) & 0xff);
    };
    struct Case {
        const char* name;
        Affine world;
        uint8_t opacity;
        // True where the world transform keeps the sides parallel to the axes; it selects both the
        // padding and the exact check outside the quad.
        bool square;
        Color3B tint = Color3B::white();
        bool additive = false;
    };
    const Case cases[] = {
        {"turned", Affine::translate(80.3f, 70.6f) * Affine::rotate(33) * Affine::translate(-32, -24), 255, false},
        {"turned and faded", Affine::translate(70.7f, 80.2f) * Affine::rotate(200) * Affine::translate(-32, -24), 128, false},
        {"scaled", Affine::translate(30.35f, 20.6f) * Affine::scale(1.3f, 0.8f), 255, true},
        {"moved a fraction and faded", Affine::translate(40.3f, 50.45f), 200, true},
        {"mirrored and shrunk", Affine::translate(120.2f, 30.7f) * Affine::scale(-0.7f, 1.6f), 255, true},
        {"turned, tinted and faded", Affine::translate(80.6f, 75.1f) * Affine::rotate(130) * Affine::translate(-32, -24), 180,
         false, {255, 90, 20}},
        {"scaled and tinted", Affine::translate(20.35f, 30.6f) * Affine::scale(1.7f, 1.1f), 255, true, {40, 255, 120}},
        {"turned and added", Affine::translate(79.2f, 74.4f) * Affine::rotate(250) * Affine::translate(-32, -24), 200,
         false, {255, 220, 120}, true},
        {"moved a fraction and added", Affine::translate(40.3f, 50.45f), 255, true, Color3B::white(), true},
    };
    const Color4B background{10, 120, 40, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Texture::create(160, 150);
        target->fill(background);
        Canvas canvas(*target);
        canvas.drawTexture(*pic, c.world,
                           {.opacity = c.opacity, .tint = c.tint, .blend = c.additive ? BlendFunc::additive() : BlendFunc{}});
        Affine toLocal = c.world.inverse();
        int worst = 0;
        for (int row = 0; row < 150; ++row)
            for (int x = 0; x < 160; ++x) {
                // Rows count down from the top while world y goes up, so row 0 has its centre at y
                // 149.5. The inverse transform then tells which place in the picture that centre
                // shows.
                Vec2 local = toLocal.apply(Vec2{x + 0.5f, 150 - row - 0.5f});
                uint32_t got = target->pixel(x, row), bg = premultiplied(background);
                if (c.square && (local.x < 0 || local.y < 0 || local.x > w || local.y > h)) {
                    EXPECT_EQ(got, bg) << "outside the quad at " << x << ", " << row;
                    continue;
                }
                // Pixel i has its centre at i + 0.5, so half a pixel is taken off. A local x of
                // 10.5 gives u = 10 and fx = 0, which is pixel 10 alone.
                double u = local.x - 0.5, v = (h - local.y) - 0.5;
                // Floor rather than a plain cast, since a cast would turn -0.3 into 0 instead of
                // -1 and make the weights negative.
                int iu = int(std::floor(u)), iv = int(std::floor(v));
                double fx = u - iu, fy = v - iv;
                auto sample = [&](int shift) {
                    // Shifts 16, 8 and 0 are red, green and blue. Alpha, at 24, is faded by the
                    // opacity but not tinted.
                    double tint = shift == 16 ? c.tint.r : shift == 8 ? c.tint.g : shift == 0 ? c.tint.b : 255;
                    return ((channel(iu, iv, shift, c.square) * (1 - fx) + channel(iu + 1, iv, shift, c.square) * fx) * (1 - fy) +
                            (channel(iu, iv + 1, shift, c.square) * (1 - fx) + channel(iu + 1, iv + 1, shift, c.square) * fx) * fy) *
                           c.opacity / 255 * tint / 255;
                };
                double alpha = sample(24);
                for (int shift : {0, 8, 16, 24}) {
                    double under = double((bg >> shift) & 0xff);
                    // The sample is already multiplied by its alpha, so it is added as it is and
                    // only the background is weighted. Adding can pass 255 and is capped there.
                    double expected = c.additive ? std::min(255.0, sample(shift) + under) : sample(shift) + under * (1 - alpha / 255);
                    worst = std::max(worst, int(std::abs(double((got >> shift) & 0xff) - expected) + 0.5));
                }
            }
        // The largest difference over all channels and pixels compared in the case, so one pixel
        // more than three levels off fails it.
        EXPECT_LE(worst, 3);
    }
}

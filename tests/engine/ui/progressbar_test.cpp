#include "engine/scene/ProgressBar.h"

#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

constexpr int kW = 20, kH = 12;
constexpr Color4B kWhite{255, 255, 255, 255};

// The picture's colour at its point (x, y), y up: a different colour in each quarter, so a bar
// that showed the wrong part of the picture (or squeezed it) is seen.
Color4B quarterAt(int x, int y) {
    bool right = x >= kW / 2, top = y >= kH / 2;
    return top ? (right ? kWhite : UiFixture::kGreen) : (right ? UiFixture::kBlue : UiFixture::kRed);
}

std::unique_ptr<Sprite> quarters() {
    auto t = Texture::create(kW, kH);
    for (int row = 0; row < kH; ++row)
        for (int x = 0; x < kW; ++x) t->pixels()[row * kW + x] = premultiplied(quarterAt(x, kH - 1 - row));
    return Sprite::createWithTexture(t);
}

}  // namespace

struct ProgressBarTest : UiFixture {
    ProgressBar* bar = nullptr;
    // The bar's bottom-left corner sits at (2, 2).
    ProgressBarTest() {
        bar = scene->addChild(ProgressBar::create(quarters()));
        bar->setAnchorPoint({0, 0});
        bar->setPosition(2, 2);
    }
};

TEST_F(ProgressBarTest, DrawsThePartOfItsPictureThePercentageCovers) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect shown;  // in the picture's own space
    } cases[] = {
        {{0, 0}, {1, 0}, 0, {0, 0, 0, 12}},
        {{0, 0}, {1, 0}, 50, {0, 0, 10, 12}},
        {{0, 0}, {1, 0}, 100, {0, 0, 20, 12}},
        {{0, 0}, {0, 1}, 0, {0, 0, 20, 0}},
        {{0, 0}, {0, 1}, 50, {0, 0, 20, 6}},   // fills from the bottom
        {{0, 0}, {0, 1}, 100, {0, 0, 20, 12}},
        {{1, 0}, {1, 0}, 50, {10, 0, 10, 12}},  // from the right edge
        {{0.5f, 0.5f}, {1, 1}, 50, {5, 3, 10, 6}},  // from the centre, both ways
        {{0, 0}, {0.5f, 0}, 0, {0, 0, 10, 12}},     // half the width is always shown
        {{0, 0}, {1, 0}, 150, {0, 0, 20, 12}},      // held at 100
        {{0, 0}, {1, 0}, -5, {0, 0, 0, 12}},        // held at 0
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        SCOPED_TRACE(testing::Message() << "midpoint " << c.midpoint.x << "," << c.midpoint.y << " rate " << c.rate.x
                                        << "," << c.rate.y << " at " << c.percent << "%");
        EXPECT_EQ(bar->percentage(), std::clamp(c.percent, 0.0f, 100.0f));
        TexturePtr t = render(24, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                int bx = x - 2, by = y - 2;
                bool shown = bx >= c.shown.minX() && bx < c.shown.maxX() && by >= c.shown.minY() && by < c.shown.maxY();
                ASSERT_EQ(pixel(*t, x, y), premultiplied(shown ? quarterAt(bx, by) : kGrey)) << "at " << x << ", " << y;
            }
    }
}

TEST_F(ProgressBarTest, TakesThePicturesSizeAndAMissingPictureDrawsNothing) {
    EXPECT_EQ(bar->contentSize(), Size(kW, kH));
    ProgressBar* empty = scene->addChild(ProgressBar::create(Sprite::create("no-such-picture.png")));
    empty->setPercentage(100);
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    bar->setVisible(false);
    TexturePtr t = render(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(pixel(*t, x, y), premultiplied(kGrey));
}

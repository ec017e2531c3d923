// The rub-to-clear mechanic on its own: stamps, strikes, the threshold and the snapshot, in every
// configuration the grooming levels use.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "app/SceneKit.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "tests/support/Harness.h"

using namespace engine;
using velmora::test::Harness;

namespace {

// A level squeezed to fit the screen (layer 0.8, background 1.26), with a rub on it.
class RubLevel : public LevelScene {
public:
    const char* kind() const override { return "RubLevel"; }
    std::unique_ptr<RubToClear> rub;

protected:
    bool buildLevel() override {
        addBackground("spa_bg.jpg");
        return true;
    }
};

struct Fixture {
    Harness h;
    RubLevel* level = nullptr;
    RubToClear* rub = nullptr;

    explicit Fixture(RubToClear::Config config = {}) {
        Engine::get().replaceScene(LevelScene::createScene<RubLevel>(0));
        h.frames(1);
        level = h.screen<RubLevel>();
        level->rub = std::make_unique<RubToClear>(config);
        rub = level->rub.get();
        rub->attach(*level);
        // Stands in for a snapshot: the canvas covers everything with opaque white.
        rub->rubCanvas->clear(1, 1, 1, 1);
    }
    uint8_t alpha(float x, float y) const { return alphaOf(rub->rubCanvas->texture()->pixelAt(x, y)); }
    // One drag event from the previous point to `to`.
    bool stroke(Vec2 from, Vec2 to, Vec2 offset = {0, 0}) {
        rub->touchBegan(from);
        rub->touchMoved(to, offset);
        return rub->MaskAction(offset);
    }
};

}  // namespace

TEST(RubToClear, SpacedStampsEraseAlongTheStrokeOnly) {
    Fixture f;
    int stamps = 0;
    f.rub->onStamp = [&] { ++stamps; };
    f.stroke({100, 500}, {300, 500}, {0, 70});
    EXPECT_EQ(stamps, 200);  // one per design unit of travel
    for (float x : {100.f, 150.f, 200.f, 250.f, 299.f}) EXPECT_EQ(f.alpha(x, 570), 0) << x;
    EXPECT_EQ(f.alpha(200, 500), 255);  // the stamps sit at the tool's offset, not under the finger
    EXPECT_EQ(f.alpha(400, 570), 255);
    EXPECT_EQ(f.rub->previousPoint, (Vec2{300, 500}));
}

TEST(RubToClear, OnTheSpotStampsAsOftenAtTheFinger) {
    Fixture f({.stamps = RubStamps::OnTheSpot});
    int stamps = 0;
    f.rub->onStamp = [&] { ++stamps; };
    f.stroke({100, 500}, {300, 500});
    EXPECT_EQ(stamps, 200);
    EXPECT_EQ(f.alpha(300, 500), 0);
    EXPECT_EQ(f.alpha(150, 500), 255);
}

TEST(RubToClear, ADragWithoutMovementStampsNothingButStillStrikes) {
    Fixture f;
    f.rub->addDummyPoint(std::vector<Vec2>{{200, 570}, {600, 600}});
    int stamps = 0;
    f.rub->onStamp = [&] { ++stamps; };
    f.stroke({200, 500}, {200, 500}, {0, 70});
    EXPECT_EQ(stamps, 0);
    EXPECT_EQ(f.alpha(200, 570), 255);
    EXPECT_EQ(f.rub->dummyPoints, (std::vector<Vec2>{{600, 600}}));
}

TEST(RubToClear, StrikesByTheLevelsRule) {
    // Three points under the marker (an 80 x 80 box), one outside.
    const std::vector<Vec2> points{{190, 490}, {200, 500}, {900, 900}, {220, 520}};
    struct Case {
        RubStrike rule;
        std::vector<Vec2> left;
    } cases[] = {
        {RubStrike::FirstInside, {{200, 500}, {900, 900}, {220, 520}}},
        {RubStrike::EveryInside, {{900, 900}}},
    };
    for (const Case& c : cases) {
        Fixture f({.strike = c.rule, .threshold = 0});
        int strikes = 0;
        f.rub->onStrike = [&](Vec2) { ++strikes; };
        f.rub->addDummyPoint(points);
        f.stroke({0, 0}, {200, 500});
        EXPECT_EQ(f.rub->dummyPoints, c.left);
        EXPECT_EQ(strikes, int(points.size() - c.left.size()));
    }
}

TEST(RubToClear, CompletesOnTheEventThatLeavesTheThreshold) {
    Fixture f({.threshold = 3});
    f.rub->addDummyPoint(std::vector<Vec2>{{100, 100}, {300, 300}, {500, 500}, {600, 600}, {700, 700}});
    EXPECT_FALSE(f.stroke({100, 100}, {100, 100}));  // 4 left
    EXPECT_FALSE(f.stroke({100, 100}, {100, 100}));  // nothing struck: no completion, even at 4
    EXPECT_TRUE(f.stroke({300, 300}, {300, 300}));   // 3 left
    f.rub->activeTool = 7;
    f.rub->snapshotDue = false;
    EXPECT_EQ(f.rub->complete(), 7);
    EXPECT_EQ(f.rub->activeTool, 0);
    EXPECT_TRUE(f.rub->snapshotDue);
    EXPECT_TRUE(f.rub->dummyPoints.empty());
    // The canvas is transparent everywhere once the step is done.
    const Texture& canvas = *f.rub->rubCanvas->texture();
    for (int i = 0; i < canvas.width() * canvas.height(); ++i) ASSERT_EQ(canvas.pixels()[i], 0u) << i;
}

TEST(RubToClear, MarkerCanFollowTheStamps) {
    Fixture f({.markerFollowsStamps = true});
    f.rub->addDummyPoint(std::vector<Vec2>{{100, 560}});
    // The finger ends at (300, 500); the last stamp (and so the box) sits 199/200 of the way, +60 up.
    f.stroke({100, 500}, {300, 500}, {0, 60});
    EXPECT_NEAR(f.rub->brushMarker->position().x, 299, 1e-3);
    EXPECT_NEAR(f.rub->brushMarker->position().y, 560, 1e-3);
    EXPECT_EQ(f.rub->dummyPoints.size(), 1u);  // (100, 560) is far from the last stamp
}

TEST(RubToClear, SnapshotDrawsAtDesignScaleAndKeepsTheScreenFit) {
    Fixture f;
    f.rub->rubCanvas->clear(0, 0, 0, 0);
    auto texture = Texture::create(20, 20);
    texture->fill({10, 20, 30, 255});
    Sprite* character = f.level->addChild(Sprite::createWithTexture(texture));
    character->setPosition(384, 200);
    Node* nodes[] = {character};
    f.rub->visitCharacter(std::vector<Vec2>{{1, 2}, {3, 4}}, nodes);
    EXPECT_FLOAT_EQ(f.level->scaleY(), 0.8f);
    EXPECT_EQ(f.rub->dummyPoints.size(), 2u);
    // In the layer's own coordinates: the picture covers 374..394 x 190..210 of the canvas.
    EXPECT_EQ(f.alpha(384, 200), 255);
    EXPECT_EQ(f.alpha(384, 208), 255);
    EXPECT_EQ(f.alpha(384, 213), 0);
    // The canvas shows it where the layer shows the character: both squeezed alike.
    EXPECT_EQ(f.h.toWindow(*f.rub->rubCanvas, {384, 200}), f.h.toWindow(*f.level, {384, 200}));
}

TEST(RubToClear, ASnapshotOfTheStretchedBackgroundChangesNothingOnScreen) {
    Fixture f;
    f.rub->rubCanvas->clear(0, 0, 0, 0);
    const Texture& before = f.h.frame();
    std::vector<uint32_t> shown(before.pixels(), before.pixels() + 768 * 1024);
    Node* look[] = {f.level->background()};
    f.rub->visitCharacter(std::vector<Vec2>{}, look);
    EXPECT_FLOAT_EQ(f.level->background()->scaleY(), 1.26f);
    // Where the canvas lies (y 102 to 922 on screen) it now shows its copy of the background: the
    // same picture, only filtered once more.
    const Texture& after = f.h.frame();
    int off = 0;
    for (int y = 110; y < 915; y += 3)
        for (int x = 0; x < 768; x += 3) {
            uint32_t a = shown[size_t(y) * 768 + size_t(x)], b = after.pixels()[size_t(y) * 768 + size_t(x)];
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 24) ++off;
        }
    EXPECT_EQ(off, 0);
}

// A drag with one far-off move once stamped once per unit of it: 1e7 units took a minute, 1e20
// never ended. A stroke longer than any screen stamps only where it can reach the canvas, and
// there exactly as the whole stroke would.
TEST(RubToClear, AStrokeLongerThanAnyScreenStampsOnlyWhereItCanReachTheCanvas) {
    // 8192 units from x = -4000 along y = 500, against the same line in two strokes of 4096 (each
    // stamped the way every stroke a screen can hold is): the same pixels.
    auto canvasAfter = [](std::vector<std::pair<Vec2, Vec2>> strokes, int* stamps) {
        Fixture f({.randomRotation = false});
        if (stamps) f.rub->onStamp = [stamps] { ++*stamps; };
        for (auto [from, to] : strokes) f.stroke(from, to);
        const Texture& t = *f.rub->rubCanvas->texture();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) pixels.push_back(t.pixel(x, y));
        return pixels;
    };
    int stamps = 0;
    auto whole = canvasAfter({{{-4000, 500}, {4192, 500}}}, &stamps);
    auto inTwo = canvasAfter({{{-4000, 500}, {96, 500}}, {{96, 500}, {4192, 500}}}, nullptr);
    EXPECT_LT(stamps, 1000);
    EXPECT_TRUE(whole == inTwo);
    EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](uint32_t p) { return alphaOf(p) == 0; }), 768 * 20)
        << "the line across the canvas is erased";

    // Far beyond: bounded, and still erasing where the stroke crosses the canvas.
    for (float far : {1e7f, 1e20f, 3.4e38f}) {
        SCOPED_TRACE(far);
        Fixture f;
        int n = 0;
        f.rub->onStamp = [&] { ++n; };
        f.stroke({384, 500}, {384, far});
        EXPECT_GT(n, 500);
        EXPECT_LT(n, 2000);
        EXPECT_EQ(f.alpha(384, 800), 0);
        EXPECT_EQ(f.alpha(100, 800), 255);
        EXPECT_EQ(f.rub->previousPoint, (Vec2{384, far}));
    }
    Fixture f;
    EXPECT_FALSE(f.stroke({384, 500}, {384, std::numeric_limits<float>::infinity()}));  // no stamps at all
    EXPECT_EQ(f.alpha(384, 800), 255);
}

// The face spa (levels 1 and 16): picking tools, the rub steps on the real scene, the steamer's
// hold test, the cream jar and the lemon slices, the screen fit, the level's end and its progress.
// (Both facials are played from the map with their walkthroughs by the walkthrough test.)
#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/audio/Audio.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "levels/spa/SpaView.h"
#include "screens/HintAnimation.h"
#include "tests/support/FrameDiff.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace spa;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;

namespace {

// A face spa started straight away (the map's way in is the walkthrough test's).
struct Spa {
    Harness h;
    SpaView* s = nullptr;

    explicit Spa(bool groom = false, velmora::SessionOptions options = {}) : h(std::move(options)) {
        s = h.startLevel<SpaView>(groom ? 16 : 1);
        velmora::test::forgetSounds(h);
    }
    ToolState state(int tool) const { return s->panel().state(tool); }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*s, layer); }
    void downOn(int thumbnail) { h.down(h.centreOf(*s->thumbnail(thumbnail))); }
    void moveTo(Vec2 layer) { h.move(window(layer)); }
    void upAt(Vec2 layer) { h.up(window(layer)); }
    // The finger where the tool's hit box covers `target`.
    Vec2 fingerFor(int tool, Vec2 target) const { return target - kPanel[tool].markerOffset; }
    // Brings group `page` onto the panel as the finished steps before it would.
    void toPage(int page) {
        while (s->toolPage() < page) {
            s->nextTools();
            h.advance(2.1);
        }
    }
    uint8_t canvasAlpha(Vec2 layer) const { return alphaOf(s->rub().rubCanvas->texture()->pixelAt(layer.x, layer.y)); }
};

}  // namespace

TEST(SpaView, OnlyUsableThumbnailsCanBePicked) {
    Spa f;
    // The soap plate (beside the soap on it) and the shower are on the panel but not usable yet:
    // no sound, no tool.
    for (int index : {kSoapPlate, kShower}) {
        Sprite* t = f.s->thumbnail(index);
        Vec2 at = f.h.toWindow(*t, {6, t->contentSize().height / 2});
        f.h.down(at);
        EXPECT_EQ(f.s->rub().activeTool, 0) << index;
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(takeEffectStarts(f.h, kToolClick), 0) << index;
        f.h.up(at);
    }
    // Usable is a shade brighter than locked.
    EXPECT_EQ(f.s->thumbnail(kSoap)->opacity(), 255);
    EXPECT_EQ(f.s->thumbnail(kShower)->opacity(), 254);
    f.downOn(kSoap);
    EXPECT_EQ(f.s->rub().activeTool, kSoap);
    EXPECT_FALSE(f.s->thumbnail(kSoap)->isVisible());
    EXPECT_EQ(takeEffectStarts(f.h, kToolClick), 1);
}

TEST(SpaView, SoapStrokesEraseTheSnapshotAndStrikeOnePointAnEvent) {
    Spa f;
    const auto& points = kBrideFacePoints;
    f.downOn(kSoap);
    RubToClear& rub = f.s->rub();
    ASSERT_EQ(rub.dummyPoints.size(), 33u);
    EXPECT_FALSE(rub.snapshotDue);
    // The snapshot holds the character: the face is opaque on the canvas.
    Vec2 cheek{330, 520};
    ASSERT_EQ(f.canvasAlpha(cheek), 255);

    // One fast stroke across the face, over many points: one point goes.
    f.moveTo(f.fingerFor(kSoap, {260, 520}));
    f.moveTo(f.fingerFor(kSoap, {520, 520}));
    EXPECT_EQ(rub.dummyPoints.size(), 31u);  // one for each of the two events
    EXPECT_EQ(f.canvasAlpha(cheek), 0);
    EXPECT_EQ(f.canvasAlpha({330, 420}), 255);  // away from the stroke the snapshot stays

    // A drag event without movement over a point: no stamp, but the point goes.
    Vec2 target = points[0];
    f.moveTo(f.fingerFor(kSoap, target));
    size_t left = rub.dummyPoints.size();
    std::vector<uint32_t> before(rub.rubCanvas->texture()->pixels(),
                                 rub.rubCanvas->texture()->pixels() + 768 * 1024);
    f.moveTo(f.fingerFor(kSoap, target));
    EXPECT_EQ(rub.dummyPoints.size(), left - 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), rub.rubCanvas->texture()->pixels()));

    // Lifting and picking the soap again continues: no new snapshot, the erased parts stay.
    f.upAt(f.fingerFor(kSoap, target));
    f.h.advance(0.5);
    left = rub.dummyPoints.size();
    f.downOn(kSoap);
    EXPECT_EQ(rub.activeTool, kSoap);
    EXPECT_EQ(rub.dummyPoints.size(), left);
    EXPECT_EQ(f.canvasAlpha(cheek), 0);
}

TEST(SpaView, TheSoapStepEndsOnTheEventThatLeavesThreePoints) {
    Spa f;
    f.downOn(kSoap);
    RubToClear& rub = f.s->rub();
    // Visit the points in fill order until 4 are left.
    while (rub.dummyPoints.size() > 4) f.moveTo(f.fingerFor(kSoap, rub.dummyPoints.front()));
    EXPECT_EQ(rub.activeTool, kSoap);
    EXPECT_EQ(f.state(kShower), ToolState::Locked);
    f.moveTo(f.fingerFor(kSoap, rub.dummyPoints.front()));
    EXPECT_EQ(rub.activeTool, 0);
    EXPECT_TRUE(rub.dummyPoints.empty());
    EXPECT_TRUE(rub.snapshotDue);
    EXPECT_EQ(f.state(kSoap), ToolState::Done);
    EXPECT_EQ(f.state(kShower), ToolState::Usable);
    EXPECT_EQ(f.h.node("dirt").opacity(), 0);
    EXPECT_TRUE(rub.revealLayer->isVisible());  // the foam shows whole
    const Texture& canvas = *rub.rubCanvas->texture();
    for (int i = 0; i < canvas.width() * canvas.height(); ++i) ASSERT_EQ(canvas.pixels()[i], 0u) << i;
}

TEST(SpaView, TheSteamerBarGrowsOnlyWhileTheSteamIsOnTheFace) {
    Spa f;
    f.toPage(3);
    ASSERT_EQ(f.state(kSteamer), ToolState::Usable);
    ProgressBar* bar = f.s->progressBar();
    const Rect face = f.s->variant().face;
    f.downOn(kSteamer);
    // Outside the face rectangle (the steam at touch + (0, 200)) the bar stands still.
    Vec2 below{400, face.minY() - 200 - 10};
    f.moveTo(below);
    f.h.frames(30);
    EXPECT_EQ(bar->percentage(), 0);
    f.moveTo({400, face.minY() - 200 + 10});
    f.h.frames(30);
    float grown = bar->percentage();
    EXPECT_NEAR(grown, 0.3f * 31, 0.5f);
    f.moveTo(below);
    f.h.frames(30);
    EXPECT_EQ(bar->percentage(), grown);
    // Lifting keeps the percentage; picking again goes on from it.
    f.upAt(below);
    f.h.advance(0.5);
    EXPECT_EQ(bar->percentage(), grown);
    f.downOn(kSteamer);
    f.moveTo({400, 400});
    f.h.advance(5);
    EXPECT_EQ(f.state(kSteamer), ToolState::Done);
    EXPECT_EQ(f.s->rub().activeTool, 0);
    f.h.advance(0.5);
    EXPECT_EQ(f.state(kPimpleRemover), ToolState::Usable);
}

TEST(SpaView, TheCreamJarGoesBackUnlessReleasedOverItsSpot) {
    for (bool groom : {false, true}) {
        Spa f(groom);
        f.toPage(5);
        const Vec2 spot = f.s->variant().jarSpot;
        Sprite* jar = f.s->toolInHand(kCreamJar);
        ASSERT_EQ(f.state(kCreamJar), ToolState::Usable);

        // Released beside the face: back to the panel, usable again.
        f.downOn(kCreamJar);
        f.moveTo({150, 700});
        f.upAt({150, 700});
        f.h.advance(0.5);
        EXPECT_EQ(jar->position(), (Vec2{10000, 10000}));
        EXPECT_TRUE(f.s->thumbnail(kCreamJar)->isVisible());
        EXPECT_EQ(f.state(kCreamJar), ToolState::Usable);

        // Released over the spot: it stays there, set down.
        f.downOn(kCreamJar);
        f.moveTo(spot - kPanel[kCreamJar].handOffset);
        f.upAt(spot - kPanel[kCreamJar].handOffset);
        f.h.advance(0.5);
        EXPECT_EQ(jar->position(), spot);
        EXPECT_EQ(f.s->jar(), SpaView::Jar::SetDown);
        EXPECT_EQ(jar->opacity(), 254);
        EXPECT_EQ(f.state(kCreamJar), ToolState::Done);
        EXPECT_FALSE(f.s->creamMode());

        // A tap opens it; once it is back on the panel the finger rubs the cream in.
        f.h.tap(f.window(spot));
        EXPECT_EQ(f.s->jar(), SpaView::Jar::Opened);
        EXPECT_EQ(jar->opacity(), 253);
        f.h.advance(2.0);
        EXPECT_TRUE(f.s->creamMode());
        EXPECT_EQ(f.s->rub().dummyPoints.size(), f.s->variant().facePoints.size());
        EXPECT_TRUE(f.s->rub().revealLayer->isVisible());
    }
}

TEST(SpaView, ALemonSliceBesideTheEyesGoesBack) {
    Spa f;
    f.toPage(4);
    // The second mask is done: both slices are usable.
    f.s->panel().setState(kLemon1, ToolState::Usable);
    f.s->panel().setState(kLemon2, ToolState::Usable);
    Node& ring1 = f.h.node("ring1");
    Sprite* leftEye = static_cast<Sprite*>(&f.h.node("eyeLemon0"));

    f.downOn(kLemon1);
    EXPECT_TRUE(ring1.isVisible());
    f.moveTo({150, 600});
    f.upAt({150, 600});
    EXPECT_FALSE(ring1.isVisible());
    f.h.advance(0.5);
    EXPECT_TRUE(f.s->thumbnail(kLemon1)->isVisible());
    EXPECT_FALSE(leftEye->isVisible());

    f.downOn(kLemon1);
    f.moveTo(f.fingerFor(kLemon1, leftEye->position()));
    EXPECT_TRUE(leftEye->isVisible());
    EXPECT_EQ(f.s->rub().activeTool, 0);
    f.upAt(f.fingerFor(kLemon1, leftEye->position()));
    f.h.advance(0.5);
    EXPECT_FALSE(f.s->thumbnail(kLemon1)->isVisible());  // the slice stays on the eye
}

TEST(SpaView, TheLevelsEndWritesProgressOnlyTheFirstTime) {
    struct Case {
        bool groom;
        int reached, unlockAfter;
    } cases[] = {{false, 1, 2}, {false, 5, 5}, {true, 16, 17}, {true, 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        Spa f(c.groom, reachedLevel(c.reached));
        const int level = c.groom ? 16 : 1;
        f.toPage(5);
        f.s->panel().setState(kPowder, ToolState::Usable);  // the cream is rubbed in
        f.downOn(kPowder);
        f.moveTo({400, 400 + (c.groom ? 100.f : 0.f)});
        f.h.advance(5);
        EXPECT_EQ(f.state(kPowder), ToolState::Done);
        EXPECT_EQ(f.s->overlay()->nextButton()->scaleX(), 0);
        f.h.advance(2);
        EXPECT_GT(f.s->overlay()->nextButton()->scaleX(), 0.85f);  // shown, and pulsing
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.unlockAfter);
        EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), c.unlockAfter);
        EXPECT_EQ(SelectedView, c.unlockAfter == c.reached ? level : c.unlockAfter);
    }
}

TEST(SpaView, OnTheTallFrameThePanelKeepsItsPlaceAndEveryGroupIsWithinReach) {
    Rect usualPanel;
    {
        Spa usual;  // one game at a time
        usualPanel = usual.h.boxInWindow(usual.h.node("panel"));
    }

    velmora::SessionOptions o;
    o.frame = {1125, 2436};
    Spa f(false, o);
    EXPECT_FLOAT_EQ(f.s->scaleY(), 0.63f);
    EXPECT_FLOAT_EQ(f.h.node("background").scaleY(), 1.58f);
    EXPECT_EQ(f.h.node("character").picture(), "spa_character2.png");
    EXPECT_EQ(f.h.node("characterLower").picture(), "spa_character1.png");
    // The panel line stays where it is on the usual frames (lowering it by iWidth + 1.4 iWidthX
    // would put most of the panel below the screen).
    const Rect tallPanel = f.h.boxInWindow(f.h.node("panel"));
    EXPECT_NEAR(tallPanel.midY(), usualPanel.midY(), 1);
    EXPECT_FLOAT_EQ(f.s->thumbnail(kShower)->position().x, 574);
    EXPECT_FLOAT_EQ(f.s->thumbnail(kBrush1)->position().x, 142 + 768);
    // Every tool of every group lies wholly on screen once its group is in.
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        f.toPage(page);
        for (const Node* t : f.s->touchables()) {
            Rect box = f.h.boxInWindow(*t);
            EXPECT_GE(box.minY(), 0) << t->name();
            EXPECT_LE(box.maxY(), 1024) << t->name();
            EXPECT_GE(box.minX(), 0) << t->name();
            EXPECT_LE(box.maxX(), 768) << t->name();
        }
    }
}

TEST(SpaView, FacePointsLieOnTheFace) {
    // Every point of the progress walk lies where the mask picture covers the face.
    for (bool groom : {false, true}) {
        Spa f(groom);
        const Variant& v = f.s->variant();
        Sprite* reveal = f.s->rub().revealLayer;
        reveal->setPicture(v.mask1);
        reveal->setPosition(v.maskPosition);
        const Texture& mask = *reveal->texture();
        for (Vec2 p : v.facePoints) {
            Vec2 local = reveal->convertToNodeSpace(f.s->convertToWorldSpace(p));
            EXPECT_GT(alphaOf(mask.pixelAt(local.x, local.y)), 0) << v.scene << " " << p.x << "," << p.y;
        }
    }
}

TEST(SpaView, TakingASnapshotChangesNothingOnScreen) {
    // The foam and the masks reach past the character's outline: the snapshot must cover them too,
    // or picking the soap shows a ring of foam around the face before any rubbing.
    struct Case {
        bool groom;
        int page, tool;
    } cases[] = {{false, 1, kSoap}, {true, 1, kSoap}, {false, 2, kBrush1}, {true, 2, kBrush1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.groom ? "groom" : "bride") << " tool " << c.tool);
        Spa f(c.groom);
        f.toPage(c.page);
        f.s->panel().setState(c.tool, ToolState::Usable);
        if (c.tool == kBrush1) f.h.node("dirt").setOpacity(0);  // washed off by the first steps
        std::vector<uint32_t> shown = velmora::test::pixelsOf(f.h.frame());
        f.downOn(c.tool);
        ASSERT_EQ(f.s->rub().activeTool, c.tool);
        f.s->eyeBlink(false);  // the eyes close on the pick, as they should
        // Above the panel and the tool in hand.
        int changed = velmora::test::changedPixels(shown, f.h.frame(), 1024 - 320);
        EXPECT_LT(changed, 50);
    }
}

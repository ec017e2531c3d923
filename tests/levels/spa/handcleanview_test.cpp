// Hand and foot cleaning (levels 4 and 7): the rub points and drops lie on the drawn limb, a sweep
// of the limb finishes a rub step, snapshots change nothing on screen, the mask box never picks,
// the towel's drop count for both limbs, the nail file's 25 events per nail and its first-nail rule,
// the screen fit, and the level's end with its progress. (Both levels are played from the map with
// their walkthroughs by the walkthrough test.)

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "levels/spa/HandCleanView.h"
#include "screens/HintAnimation.h"
#include "tests/support/FrameDiff.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace handclean;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;

namespace {

enum Limb { kHandLimb, kFootLimb };

// A cleaning level started straight away on one limb (the map's way in is the walkthrough test's).
struct Clean {
    Harness h;
    HandCleanView* s = nullptr;

    explicit Clean(Limb limb, velmora::SessionOptions options = {}) : h(std::move(options)) {
        s = h.startLevel<HandCleanView>(limb == kHandLimb ? 4 : 7);
        velmora::test::forgetSounds(h);
    }
    RubToClear& rub() const { return s->rub(); }
    ToolState state(int tool) const { return s->panel().state(tool); }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*s, layer); }
    void downOn(int thumbnail) { h.down(h.centreOf(*s->thumbnail(thumbnail))); }
    void moveTo(Vec2 layer) { h.move(window(layer)); }
    void upAt(Vec2 layer) { h.up(window(layer)); }
    // The finger where the tool's hit box (its working point) covers `target`.
    Vec2 fingerFor(int tool, Vec2 target) const { return target - kPanel[tool].markerOffset; }
    void workOn(int tool, Vec2 target) { moveTo(fingerFor(tool, target)); }

    // A rub step played to its end: the points visited in fill order, one struck per drag event.
    void rubUntilDone(int tool) {
        s->panel().setState(tool, ToolState::Usable);
        downOn(tool);
        ASSERT_EQ(rub().activeTool, tool);
        Vec2 last;
        for (int guard = 0; rub().activeTool == tool && guard < 200; ++guard)
            workOn(tool, last = rub().dummyPoints.front());
        ASSERT_EQ(rub().activeTool, 0);
        upAt(fingerFor(tool, last));
        h.advance(0.5);
    }
    // Soap and shower done: the limb is wet and the towel's group is in.
    void toTowel() {
        rubUntilDone(kSoap);
        rubUntilDone(kShower);
        h.advance(3.5);
        ASSERT_EQ(s->toolPage(), 2);
    }
    // Brings group `page` onto the panel as the finished steps before it would.
    void toPage(int page) {
        while (s->toolPage() < page) {
            s->nextTools();
            h.advance(2.1);
        }
    }
};

// The picture's alpha at a layer point.
uint8_t alphaAt(const Sprite& sprite, const Node& layer, Vec2 p) {
    Vec2 local = sprite.convertToNodeSpace(layer.convertToWorldSpace(p));
    return alphaOf(sprite.texture()->pixelAt(local.x, local.y));
}

}  // namespace

TEST(HandCleanView, RubPointsDropsAndNailDirtLieOnTheDrawnLimb) {
    for (Limb limb : {kHandLimb, kFootLimb}) {
        Clean f(limb);
        const Variant& v = f.s->variant();
        SCOPED_TRACE(v.limbName);
        const Sprite& drawn = static_cast<Sprite&>(f.h.node("limb"));
        const Sprite& nails = static_cast<Sprite&>(f.h.node("nails"));
        for (Vec2 p : v.points) EXPECT_GT(alphaAt(drawn, *f.s, p), 0) << p.x << "," << p.y;
        // A drop hangs from its point: its top and its bottom are on the skin.
        for (Vec2 p : v.drops) {
            EXPECT_GT(alphaAt(drawn, *f.s, p), 0) << p.x << "," << p.y;
            EXPECT_GT(alphaAt(drawn, *f.s, p - Vec2{0, 24}), 0) << p.x << "," << p.y;
        }
        for (Vec2 p : v.nailDirt) EXPECT_GT(alphaAt(nails, *f.s, p), 0) << p.x << "," << p.y;
    }
}

TEST(HandCleanView, SweepingTheVisibleLimbWithTheSoapFinishesTheStep) {
    // A player rubs what they see, not the hidden points: rows 40 apart across the drawn limb, in
    // steps of 15, from the toes or fingertips down to the panel, must finish the soap.
    for (Limb limb : {kHandLimb, kFootLimb}) {
        Clean f(limb);
        SCOPED_TRACE(f.s->variant().limbName);
        const Sprite& drawn = static_cast<Sprite&>(f.h.node("limb"));
        f.downOn(kSoap);
        bool leftToRight = true;
        for (float y = 930; y >= 190 && f.rub().activeTool == kSoap; y -= 40) {
            for (int i = 0; i <= 768 / 15 && f.rub().activeTool == kSoap; ++i) {
                float x = leftToRight ? float(i * 15) : float(768 - i * 15);
                if (alphaAt(drawn, *f.s, {x, y}) > 0) f.workOn(kSoap, {x, y});
            }
            leftToRight = !leftToRight;
        }
        EXPECT_EQ(f.rub().activeTool, 0);
        EXPECT_EQ(f.state(kShower), ToolState::Usable);
    }
}

TEST(HandCleanView, TakingASnapshotChangesNothingOnScreen) {
    // The canvas covers the limb with a picture of itself: picking a rub tool must not make the
    // nail dirt, the foam or the mask jump or vanish before any rubbing.
    struct Case {
        Limb limb;
        int tool;
    } cases[] = {{kHandLimb, kSoap}, {kFootLimb, kSoap}, {kHandLimb, kShower}, {kFootLimb, kShower},
                 {kHandLimb, kBrush}, {kFootLimb, kBrush}};
    for (const Case& c : cases) {
        Clean f(c.limb);
        SCOPED_TRACE(testing::Message() << f.s->variant().limbName << " tool " << c.tool);
        if (c.tool != kSoap) f.rubUntilDone(kSoap);  // the foam is on for the shower
        if (c.tool == kBrush) {
            f.rubUntilDone(kShower);
            f.h.advance(3.5);
            f.toPage(3);
            // Dried by the towel (its step is skipped here), they would drip between the frames.
            for (size_t i = 0; i < f.s->variant().drops.size(); ++i) f.s->drop(int(i))->setVisible(false);
        }
        f.h.advance(3);  // the praise sparkles are over
        f.h.node("handPointer").setVisible(false);
        f.h.node("overlay").setVisible(false);
        std::vector<uint32_t> shown = velmora::test::pixelsOf(f.h.frame());
        f.downOn(c.tool);
        ASSERT_EQ(f.rub().activeTool, c.tool);
        f.s->toolInHand(c.tool)->setVisible(false);
        // Above the panel and the tool in hand.
        int changed = velmora::test::changedPixels(shown, f.h.frame(), 1024 - 320);
        EXPECT_LT(changed, 50);
    }
}

TEST(HandCleanView, TheMaskBoxNeverPicksOnlyTheBrushBesideIt) {
    Clean f(kHandLimb);
    f.toPage(3);
    EXPECT_EQ(f.state(kMaskBox), ToolState::Locked);
    f.s->panel().setState(kBrush, ToolState::Usable);
    // The box stands over part of the brush's panel place: touch where only the box is.
    Sprite* box = f.s->thumbnail(kMaskBox);
    Vec2 onBox = f.h.toWindow(*box, {box->contentSize().width - 8, box->contentSize().height / 2});
    f.h.down(onBox);
    EXPECT_EQ(f.rub().activeTool, 0);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(takeEffectStarts(f.h, kToolClick), 0);
    f.h.up(onBox);
    f.downOn(kBrush);
    EXPECT_EQ(f.rub().activeTool, kBrush);
    EXPECT_EQ(f.rub().revealLayer->picture(), f.s->variant().mask.picture);
}

TEST(HandCleanView, TheTowelIsDoneWhenAllDropsButTwoAreWiped) {
    for (Limb limb : {kHandLimb, kFootLimb}) {
        Clean f(limb);
        const Variant& v = f.s->variant();
        SCOPED_TRACE(v.limbName);
        f.toTowel();
        const int drops = int(v.drops.size());
        for (int i = 0; i < drops; ++i) ASSERT_TRUE(f.s->dropWet(i)) << i;

        f.downOn(kTowel);
        ASSERT_EQ(f.rub().activeTool, kTowel);
        // A dry drop under the towel counts for nothing.
        f.workOn(kTowel, v.drops[0]);
        f.workOn(kTowel, v.drops[0]);
        EXPECT_EQ(f.s->dropsWiped(), 1);
        for (int i = 1; i < drops - 3; ++i) f.workOn(kTowel, v.drops[size_t(i)]);
        EXPECT_EQ(f.s->dropsWiped(), drops - 3);
        EXPECT_EQ(f.rub().activeTool, kTowel);
        f.workOn(kTowel, v.drops[size_t(drops - 3)]);
        EXPECT_EQ(f.rub().activeTool, 0);  // 28 of 30, or 18 of 20
        EXPECT_EQ(f.s->dropsWiped(), 0);
        for (int i = 0; i < drops; ++i) EXPECT_FALSE(f.s->dropWet(i)) << i;
        EXPECT_EQ(f.state(kTowel), ToolState::Done);
        f.h.advance(2.5);
        EXPECT_EQ(f.s->toolPage(), 3);
        EXPECT_EQ(f.state(kBrush), ToolState::Usable);
    }
}

TEST(HandCleanView, EachNailTakes25DragEventsAndBurstsWhenClean) {
    for (Limb limb : {kHandLimb, kFootLimb}) {
        Clean f(limb);
        const Variant& v = f.s->variant();
        SCOPED_TRACE(v.limbName);
        f.toPage(5);
        ASSERT_EQ(f.state(kNailFile), ToolState::Usable);
        f.downOn(kNailFile);
        for (int nail = 0; nail < kNails; ++nail) {
            SCOPED_TRACE(nail);
            for (int event = 0; event < 24; ++event) f.workOn(kNailFile, v.nailDirt[size_t(nail)]);
            EXPECT_EQ(f.s->nailDirt(nail), 15);
            EXPECT_EQ(f.s->nailDirtSprite(nail)->opacity(), 15);
            EXPECT_EQ(f.s->nailsFiled(), nail);
            velmora::test::forgetSounds(f.h);
            f.workOn(kNailFile, v.nailDirt[size_t(nail)]);
            EXPECT_EQ(f.s->nailDirt(nail), 0);
            EXPECT_EQ(f.s->nailsFiled(), nail + 1);
            f.h.frames(1);
            EXPECT_EQ(takeEffectStarts(f.h, "PARTICLE1.mp3"), 1);
            EXPECT_EQ(f.h.node("celebration").position(), v.nailDirt[size_t(nail)]);
            // Further filing of a clean nail changes nothing.
            f.workOn(kNailFile, v.nailDirt[size_t(nail)]);
            EXPECT_EQ(f.s->nailsFiled(), nail + 1);
        }
        EXPECT_EQ(f.rub().activeTool, 0);
    }
}

TEST(HandCleanView, AFileOverACleanNailDoesNothingEvenWithADirtyNailUnderIt) {
    // On the foot the second and third toes' nails are close: a hit box around both tests only the
    // first of them.
    Clean f(kFootLimb);
    const auto& nails = f.s->variant().nailDirt;
    f.toPage(5);
    f.downOn(kNailFile);
    for (int event = 0; event < 25; ++event) f.workOn(kNailFile, nails[1]);
    ASSERT_EQ(f.s->nailDirt(1), 0);
    const Vec2 between = (nails[1] + nails[2]) * 0.5f;
    for (int event = 0; event < 5; ++event) f.workOn(kNailFile, between);
    EXPECT_EQ(f.s->nailDirt(2), 255);
    f.workOn(kNailFile, nails[2]);
    EXPECT_EQ(f.s->nailDirt(2), 245);
}

TEST(HandCleanView, TheLastNailEndsTheLevelAndWritesProgressOnlyTheFirstTime) {
    struct Case {
        Limb limb;
        int reached, unlockAfter;
    } cases[] = {{kHandLimb, 4, 5}, {kHandLimb, 9, 9}, {kFootLimb, 7, 8}, {kFootLimb, 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        Clean f(c.limb, reachedLevel(c.reached));
        const int level = c.limb == kHandLimb ? 4 : 7;
        f.toPage(5);
        f.downOn(kNailFile);
        for (Vec2 nail : f.s->variant().nailDirt)
            for (int event = 0; event < 25; ++event) f.workOn(kNailFile, nail);
        EXPECT_EQ(f.state(kNailFile), ToolState::Done);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.reached);  // not before the file is back
        f.h.advance(1);
        EXPECT_GT(f.s->overlay()->nextButton()->scaleX(), 0.85f);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.unlockAfter);
        EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), c.unlockAfter);
        EXPECT_EQ(SelectedView, c.unlockAfter == c.reached ? level : c.unlockAfter);
        // The file's thumbnail has left the panel.
        EXPECT_LT(f.h.boxInWindow(*f.s->thumbnail(kNailFile)).maxX(), 0);
    }
}

TEST(HandCleanView, TheBackgroundKeepsItsHeightOnTheUsualFramesAndStretchesOnTheTallOne) {
    struct Case {
        Size frame;
        float layer, background, backgroundY;
    } cases[] = {{{768, 1024}, 0.8f, 1, 650}, {{1536, 2048}, 0.8f, 1, 650}, {{1125, 2436}, 0.63f, 1.12f, 602}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width);
        velmora::SessionOptions o;
        o.frame = c.frame;
        Clean f(kFootLimb, o);
        EXPECT_FLOAT_EQ(f.s->scaleY(), c.layer);
        Node& background = f.h.node("background");
        EXPECT_FLOAT_EQ(background.scaleY(), c.background);
        EXPECT_FLOAT_EQ(background.position().y, c.backgroundY);
        // It covers the whole screen.
        Rect box = f.h.boxInWindow(background);
        EXPECT_LE(box.minY(), 0);
        EXPECT_GE(box.maxY(), 1024);
    }
}

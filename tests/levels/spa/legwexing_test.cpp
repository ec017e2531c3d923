// The waxing level (levels 3 and 6), played through the harness as a player plays it: rubs that
// strike every point under the tool at once, the towel's 21st drop, the tweezer's last hairs, strips
// that come off only after a long enough pull, the cream rubbed in while the panel waits, the end
// that needs both sides, the snapshots and the screen fit. (Both levels are played from the map
// with their walkthroughs by the walkthrough test.)
#include <algorithm>
#include <string>

#include "app/Globals.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "levels/spa/LegWexing.h"
#include "screens/HintAnimation.h"
#include "tests/support/FrameDiff.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace wexing;
using velmora::test::Harness;
using velmora::test::reachedLevel;

namespace {

enum class Step { Foam, Shower, Towel, Tweezer, Wax, Strips, Cream };

// A waxing level started straight away, with its first tools on the panel.
struct Wax {
    Harness h;
    LegWexing* w = nullptr;

    explicit Wax(bool legs = false, velmora::SessionOptions options = {}) : h(std::move(options)) {
        w = h.startLevel<LegWexing>(legs ? 6 : 3);
        h.advance(1.6);
        velmora::test::forgetSounds(h);
    }
    const Variant& v() const { return w->variant(); }
    RubToClear& rub() { return w->rub(); }
    Sprite& sprite(const std::string& name) { return static_cast<Sprite&>(h.node(name)); }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*w, layer); }
    // On the thumbnail wherever it is in its hop.
    void downOn(int tool) { h.down(window(w->panel().rest(tool) + Vec2{0, 15})); }
    void moveTo(Vec2 layer) { h.move(window(layer)); }
    void upAt(Vec2 layer) { h.up(window(layer)); }
    // The finger where the tool's hit box is centred on `target`.
    static Vec2 fingerFor(int tool, Vec2 target) { return target - kPanel[tool].markerOffset; }

    // Rubs over the points left, one drag event each, until the step ends.
    void rubOut(int tool) {
        downOn(tool);
        while (rub().activeTool == tool) moveTo(fingerFor(tool, rub().dummyPoints.front()));
        upAt({384, 600});
        h.advance(0.8);
    }
    void towel() {
        downOn(kTowel);
        for (int d = 0; d < kDrops && rub().activeTool == kTowel; ++d)
            for (int twice = 0; twice < 2; ++twice) moveTo(h.node("drop" + std::to_string(d)).position());
        upAt({384, 600});
        h.advance(2.2);
    }
    void tweezer() {
        downOn(kTweezer);
        for (Vec2 hair : v().stubble) moveTo(fingerFor(kTweezer, hair));
        h.advance(0.3);
        upAt({384, 600});
        h.advance(2.2);
    }
    void place(int strip) {
        downOn(kStrip);
        moveTo(v().strips[strip].at);
        upAt(v().strips[strip].at);
    }
    // Down on a placed strip and away from it by `distance`, then up.
    void pull(int strip, float distance) {
        Vec2 at = v().strips[strip].at;
        h.down(window(at));
        moveTo(at - Vec2{0, distance});
        upAt(at - Vec2{0, distance});
        h.advance(0.4);
    }
    void strips() {
        // The lower strips first, so no strip in hand passes over another part.
        for (int i : {2, 3, 6, 7, 0, 1, 4, 5}) {
            place(i);
            pull(i, 100);
        }
        h.advance(1.8);
    }
    void reach(Step step) {
        if (step > Step::Foam) rubOut(kFoam);
        if (step > Step::Shower) rubOut(kShower);
        if (step > Step::Towel) towel();
        if (step > Step::Tweezer) tweezer();
        if (step > Step::Wax) {
            rubOut(kWax);
            h.advance(2.2);
        }
        if (step > Step::Strips) strips();
        velmora::test::forgetSounds(h);
    }

    // The cream jar set down beside side j and tapped: the finger is ready on that side.
    void openJar(int j) {
        downOn(kCreamJar);
        moveTo(v().painAt[j] + Vec2{25, -25});
        upAt(v().painAt[j] + Vec2{25, -25});
        h.advance(0.5);
        h.tap(window(v().foamAt[j] + kJarBesideFoam));
        h.advance(0.6);
    }
    // `events` drag events of the finger over side j's cream patch.
    void rubCream(int j, int events) {
        Vec2 a = v().creamAt[j] + Vec2{-30, -60}, b = v().creamAt[j] + Vec2{30, 20};
        h.down(window(a));
        for (int e = 0; e < events; ++e) moveTo(e % 2 ? a : b);
        upAt(a);
    }
};

uint8_t alphaAt(Sprite& s, Node& layer, Vec2 p) {
    Vec2 local = s.convertToNodeSpace(layer.convertToWorldSpace(p));
    if (s.isFlippedX()) local.x = s.contentSize().width - local.x;
    return alphaOf(s.texture()->pixelAt(local.x, local.y));
}

}  // namespace

TEST(LegWexing, OneStrokeStrikesEveryPointUnderTheToolAtOnce) {
    // The foam, the shower and the wax: a drag event whose hit box covers several points takes them
    // all at once.
    struct Case {
        bool legs;
        Step step;
        int tool;
    } cases[] = {{false, Step::Foam, kFoam}, {true, Step::Shower, kShower}, {false, Step::Wax, kWax}, {true, Step::Wax, kWax}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.legs ? "legs" : "arms") << " tool " << c.tool);
        Wax f(c.legs);
        f.reach(c.step);
        f.downOn(c.tool);
        ASSERT_EQ(f.rub().activeTool, c.tool);
        // The point pair closest together, and the marker centred between them.
        const auto& points = f.v().rubPoints;
        Vec2 a, b;
        float best = 1e9f;
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = i + 1; j < points.size(); ++j)
                if (points[i].distance(points[j]) < best) {
                    best = points[i].distance(points[j]);
                    a = points[i];
                    b = points[j];
                }
        const Vec2 middle = (a + b) / 2;
        f.moveTo(Wax::fingerFor(c.tool, middle));
        const Rect box = f.rub().brushMarker->boundingBox();
        ASSERT_TRUE(box.contains(a) && box.contains(b));
        const size_t under = size_t(std::count_if(points.begin(), points.end(), [&](Vec2 p) { return box.contains(p); }));
        EXPECT_GE(under, 2u);
        EXPECT_EQ(f.rub().dummyPoints.size(), points.size() - under);
        for (Vec2 p : f.rub().dummyPoints) EXPECT_FALSE(box.contains(p));
    }
}

TEST(LegWexing, TheTowelStepEndsOnThe21stDropOf22) {
    Wax f;
    f.reach(Step::Towel);
    for (int d = 0; d < kDrops; ++d) ASSERT_TRUE(f.w->dropWet(d)) << d;
    f.downOn(kTowel);
    int wiped = 0;
    for (int d = 0; d < kDrops && wiped < 20; ++d) {
        f.moveTo(f.h.node("drop" + std::to_string(d)).position());
        if (!f.w->dropWet(d)) ++wiped;
    }
    ASSERT_EQ(wiped, 20);
    EXPECT_EQ(f.w->dropsWiped(), 20);
    EXPECT_EQ(f.rub().activeTool, kTowel);
    EXPECT_EQ(velmora::test::praises(f.h), 0);
    // The next drop wiped is the last one needed, though two are still on the skin.
    int left = 0;
    Node* next = nullptr;
    for (int d = 0; d < kDrops; ++d)
        if (f.w->dropWet(d) && ++left == 1) next = &f.h.node("drop" + std::to_string(d));
    ASSERT_EQ(left, 2);
    f.moveTo(next->position());
    EXPECT_EQ(f.rub().activeTool, 0);
    EXPECT_EQ(f.w->dropsWiped(), 0);
    for (int d = 0; d < kDrops; ++d) EXPECT_FALSE(f.w->dropWet(d)) << d;
    f.h.advance(0.5);
    EXPECT_EQ(velmora::test::praises(f.h), 1);
    EXPECT_EQ(f.w->panel().state(kTowel), ToolState::Done);
    EXPECT_FLOAT_EQ(f.rub().brushMarker->scaleX(), kMarkerScaleSmall);
    f.h.advance(1.5);  // home in 0.3 s, then the slide: 0.5 s and 1 s
    EXPECT_EQ(f.w->panel().state(kTweezer), ToolState::Usable);
}

TEST(LegWexing, TheLastHairsPluckedTogetherEndTheTweezerStepOnce) {
    // Two hairs out within 0.2 s of each other each ask for the end of the step: the wax must come
    // in once (a second toolchange would slide it off the panel again).
    Wax f;
    f.reach(Step::Tweezer);
    f.downOn(kTweezer);
    for (int k = 0; k < kStubbleHairs; ++k) {
        f.moveTo(Wax::fingerFor(kTweezer, f.v().stubble[k]));
        EXPECT_FALSE(f.h.node("ring" + std::to_string(k)).isVisible()) << k;
    }
    EXPECT_EQ(f.w->hairsPlucked(), kStubbleHairs);
    f.h.advance(3);
    EXPECT_EQ(f.w->panel().state(kTweezer), ToolState::Done);
    EXPECT_EQ(f.w->panel().state(kWax), ToolState::Usable);
    EXPECT_FLOAT_EQ(f.w->panel().thumbnail(kWax)->position().x, f.w->panel().rest(kWax).x);
    EXPECT_EQ(velmora::test::praises(f.h), 1);
    for (int i = 0; i < kAreas; ++i) EXPECT_NE(f.h.find("wax" + std::to_string(i)), nullptr) << i;
}

TEST(LegWexing, AStripComesOffOnlyAfterAPullOfMoreThan70) {
    for (bool legs : {false, true}) {
        SCOPED_TRACE(legs ? "legs" : "arms");
        Wax f(legs);
        f.reach(Step::Strips);
        f.place(2);
        ASSERT_EQ(f.w->waitingStrip(), 3);
        EXPECT_EQ(f.w->panel().state(kStrip), ToolState::Locked);
        Sprite& strip = f.sprite("strip2");
        const Vec2 at = strip.position();
        // Short pulls, released: the strip stays where it is and waits for the next pull.
        for (float distance : {40.f, 69.f}) {
            f.pull(2, distance);
            EXPECT_EQ(strip.position(), at) << distance;
            EXPECT_EQ(f.w->waitingStrip(), 3) << distance;
            EXPECT_TRUE(f.h.node("hair2").isVisible());
        }
        f.pull(2, 72);
        EXPECT_EQ(f.w->waitingStrip(), 0);
        EXPECT_EQ(f.w->panel().state(kStrip), ToolState::Usable);  // the next strip is ready
        f.h.advance(0.5);
        EXPECT_LT(strip.position().y, at.y - 2000);  // pulled down and away
        EXPECT_FALSE(f.h.node("hair2").isVisible());
        EXPECT_TRUE(f.h.node("pain2").isVisible());
    }
}

TEST(LegWexing, PickingTheStripsRingsOnlyTheStripsNotYetPlaced) {
    Wax f;
    f.reach(Step::Strips);
    for (int i : {2, 6, 7}) {
        f.place(i);
        f.pull(i, 100);
    }
    f.downOn(kStrip);
    ASSERT_EQ(f.rub().activeTool, kStrip);
    for (int i = 0; i < kAreas; ++i) {
        Node& ring = f.h.node("ring" + std::to_string(i));
        const bool placed = i == 2 || i == 6 || i == 7;
        EXPECT_EQ(ring.isVisible(), !placed) << i;
        if (!placed) {
            EXPECT_EQ(ring.position(), f.v().strips[i].at) << i;
        }
    }
    for (int k = kAreas; k < kStubbleHairs; ++k) EXPECT_FALSE(f.h.node("ring" + std::to_string(k)).isVisible()) << k;
    // Laid on its part, the strip hides the rings.
    f.moveTo(f.v().strips[0].at);
    for (int i = 0; i < kStubbleHairs; ++i) EXPECT_FALSE(f.h.node("ring" + std::to_string(i)).isVisible()) << i;
}

TEST(LegWexing, NoToolCanBePickedWhileTheFingerRubsTheCream) {
    Wax f(true);
    f.reach(Step::Cream);
    f.openJar(0);
    ASSERT_TRUE(f.w->rubbingCream());
    Sprite* jar = f.w->panel().thumbnail(kCreamJar);
    ASSERT_TRUE(jar->isVisible());  // back on the panel for the other side
    ASSERT_EQ(f.w->panel().state(kCreamJar), ToolState::Usable);
    f.downOn(kCreamJar);
    EXPECT_EQ(f.rub().activeTool, 0);
    EXPECT_TRUE(jar->isVisible());
    f.upAt({384, 100});

    // 125 rub events bring the cream to 250 and take the finger's dab; the next finishes the side.
    f.rubCream(0, 125);
    EXPECT_EQ(f.sprite("cream0").opacity(), 250);
    EXPECT_EQ(f.sprite("finger").opacity(), 5);
    EXPECT_TRUE(f.w->rubbingCream());
    f.rubCream(0, 1);
    EXPECT_FALSE(f.w->rubbingCream());
    EXPECT_EQ(f.sprite("cream0").opacity(), 255);
    EXPECT_FALSE(f.h.node("finger").isVisible());
    // Now the jar can be taken to the other side.
    f.downOn(kCreamJar);
    EXPECT_EQ(f.rub().activeTool, kCreamJar);
}

TEST(LegWexing, TheLevelEndsOnceBothSidesAreSmoothAndOnlyAFirstFinishWritesProgress) {
    struct Case {
        bool legs;
        int reached, unlockAfter;
    } cases[] = {{false, 3, 4}, {true, 6, 7}, {false, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reached);
        const int level = c.legs ? 6 : 3;
        Wax f(c.legs, reachedLevel(c.reached));
        f.reach(Step::Cream);
        f.openJar(1);  // either side may come first
        f.rubCream(1, 126);
        f.h.advance(3.5);
        for (int i = 4; i < 8; ++i) EXPECT_FALSE(f.h.node("pain" + std::to_string(i)).isVisible()) << i;
        EXPECT_FALSE(f.w->completed());
        EXPECT_EQ(f.w->overlay()->nextButton()->scaleX(), 0);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.reached);

        f.openJar(0);
        EXPECT_EQ(f.w->panel().state(kCreamJar), ToolState::Done);
        f.rubCream(0, 126);
        f.h.advance(3.5);
        EXPECT_TRUE(f.w->completed());
        EXPECT_GT(f.w->overlay()->nextButton()->scaleX(), 0.85f);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.unlockAfter);
        EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), c.unlockAfter);
        EXPECT_EQ(SelectedView, c.unlockAfter == c.reached ? level : c.unlockAfter);
        // The jar's thumbnail left the panel once.
        f.h.advance(2);
        EXPECT_FLOAT_EQ(f.w->panel().thumbnail(kCreamJar)->position().x, f.w->panel().rest(kCreamJar).x - 768);
    }
}

TEST(LegWexing, TakingASnapshotChangesNothingOnScreen) {
    // Each snapshot covers the limb with its own picture of it (background included), on the usual
    // and the tall frame: what the player sees must not move or change when it is taken.
    struct Case {
        bool tall;
        int kind;
    } cases[] = {{false, 1}, {false, 2}, {false, 3}, {true, 1}, {true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.tall ? "tall " : "") << "render(" << c.kind << ")");
        velmora::SessionOptions o;
        if (c.tall) o.frame = {1125, 2436};
        Wax f(false, o);
        // The look just before the snapshot: the hairy limb (1), the foam on it (2), the plucked limb (3).
        f.rub().rubCanvas->clear(0, 0, 0, 0);
        for (int j = 0; j < 2; ++j) f.h.node("foam" + std::to_string(j)).setVisible(c.kind == 2);
        for (int k = 0; k < kStubbleHairs; ++k) f.h.node("stubble" + std::to_string(k)).setVisible(c.kind == 1);
        const auto before = velmora::test::pixelsOf(f.h.frame());
        f.w->render(c.kind);
        // Drawing twice resamples the finest strokes (the bangles' beads, the hair) into a few hundred
        // scattered pixels; a copy out of place changes thousands.
        EXPECT_LT(velmora::test::changedPixels(before, f.h.frame(), 1024 - 300), 400);
    }
}

TEST(LegWexing, TheTablesLieOnTheDrawnLimbs) {
    // Rub points, stray hairs and drops lie on the hairy skin (the foam covers them), and each
    // strip lies on the hair it takes away.
    for (bool legs : {false, true}) {
        SCOPED_TRACE(legs ? "legs" : "arms");
        Wax f(legs);
        auto foamOver = [&](Vec2 p) {
            Sprite& foam = f.sprite(p.x < 384 ? "foam0" : "foam1");
            return alphaAt(foam, *f.w, p) > 0;
        };
        for (Vec2 p : f.v().rubPoints) EXPECT_TRUE(foamOver(p)) << p.x << "," << p.y;
        for (Vec2 p : f.v().stubble) EXPECT_TRUE(foamOver(p)) << p.x << "," << p.y;
        for (Vec2 p : f.v().drops) EXPECT_TRUE(foamOver(p)) << p.x << "," << p.y;
        for (int i = 0; i < kAreas; ++i) {
            Sprite& hair = f.sprite("hair" + std::to_string(kAreaUnderStrip[i]));
            EXPECT_GT(alphaAt(hair, *f.w, f.v().strips[i].at), 0) << "strip " << i;
        }
    }
}

TEST(LegWexing, OnEveryFrameTheLimbsReachTheTopAndTheMenuAndPanelStayOnScreen) {
    for (Size frame : {Size{768, 1024}, Size{1536, 2048}, Size{1125, 2436}}) {
        SCOPED_TRACE(frame.height);
        velmora::SessionOptions o;
        o.frame = frame;
        Wax f(false, o);
        const Rect bg = f.h.boxInWindow(f.h.node("background"));
        EXPECT_LE(bg.minY(), 0.5f);
        EXPECT_GE(bg.maxY(), 1023.5f);
        EXPECT_GE(f.h.boxInWindow(f.h.node("limb")).maxY(), 1024);
        const Rect menu = f.h.boxInWindow(*f.w->overlay()->menuButton());
        EXPECT_LE(menu.maxY(), 1024);
        const Rect panel = f.h.boxInWindow(f.h.node("panel"));
        EXPECT_NEAR(panel.midY(), 120.8, 1);  // where it stands on the usual frames
    }
}

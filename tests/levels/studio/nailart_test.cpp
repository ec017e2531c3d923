// Nail art (levels 5 and 8): the stamps of a stroke, painting one colour over another, a shape
// clearing paint and pattern, the colour hint, the steps with their arrows, Done, and the shared
// picture. (Both levels are played from the map with their walkthroughs by the walkthrough test.)
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/Globals.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Texture.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "levels/studio/NailArt.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace nailart;
namespace fs = std::filesystem;
using velmora::SessionOptions;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;

namespace {

// Nail 2 of the hand (the ring finger, upright) and places on it that no glitter of the round
// shape covers: near its root, near its tip, and the middle of a polka dot of pattern 1.
constexpr Vec2 kRing = kHand.nails[1].at;
constexpr Vec2 kNearRoot = kRing + Vec2{-4, -12};
constexpr Vec2 kNearTip = kRing + Vec2{-3, 18};
constexpr Vec2 kDot = kRing + Vec2{0, 14};

constexpr Color3B kWhite{255, 255, 255};
constexpr Color3B kColourA = kColourTable[colourOfBottle(1)];
constexpr Color3B kColourB = kColourTable[colourOfBottle(7)];

bool near(Color4B seen, Color3B want, int tolerance = 14) {
    return std::abs(seen.r - want.r) <= tolerance && std::abs(seen.g - want.g) <= tolerance &&
           std::abs(seen.b - want.b) <= tolerance;
}
// Two views of the same pixels, equal but for the rounding of compositing (a unit or two).
bool alike(const std::vector<Color4B>& a, const std::vector<Color4B>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Color4B x, Color4B y) {
               return near(x, {y.r, y.g, y.b}, 2) && std::abs(x.a - y.a) <= 2;
           });
}
std::string show(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A nail art level started straight away (the map's way in is the walkthrough test's), with its
// shape panel up.
struct Nails {
    Harness h;
    NailArt* level = nullptr;

    explicit Nails(int n = 5, SessionOptions options = reachedLevel(5)) : h(std::move(options)) {
        level = h.startLevel<NailArt>(n);
        h.advance(kFirstPanelDelay + kPanelMove + 0.1);
        velmora::test::forgetSounds(h);
    }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*level, layer); }
    // What the player sees at a point of the layer, in the frame composed now or in `frame`.
    Color4B seen(Vec2 layer) { return seen(h.frame(), layer); }
    Color4B seen(const Texture& frame, Vec2 layer) const {
        Vec2 w = window(layer);
        return unpremultiplied(frame.pixelAt(w.x, w.y));
    }
    // The inside of a nail on screen, on a grid (along its soft edge each new paint layer blends in
    // the colour before, so the edge is left out).
    std::vector<Color4B> inside(Vec2 nail, float halfWidth, float halfHeight) {
        const Texture& frame = h.frame();
        std::vector<Color4B> pixels;
        for (float dy = -halfHeight; dy <= halfHeight; dy += 2)
            for (float dx = -halfWidth; dx <= halfWidth; dx += 2) pixels.push_back(seen(frame, nail + Vec2{dx, dy}));
        return pixels;
    }
    uint8_t paintAlpha(Vec2 layer) const { return alphaOf(level->paintLayer()->texture()->pixelAt(layer.x, layer.y)); }
    std::vector<uint32_t> paintPixels() const {
        const Texture& t = *level->paintLayer()->texture();
        return {t.pixels(), t.pixels() + t.width() * t.height()};
    }
    // The arrows and Done, as the player taps them, and the wait for the panels to swap.
    void tapArrow(const char* name) {
        h.tapNode(name);
        h.advance(kArrowLock + 0.1);
    }
    void toStep(int step) {
        while (level->step() < step) tapArrow("nextArrow");
        while (level->step() > step) tapArrow("previousArrow");
    }
    // An item of the panel shown now; the panel scrolls to its second screen for items 6 to 10.
    void tapItem(const char* panel, const char* item, int n) {
        auto& view = static_cast<ScrollView&>(h.node(panel));
        if (n > 5) view.scrollToRight(0, false);
        else view.scrollToLeft(0, false);
        h.tapNode(item + std::to_string(n));
    }
    void pickColour(int bottle) { tapItem("colourPanel", "colourItem", bottle); }
    void pickShape(int n) { tapItem("shapePanel", "shapeItem", n); }
    void pickPattern(int n) { tapItem("patternPanel", "patternItem", n); }
    // A stroke through layer points, one drag event each.
    void stroke(std::initializer_list<Vec2> points) {
        const Vec2* p = points.begin();
        h.down(window(*p));
        for (++p; p != points.end(); ++p) h.move(window(*p));
        h.up(window(*(points.end() - 1)));
    }
    // The ring finger's nail painted from its root to its tip.
    void paintRingNail() { stroke({kRing + Vec2{0, -36}, kRing + Vec2{0, -20}, kRing + Vec2{0, -4}, kRing + Vec2{0, 12}, kRing + Vec2{0, 28}}); }
    // Only its root: the brush (30 in radius) stops well short of kNearTip.
    void paintRingRoot() { stroke({kRing + Vec2{0, -38}, kRing + Vec2{0, -32}, kRing + Vec2{0, -26}, kRing + Vec2{0, -20}}); }
};

}  // namespace

TEST(NailArt, ADragStampsOncePerUnitTravelledRoundedUpAndNoneWhenTheFingerStays) {
    // The paint layer's alpha at a point on the brush's soft rim falls by the same factor with each
    // stamp laid on the finger, so after n stamps it is 255 x f^n, f read from a single stamp.
    const Vec2 start = kRing + Vec2{0, -6};
    // The paint layer's alpha above the finger, 12 to 29 units up, after one drag event.
    auto rimAfter = [&](float travel) {
        Nails n;
        Vec2 from = n.window(start);
        n.h.down(from);
        n.h.move(from + Vec2{travel, 0});
        Vec2 finger = n.level->touchPoint();
        std::vector<int> alphas;
        for (int r = 12; r < 30; ++r) alphas.push_back(n.paintAlpha(finger + Vec2{0, float(r)}));
        return alphas;
    };
    // A rim point the single stamp leaves about half covered.
    const std::vector<int> single = rimAfter(1.0f);
    auto rim = std::find_if(single.begin(), single.end(), [](int a) { return a > 90 && a < 170; });
    ASSERT_NE(rim, single.end()) << "the brush has no soft rim";
    const size_t rimIndex = size_t(rim - single.begin());
    const double f = *rim / 255.0;
    struct Case {
        float travel;
        int stamps;
    };
    for (Case c : {Case{0.4f, 1}, Case{2.0f, 2}, Case{3.2f, 4}}) {
        SCOPED_TRACE(c.travel);
        EXPECT_NEAR(rimAfter(c.travel)[rimIndex], 255 * std::pow(f, c.stamps), 4);
    }

    // Positions that coincide stamp nothing at all.
    Nails n;
    Vec2 at = n.window(start);
    n.h.down(at);
    const auto before = n.paintPixels();
    n.h.move(at);
    EXPECT_TRUE(n.paintPixels() == before);
}

TEST(NailArt, TheStampsOfOneDragEventLieAtTheFingerNotAlongItsPath) {
    Nails n;
    const Vec2 little = kHand.nails[0].at;
    ASSERT_EQ(n.paintAlpha(little), 255);
    // One drag event from the little finger's nail to the ring finger's.
    n.h.down(n.window(little));
    n.h.move(n.window(kRing));
    EXPECT_EQ(n.paintAlpha(little), 255);
    EXPECT_LT(n.paintAlpha(kRing), 10);
}

TEST(NailArt, ColourAKeepsWherePaintedAndColourBShowsWhereverNewStrokesGo) {
    Nails n;
    n.toStep(kColourStep);
    EXPECT_TRUE(near(n.seen(kNearRoot), kBaseColour)) << show(n.seen(kNearRoot));
    EXPECT_TRUE(near(n.seen(kNearTip), kBaseColour)) << show(n.seen(kNearTip));

    // Choosing a colour changes nothing on the nails until they are painted.
    auto ringOnScreen = [&] { return n.inside(kRing, 12, 22); };
    auto unpainted = ringOnScreen();
    n.pickColour(1);
    EXPECT_TRUE(alike(ringOnScreen(), unpainted));

    // Colour A on the root only.
    n.paintRingRoot();
    EXPECT_TRUE(near(n.seen(kNearRoot), kColourA)) << show(n.seen(kNearRoot));
    EXPECT_TRUE(near(n.seen(kNearTip), kBaseColour)) << show(n.seen(kNearTip));

    // Colour B chosen: the root keeps A, the rest still shows the first look, nothing changes.
    auto painted = ringOnScreen();
    n.pickColour(7);
    EXPECT_EQ(n.level->currentColour(), kColourB);
    EXPECT_TRUE(alike(ringOnScreen(), painted));
    EXPECT_TRUE(near(n.seen(kNearRoot), kColourA)) << show(n.seen(kNearRoot));
    EXPECT_TRUE(near(n.seen(kNearTip), kBaseColour)) << show(n.seen(kNearTip));

    // A stroke over the whole nail shows B everywhere, over A too.
    n.paintRingNail();
    EXPECT_TRUE(near(n.seen(kNearRoot), kColourB)) << show(n.seen(kNearRoot));
    EXPECT_TRUE(near(n.seen(kNearTip), kColourB)) << show(n.seen(kNearTip));
}

TEST(NailArt, AShapeClearsPaintAndPatternAndPaintingShowsNothingUntilAColourIsChosen) {
    for (int level : {5, 8}) {
        SCOPED_TRACE(level);
        Nails n(level, reachedLevel(level));
        const Variant& v = level == 5 ? kHand : kFoot;
        const Vec2 nail = v.nails[0].at;
        auto nailOnScreen = [&] { return n.inside(nail, 10, 14); };
        n.toStep(kColourStep);
        n.pickColour(3);
        n.stroke({nail + Vec2{0, -30}, nail + Vec2{0, -10}, nail + Vec2{0, 10}, nail + Vec2{0, 30}});
        n.toStep(kPatternStep);
        n.pickPattern(2);
        n.toStep(kShapeStep);
        n.pickShape(3);
        n.h.advance(1.5);  // the sparkles over the nails die away

        for (int i = 1; i <= kNails; ++i) {
            auto& sprite = static_cast<Sprite&>(n.h.node("nail" + std::to_string(i)));
            EXPECT_EQ(sprite.picture(), v.white(3));
            EXPECT_EQ(sprite.color(), kBaseColour);
            EXPECT_EQ(n.h.node("mask" + std::to_string(i)).picture(), v.white(3));
            EXPECT_EQ(n.h.node("glitter" + std::to_string(i)).picture(), v.glitter(3));
            EXPECT_FALSE(n.h.node("pattern" + std::to_string(i)).isVisible());
        }
        const auto paint = n.paintPixels();
        EXPECT_TRUE(std::all_of(paint.begin(), paint.end(), [](uint32_t p) { return alphaOf(p) == 0; }));

        // The current colour stays, but with nothing left to wipe a stroke shows nothing...
        EXPECT_EQ(n.level->currentColour(), kColourTable[colourOfBottle(3)]);
        auto before = nailOnScreen();
        n.stroke({nail + Vec2{0, -30}, nail + Vec2{0, 0}, nail + Vec2{0, 30}});
        EXPECT_TRUE(alike(nailOnScreen(), before));
        // ...until a colour is chosen again.
        n.toStep(kColourStep);
        n.pickColour(3);
        EXPECT_TRUE(alike(nailOnScreen(), before));
        n.stroke({nail + Vec2{0, -30}, nail + Vec2{0, 0}, nail + Vec2{0, 30}});
        EXPECT_FALSE(alike(nailOnScreen(), before));
    }
}

TEST(NailArt, TheColourHintShowsOnTheFirstChoiceOnlyAndGoesAtTheFirstDragMovement) {
    Nails n;
    HintAnimation& overlay = *n.level->overlay();
    Sprite& hand = *overlay.hand();
    const Vec2 parked = hand.position();
    n.toStep(kColourStep);
    EXPECT_FALSE(n.level->colourHintShown());

    n.pickColour(2);
    EXPECT_TRUE(n.level->colourHintShown());
    n.h.advance(0.5);
    EXPECT_NE(hand.position(), parked);
    EXPECT_GT(hand.numberOfRunningActions(), 0);

    // Touching down does not hide it; the first movement does.
    const Vec2 on = n.window(kRing);
    n.h.down(on);
    n.h.advance(0.2);
    EXPECT_NE(hand.position(), parked);
    n.h.move(on + Vec2{2, 0});
    EXPECT_EQ(hand.position(), parked);
    EXPECT_EQ(hand.numberOfRunningActions(), 0);
    n.h.up(on);

    // A later colour does not bring it back.
    n.pickColour(5);
    n.h.advance(1.5);
    EXPECT_EQ(hand.position(), parked);
}

TEST(NailArt, TheArrowsWalkTheStepsAndDoneTakesTheNextArrowsPlaceAtTheLast) {
    Nails n;
    auto panelUp = [&](const char* panel) { return n.h.boxInWindow(n.h.node(panel)).minY() > -50; };
    struct Expect {
        const char* tap;
        int step;
        float previousX, nextX, doneX;
        const char* panel;
    };
    // clang-format off
    const Expect walk[] = {
        {nullptr,    1,  0, 1, 0, "shapePanel"},
        {"nextArrow",     2, -1, 1, 0, "colourPanel"},
        {"nextArrow",     3, -1, 0, 1, "patternPanel"},
        {"previousArrow", 2, -1, 1, 0, "colourPanel"},
        {"previousArrow", 1,  0, 1, 0, "shapePanel"},
    };
    // clang-format on
    for (const Expect& e : walk) {
        SCOPED_TRACE(e.tap ? e.tap : "start");
        if (e.tap) n.tapArrow(e.tap);
        EXPECT_EQ(n.level->step(), e.step);
        EXPECT_EQ(n.h.node("previousArrow").scaleX(), e.previousX);
        EXPECT_EQ(n.h.node("nextArrow").scaleX(), e.nextX);
        EXPECT_EQ(n.h.node("done").scaleX(), e.doneX);
        if (e.doneX == 1) {
            EXPECT_LE(n.h.boxInWindow(n.h.node("done")).maxX(), 768) << "Done reaches off the screen";
        }
        for (const char* panel : {"shapePanel", "colourPanel", "patternPanel"})
            EXPECT_EQ(panelUp(panel), panel == std::string(e.panel)) << panel;
    }
    // Done stands in the next arrow's place, on its row.
    EXPECT_EQ(n.h.node("done").position().y, n.h.node("nextArrow").position().y);
    EXPECT_NEAR(n.h.node("done").position().x, n.h.node("nextArrow").position().x, 10);

    // A second arrow tap while the panels swap does nothing.
    n.h.tapNode("nextArrow");
    n.h.advance(0.5);
    n.h.tapNode("nextArrow");
    n.h.advance(kArrowLock);
    EXPECT_EQ(n.level->step(), 2);
}

TEST(NailArt, DoneActsOnceAndMovesProgressOnlyFromTheHighestOpenLevel) {
    struct Case {
        int reached;
        int unlockAfter;
        int selectedAfter;
    };
    for (Case c : {Case{5, 6, 6}, Case{7, 7, 5}}) {
        SCOPED_TRACE(c.reached);
        Nails n(5, reachedLevel(c.reached));
        n.toStep(kPatternStep);
        const Vec2 donePlace = n.h.centreOf(n.h.node("done"));
        velmora::test::forgetSounds(n.h);
        n.h.tap(donePlace);
        EXPECT_TRUE(n.level->finished());
        EXPECT_EQ(takeEffectStarts(n.h, "Other button.mp3"), 1);
        EXPECT_EQ(n.h.store().getInteger("UnlockLevel"), c.unlockAfter);
        EXPECT_EQ(n.h.store().getInteger("NewOpenLevel"), c.unlockAfter);
        EXPECT_EQ(SelectedView, c.selectedAfter);

        HintAnimation& overlay = *n.level->overlay();
        Node& done = n.h.node("done");
        EXPECT_EQ(done.scaleX(), 0);
        EXPECT_EQ(done.opacity(), 254);
        EXPECT_EQ(n.h.node("previousArrow").scaleX(), 0);
        EXPECT_EQ(overlay.menuButton()->scaleX(), 0);
        EXPECT_NE(overlay.nextButton()->scaleX(), 0);
        EXPECT_EQ(n.h.node("share").scaleX(), 1);
        EXPECT_EQ(n.h.node("share").position().y, overlay.menuButton()->position().y);
        n.h.advance(kPanelMove + 0.1);
        for (const char* panel : {"shapePanel", "colourPanel", "patternPanel"})
            EXPECT_LT(n.h.boxInWindow(n.h.node(panel)).maxY(), 0) << panel;

        // Done cannot act again: a second tap where it was (the overlay's Next is there now, and
        // leads to the map) writes no progress.
        n.h.store().setInteger("UnlockLevel", c.reached);
        n.h.tap(donePlace);
        n.h.advance(0.5);
        EXPECT_EQ(n.h.store().getInteger("UnlockLevel"), c.reached);
    }
}

TEST(NailArt, TheSharedPictureLaysPatternsUnderThePaintLayer) {
    Nails n(5, reachedLevel(5));
    const fs::path file = n.h.dataDir() / "Ornavelle.png";
    // In the picture, at design size: a layer point (x, y) is pixel (x, 1023 - y).
    auto inPicture = [&](Vec2 layer) {
        auto picture = Image::load(file);
        EXPECT_TRUE(picture);
        if (!picture) return Color4B{};
        return unpremultiplied(picture->pixels[size_t(1023 - int(layer.y)) * 768 + size_t(layer.x)]);
    };
    auto share = [&] {
        n.h.recorderHost()->takeCalls();
        n.h.tapNode("share");
        n.h.advance(0.5);
        EXPECT_EQ(n.h.recorderHost()->takeCalls().size(), 1u);
        n.h.advance(LevelScene::kShareGuard);
    };

    n.toStep(kPatternStep);
    n.pickPattern(1);
    // On screen the dot lies above the unpainted nail...
    EXPECT_TRUE(near(n.seen(kDot), kWhite)) << show(n.seen(kDot));
    // ...in the picture the unpainted copy covers it.
    share();
    EXPECT_TRUE(near(inPicture(kDot), kBaseColour)) << show(inPicture(kDot));

    // Once that nail is painted the dot shows in the picture as well.
    n.toStep(kColourStep);
    n.pickColour(1);
    n.paintRingNail();
    share();
    EXPECT_TRUE(near(inPicture(kDot), kWhite)) << show(inPicture(kDot));

    // A second tap within the share button's guard takes no picture.
    n.h.tapNode("share");
    n.h.advance(0.5);
    n.h.tapNode("share");
    n.h.advance(0.5);
    EXPECT_EQ(n.h.recorderHost()->takeCalls().size(), 1u);
}

TEST(NailArt, SetNailColorTakesOnlyTheTablesNumbers) {
    Nails n;
    NailArt& level = *n.level;
    for (int number = 1; number <= kColours; ++number) {
        level.setNailColor(number);
        EXPECT_EQ(level.currentColour(), kColourTable[number]) << number;
    }
    level.setNailColor(4);
    for (int outside : {0, -1, 11, 100}) {
        level.setNailColor(outside);
        EXPECT_EQ(level.currentColour(), kColourTable[4]) << outside;
    }
}

TEST(NailArt, EveryNailSitsOnTheDrawnFingerOrToe) {
    struct Limb {
        const Variant* variant;
        const char* folder;
    };
    for (Limb l : {Limb{&kHand, "spa view"}, Limb{&kFoot, "spa view"}}) {
        const Variant& v = *l.variant;
        SCOPED_TRACE(v.limb);
        auto limb = Image::load(fs::path(VELMORA_DEFAULT_ASSETS) / l.folder / v.limb);
        ASSERT_TRUE(limb);
        // A layer point in the limb picture, which is centred on its position.
        auto alphaAt = [&](Vec2 p) {
            int x = int(p.x - (v.limbAt.x - limb->width / 2.0f));
            int row = int((v.limbAt.y + limb->height / 2.0f) - p.y);
            return alphaOf(limb->pixels[size_t(row) * size_t(limb->width) + size_t(x)]);
        };
        for (const NailPlace& nail : v.nails) {
            // The nail bed's middle and its two sides (20 from the middle, across the nail) are on
            // the finger, so the nail's hole never opens onto the table beside it.
            const float a = nail.rotation * 3.14159265f / 180;
            const Vec2 across{std::cos(a), -std::sin(a)};
            for (float side : {-18.0f, 0.0f, 18.0f})
                EXPECT_EQ(alphaAt(nail.at + across * (side * nail.scale)), 255) << nail.at.x << "," << nail.at.y;
        }
    }
}

// The wedding ceremony (level 20): the preparation's test that waits for the last drag, the items'
// own targets, the strike band and the fire spot as tables, the burning match let go, the eight
// knot taps, the garland's two rounds, the sindoor's one point a drag event and its snapshot, the
// end and a replay, the idle loop, and the two backgrounds on every frame. (The level is played
// from the map by the walkthrough test.)
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/fx/Skeleton.h"
#include "engine/graphics/Texture.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "levels/rituals/WeddingRasam.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace wedding;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using Item = WeddingRasam::Item;
using Match = WeddingRasam::Match;
using Prop = WeddingRasam::Prop;
using Sindoor = WeddingRasam::Sindoor;

namespace {

// The level started straight away (the map's way in is the walkthrough test's). Points are the
// level layer's own; the harness takes them to the window.
struct Wedding {
    Harness h;
    WeddingRasam* s = nullptr;

    explicit Wedding(velmora::SessionOptions options = reachedLevel(20)) : h(std::move(options)) {
        s = h.startLevel<WeddingRasam>(20);
    }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*s, layer); }
    void down(Vec2 p) { h.down(window(p)); }
    void move(Vec2 p) { h.move(window(p)); }
    void up(Vec2 p) { h.up(window(p)); }
    void tap(Vec2 p) { h.tap(window(p)); }

    // Item n from its icon over the floor to `to`, let go there.
    void dragItem(int n, Vec2 to) {
        const Vec2 from = s->itemIcon(n)->position();
        down(from);
        move((from + to) * 0.5f);
        move(to);
        up(to);
        h.frames(1);
    }
    // All four placed in the order given; then the party and the matchbox.
    void placeAll(std::vector<int> order = {1, 2, 3, 4}) {
        for (int n : order) dragItem(n, kItemTarget[n - 1]);
        h.advance(6.0);
    }
    // The match picked on its stick and struck to the right: it burns, still in the hand.
    void lightMatch() {
        down(kMatchRest + Vec2{20, 14});
        move(kMatchRest + Vec2{70, 20});
        move(kMatchRest + Vec2{140, 20});
    }
    // Lit and carried to the fire; the panel is back with the chhedachedi.
    void lightFire() {
        lightMatch();
        move({318, 398});
        up({318, 398});
        h.advance(2.0);
    }
    void tieKnot() {
        tap(s->knotIconNode()->position());
        for (int k = 0; k < 8; ++k) tap(kPopupAt);
        h.advance(3.2);
    }
    void dragProp(Sprite* prop, Vec2 to) {
        const Vec2 from = prop->position();
        down(from);
        move((from + to) * 0.5f);
        move(to);
        up(to);
    }
    // Both garlands and the mangalsutra on; the panel is back with the sindoor.
    void garlandsAndMangalsutra() {
        dragProp(s->garland(), kBrideNeck);
        h.advance(2.3);
        dragProp(s->garland(), kGroomNeck);
        h.advance(2.3);
        dragProp(s->mangalsutra(), kBrideNeck);
        h.advance(2.8);
    }
    void toSindoor() {
        placeAll();
        lightFire();
        tieKnot();
        garlandsAndMangalsutra();
    }
    uint8_t canvasAlpha(Vec2 layer) const { return alphaOf(s->rub().rubCanvas->texture()->pixelAt(layer.x, layer.y)); }
    // The finger's place for the stamp (60 above it) to land on `point`.
    static Vec2 fingerFor(Vec2 point) { return point - kStampOffset; }
};

}  // namespace

TEST(WeddingRasam, MatchesComeWaitsTwoSecondsAfterTheLastDragWithAnItemHeldAndNeedsAllFour) {
    Wedding f;
    // Three placed in another order; the fourth dragged about and let go beside its place.
    for (int n : {3, 1, 2}) f.dragItem(n, kItemTarget[n - 1]);
    f.down(f.s->itemIcon(4)->position());
    f.move({600, 700});
    f.h.advance(1.5);
    f.move({610, 700});  // still held: the test moves to 2 s from now
    f.h.advance(1.9);
    EXPECT_TRUE(f.s->isScheduled("MatchesCome"));
    f.up({610, 700});
    f.h.advance(0.2);
    // It ran, found three and did nothing.
    EXPECT_FALSE(f.s->isScheduled("MatchesCome"));
    EXPECT_EQ(f.s->iris()->scaleX(), kIrisOpen);
    EXPECT_EQ(f.s->iris()->numberOfRunningActions(), 0);
    EXPECT_EQ(f.s->panel()->position(), kPanelAt);
    EXPECT_EQ(f.s->figure(kBride)->opacity(), 0);
    EXPECT_EQ(f.s->itemState(4), Item::OnPanel);

    // The fourth placed: nothing for 2 s, then the iris closes on the party, which is there as it
    // opens again.
    f.dragItem(4, kItemTarget[3]);
    f.h.advance(1.9);
    EXPECT_EQ(f.s->iris()->numberOfRunningActions(), 0);
    f.h.advance(0.2);
    EXPECT_GT(f.s->iris()->numberOfRunningActions(), 0);
    EXPECT_LT(f.s->panel()->position().y, kPanelAt.y);
    f.h.advance(0.4);
    for (int fig = 0; fig < kFigures; ++fig) EXPECT_EQ(f.s->figure(Figure(fig))->opacity(), 255) << fig;
    EXPECT_EQ(f.s->iris()->scaleX(), kIrisOpen);
    // 2 s later the matchbox rises and the match grows at its rest.
    f.h.advance(3.2);
    EXPECT_EQ(f.s->matchbox()->position(), (Vec2{385, 251}));
    EXPECT_EQ(f.s->matchstick()->scaleX(), 1);
    EXPECT_EQ(f.s->matchRest(), kMatchRest);
}

TEST(WeddingRasam, AnItemGoesOnlyToItsOwnTargetAndBackToItsSlotWhenLetGoElsewhere) {
    struct Case {
        const char* where;
        Vec2 drop;
    } cases[] = {{"another item's target", kItemTarget[1]}, {"the floor", {384, 620}}, {"the panel", {200, 122}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Wedding f;
        f.down(kItemIcon[0]);
        // Held: the icon dims, its target shows where it goes.
        EXPECT_EQ(f.s->heldItem(), 1);
        EXPECT_EQ(f.s->itemIcon(1)->opacity(), 254);
        EXPECT_EQ(f.s->itemTarget(1)->opacity(), kTargetPreview);
        f.move(c.drop);
        f.up(c.drop);
        EXPECT_EQ(f.s->heldItem(), 0);
        EXPECT_EQ(f.s->itemState(1), Item::OnPanel);
        EXPECT_EQ(f.s->itemIcon(1)->position(), kItemIcon[0]);
        EXPECT_EQ(f.s->itemIcon(1)->opacity(), 255);
        EXPECT_EQ(f.s->itemTarget(1)->opacity(), kTargetHidden);
        EXPECT_EQ(f.s->itemTarget(2)->opacity(), kTargetHidden);
        // Taken again to its own place, it stays there.
        f.dragItem(1, kItemTarget[0]);
        EXPECT_EQ(f.s->itemState(1), Item::Placed);
        EXPECT_EQ(f.s->itemTarget(1)->opacity(), kTargetPlaced);
        EXPECT_EQ(f.s->itemIcon(1)->opacity(), 0);
    }
}

TEST(WeddingRasam, TheStrikeBandLightsFailsOrWaits) {
    // Finger positions from the rest corner, one drag event each, after a pick at (+20, +14).
    enum Outcome { Waits, Lights, Fails };
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Outcome outcome;
    } cases[] = {
        {"right along the band", {{70, 20}, {126, 20}}, Lights},
        {"not yet more than 125 right", {{70, 20}, {125, 20}}, Waits},
        {"far right and a little below", {{130, -5}}, Lights},
        {"below before it is far enough", {{60, -1}}, Fails},
        {"left of the corner", {{-1, 20}}, Fails},
        {"more than 50 above", {{60, 50.5f}}, Fails},
        {"exactly 50 above, near", {{60, 50}}, Waits},
        {"exactly 50 above, far right", {{60, 50}, {140, 50}}, Waits},
        {"then back into the band", {{60, 50}, {140, 50}, {141, 49}}, Lights},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wedding f;
        f.placeAll();
        f.down(kMatchRest + Vec2{20, 14});
        ASSERT_EQ(f.s->matchState(), Match::Held);
        for (Vec2 m : c.moves) f.move(kMatchRest + m);
        EXPECT_EQ(f.s->lit(), c.outcome == Lights);
        EXPECT_EQ(f.s->matchState(), c.outcome == Fails ? Match::Waiting : Match::Held);
        EXPECT_EQ(f.s->flame()->opacity(), c.outcome == Lights ? 255 : 0);
        EXPECT_EQ(f.s->matchstick()->opacity(), c.outcome == Lights ? 0 : 255);
        if (c.outcome == Lights) {
            EXPECT_EQ(f.s->matchbox()->numberOfRunningActions(), 1);  // it goes away
        }
        if (c.outcome == Fails) {
            // The match slides home and touches rest for 0.3 s.
            EXPECT_FALSE(f.s->touchListener()->isEnabled());
            f.h.advance(0.3);
            EXPECT_EQ(f.s->matchstick()->position(), kMatchRest);
            EXPECT_TRUE(f.s->touchListener()->isEnabled());
        }
    }
}

TEST(WeddingRasam, TheFireSpotTestsTheMatchsCornerNotItsPicture) {
    struct Case {
        Vec2 finger;
        bool delivers;
    } cases[] = {
        // just inside each edge, and just outside (the finger's way to the layer rounds a little)
        {{300.05f, 380.05f}, true},  {{334.95f, 414.95f}, true},   {{318, 398}, true},
        {{299.9f, 398}, false}, {{335.1f, 398}, false}, {{318, 379.9f}, false}, {{318, 415.1f}, false},
        // the picture (up and to the right of the finger) lies over the spot, the corner does not
        {{260, 360}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.finger.x << "," << c.finger.y);
        Wedding f;
        f.placeAll();
        f.lightMatch();
        f.move(c.finger);
        EXPECT_EQ(f.s->matchState(), c.delivers ? Match::Delivered : Match::Held);
        EXPECT_NEAR(f.s->matchstick()->position().x, c.finger.x, 1e-3);
        EXPECT_NEAR(f.s->matchstick()->position().y, c.finger.y, 1e-3);
        EXPECT_EQ(f.s->flame()->position(), f.s->matchstick()->position());
        if (!c.delivers) continue;
        // Delivered: it no longer follows the finger; the fire grows, the panel brings the knot.
        const Vec2 at = f.s->matchstick()->position();
        f.move({500, 500});
        EXPECT_EQ(f.s->matchstick()->position(), at);
        f.h.advance(1.4);
        EXPECT_EQ(f.s->fire()->scaleX(), 1);
        EXPECT_EQ(f.s->knotIconNode()->position(), (Vec2{384, 122}));
        EXPECT_EQ(f.s->panel()->position(), kPanelAt);
    }
}

TEST(WeddingRasam, ABurningMatchLetGoFliesBackStillBurningAndCanBeCarriedAgain) {
    Wedding f;
    f.placeAll();
    f.lightMatch();
    f.move({250, 350});
    f.up({250, 350});
    EXPECT_EQ(f.s->matchState(), Match::Waiting);
    // Touches rest 0.3 s: a press now does not pick it up.
    f.down(kMatchRest + Vec2{20, 14});
    EXPECT_EQ(f.s->matchState(), Match::Waiting);
    f.h.advance(0.35);
    EXPECT_EQ(f.s->matchstick()->position(), kMatchRest);
    EXPECT_EQ(f.s->flame()->position(), kMatchRest);
    EXPECT_TRUE(f.s->lit());
    EXPECT_EQ(f.s->flame()->opacity(), 255);

    // Picked again it goes straight to the fire (no second strike is needed).
    f.down(kMatchRest + Vec2{20, 14});
    EXPECT_EQ(f.s->matchState(), Match::Held);
    f.move({318, 398});
    EXPECT_EQ(f.s->matchState(), Match::Delivered);
}

TEST(WeddingRasam, TheKnotTakesExactlyEightTapsOnItsPicture) {
    Wedding f;
    f.placeAll();
    f.lightFire();
    f.tap(f.s->knotIconNode()->position());
    EXPECT_EQ(f.s->knotPopup()->scaleX(), 1);
    EXPECT_EQ(f.s->knotCounter(), 1);
    EXPECT_EQ(f.s->knotIconNode()->opacity(), 254);

    // Beside the picture (on the dimmed screen, on the popup's frame) a tap does nothing.
    const Rect picture = f.s->boxInLayer(f.s->knotPicture());
    EXPECT_NEAR(picture.midX(), 384, 0.5);
    EXPECT_NEAR(picture.midY(), 512, 0.5);
    for (Vec2 beside : {Vec2{picture.minX() - 2, 512}, Vec2{384, picture.maxY() + 2}, Vec2{700, 950}}) f.tap(beside);
    EXPECT_EQ(f.s->knotCounter(), 1);
    EXPECT_EQ(f.s->knotPicture()->picture(), "CC1.png");

    // Seven taps, one at each corner of the picture too, show frames 2 to 8.
    const Vec2 taps[] = {{picture.minX() + 1, picture.minY() + 1}, {picture.maxX() - 1, picture.maxY() - 1}, kPopupAt, kPopupAt,
                         kPopupAt, kPopupAt, kPopupAt};
    for (Vec2 t : taps) f.tap(t);
    EXPECT_EQ(f.s->knotCounter(), 8);
    EXPECT_EQ(f.s->knotPicture()->picture(), "CC8.png");
    EXPECT_EQ(f.s->tiedKnot()->opacity(), 0);

    // The eighth ties it: the knot stays in the scene and no tap counts any more.
    f.tap(kPopupAt);
    EXPECT_EQ(f.s->knotPicture()->picture(), "CC9.png");
    EXPECT_EQ(f.s->knotCounter(), kKnotIdle);
    EXPECT_EQ(f.s->tiedKnot()->opacity(), 255);
    f.tap(kPopupAt);
    EXPECT_EQ(f.s->knotPicture()->picture(), "CC9.png");
    // 2 s later the popup closes; 1 s after that the garland waits, pulsing.
    f.h.advance(2.05);
    EXPECT_EQ(f.s->knotPopup()->scaleX(), 0);
    EXPECT_EQ(f.s->garlandState(), Prop::Unavailable);
    f.h.advance(1.0);
    EXPECT_EQ(f.s->garlandState(), Prop::Waiting);
    EXPECT_EQ(f.s->garland()->position(), kGarlandAt);
    EXPECT_GT(f.s->garland()->numberOfRunningActions(), 0);
}

TEST(WeddingRasam, EachGarlandRoundCountsOnlyItsOwnNeck) {
    Wedding f;
    f.placeAll();
    f.lightFire();
    f.tieKnot();
    Skeleton* bride = f.s->bride();
    Skeleton* groom = f.s->groom();
    EXPECT_EQ(bride->findSlot(kBrideGarlandSlot)->color.a, 0);
    EXPECT_EQ(groom->findSlot(kGroomGarlandSlot)->color.a, 0);

    // First round: over the groom's neck nothing happens; let go, it flies back to its start.
    f.dragProp(f.s->garland(), kGroomNeck);
    EXPECT_EQ(groom->findSlot(kGroomGarlandSlot)->color.a, 0);
    f.h.advance(0.35);
    EXPECT_EQ(f.s->garland()->position(), kGarlandAt);
    EXPECT_EQ(f.s->garlandState(), Prop::Waiting);
    // To the bride: she wears it and both are happy.
    f.dragProp(f.s->garland(), kBrideNeck);
    EXPECT_EQ(bride->findSlot(kBrideGarlandSlot)->color.a, 1);
    EXPECT_EQ(bride->currentAnimation(kTrack), kHappy);
    EXPECT_EQ(groom->currentAnimation(kTrack), kHappy);
    EXPECT_EQ(f.s->garlandState(), Prop::Unavailable);
    f.h.advance(2.1);

    // Second round, from (320, 580): the bride's neck no longer counts, the groom's does.
    EXPECT_EQ(f.s->garland()->position(), kGarlandSecond);
    f.dragProp(f.s->garland(), kBrideNeck);
    EXPECT_EQ(groom->findSlot(kGroomGarlandSlot)->color.a, 0);
    f.h.advance(0.35);
    EXPECT_EQ(f.s->garland()->position(), kGarlandSecond);
    f.dragProp(f.s->garland(), kGroomNeck);
    EXPECT_EQ(groom->findSlot(kGroomGarlandSlot)->color.a, 1);
    f.h.advance(2.1);
    EXPECT_EQ(f.s->mangalsutraState(), Prop::Waiting);

    // The mangalsutra goes to the bride; 2 s later the panel brings the sindoor.
    f.dragProp(f.s->mangalsutra(), kBrideNeck);
    EXPECT_EQ(bride->findSlot(kMangalsutraSlot)->color.a, 1);
    EXPECT_EQ(bride->findSlot(kSindoorSlot)->color.a, 0);
    f.h.advance(2.6);
    EXPECT_EQ(f.s->sindoorIcon()->position(), (Vec2{384, 122}));
}

TEST(WeddingRasam, TheSindoorTakesOnePointADragEventAndIsTakenAgainAfterALift) {
    Wedding f;
    f.toSindoor();
    f.tap(f.s->sindoorIcon()->position());
    EXPECT_EQ(f.s->sindoorState(), Sindoor::Down);
    EXPECT_EQ(f.s->sindoorIcon()->opacity(), 254);
    EXPECT_EQ(f.s->rub().dummyPoints.size(), 4u);
    f.h.advance(1.1);
    ASSERT_TRUE(f.s->snapshotTaken());
    const Vec2 parting{384, 690};
    EXPECT_EQ(f.canvasAlpha(parting), 255);  // the close-up covers the line

    // Pressed on the box and carried up in one drag event over three of the points: only the
    // first of them in the list goes.
    f.down(f.s->sindoorIcon()->position());
    EXPECT_TRUE(f.s->painting());
    EXPECT_EQ(f.s->sindoorIcon()->opacity(), 253);
    const Vec2 finger = Wedding::fingerFor({384, 690});
    f.move(finger);
    EXPECT_EQ(f.s->rub().dummyPoints, (std::vector<Vec2>{{384, 690}, {384, 710}, {384, 630}}));
    EXPECT_EQ(f.canvasAlpha(parting), 0);
    // The applicator's tip is on the last stamp, 65 above the finger's path.
    EXPECT_EQ(f.s->applicator()->position(), f.s->rub().brushMarker->position() + kApplicatorOverStamp);
    EXPECT_NEAR(f.s->applicator()->position().y, finger.y + 65, 1.01);

    // Lifted: the applicator goes, the box is put down; a stroke without taking it strikes nothing.
    f.up(finger);
    EXPECT_FALSE(f.s->painting());
    EXPECT_EQ(f.s->sindoorIcon()->opacity(), 254);
    EXPECT_EQ(f.s->applicator()->position(), kParked);
    f.down({200, 500});
    f.move(Wedding::fingerFor({384, 700}));
    f.up(Wedding::fingerFor({384, 700}));
    EXPECT_EQ(f.s->rub().dummyPoints.size(), 3u);
    EXPECT_EQ(f.canvasAlpha(parting), 0);  // what the first stroke wiped stays wiped

    // Taken again: three more drag events finish it.
    f.down(f.s->sindoorIcon()->position());
    for (Vec2 p : {Vec2{384, 690}, Vec2{384, 712}, Vec2{384, 630}}) f.move(Wedding::fingerFor(p));
    EXPECT_TRUE(f.s->rub().dummyPoints.empty());
    EXPECT_EQ(f.s->sindoorState(), Sindoor::Done);
    EXPECT_EQ(f.canvasAlpha({384, 640}), 0);
    EXPECT_TRUE(f.s->sindoorLine()->isVisible());
    EXPECT_EQ(f.s->bride()->findSlot(kSindoorSlot)->color.a, 1);
    EXPECT_EQ(f.s->bride()->currentAnimation(kTrack), kShindur);
    EXPECT_EQ(f.s->bride()->queuedAnimations(kTrack), 1u);
    EXPECT_EQ(f.s->groom()->currentAnimation(kTrack), kHappy);
    EXPECT_EQ(f.s->applicator()->position(), kParked);
}

TEST(WeddingRasam, StrokesBeforeTheSnapshotRevealNothingButStrikePointsAndAnEarlyFinishKeepsTheLine) {
    struct Case {
        const char* what;
        int earlyPoints;  // struck before the snapshot
    } cases[] = {{"two early points", 2}, {"all four early", 4}};
    const Vec2 order[] = {{384, 670}, {384, 690}, {384, 710}, {384, 630}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wedding f;
        f.toSindoor();
        f.tap(f.s->sindoorIcon()->position());
        f.down(f.s->sindoorIcon()->position());
        for (int k = 0; k < c.earlyPoints; ++k) f.move(Wedding::fingerFor(order[k]));
        EXPECT_EQ(f.s->rub().dummyPoints.size(), size_t(4 - c.earlyPoints));
        EXPECT_FALSE(f.s->snapshotTaken());
        f.up(Wedding::fingerFor(order[c.earlyPoints - 1]));
        f.h.advance(1.0);
        if (c.earlyPoints < 4) {
            // The snapshot covers what the early strokes wiped; the points they struck stay struck.
            EXPECT_TRUE(f.s->snapshotTaken());
            EXPECT_EQ(f.canvasAlpha({384, 680}), 255);
            EXPECT_EQ(f.s->rub().dummyPoints.size(), size_t(4 - c.earlyPoints));
            f.down(f.s->sindoorIcon()->position());
            for (int k = c.earlyPoints; k < 4; ++k) f.move(Wedding::fingerFor(order[k]));
            EXPECT_EQ(f.s->sindoorState(), Sindoor::Done);
        } else {
            // Finished before the snapshot was due: no close-up is drawn over the finished line.
            EXPECT_FALSE(f.s->snapshotTaken());
            EXPECT_EQ(f.s->sindoorState(), Sindoor::Done);
            EXPECT_TRUE(f.s->sindoorLine()->isVisible());
            EXPECT_EQ(f.canvasAlpha({384, 680}), 0);
        }
        // After the popup has closed the canvas holds nothing over the mandap.
        f.h.advance(2.5);
        EXPECT_EQ(f.s->sindoorPopup()->scaleX(), 0);
        for (Vec2 p : {Vec2{384, 680}, Vec2{200, 300}, Vec2{560, 800}}) EXPECT_EQ(f.canvasAlpha(p), 0);
    }
}

TEST(WeddingRasam, TheEndShowsNextAndShareAndStoresProgressOnlyTheFirstTime) {
    struct Case {
        const char* what;
        int unlocked;
        int storedAfter;
        int selectedAfter;
    } cases[] = {{"reached level 20", 20, 21, 21}, {"replayed", 21, 21, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velmora::SessionOptions o;
        o.store = {{"isFirstTime", true}, {"UnlockLevel", c.unlocked}, {"NewOpenLevel", c.unlocked}};
        Wedding f(o);
        f.toSindoor();
        f.tap(f.s->sindoorIcon()->position());
        f.h.advance(1.1);
        f.down(f.s->sindoorIcon()->position());
        for (Vec2 p : {Vec2{384, 670}, Vec2{384, 690}, Vec2{384, 710}, Vec2{384, 630}}) f.move(Wedding::fingerFor(p));
        f.up(Wedding::fingerFor({384, 630}));
        f.h.advance(2.9);
        EXPECT_EQ(f.s->overlay()->nextButton()->scaleX(), 0);
        f.h.advance(0.2);
        EXPECT_EQ(f.s->shareButton()->scaleX(), 1);
        EXPECT_EQ(f.s->overlay()->nextButton()->position(), kNextAt);
        EXPECT_GT(f.s->overlay()->nextButton()->scaleX(), 0.85f);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.storedAfter);
        EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), c.storedAfter);
        EXPECT_EQ(SelectedView, c.selectedAfter);

        // The share picture: the file, the host's call 0.3 s later, and the level as it was.
        f.h.advance(2.6);
        f.h.recorderHost()->takeCalls();
        f.h.tap(f.h.centreOf(*f.s->shareButton()));
        f.h.advance(0.4);
        EXPECT_EQ(f.h.recorderHost()->takeCalls().size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(f.h.dataDir() / "Ornavelle.png"));
        EXPECT_FLOAT_EQ(f.s->scaleY(), 0.8f);
        EXPECT_EQ(f.s->getChildByName("sky")->scaleY(), kSkyStretch);
        EXPECT_EQ(f.s->getChildByName("sky")->position(), (kSkyAt + Vec2{0, kSkyRise}));
    }
}

TEST(WeddingRasam, TheIdleLoopQueuesIdleOrABlinkEveryTwoSecondsWithoutPilingUp) {
    Wedding f;
    const Figure skeletons[] = {kKitchenGirl, kBride, kSideBoy, kGroom, kSecondSideBoy};
    int blinks = 0, idles = 0;
    for (int k = 0; k < 40; ++k) {
        f.h.advance(kIdleEvery);
        for (Figure fig : skeletons) {
            auto* s = static_cast<Skeleton*>(f.s->figure(fig));
            // Each animation ends before the next is queued, so at most the new one waits.
            EXPECT_LE(s->queuedAnimations(kTrack), 1u) << fig << " at " << k;
            const std::string now = s->currentAnimation(kTrack);
            EXPECT_TRUE(now == kIdle || now == kIdleBlink) << now;
            (now == kIdleBlink ? blinks : idles)++;
        }
    }
    // About one in three is a blink.
    EXPECT_GT(blinks, 30);
    EXPECT_GT(idles, 100);
}

TEST(WeddingRasam, OnEveryFrameTheBackgroundsCoverTheScreenAndWhatWaitsBelowItIsNotSeen) {
    for (Size frame : {Size{768, 1024}, Size{1536, 2048}, Size{1125, 2436}}) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        velmora::SessionOptions o = reachedLevel(20);
        o.frame = frame;
        Wedding f(o);
        const Rect floor = velmora::windowBox(*f.s->background());
        const Rect sky = velmora::windowBox(*f.s->getChildByName("sky"));
        EXPECT_LE(floor.minY(), 0);
        EXPECT_GE(sky.maxY(), 1024);
        EXPECT_GE(floor.maxY(), sky.minY());
        EXPECT_LE(floor.minX(), 0);
        EXPECT_GE(floor.maxX(), 768);

        auto hidden = [](const Node* n) { return velmora::windowBox(*n).maxY() <= 0; };
        EXPECT_TRUE(hidden(f.s->matchbox()));
        EXPECT_TRUE(hidden(f.s->knotIconNode()));
        EXPECT_TRUE(hidden(f.s->sindoorIcon()));
        // The panel goes down as the party comes, and the matchbox once the match burns; both
        // come back up to the same places on every frame.
        f.placeAll();
        EXPECT_TRUE(hidden(f.s->panel()));
        EXPECT_NEAR(f.s->matchbox()->position().y, 251, 1e-3);
        f.lightMatch();
        f.h.advance(0.6);
        EXPECT_TRUE(hidden(f.s->matchbox()));
        f.move({318, 398});
        f.up({318, 398});
        f.h.advance(2.0);
        EXPECT_NEAR(f.s->panel()->position().y, kPanelAt.y, 1e-3);
        EXPECT_NEAR(f.s->knotIconNode()->position().y, 122, 1e-3);
    }
}

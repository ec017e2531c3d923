// The level overlay: hints, the praise lock, celebration particles, the Menu and Next buttons and
// the level's Back key.
#include "engine/scene/Sprite.h"
#include "screens/AlertBox.h"
#include "screens/LevelScroll.h"
#include "screens/ScreenKit.h"

using namespace engine;

namespace velmora::test {
namespace {

// Looks at the direct children of the overlay only. The pointers still belong to the overlay, so
// use them before running more frames, which may remove a particle.
std::vector<Node*> celebrations(HintAnimation& o) {
    std::vector<Node*> found;
    for (Node* c : o.children())
        if (c->tag() == HintAnimation::kParticleTag) found.push_back(c);
    return found;
}

TEST(HintAnimation, PraiseVoiceStartsAtMostOnceInTwoSeconds) {
    Harness h;
    HintAnimation* o = showTestLevel(h)->overlay();
    o->Appriciations(0.5f);
    h.advance(0.4);
    EXPECT_EQ(praises(h), 0);
    h.advance(0.2);
    EXPECT_EQ(praises(h), 1);  // t = 0.6; the lock holds until 2.5 s
    o->Appriciations(0);
    h.advance(0.5);
    o->Appriciations(0);
    // Now t = 1.6. The calls at 0.6 and 1.1 fell within the lock and are dropped, not queued for
    // later.
    h.advance(0.5);
    EXPECT_EQ(praises(h), 1);
    h.advance(1.1);  // 2.1 s after the first voice
    // At t = 2.7 the lock has run out. Had the refused calls prolonged it, it would still hold
    // here, until 3.1 at least.
    o->Appriciations(0);
    h.frames(2);
    EXPECT_EQ(praises(h), 2);
    EXPECT_TRUE(o->praiseLocked());
}

TEST(HintAnimation, HandSlidesItsHintAndAHintHiddenDuringItsDelayNeverStarts) {
    Harness h;
    HintAnimation* o = showTestLevel(h)->overlay();
    Sprite* hand = o->hand();

    // The last two numbers are the seconds of one slide and the delay before it. Halfway through
    // the second the hand is halfway from 100 to 300, at 200.
    o->OneWayHint({100, 100}, {300, 100}, 90, 1, 0);
    h.advance(0.5);
    EXPECT_FLOAT_EQ(hand->rotation(), 90);
    EXPECT_EQ(hand->opacity(), 255);
    EXPECT_NEAR(hand->position().x, 200, 8);
    h.advance(0.75);  // jumped back to the start at 1 s
    // At 1.25 s the hand is a quarter into its second slide: 100 + 0.25 * 200 = 150. At 200 units
    // a second the tolerance of 8 allows 0.04 s.
    EXPECT_NEAR(hand->position().x, 150, 8);

    o->TwoWayHint({100, 100}, {300, 100}, 0, 1, 0);
    h.advance(1.5);  // on its way back
    EXPECT_NEAR(hand->position().x, 200, 8);

    o->OneWayHint({100, 100}, {300, 100}, 0, 1, 2);
    h.advance(1.0);
    o->HideHint();
    h.advance(2.0);
    // A hidden hand is parked at this far point. By now 3 s have passed since the call, so the
    // delay of 2 s is over and the slide would show.
    EXPECT_EQ(hand->position(), (Vec2{10000, 10000}));
    EXPECT_EQ(hand->numberOfRunningActions(), 0);

    // A blink replaces a hint still waiting for its delay.
    o->OneWayHint({100, 100}, {300, 100}, 0, 1, 0.5f);
    o->BlinkHint({400, 400});
    // The replaced slide was due at 0.5 s; had it survived, the hand would have left (400, 400) by
    // now.
    h.advance(1.0);
    EXPECT_EQ(hand->position(), (Vec2{400, 400}));
    h.advance(0.1);  // 1.05 s into the blink's 1.05 s round: faded out, waiting
    EXPECT_LT(hand->opacity(), 255);
}

TEST(HintAnimation, OnlyTheNewestCelebrationParticleStays) {
    for (double gap : {0.0, 1.0}) {
        SCOPED_TRACE(gap);
        Harness h;
        HintAnimation* o = showTestLevel(h)->overlay();
        o->ResetParticle(false, {100, 100}, 0);
        h.advance(gap);
        o->ResetParticle(false, {200, 300}, 0);
        h.frames(2);
        auto now = celebrations(*o);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0]->picture(), "LevelSparcle.plist");
        EXPECT_EQ(now[0]->position(), (Vec2{200, 300}));
        // Without a gap the first particle is replaced before its sound starts, so one sound is
        // heard. With a second between them both sounds start, though still only one particle is
        // left.
        EXPECT_EQ(effectStarts(h, "PARTICLE1.mp3"), gap > 0 ? 2 : 1);
    }
}

TEST(HintAnimation, NextButtonCanBeTappedOnlyOnceTheLevelShowsIt) {
    Harness h;
    TestLevel* level = showTestLevel(h);
    HintAnimation* o = level->overlay();
    // The button's position is in the overlay's coordinates, hence the conversion. It is taken
    // once, so the same point is tapped before and after the button is shown.
    Vec2 nextAt = h.toWindow(*o, o->nextButton()->position());
    h.tap(nextAt);
    h.frames(2);
    EXPECT_NE(h.screen<TestLevel>(), nullptr);
    EXPECT_EQ(effectStarts(h, kMenuClick), 0);

    ShowLevelDone(o);
    EXPECT_FLOAT_EQ(o->nextButton()->scaleX(), 1);
    h.frames(2);
    EXPECT_GT(o->nextButton()->numberOfRunningActions(), 0);
    auto now = celebrations(*o);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->picture(), "NewFullScreen.plist");
    EXPECT_EQ(effectStarts(h, "PARTICLE2.mp3"), 1);

    // Starts an effect first, so that the tap leaves the level while a sound is on. Leaving must
    // stop all effects exactly once.
    h.audio().playEffect(kToolClick, true);
    h.tap(nextAt);
    EXPECT_NE(h.screen<LevelScroll>(), nullptr);
    EXPECT_EQ(allEffectStops(h), 1);
}

TEST(HintAnimation, MenuButtonOpensTheBoxUnlessHidden) {
    Harness h;
    HintAnimation* o = showTestLevel(h)->overlay();
    // Measured before the interface is hidden, so both taps hit the same point. The single click
    // counted at the end also shows that the first tap made no sound.
    Vec2 menuAt = h.centreOf(*o->menuButton());
    o->HideUI();
    h.tap(menuAt);
    EXPECT_EQ(o->getChildByTag(AlertBox::kTag), nullptr);
    o->ShowUI();
    h.tap(menuAt);
    EXPECT_NE(o->getChildByTag(AlertBox::kTag), nullptr);
    EXPECT_EQ(effectStarts(h, kMenuClick), 1);
}

TEST(HintAnimation, BackKeyOpensAndClosesTheBoxOnceTwoSecondsHavePassed) {
    Harness h;
    HintAnimation* o = showTestLevel(h)->overlay();
    h.advance(1.0);
    h.back();
    EXPECT_EQ(o->getChildByTag(AlertBox::kTag), nullptr);
    h.advance(1.1);
    h.back();
    auto* box = dynamic_cast<AlertBox*>(o->getChildByTag(AlertBox::kTag));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isQuitVariant());
    EXPECT_EQ(effectStarts(h, kMenuClick), 0);  // no sound from the Back key
    // The same key closes an open box, and the next press opens it again without another wait of
    // two seconds.
    h.back();
    EXPECT_EQ(o->getChildByTag(AlertBox::kTag), nullptr);
    h.back();
    EXPECT_NE(o->getChildByTag(AlertBox::kTag), nullptr);
}

}  // namespace
}  // namespace velmora::test

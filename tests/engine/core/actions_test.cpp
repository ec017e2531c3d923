/*
 * Runs actions on nodes of a live engine and compares position, scale, opacity or the count of
 * running actions after a fixed number of frames. The clock moves only through frames(), so
 * seconds times 60 gives the frame on which something must happen. A table covers timing and
 * composition, one action or composite per row. Separate tests then cover callbacks, actions that
 * share a node, stopping, endless repeats and easing curves.
 */
#include <algorithm>
#include <functional>

#include "engine/action/Actions.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;

// gtest builds a new fixture for each test, so every test starts with an empty scene and its own
// engine.
struct ActionTest : EngineFixture {};

// Each case starts an action at frame 0 and checks the node after a number of frames.
struct TimingCase {
    const char* name;
    // A factory, so the action is built when its case starts and not along with the table.
    std::function<ActionPtr()> make;
    int frames;
    std::function<void(Node&)> expect;
};

TEST_F(ActionTest, TimingAndCompositionTable) {
    // Nodes start at (5, 5), and the expected values include that: a move by (10, -20) ends at
    // (15, -15), and three repeats of +10 end at x = 35. On frame 17 of 18 the move to x = 100 has
    // reached 5 + 95 * 17 / 18, about 94.7. Turning from 0 to 350 the short way is -10 degrees, so
    // half-way is -5. Scaling to 0.5 and then by (2, 0.5) gives (1, 0.25). After 45 frames the
    // second half-second move is half done: y = 55.
    std::vector<TimingCase> cases = {
        {"move ends on frame 18 exactly", [] { return MoveTo::create(0.3f, {100, 50}); }, 18,
         [](Node& n) { EXPECT_EQ(n.position(), Vec2(100, 50)); }},
        {"move is not there on frame 17", [] { return MoveTo::create(0.3f, {100, 50}); }, 17,
         [](Node& n) { EXPECT_LT(n.position().x, 100); EXPECT_GT(n.position().x, 90); }},
        {"move by adds to the start", [] { return MoveBy::create(0.5f, {10, -20}); }, 30,
         [](Node& n) { EXPECT_EQ(n.position(), Vec2(15, -15)); }},
        {"fade ends at exactly its value", [] { return FadeTo::create(0.7f, 77); }, 42,
         [](Node& n) { EXPECT_EQ(n.opacity(), 77); }},
        {"fade out half way", [] { return FadeOut::create(1.0f); }, 30,
         [](Node& n) { EXPECT_NEAR(n.opacity(), 128, 1); }},
        {"scale by multiplies the scale it finds when it starts",
         [] { return Sequence::create(ScaleTo::create(0.1f, 0.5f), ScaleBy::create(0.1f, 2.0f, 0.5f)); }, 12,
         [](Node& n) { EXPECT_FLOAT_EQ(n.scaleX(), 1.0f); EXPECT_FLOAT_EQ(n.scaleY(), 0.25f); }},
        {"rotate to takes the short way", [] { return RotateTo::create(0.5f, 350); }, 15,
         [](Node& n) { EXPECT_NEAR(n.rotation(), -5, 0.01); }},
        {"jump lands on its target", [] { return JumpTo::create(0.5f, {50, 5}, 40, 2); }, 30,
         [](Node& n) { EXPECT_EQ(n.position(), Vec2(50, 5)); }},
        {"jump is up in the air mid-hop", [] { return JumpBy::create(1.0f, {0, 0}, 40, 1); }, 30,
         [](Node& n) { EXPECT_NEAR(n.position().y, 5 + 40, 0.01); }},
        {"sequence runs parts one after the other",
         [] { return Sequence::create(MoveTo::create(0.5f, {100, 5}), MoveTo::create(0.5f, {100, 105})); }, 45,
         [](Node& n) { EXPECT_EQ(n.position().x, 100); EXPECT_NEAR(n.position().y, 55, 0.01); }},
        {"spawn runs parts together",
         [] { return Spawn::create(MoveTo::create(0.5f, {105, 5}), FadeTo::create(1.0f, 0)); }, 30,
         [](Node& n) { EXPECT_EQ(n.position().x, 105); EXPECT_NEAR(n.opacity(), 128, 1); }},
        {"repeat restarts its body, reading the start anew",
         [] { return Repeat::create(MoveBy::create(0.25f, {10, 0}), 3); }, 45,
         [](Node& n) { EXPECT_EQ(n.position().x, 35); }},
        {"tint reaches its colour", [] { return TintTo::create(0.1f, Color3B{10, 20, 30}); }, 6,
         [](Node& n) { EXPECT_EQ(n.color(), (Color3B{10, 20, 30})); }},
        {"instant actions fit inside a sequence",
         [] { return Sequence::create(DelayTime::create(0.5f), Place::create({1, 2}), Hide::create()); }, 30,
         [](Node& n) { EXPECT_EQ(n.position(), Vec2(1, 2)); EXPECT_FALSE(n.isVisible()); }},
        {"an instant action waits for its place in the sequence",
         [] { return Sequence::create(DelayTime::create(0.5f), Place::create({1, 2})); }, 29,
         [](Node& n) { EXPECT_EQ(n.position(), Vec2(5, 5)); }},
    };
    for (auto& c : cases) {
        // The checks sit in lambdas far from this loop, so a failure needs the case name to be
        // traceable.
        SCOPED_TRACE(c.name);
        Node* n = add();
        n->setPosition(5, 5);
        n->runAction(c.make());
        frames(c.frames);
        c.expect(*n);
        // The node goes before the next case, so one case's actions never run during another.
        n->removeFromParent();
        frames(1);
    }
}

TEST_F(ActionTest, CallbackFiresOnTheFrameItsSequenceReachesIt) {
    Node* n = add();
    int firedAt = -1;
    n->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([&] { firedAt = int(eng.frameCount()); })));
    frames(30);
    // 0.3 s * 60 = frame 18. Running on to frame 30 also shows that the callback does not fire
    // again, since a second call would overwrite firedAt.
    EXPECT_EQ(firedAt, 18);
}

TEST_F(ActionTest, MovesAndHopsOnOneNodeAddUp) {
    Node* n = add();
    n->setPosition(5, 5);
    n->runAction(Sequence::create(DelayTime::create(0.2f), MoveBy::create(0.5f, {400, 0})));
    n->runAction(RepeatForever::create(JumpBy::create(1.0f, {0, 0}, 10, 1)));
    frames(42);  // the slide is over at 0.7 s; the hop is at its 0.7 point
    EXPECT_NEAR(n->position().x, 405, 1e-3);
    // The hop is a parabola, height * 4 * t * (1 - t): at t = 0.7 that is 8.4 above the start.
    EXPECT_NEAR(n->position().y, 5 + 10 * 4 * 0.7f * 0.3f, 1e-3);
    frames(18);  // a whole hop: back on the ground
    EXPECT_NEAR(n->position().y, 5, 1e-3);
    EXPECT_NEAR(n->position().x, 405, 1e-3);
    // A move to someone else also moves ends where the two together take it.
    Node* m = add();
    // Both actions write the position in the same frames. Were the move to set x and y outright,
    // it would wipe out the other's climb to y = 50.
    m->runAction(MoveTo::create(0.5f, {100, 0}));
    m->runAction(MoveBy::create(0.5f, {0, 50}));
    frames(30);
    EXPECT_NEAR(m->position().x, 100, 1e-3);
    EXPECT_NEAR(m->position().y, 50, 1e-3);
}

TEST_F(ActionTest, DelayCountsAsRunningActionUntilItEnds) {
    Node* n = add();
    n->runAction(DelayTime::create(1.0f));
    // Counted at once, before the first tick.
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    frames(59);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    frames(1);
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, StopByTagLeavesTheOthers) {
    Node* n = add();
    auto a = MoveBy::create(1.0f, {100, 0});
    // The tag has to be set before the action is moved away, as a is not usable afterwards.
    a->setTag(7);
    n->runAction(std::move(a));
    n->runAction(FadeOut::create(1.0f));
    n->stopActionByTag(7);
    frames(30);
    // Stopped before any frame ran, so x is exactly 0 and needs no tolerance.
    EXPECT_EQ(n->position().x, 0);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
    n->stopAllActions();
    EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, RepeatForeverKeepsRunning) {
    Node* n = add();
    n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}))));
    // Ten whole trips of 1 s there and back, so the net move is 0. The tolerance leaves room for
    // rounding that adds up over the passes.
    frames(60 * 10);
    EXPECT_NEAR(n->position().x, 0, 1e-3);
    frames(30);
    EXPECT_NEAR(n->position().x, 10, 1e-3);
    EXPECT_EQ(n->numberOfRunningActions(), 1);
}

TEST_F(ActionTest, CallbackThatStopsItsOwnSequenceEndsIt) {
    Node* n = add();
    bool after = false;
    // Neither callback takes time, so the second would follow straight after the first if the stop
    // did not take hold in the middle of the sequence.
    n->runAction(Sequence::create(CallFunc::create([&] { n->stopAllActions(); }), CallFunc::create([&] { after = true; })));
    frames(3);
    EXPECT_FALSE(after);
}

TEST_F(ActionTest, CallbackMayRemoveItsOwnNode) {
    Node* n = add();
    add(n);  // a child that dies with it
    bool later = false;
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { later = true; })));
    frames(10);
    // The check goes through the scene because n may no longer exist once its sequence has removed
    // it.
    EXPECT_EQ(scene->childCount(), 0u);
    EXPECT_FALSE(later);
}

// A plain TEST, since value() is static and needs no engine.
TEST(Ease, ValuesAtKnownPoints) {
    EXPECT_FLOAT_EQ(EaseElasticOut::value(0, 0.3f), 0);
    EXPECT_FLOAT_EQ(EaseElasticOut::value(1, 0.3f), 1);
    // Overshoots early, then settles on 1.
    EXPECT_GT(EaseElasticOut::value(0.15f, 0.3f), 1.0f);
    EXPECT_NEAR(EaseElasticOut::value(0.9f, 0.3f), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(EaseBounceOut::value(0), 0);
    EXPECT_FLOAT_EQ(EaseBounceOut::value(1), 1);
    EXPECT_NEAR(EaseBounceOut::value(1 / 2.75f), 1.0f, 1e-5);  // first touch-down
    // 0.5 comes after the first touch-down at about 0.364, during a hop, so the value has dropped
    // below 1 again.
    EXPECT_LT(EaseBounceOut::value(0.5f), 1.0f);
}

TEST_F(ActionTest, AnElasticEaseCarriesAMovePastItsTargetBeforeItSettles) {
    Node* n = add();
    n->runAction(EaseElasticOut::create(MoveBy::create(1.0f, {-768, 0}), 1.0f));
    float least = 0;
    // Looks at every frame, because the overshoot lies between start and end and a check at the
    // end would miss it.
    for (int f = 0; f < 60; ++f) {
        frames(1);
        least = std::min(least, n->position().x);
    }
    // 3 % of 768 is about 23, so a limit of 20 leaves a little room.
    EXPECT_LT(least, -768 - 20);  // about 3 % past, half-way through
    frames(2);
    // 62 frames have run for a 1 s action, so it is over and x must equal the target exactly.
    EXPECT_EQ(n->position().x, -768);
}

TEST_F(ActionTest, EasedActionEndsExactlyAtItsTarget) {
    Node* n = add();
    n->runAction(EaseElasticOut::create(ScaleTo::create(0.5f, 2.0f), 0.4f));
    frames(5);
    EXPECT_NE(n->scaleX(), 1.0f);
    // 5 + 25 frames make up the full 0.5 s.
    frames(25);
    EXPECT_EQ(n->scaleX(), 2.0f);
}

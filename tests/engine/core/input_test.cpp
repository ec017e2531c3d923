/*
 * Feeds touches and keys into the engine and checks which listeners hear them, in what order and
 * at which design point. Listeners made by listen() write to one shared log, so a single string
 * comparison covers both order and silence. Each batch of input is followed by a tick before
 * anything is checked.
 */
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/core/EngineFixture.h"

using namespace engine;

struct InputTest : EngineFixture {
    std::string log;
    // Returning claim from the began callback decides whether this listener gets the moves and the
    // end. Each call logs the id and a phase letter, so A's began shows as "Ab ".
    TouchListener* listen(Node* n, const std::string& id, bool claim, bool swallow = false) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // Capturing by value copies id, which is only a reference here and may be gone when the
        // touch arrives.
        l->onTouchBegan = [=, this](Touch&, Event&) { log += id + "b "; return claim; };
        l->onTouchMoved = [=, this](Touch&, Event&) { log += id + "m "; };
        l->onTouchEnded = [=, this](Touch& t, Event&) { log += id + "e "; lastEnd = t.location(); };
        // The listener is handed over; the pointer returned lets a test switch it on and off.
        return eng.events().addListenerWithSceneGraphPriority(std::move(l), n);
    }
    // The touch ends 2 to the right of its start: tap(100, 200) ends at (102, 200).
    void tap(float x, float y) {
        eng.touchDown(px(x, y));
        eng.touchMove(px(x + 2, y));
        eng.touchUp(px(x + 2, y));
        frames(1);
    }
    Vec2 lastEnd;
};

TEST_F(InputTest, TopmostNodeIsAskedFirstAndOnlyClaimersGetTheRest) {
    Node* below = add(scene, 0);
    Node* above = add(scene, 10);
    Node* aboveChild = add(below, 20);  // drawn above `below` but under `above`
    // Registered in a different order from the drawing order, so registration order cannot produce
    // the expected log.
    listen(below, "B", true);
    listen(above, "A", false);
    listen(aboveChild, "C", true);
    tap(100, 200);
    // The 20 of C ranks it only inside `below`, so A with 10 is asked first. A declines and hears
    // no more; C claims without swallowing, so B is asked as well.
    EXPECT_EQ(log, "Ab Cb Bb Cm Bm Ce Be ");
    EXPECT_EQ(lastEnd, Vec2(102, 200));
}

TEST_F(InputTest, SwallowingClaimerHidesTheTouchBelow) {
    Node* below = add(scene, 0);
    Node* above = add(scene, 1);
    listen(below, "B", true);
    listen(above, "A", true, true);
    tap(10, 10);
    EXPECT_EQ(log, "Ab Am Ae ");
}

TEST_F(InputTest, DisabledListenerGetsNothing) {
    Node* n = add();
    TouchListener* l = listen(n, "N", true);
    l->setEnabled(false);
    tap(10, 10);
    EXPECT_EQ(log, "");
    // Disabled mid-touch: no drag or touch-up either.
    l->setEnabled(true);
    eng.touchDown(px(1, 1));
    // Lets the began arrive before the listener is disabled.
    frames(1);
    l->setEnabled(false);
    eng.touchUp(px(1, 1));
    frames(1);
    EXPECT_EQ(log, "Nb ");
}

TEST_F(InputTest, ListenersOfRemovedNodesAndOtherScenesAreSilent) {
    Node* n = add();
    listen(n, "N", true);
    // Stays alive to the end of the test, so the silence comes from being outside the scene.
    auto other = std::make_unique<Node>();  // not in the running scene
    listen(other.get(), "O", true);
    n->removeFromParent();
    tap(10, 10);
    EXPECT_EQ(log, "");
}

TEST_F(InputTest, TouchIsConvertedFromFramePixelsThroughExactFit) {
    eng.view()->setFrameSize({1536, 1024});  // twice as wide: x scaled apart from y
    Node* n = add();
    listen(n, "N", true);
    eng.touchDown({1536, 0});  // top-right corner of the frame
    eng.touchUp({1536, 0});
    frames(1);
    // x is halved, 1536 to 768, while y is only flipped, 0 to 1024.
    EXPECT_EQ(lastEnd, Vec2(768, 1024));
}

TEST_F(InputTest, BackKeyReachesKeyListeners) {
    Node* n = add();
    int code = 0;
    auto k = KeyListener::create();
    k->onKeyReleased = [&](int c, Event&) { code = c; };
    eng.events().addListenerWithSceneGraphPriority(std::move(k), n);
    eng.keyUp(Engine::kBackKey);
    frames(1);
    // The literal pins the number that listeners receive.
    EXPECT_EQ(code, 6);
}

// Whatever the platform reports, a listener sees a point of the design rectangle.
TEST_F(InputTest, PointsFarOffTheFrameAreHeldToItsEdgeAndNonNumbersDropped) {
    Node* n = add();
    std::vector<Vec2> seen;
    auto l = TouchListener::create();
    l->onTouchBegan = [&](Touch& t, Event&) { seen.push_back(t.location()); return true; };
    l->onTouchMoved = [&](Touch& t, Event&) { seen.push_back(t.location()); };
    l->onTouchEnded = [&](Touch& t, Event&) { seen.push_back(t.location()); };
    eng.events().addListenerWithSceneGraphPriority(std::move(l), n);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    eng.touchDown({nan, 10});      // dropped: nothing began
    eng.touchDown({100, -3e9f});   // frame pixels run down: far above the frame's top
    eng.touchMove({-1e30f, 500});
    eng.touchMove({inf, -inf});
    eng.touchMove({nan, nan});     // dropped
    eng.touchUp({nan, 3});         // ends where the touch last was
    frames(1);
    // The frame matches the design size here, so y = 500 becomes 1024 - 500 = 524. Infinities are
    // held to the edges like large numbers. Comparing the whole list also proves that the dropped
    // points left no entry.
    const std::vector<Vec2> expected = {{100, 1024}, {0, 524}, {768, 1024}, {768, 1024}};
    EXPECT_EQ(seen, expected);
}

/*
 * Checks which listeners hear a touch or key, in what order, and with what coordinates. Touch
 * listeners append short marks to a shared log, such as Ab when A is asked about a touch-down, and
 * the tests compare the whole string after a tick. Touches enter the engine in frame pixels and
 * reach listeners in design points.
 */
#include <string>

#include "tests/engine/core/EngineFixture.h"

using namespace engine;

struct InputTest : EngineFixture {
    std::string log;
    // Adds a listener that answers a touch-down with claim. The event system takes ownership, so
    // the returned pointer is only borrowed.
    TouchListener* listen(Node* n, const std::string& id, bool claim, bool swallow = false) {
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [=, this](Touch&, Event&) { log += id + "b "; return claim; };
        l->onTouchMoved = [=, this](Touch&, Event&) { log += id + "m "; };
        l->onTouchEnded = [=, this](Touch& t, Event&) { log += id + "e "; lastEnd = t.location(); };
        return eng.events().addListenerWithSceneGraphPriority(std::move(l), n);
    }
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
    listen(below, "B", true);
    listen(above, "A", false);
    listen(aboveChild, "C", true);
    tap(100, 200);
    // A is asked first but declines, so it gets no m or e. C's z of 20 counts only among the
    // children of below, so it does not pass above.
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
    frames(1);
    l->setEnabled(false);
    eng.touchUp(px(1, 1));
    frames(1);
    // The log was still empty after the first half, so this one mark is the touch-down from before
    // the switch-off.
    EXPECT_EQ(log, "Nb ");
}

TEST_F(InputTest, ListenersOfRemovedNodesAndOtherScenesAreSilent) {
    Node* n = add();
    listen(n, "N", true);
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
    // x is halved, 1536 to 768, while y keeps its scale but flips, since frame y counts from the
    // top and design y from the bottom.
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
    EXPECT_EQ(code, 6);
}

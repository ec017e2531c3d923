// The frame every screen shares: touch and Back-key timing, the touch point, the node helpers.
#include "app/SceneFrame.h"
#include "app/SceneKit.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

using namespace engine;
using velmora::test::Harness;

namespace {
struct Probe : SceneFrame {
    int taps = 0, backs = 0;
    Vec2 last;
    const char* kind() const override { return "Probe"; }
    bool build() override {
        setScaleY(0.8f);  // as levels do; touch points stay in unscaled coordinates
        return true;
    }
    bool onTouchBegan() override {
        ++taps;
        last = touchPoint();
        return true;
    }
    void onBackKey() override {
        ++backs;
        // The base handler is what stops the listening, so the count stays at 1 when Back is
        // pressed again.
        SceneFrame::onBackKey();
    }
};

Probe* startProbe(Harness& h) {
    changeScene(SceneFrame::createScene<Probe>());
    // The change of scene needs a frame to run before the new screen can be asked for. The scene
    // keeps the probe; callers only borrow the pointer.
    h.frames(1);
    return h.screen<Probe>();
}
}  // namespace

TEST(SceneFrame, TapsAreLiveAtOnceAndBackOnlyAfterTwoSeconds) {
    Harness h;
    Probe* p = startProbe(h);
    ASSERT_NE(p, nullptr);
    h.tap({100, 512});
    EXPECT_EQ(p->taps, 1);
    h.back();
    EXPECT_EQ(p->backs, 0);
    h.advance(2.0);
    h.back();
    EXPECT_EQ(p->backs, 1);
    // A level's own Back handler only stops listening.
    h.back();
    EXPECT_EQ(p->backs, 1);
}

TEST(SceneFrame, TouchPointUndoesTheLayersVerticalScale) {
    Harness h;
    Probe* p = startProbe(h);
    // The layer is scaled about its middle, y 512, so a point 400 above it shows at 512 + 320 =
    // 832. Undoing the scale gives 512 + 320 / 0.8 = 912, and x stays as it was.
    h.tap({200, 512 + 400 * 0.8f});
    EXPECT_NEAR(p->last.x, 200, 1e-3);
    EXPECT_NEAR(p->last.y, 912, 1e-3);
}

TEST(SceneFrame, TouchMethodGuardsForItsDelayAndIsNeverCancelled) {
    Harness h;
    Probe* p = startProbe(h);
    p->TouchMethod(1.0f);
    h.tap({10, 10});
    EXPECT_EQ(p->taps, 0);
    p->TouchMethod(0.2f);  // a shorter guard later does not cancel the first one's EnableTouch
    // At 0.3 s the 0.2 s guard has run out and touches are on again, although the first guard had
    // 1.0 s to go: the guard that ends first wins.
    h.advance(0.3);
    h.tap({10, 10});
    EXPECT_EQ(p->taps, 1);
}

TEST(SceneKit, PressPulseFromTheCurrentScale) {
    Harness h;
    Probe* p = startProbe(h);
    Sprite* s = createSprite(p, "Btnmenu.png", {100, 100}, 0.8f);
    pressPulse(s);
    // The pulse takes 0.1 off the scale the sprite has now, not off 1: from 0.8 it reaches 0.7
    // after 0.2 s and is back after another 0.2 s.
    h.advance(0.2);
    EXPECT_NEAR(s->scaleX(), 0.7f, 1e-5);
    EXPECT_NEAR(s->scaleY(), 0.7f, 1e-5);
    h.advance(0.2);
    EXPECT_FLOAT_EQ(s->scaleX(), 0.8f);
    EXPECT_EQ(s->numberOfRunningActions(), 0);
}

TEST(SceneKit, CreateSpriteOverloadsAndZOrder) {
    Harness h;
    Probe* p = startProbe(h);
    // The type of the fourth argument picks the overload: an int is the z-order, one float the
    // scale on both axes, two floats the x and y scales.
    Sprite* high = createSprite(p, "Btnmenu.png", {1, 2}, 5);
    Sprite* low = createSprite(p, "Btnmenu.png", {3, 4});
    Sprite* scaled = createSprite(p, "Btnmenu.png", {5, 6}, 0.5f, 2.0f);
    Sprite* background = createBackground(p, "Btnmenu.png");
    // It was added first, yet its z-order of 5 puts it behind the others in the list, which is
    // kept in drawing order.
    EXPECT_EQ(p->children().back(), high);
    EXPECT_EQ(low->position(), Vec2(3, 4));
    EXPECT_EQ(scaled->scaleX(), 0.5f);
    EXPECT_EQ(scaled->scaleY(), 2.0f);
    EXPECT_EQ(background->position(), Vec2(384, 512));
    EXPECT_EQ(background->localZOrder(), 0);
}

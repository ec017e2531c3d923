// The hair spa (levels 2 and 17), played on the real scene with touches as a player makes them:
// one bubble or point an event, the tools that cannot be picked, the rub that goes on where it
// stopped, the events that count for the drier, the comb and the scissors, the bride's hairstyle
// tools, and the first hairstyle being the only one that ends the level. (Both levels are played
// from the map with their walkthroughs by the walkthrough test.)
#include <string>

#include "app/SceneKit.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "levels/spa/HairSalon.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace hairspa;
using velmora::test::effectStarts;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;
using Bubble = HairSalon::Bubble;

namespace {

// A hair spa started straight away, its first tools slid in.
struct Spa {
    Harness h;
    HairSalon* s = nullptr;
    const Variant& v;

    explicit Spa(bool groom = false)
        : h(reachedLevel(groom ? 17 : 2)), v(groom ? kGroom : kBride) {
        s = h.startLevel<HairSalon>(groom ? 17 : 2);
        h.advance(2.1);
        velmora::test::forgetSounds(h);
    }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*s, layer); }
    Sprite* thumbnail(int tool) const { return s->panel().thumbnail(tool); }
    Sprite* node(const std::string& name) { return static_cast<Sprite*>(&h.node(name)); }
    void downOn(int tool) { h.down(h.centreOf(*thumbnail(tool))); }
    // One drag event with the tool's working point (its hit box) at `target`.
    void workAt(int tool, Vec2 target) { h.move(window(target - kPanel[tool].markerOffset)); }
    void up() { h.up(window({384, 300})); }
    int lathered() const {
        int n = 0;
        for (int i = 0; i < s->bubbles(); ++i) n += s->bubble(i) != Bubble::Clear;
        return n;
    }

    // ---- the steps, played as far as asked (the tool stays in hand)
    void lather(int n) {
        downOn(kShampoo);
        for (int i = 0; i < n; ++i) workAt(kShampoo, v.bubbles[size_t(i)]);
    }
    void wash(int n) {
        downOn(kShower);
        for (int i = 0; i < n; ++i) workAt(kShower, v.bubbles[size_t(i)]);
    }
    void rub(int tool, int n) {
        downOn(tool);
        for (int i = 0; i < n; ++i) workAt(tool, v.hairPoints[size_t(i)]);
    }
    // `n` events with the tool's working point over `layer`'s picture (its middle).
    void over(int tool, const std::string& layer, int n) {
        Vec2 at = h.node(layer).position();
        for (int i = 0; i < n; ++i) workAt(tool, at + Vec2{float(i % 2) * 20, 0});
    }
    void finish(double wait) {
        up();
        h.advance(wait);
    }
    int points() const { return v.rub.threshold; }
    void combAndCut() {
        downOn(kComb);
        over(kComb, "longHair", 246);
        finish(3);
        downOn(kScissors);
        over(kScissors, "untrimmedHair", 246);
        finish(4);
    }
    void toConditioner() {
        if (s->variant().tools == kGroomTools) combAndCut();
        lather(s->bubbles() - kShampooShortBy + 1);
        finish(1);
        wash(s->bubbles() - kWashLeft + 1);
        finish(3.5);
    }
    void toDrier() {
        toConditioner();
        const int strokes = int(v.hairPoints.size()) - points();
        rub(kConditioner, strokes);
        finish(1);
        rub(kShower, strokes);
        finish(4);
    }
    void toHairstyles() {
        toDrier();
        downOn(kDrier);
        over(kDrier, "wetHair", 246);
        finish(5);
    }
    // The bride's hairstyle tool n, `inside` drag events with it over her head.
    void style(int n, int inside) {
        h.down(h.centreOf(*s->styleTool(n)));
        for (int i = 0; i < inside; ++i) h.move(window(Vec2{380, 700} - styleHold(n) + Vec2{float(i % 3) * 10, 0}));
    }
    uint8_t canvasAlpha(Vec2 layer) const { return alphaOf(s->rub().rubCanvas->texture()->pixelAt(layer.x, layer.y)); }
};

int countParticles(Node& layer, const std::string& description) {
    int n = 0;
    for (Node* c : layer.children())
        if (auto* p = dynamic_cast<ParticleSystem*>(c); p && p->picture() == description) ++n;
    return n;
}

}  // namespace

TEST(HairSalon, ShampooLathersAtMostOneBubbleAnEventAndSoundsWhereNothingIsLeft) {
    Spa f;
    f.downOn(kShampoo);
    // The box over the top of her head holds several bubbles: one lathers, the first in list order.
    const Vec2 crown{380, 850};
    f.workAt(kShampoo, crown);
    EXPECT_EQ(f.lathered(), 1);
    EXPECT_EQ(f.s->counter(), 1);
    EXPECT_EQ(takeEffectStarts(f.h, kShampooSound), 1);
    // A fast stroke far across the hair is one event, and lathers one more.
    f.workAt(kShampoo, {190, 300});
    EXPECT_EQ(f.lathered(), 2);

    // Where every bubble under the box is lathered already (or there is none), nothing changes,
    // but the rubbing is still heard once the throttle lets it.
    for (int i = 0; i < 12; ++i) f.workAt(kShampoo, crown);
    const int before = f.lathered();
    f.h.advance(kShampooGuard + 0.1);
    velmora::test::forgetSounds(f.h);
    f.workAt(kShampoo, {700, 1000});
    EXPECT_EQ(f.lathered(), before);
    EXPECT_EQ(f.s->counter(), before);
    EXPECT_EQ(takeEffectStarts(f.h, kShampooSound), 1);
    // and not again until the throttle clears
    f.workAt(kShampoo, {700, 990});
    EXPECT_EQ(takeEffectStarts(f.h, kShampooSound), 0);
}

TEST(HairSalon, ShampooAndFirstWashEndOnTheirCountedBubble) {
    struct Case {
        bool groom;
        int lather;  // the bubble that ends the shampoo
        int wash;    // and the first wash
        uint8_t wetAfterShampoo;
    };
    for (Case c : {Case{false, 154, 149, 255}, Case{true, 77, 72, 0}}) {
        SCOPED_TRACE(c.groom ? "groom" : "bride");
        Spa f(c.groom);
        if (c.groom) f.combAndCut();
        f.lather(c.lather - 1);
        EXPECT_EQ(f.s->panel().state(kShampoo), ToolState::Usable);
        f.workAt(kShampoo, f.v.bubbles[size_t(c.lather - 1)]);
        EXPECT_EQ(f.s->panel().state(kShampoo), ToolState::Done);
        EXPECT_EQ(f.s->heldTool(), kNoTool);
        EXPECT_EQ(f.lathered(), f.s->bubbles());
        EXPECT_EQ(f.s->bubbleSprite(f.s->bubbles() - 1)->scaleX(), 1);
        EXPECT_EQ(f.node("wetHair")->opacity(), c.wetAfterShampoo);
        // The shower lights up once the shampoo is back on the panel.
        EXPECT_EQ(f.s->panel().state(kShower), ToolState::Locked);
        f.finish(1);
        EXPECT_EQ(f.s->panel().state(kShower), ToolState::Usable);

        f.downOn(kShower);
        EXPECT_EQ(f.node("water")->opacity(), 255);
        if (c.groom) {
            EXPECT_TRUE(f.node("closedEyes")->isVisible());
        }
        // The shower takes a bubble its box only touches: the box's corner over the bubble's edge.
        Sprite* first = f.s->bubbleSprite(0);
        Rect b = first->boundingBox();
        f.workAt(kShower, {b.maxX() + 39, b.maxY() + 39});
        EXPECT_EQ(f.s->bubble(0), Bubble::Washed);
        for (int i = 1; i < c.wash - 1; ++i) f.workAt(kShower, f.v.bubbles[size_t(i)]);
        EXPECT_TRUE(f.s->firstWashPending());
        f.workAt(kShower, f.v.bubbles[size_t(c.wash - 1)]);
        EXPECT_FALSE(f.s->firstWashPending());
        EXPECT_TRUE(f.s->rinsePending());
        EXPECT_EQ(f.s->counter(), 0);
        if (c.groom) {
            EXPECT_FALSE(f.node("closedEyes")->isVisible());
        }
        // The panel turns to the conditioner.
        f.finish(3.5);
        EXPECT_EQ(f.s->toolStage(), kStageConditioner);
        EXPECT_EQ(f.s->panel().state(kConditioner), ToolState::Usable);
        EXPECT_EQ(f.node("water")->opacity(), 0);
    }
}

TEST(HairSalon, TheShowerCannotBePickedWhileTheShampooOrTheConditionerIsActive) {
    Spa f;
    auto tryShower = [&f] {
        velmora::test::forgetSounds(f.h);
        f.downOn(kShower);
        EXPECT_EQ(f.s->heldTool(), kNoTool);
        EXPECT_TRUE(f.thumbnail(kShower)->isVisible());
        EXPECT_EQ(takeEffectStarts(f.h, kToolClick), 0);
        f.finish(0.5);
    };
    {
        SCOPED_TRACE("with the shampoo");
        tryShower();
    }
    f.toConditioner();
    {
        SCOPED_TRACE("with the conditioner");
        tryShower();
    }
    // Once the conditioner is rubbed in, the shower is the tool.
    f.rub(kConditioner, int(f.v.hairPoints.size()) - f.points());
    f.finish(1);
    f.downOn(kShower);
    EXPECT_EQ(f.s->heldTool(), kShower);
}

TEST(HairSalon, TheConditionerLetGoHalfwayGoesOnOnTheSameSurface) {
    Spa f;
    f.toConditioner();
    RubToClear& rub = f.s->rub();
    f.downOn(kConditioner);
    EXPECT_FALSE(rub.snapshotDue);
    ASSERT_EQ(rub.dummyPoints.size(), 86u);
    EXPECT_EQ(f.node("conditionedHair")->opacity(), 255);
    // The stamps land at the tool's working point, not under the finger.
    const Vec2 point = f.v.hairPoints[10];
    ASSERT_EQ(f.canvasAlpha(point), 255);
    for (int i = 0; i < 30; ++i) f.workAt(kConditioner, f.v.hairPoints[size_t(i)]);
    EXPECT_EQ(rub.dummyPoints.size(), 56u);
    EXPECT_EQ(f.canvasAlpha(point), 0);
    EXPECT_EQ(f.canvasAlpha(f.v.hairPoints[29] - kPanel[kConditioner].markerOffset), 255);

    // Let go and taken up again: the same points and the same surface, no new snapshot.
    f.finish(0.7);
    f.downOn(kConditioner);
    EXPECT_EQ(f.s->heldTool(), kConditioner);
    EXPECT_EQ(rub.dummyPoints.size(), 56u);
    EXPECT_EQ(f.canvasAlpha(point), 0);

    // Done on the event that leaves 15 points.
    for (int i = 30; i < 70; ++i) f.workAt(kConditioner, f.v.hairPoints[size_t(i)]);
    EXPECT_EQ(f.s->panel().state(kConditioner), ToolState::Usable);
    f.workAt(kConditioner, f.v.hairPoints[70]);
    EXPECT_EQ(f.s->panel().state(kConditioner), ToolState::Done);
    EXPECT_EQ(f.s->panel().state(kShower), ToolState::Usable);
    EXPECT_TRUE(rub.dummyPoints.empty());
    EXPECT_EQ(f.canvasAlpha(point), 0);
    EXPECT_EQ(f.canvasAlpha({384, 300}), 0);  // the canvas is cleared
    EXPECT_EQ(f.node("faceOverlay")->opacity(), 0);
}

TEST(HairSalon, TheGroomsSnapshotHidesTheConditionerWhereItReachesPastHisHair) {
    Spa f(true);
    f.toConditioner();
    f.downOn(kConditioner);
    // Above his hair the heap of conditioner shows only where it is rubbed.
    const Vec2 aboveTheHair{377, 880};
    ASSERT_FALSE(f.node("hair")->boundingBox().contains(aboveTheHair));
    ASSERT_TRUE(f.node("conditionedHair")->boundingBox().contains(aboveTheHair));
    EXPECT_EQ(f.canvasAlpha(aboveTheHair), 255);
    f.workAt(kConditioner, aboveTheHair);
    EXPECT_EQ(f.canvasAlpha(aboveTheHair), 0);
}

TEST(HairSalon, TheDrierCombAndScissorsCountOnlyEventsOverTheirHair) {
    struct Case {
        const char* name;
        bool groom;
        Tool tool;
        const char* layer;
    };
    for (Case c : {Case{"drier", false, kDrier, "wetHair"}, Case{"comb", true, kComb, "longHair"},
                   Case{"scissors", true, kScissors, "untrimmedHair"}}) {
        SCOPED_TRACE(c.name);
        Spa f(c.groom);
        if (c.tool == kDrier) f.toDrier();
        if (c.tool == kScissors) {
            f.downOn(kComb);
            f.over(kComb, "longHair", 246);
            f.finish(3);
        }
        Sprite* layer = f.node(c.layer);
        ASSERT_EQ(layer->opacity(), 255);
        f.downOn(c.tool);
        // Far from the hair's picture nothing changes.
        for (int i = 0; i < 20; ++i) f.workAt(c.tool, {600, 40 + float(i)});
        EXPECT_EQ(layer->opacity(), 255);
        f.over(c.tool, c.layer, 245);
        EXPECT_EQ(layer->opacity(), 10);
        EXPECT_EQ(f.s->panel().state(c.tool), ToolState::Usable);
        f.over(c.tool, c.layer, 1);
        EXPECT_EQ(layer->opacity(), 0);
        EXPECT_EQ(f.s->panel().state(c.tool), ToolState::Done);
        EXPECT_EQ(f.s->heldTool(), kNoTool);
    }
}

TEST(HairSalon, AHairstyleLetGoEarlyLeavesTheHairAndTheNextPickCountsFromNought) {
    Spa f;
    f.toHairstyles();
    Sprite* tool = f.s->styleTool(3);
    const Vec2 home = tool->position();
    ASSERT_TRUE(f.window(home).x < 768);
    f.style(3, 100);
    EXPECT_EQ(tool->picture(), "HSUse3.png");
    // Out of the hair area the strokes do not count.
    f.h.move(f.window(Vec2{700, 200} - styleHold(3)));
    EXPECT_EQ(f.s->counter(), 100);
    f.finish(0.5);
    EXPECT_EQ(f.s->heldStyle(), 0);
    EXPECT_EQ(tool->position(), home);
    EXPECT_EQ(tool->picture(), "HS3.png");
    EXPECT_EQ(f.node("hair")->opacity(), 255);
    EXPECT_EQ(f.node("styledHair")->opacity(), 0);
    EXPECT_FALSE(f.s->styleFinished());

    // The next pick starts again: 100 strokes are not enough, the 101st is.
    f.style(3, 100);
    EXPECT_EQ(f.s->counter(), 100);
    EXPECT_EQ(f.s->heldStyle(), 3);
    f.h.move(f.window(Vec2{380, 700} - styleHold(3)));
    EXPECT_EQ(f.s->heldStyle(), 0);
    EXPECT_EQ(f.node("styledHair")->picture(), "HSHair_3.png");
    EXPECT_EQ(f.node("styledHair")->opacity(), 255);
    EXPECT_EQ(f.node("hair")->opacity(), 0);
    // Every counted stroke dropped a few cut hairs; each burst takes itself away when it is over.
    EXPECT_GT(countParticles(*f.s, "cuttingHair.plist"), 20);
    f.h.advance(2);
    EXPECT_EQ(countParticles(*f.s, "cuttingHair.plist"), 0);
}

TEST(HairSalon, OnlyTheFirstHairstyleEndsTheLevel) {
    {
        SCOPED_TRACE("bride");
        Spa f;
        f.toHairstyles();
        f.style(3, 101);
        f.finish(1.9);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), 2);  // 2 s after the style
        f.h.advance(0.2);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), 3);
        EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), 3);
        EXPECT_EQ(SelectedView, 3);
        EXPECT_GT(f.h.node("next").scaleX(), 0.85f);
        velmora::test::forgetSounds(f.h);
        // A second style changes the hair, and that is all.
        f.style(5, 101);
        f.finish(3);
        EXPECT_EQ(f.node("styledHair")->picture(), "HSHair_5.png");
        EXPECT_EQ(effectStarts(f.h, "PARTICLE2.mp3"), 0);
        EXPECT_EQ(SelectedView, 3);
    }
    {
        SCOPED_TRACE("groom");
        Spa f(true);
        f.toHairstyles();
        auto& strip = static_cast<ScrollView&>(f.h.node("styleStrip"));
        ASSERT_TRUE(strip.isEnabled());
        auto tapThumb = [&](int n) {
            f.h.tap(f.h.centreOf(*strip.getChildByName("item" + std::to_string(n))));
        };
        tapThumb(2);
        EXPECT_EQ(f.node("hair")->picture(), "Men_Hair2.png");
        f.h.advance(2.9);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), 17);
        f.h.advance(0.2);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), 18);
        velmora::test::forgetSounds(f.h);
        tapThumb(4);
        f.h.advance(4);
        EXPECT_EQ(f.node("hair")->picture(), "Men_Hair4.png");
        EXPECT_EQ(effectStarts(f.h, "PARTICLE2.mp3"), 1);  // the choice's own, no second finish
        EXPECT_EQ(SelectedView, 18);
    }
}

// The mehndi (levels 10 and 11): the design strip's double tap and its one Next, the strip or the
// tracing by SeletedDesign, the guide's capture that changes nothing on screen, one fast stroke
// striking at most one point (and the cone's least number of drag events), the lemon over a lift,
// the clock, the shower's rectangle and its 251st event, the foot's share leaving the leg and the
// design in place, and level 10's progress from "UnlockLevel" 10 and 15. (Both levels are played
// from the map by the walkthrough test, and built on three frames by the contract test.)
#include <filesystem>
#include <vector>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/graphics/Texture.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "levels/rituals/MehndiRasam.h"
#include "screens/HintAnimation.h"
#include "tests/support/FrameDiff.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace mehndi;
using velmora::test::effectStarts;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using Step = MehndiRasam::Step;

namespace {

constexpr int kHandLevel = 10, kFootLevel = 11;

// A mehndi level started as the map starts it; decorate() then starts its second scene with a
// design, as the strip's Next does.
struct Mehndi {
    Harness h;
    MehndiRasam* s = nullptr;

    explicit Mehndi(int level, velmora::SessionOptions options = {}) : h(std::move(options)) {
        s = h.startLevel<MehndiRasam>(level);
    }
    void decorate(int design) {
        SeletedDesign = design;
        changeScene(LevelScene::createScene<MehndiRasam>(s->level()));
        h.frames(1);
        s = h.screen<MehndiRasam>();
    }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*s, layer); }
    void moveTo(Vec2 layer) { h.move(window(layer)); }
    // Picks tool t from the panel (its icon in view by then).
    void pick(int t) {
        h.down(h.centreOf(*s->panel().thumbnail(t)));
        ASSERT_EQ(s->heldTool(), t);
    }
    // Where the finger goes so that the tool's working spot covers `target`.
    static Vec2 fingerFor(int tool, Vec2 target) {
        return tool == kLemon ? target - Vec2{0, 55} : target - kPanel[tool].markerOffset;
    }
    // Visits the points left in fill order, one drag event each, `events` times or until the step
    // ends; the number of events played.
    int visit(int tool, int events = 1000) {
        int played = 0;
        while (played < events && s->heldTool() == tool && !s->rub().dummyPoints.empty()) {
            moveTo(fingerFor(tool, s->rub().dummyPoints.front()));
            ++played;
        }
        return played;
    }
    // From the start of the decoration to the lemon in view, the cone's step done.
    void traceAll() {
        h.advance(3.6);
        pick(kCone);
        visit(kCone);
        h.advance(3.3);
    }
    void lemonAll() {
        pick(kLemon);
        visit(kLemon);
        h.advance(8.5);  // the clock runs; the shower comes in as it hides
    }
};

}  // namespace

TEST(MehndiRasam, TappingAThumbnailTwiceReplaysOnlyItsFeedbackAndNextShowsOnce) {
    Mehndi f(kHandLevel);
    f.h.advance(2.5);  // the strip has scrolled to its start
    // Before any choice Next has no box: a tap where it would be changes nothing.
    f.h.tap(f.h.centreOf(*f.s->designNext()));
    f.h.frames(2);
    EXPECT_EQ(f.h.screen<MehndiRasam>(), f.s);
    EXPECT_FALSE(f.s->nextShown());

    velmora::test::forgetSounds(f.h);
    Button* paisley = f.s->thumbnail(2);
    for (int tap = 0; tap < 2; ++tap) {
        f.h.tap(f.h.centreOf(*paisley));
        f.h.advance(0.5);  // the press pulse is over
    }
    EXPECT_EQ(SeletedDesign, 2);
    EXPECT_EQ(effectStarts(f.h, "PARTICLE1.mp3"), 2);
    EXPECT_EQ(effectStarts(f.h, kToolClick), 2);
    EXPECT_EQ(paisley->children().size(), 1 + 2u);  // its picture and one sparkle a tap
    EXPECT_EQ(static_cast<Sprite*>(f.s->preview())->opacity(), 255);
    f.h.advance(1.5);
    EXPECT_TRUE(f.s->nextShown());
    // One pulse, not two.
    EXPECT_EQ(f.s->designNext()->numberOfRunningActions(), 1);

    // Another design only changes the preview; Next starts the decoration with it.
    f.h.tap(f.h.centreOf(*f.s->thumbnail(3)));
    f.h.advance(1.5);
    EXPECT_EQ(SeletedDesign, 3);
    EXPECT_EQ(f.s->designNext()->numberOfRunningActions(), 1);
    f.h.tap(f.h.centreOf(*f.s->designNext()));
    f.h.frames(2);
    MehndiRasam* second = f.h.screen<MehndiRasam>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, f.s);
    EXPECT_EQ(second->level(), kHandLevel);
    EXPECT_EQ(second->step(), Step::Guide);
}

TEST(MehndiRasam, NoDesignShowsTheStripAndAnyDesignGoesStraightToTracing) {
    struct Case {
        int level, design;
        const char* green;  // the picture traced, or null for the strip
    } cases[] = {{kHandLevel, 0, nullptr}, {kHandLevel, 7, "MR_Green17.png"}, {kHandLevel, 10, "MR_Green110.png"},
                 {kFootLevel, 0, nullptr}, {kFootLevel, 1, "MR_Green21.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " design " << c.design);
        Mehndi f(c.level);
        f.decorate(c.design);
        EXPECT_EQ(f.s->strip() != nullptr, c.green == nullptr);
        EXPECT_EQ(f.h.find("strip") != nullptr, c.green == nullptr);
        if (!c.green) {
            EXPECT_EQ(f.s->step(), Step::Choosing);
            continue;
        }
        EXPECT_EQ(f.s->step(), Step::Guide);
        EXPECT_EQ(f.s->greenDesign()->picture(), c.green);
        f.h.advance(3.5);
        EXPECT_EQ(f.s->step(), Step::Cone);
        EXPECT_EQ(f.h.missing(), std::vector<std::string>{});
    }
}

TEST(MehndiRasam, CapturingTheGuideChangesNothingOnScreen) {
    // The surface takes the bare limb and the faint guide and covers the fresh paste shown under
    // it: the player sees the same picture before and after.
    for (int level : {kHandLevel, kFootLevel}) {
        SCOPED_TRACE(level);
        Mehndi f(level);
        f.decorate(4);
        for (int i = 0; i < 3; ++i) f.h.node("star" + std::to_string(i)).setVisible(false);
        f.h.advance(3.35);
        ASSERT_EQ(f.s->step(), Step::Guide);
        const std::vector<uint32_t> before = velmora::test::pixelsOf(f.h.frame());
        f.h.advance(0.1);
        ASSERT_EQ(f.s->step(), Step::Cone);
        EXPECT_EQ(f.s->greenDesign()->opacity(), 255);
        EXPECT_EQ(f.s->redDesign()->opacity(), 0);
        // Above the panel (the cone slides in meanwhile); the soft edges may shift by a shade.
        EXPECT_LT(velmora::test::changedPixels(before, f.h.frame(), 880, 60), 100);
    }
}

TEST(MehndiRasam, OneLongFastStrokeWipesItsPathButStrikesAtMostOnePoint) {
    struct Case {
        int level;
        int leastEvents;  // every point but two, one a drag event
    } cases[] = {{kHandLevel, 49}, {kFootLevel, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        {
            Mehndi f(c.level);
            f.decorate(1);
            f.h.advance(3.6);
            f.pick(kCone);
            const std::vector<Vec2> points = f.s->rub().dummyPoints;
            // From the icon to the first point, then to the last point, each in one event.
            const Vec2 from = points.front(), to = points.back();
            f.moveTo(Mehndi::fingerFor(kCone, from));
            EXPECT_EQ(f.s->rub().dummyPoints.size(), points.size() - 1);
            f.moveTo(Mehndi::fingerFor(kCone, to));
            EXPECT_EQ(f.s->rub().dummyPoints.size(), points.size() - 2);
            // The surface is wiped all along the stroke; beside it the skin stays.
            const Texture& surface = *f.s->rub().rubCanvas->texture();
            for (float k = 0.1f; k < 1; k += 0.2f) {
                const Vec2 p = from + (to - from) * k;
                EXPECT_EQ(alphaOf(surface.pixelAt(p.x, p.y)), 0) << p.x << "," << p.y;
            }
            const Vec2 beside = (from + to) * 0.5f + Vec2{160, 0};
            EXPECT_GT(alphaOf(surface.pixelAt(beside.x, beside.y)), 0);
        }
        // Played point by point, the cone ends exactly when two are left.
        Mehndi f(c.level);
        f.decorate(1);
        f.h.advance(3.6);
        f.pick(kCone);
        const size_t points = f.s->rub().dummyPoints.size();
        EXPECT_EQ(f.visit(kCone), c.leastEvents);
        EXPECT_EQ(f.s->heldTool(), -1);
        EXPECT_EQ(f.s->step(), Step::Lemon);
        EXPECT_EQ(f.s->panel().state(kCone), ToolState::Done);
        EXPECT_EQ(f.s->panel().thumbnail(kCone)->opacity(), 254);
        // Fresh points for the lemon, and a clear surface: all the paste shows.
        EXPECT_EQ(f.s->rub().dummyPoints.size(), points);
        const Texture& surface = *f.s->rub().rubCanvas->texture();
        const Vec2 first = f.s->rub().dummyPoints.front();
        EXPECT_EQ(alphaOf(surface.pixelAt(first.x + 160, first.y)), 0);
        EXPECT_EQ(effectStarts(f.h, "PARTICLE2.mp3"), 2);
    }
}

TEST(MehndiRasam, SweepingTheDrawnLimbWithTheConeFinishesTheTracing) {
    // A player traces what they see, not the hidden points: rows 40 apart across the drawn limb, in
    // steps of 15, from the fingers or toes down to the panel, must finish the cone.
    for (int level : {kHandLevel, kFootLevel}) {
        SCOPED_TRACE(level);
        Mehndi f(level);
        f.decorate(3);
        f.h.advance(3.6);
        const Sprite& drawn = *f.s->limb();
        auto onLimb = [&](Vec2 p) {
            Vec2 local = drawn.convertToNodeSpace(f.s->convertToWorldSpace(p));
            return alphaOf(drawn.texture()->pixelAt(local.x, local.y)) > 0;
        };
        f.pick(kCone);
        bool leftToRight = true;
        for (float y = 1000; y >= 200 && f.s->heldTool() == kCone; y -= 40) {
            for (int i = 0; i <= 768 / 15 && f.s->heldTool() == kCone; ++i) {
                const Vec2 spot{leftToRight ? float(i * 15) : float(768 - i * 15), y};
                if (onLimb(spot)) f.moveTo(Mehndi::fingerFor(kCone, spot));
            }
            leftToRight = !leftToRight;
        }
        EXPECT_EQ(f.s->step(), Step::Lemon);
    }
}

TEST(MehndiRasam, LemonKeepsItsPointsOverALiftAndTheClockBringsTheShower) {
    Mehndi f(kHandLevel);
    f.decorate(5);
    f.traceAll();
    ASSERT_EQ(f.s->step(), Step::Lemon);
    const size_t points = f.s->rub().dummyPoints.size();
    f.pick(kLemon);
    EXPECT_GT(f.s->overlay()->hand()->numberOfRunningActions() + f.h.node("hintTimer").numberOfRunningActions(), 0);
    EXPECT_EQ(f.visit(kLemon, 20), 20);
    EXPECT_EQ(f.s->overlay()->hand()->position(), (Vec2{10000, 10000})) << "a strike hides the hint";
    f.h.up(f.window({384, 200}));
    f.h.advance(0.8);
    EXPECT_EQ(f.s->heldTool(), -1);
    EXPECT_EQ(f.s->rub().dummyPoints.size(), points - 20);
    EXPECT_TRUE(f.s->panel().thumbnail(kLemon)->isVisible());
    // The next pick-up goes on from there.
    f.pick(kLemon);
    EXPECT_EQ(f.s->rub().dummyPoints.size(), points - 20);
    velmora::test::forgetSounds(f.h);
    EXPECT_EQ(f.visit(kLemon), int(points) - 20 - kPointsLeft);
    EXPECT_EQ(f.s->step(), Step::Drying);
    EXPECT_EQ(f.s->redDesign()->picture(), "MR_Red15.png");
    EXPECT_EQ(f.s->redDesign()->opacity(), 0);

    // 2.2 s later the clock ticks for 5 s; its sound stops when its hand has turned, after 4 s; the
    // shower comes in as it hides.
    f.h.advance(2.3);
    EXPECT_TRUE(f.s->clock().clock()->isVisible());
    EXPECT_EQ(effectStarts(f.h, "Time clock.mp3"), 1);
    f.h.advance(4.1);
    EXPECT_TRUE(f.s->clock().clock()->isVisible());
    EXPECT_EQ(f.s->step(), Step::Drying);
    f.h.advance(1);
    EXPECT_FALSE(f.s->clock().clock()->isVisible());
    EXPECT_EQ(f.s->step(), Step::Shower);
    f.h.advance(0.6);
    EXPECT_LT(f.s->panel().thumbnail(kShower)->position().x, kWidth);
}

TEST(MehndiRasam, TheShowerTurnsTheColourOnlyInsideItsRectangle) {
    Mehndi f(kHandLevel);
    f.decorate(2);
    f.traceAll();
    f.lemonAll();
    ASSERT_EQ(f.s->step(), Step::Shower);
    f.pick(kShower);
    EXPECT_GT(effectStarts(f.h, kShowerSound), 0);
    // Outside the rectangle, on every side: no colour changes.
    for (Vec2 outside : {Vec2{150, 500}, Vec2{680, 500}, Vec2{400, 220}, Vec2{400, 940}})
        for (int k = 0; k < 20; ++k) f.moveTo(outside + Vec2{float(k % 2), 0});
    EXPECT_EQ(f.s->rinsed(), 0);
    EXPECT_EQ(f.s->greenDesign()->opacity(), 255);
    // Inside: one step a drag event, red up and green down, until 250.
    for (int k = 0; k < kRinsed; ++k) f.moveTo({200.0f + float(k % 400), 600});
    EXPECT_EQ(f.s->rinsed(), kRinsed);
    EXPECT_EQ(f.s->redDesign()->opacity(), 250);
    EXPECT_EQ(f.s->greenDesign()->opacity(), 5);
    EXPECT_EQ(f.s->step(), Step::Shower);
    // The next event inside finishes: the full stain, praise, the level done 2 s later.
    f.moveTo({400, 600});
    EXPECT_EQ(f.s->step(), Step::Done);
    EXPECT_EQ(f.s->redDesign()->opacity(), 255);
    EXPECT_EQ(f.s->greenDesign()->opacity(), 0);
    EXPECT_EQ(f.s->heldTool(), -1);
    EXPECT_EQ(f.s->overlay()->nextButton()->scaleX(), 0);
    f.h.advance(2.1);
    EXPECT_GT(f.s->overlay()->nextButton()->scaleX(), 0.85f);
    EXPECT_EQ(f.s->shareButton()->scaleX(), 1);
}

TEST(MehndiRasam, SharingTheFootLeavesTheLegAndTheDesignWhereTheyWere) {
    for (int level : {kFootLevel, kHandLevel}) {
        SCOPED_TRACE(level);
        Mehndi f(level);
        f.decorate(6);
        f.traceAll();
        f.lemonAll();
        f.pick(kShower);
        for (int k = 0; k <= kRinsed; ++k) f.moveTo({200.0f + float(k % 400), 600});
        f.h.up(f.window({400, 600}));
        f.h.advance(2.5);
        ASSERT_EQ(f.s->step(), Step::Done);
        const Vec2 limb = f.s->limb()->position(), design = f.s->redDesign()->position();
        f.h.recorderHost()->takeCalls();
        f.h.tap(f.h.centreOf(*f.s->shareButton()));
        EXPECT_EQ(f.s->limb()->position(), limb);
        EXPECT_EQ(f.s->redDesign()->position(), design);
        EXPECT_TRUE(f.s->overlay()->isVisible());
        EXPECT_TRUE(std::filesystem::exists(f.h.dataDir() / "Ornavelle.png"));
        // A second tap while the button's guard runs shares nothing more.
        f.h.tap(f.h.centreOf(*f.s->shareButton()));
        f.h.advance(0.5);
        EXPECT_EQ(f.h.recorderHost()->takeCalls().size(), 1u);
    }
}

TEST(MehndiRasam, LevelTenRecordsProgressOnlyWhenItIsTheHighestOpen) {
    struct Case {
        int unlocked;
        int storedAfter, selectedAfter;
        int newOpenAfter;
    } cases[] = {{10, 11, 11, 11}, {15, 15, 10, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        Mehndi f(kHandLevel, reachedLevel(c.unlocked));
        f.decorate(8);
        f.traceAll();
        f.lemonAll();
        f.pick(kShower);
        for (int k = 0; k <= kRinsed; ++k) f.moveTo({200.0f + float(k % 400), 600});
        f.h.advance(2.1);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.storedAfter);
        EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), c.newOpenAfter);
        EXPECT_EQ(SelectedView, c.selectedAfter);
    }
}

TEST(MehndiRasam, OnTheTallFrameTheToolsStayWithinReach) {
    velmora::SessionOptions options = reachedLevel(kFootLevel);
    options.frame = {1125, 2436};
    Mehndi f(kFootLevel, options);
    f.decorate(9);
    f.h.advance(4);
    for (const Node* t : f.s->touchables()) {
        Rect box = f.h.boxInWindow(*t);
        EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= 768 && box.minY() >= 0 && box.maxY() <= 1024) << t->name();
    }
    EXPECT_EQ(f.s->touchables().size(), 1u);
    f.traceAll();
    EXPECT_EQ(f.s->step(), Step::Lemon);
}

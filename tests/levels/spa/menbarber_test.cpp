// The barber (level 15), played on the real scene with touches as a player makes them: a stroke
// strikes off every point its hit box covers, with a burst or a sound for each; a step let go of
// halfway goes on where it stopped; each pick's snapshot changes nothing on screen; the tools take
// turns in the one slot; and the end, which writes progress only for a player who had not yet
// passed level 15. (The walkthrough test plays the level from the map.)
#include <algorithm>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "levels/spa/MenBarber.h"
#include "screens/HintAnimation.h"
#include "tests/support/FrameDiff.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace barber;
using velmora::test::effectStarts;
using velmora::test::Harness;
using velmora::test::reachedLevel;

namespace {

// A barber started straight away, the scissors slid into the slot.
struct Barber {
    Harness h;
    MenBarber* s = nullptr;

    explicit Barber(int unlocked = 15) : h(reachedLevel(unlocked)) {
        s = h.startLevel<MenBarber>(15);
        h.advance(2.1);
        velmora::test::forgetSounds(h);
    }
    RubToClear& rub() { return s->rub(); }
    Vec2 window(Vec2 layer) const { return h.layerToWindow(*s, layer); }
    void pick(int tool) { h.down(h.centreOf(*s->panel().thumbnail(tool))); }
    // One drag event with the tool's working point (its hit box) at `target`.
    void workAt(int tool, Vec2 target) { h.move(window(target - kPanel[tool].markerOffset)); }
    void up() { h.up(window({384, 300})); }
    // The whole step of `tool`, point by point, then the wait until the next tool is usable.
    void shave(int tool) {
        pick(tool);
        for (Vec2 p : kSteps[tool].points)
            if (s->heldTool() == tool) workAt(tool, p);
        up();
        h.advance(2.6);
    }
    void shaveUpTo(int tool) {
        for (int t = 0; t < tool; ++t) shave(t);
    }
    uint8_t canvasAlpha(Vec2 layer) const { return alphaOf(s->rub().rubCanvas->texture()->pixelAt(layer.x, layer.y)); }
    int bursts(const char* description) const {
        int n = 0;
        for (Node* c : s->children())
            if (auto* p = dynamic_cast<ParticleSystem*>(c); p && p->picture() == description) ++n;
        return n;
    }
    bool stopped(int handle) {
        const auto& events = h.audio().log().pendingEvents();
        return std::any_of(events.begin(), events.end(), [&](const SoundEvent& e) {
            return e.kind == SoundEvent::Kind::EffectStopped && e.handle == handle;
        });
    }
};

// The point of a step's list whose hit box, centred on it, covers the most of the list's points.
Vec2 busiestPoint(std::span<const Vec2> points, int& covered) {
    const float half = 80 * kRub.markerScale / 2;
    covered = 0;
    Vec2 best{};
    for (Vec2 p : points) {
        int n = int(std::count_if(points.begin(), points.end(), [&](Vec2 q) {
            return std::abs(q.x - p.x) <= half && std::abs(q.y - p.y) <= half;
        }));
        if (n > covered) covered = n, best = p;
    }
    return best;
}

}  // namespace

TEST(MenBarber, AStrokeStrikesEveryPointInItsBoxWithOneBurstEachOrOneSound) {
    struct Case {
        const char* name;
        Tool tool;
    };
    for (Case c : {Case{"scissors", kScissors}, Case{"trimmer", kTrimmer}, Case{"foam brush", kFoamBrush},
                   Case{"razor", kRazor}}) {
        SCOPED_TRACE(c.name);
        Barber f;
        f.shaveUpTo(c.tool);
        const ShaveStep& step = kSteps[c.tool];
        f.pick(c.tool);
        ASSERT_EQ(f.s->heldTool(), c.tool);
        velmora::test::forgetSounds(f.h);

        int covered = 0;
        const Vec2 at = busiestPoint(step.points, covered);
        ASSERT_GE(covered, 2);
        f.workAt(c.tool, at);
        EXPECT_EQ(f.rub().dummyPoints.size(), step.points.size() - size_t(covered));
        if (step.burst) {
            EXPECT_EQ(f.bursts(step.burst), covered);
        } else {
            // The sound goes with the points struck, once however many.
            EXPECT_EQ(effectStarts(f.h, step.strikeSound), 1);
            velmora::test::forgetSounds(f.h);
            f.h.advance(step.guard + 0.05);
            f.workAt(c.tool, at);  // nothing left there: no sound
            EXPECT_EQ(effectStarts(f.h, step.strikeSound), 0);
        }
        // The bursts take themselves away once their clippings have fallen.
        f.h.advance(1.5);
        if (step.burst) {
            EXPECT_EQ(f.bursts(step.burst), 0);
        }
    }
}

TEST(MenBarber, ALiftMidStepKeepsTheCanvasAndThePointsAndTheNextPickGoesOn) {
    for (Tool tool : {kScissors, kTrimmer}) {
        SCOPED_TRACE(kPanel[tool].name);
        Barber f;
        f.shaveUpTo(tool);
        const ShaveStep& step = kSteps[tool];
        const Vec2 first = step.points[0], last = step.points.back();
        f.pick(tool);
        EXPECT_FALSE(f.rub().snapshotDue);
        EXPECT_EQ(effectStarts(f.h, step.loopSound), 1);
        const int loop = f.rub().soundHandle;
        if (tool == kScissors) {
            // The scissors open and close in the hand.
            auto* scissors = static_cast<Sprite*>(&f.h.node("scissors"));
            const std::string shown = scissors->picture();
            f.h.advance(0.1);
            EXPECT_NE(scissors->picture(), shown);
        }
        ASSERT_EQ(f.canvasAlpha(first), 255);
        f.workAt(tool, first);
        const size_t left = f.rub().dummyPoints.size();
        ASSERT_LT(left, step.points.size());
        EXPECT_EQ(f.canvasAlpha(first), 0);
        EXPECT_EQ(f.canvasAlpha(last), 255);

        f.up();
        EXPECT_TRUE(f.stopped(loop));
        f.h.advance(0.7);
        EXPECT_EQ(f.s->panel().state(tool), ToolState::Usable);
        EXPECT_TRUE(f.s->panel().thumbnail(tool)->isVisible());
        velmora::test::forgetSounds(f.h);

        // Taken up again: the same points and the same surface, no new snapshot, the sound again.
        f.pick(tool);
        EXPECT_EQ(f.s->heldTool(), tool);
        EXPECT_EQ(f.rub().dummyPoints.size(), left);
        EXPECT_EQ(f.canvasAlpha(first), 0);
        EXPECT_EQ(effectStarts(f.h, step.loopSound), 1);
        for (Vec2 p : step.points)
            if (f.s->heldTool() == tool) f.workAt(tool, p);
        EXPECT_EQ(f.s->heldTool(), kNoTool);
        EXPECT_EQ(f.s->panel().state(tool), ToolState::Done);
        EXPECT_TRUE(f.rub().dummyPoints.empty());
        EXPECT_EQ(f.canvasAlpha(last), 0);  // the canvas is cleared
    }
}

TEST(MenBarber, EachPicksSnapshotChangesNothingOnScreenAndEachStepTakesOneLookOff) {
    Barber f;
    f.h.node("handPointer").setVisible(false);
    // The face and the beard lie above row 700 of the frame; the tool in hand and the slot below.
    constexpr int kRows = 700;
    // The canvas's copy, filtered once more, may differ along a few hundred pixels of thin edges; a
    // beard too many or too few in it changes tens of thousands, as each step's end does.
    constexpr int kFilteredEdges = 1000, kLookChange = 20000;
    std::vector<uint32_t> finished = velmora::test::pixelsOf(f.h.frame());
    for (int tool = 0; tool < kTools; ++tool) {
        SCOPED_TRACE(kPanel[tool].name);
        f.h.node("handPointer").setVisible(false);
        const std::vector<uint32_t> before = velmora::test::pixelsOf(f.h.frame());
        if (tool > 0) {
            EXPECT_GT(velmora::test::changedPixels(finished, f.h.frame(), kRows), kLookChange);
        }
        f.pick(tool);
        EXPECT_FALSE(f.s->beard(Beard(kSteps[tool].hides))->isVisible());
        EXPECT_LT(velmora::test::changedPixels(before, f.h.frame(), kRows), kFilteredEdges);
        f.shave(tool);
        finished = before;
    }
}

TEST(MenBarber, EachFinishedToolSlidesOutAndTheNextComesInUsableOnlyOnceItHasFadedIn) {
    Barber f;
    const Vec2 slot = f.s->panel().rest(kScissors);
    EXPECT_EQ(f.s->panel().thumbnail(kScissors)->position(), slot);
    EXPECT_EQ(f.s->panel().thumbnail(kTrimmer)->position(), (slot + Vec2{768, 0}));
    f.pick(kScissors);
    for (Vec2 p : kLongBeardPoints)
        if (f.s->heldTool() == kScissors) f.workAt(kScissors, p);
    ASSERT_EQ(f.s->panel().state(kScissors), ToolState::Done);
    f.up();
    f.h.advance(1.55);  // the scissors are out
    EXPECT_EQ(f.s->panel().thumbnail(kScissors)->position(), (slot - Vec2{768, 0}));
    f.h.advance(0.85);  // the trimmer is in its slot, fading in
    EXPECT_EQ(f.s->panel().thumbnail(kTrimmer)->position(), slot);
    EXPECT_EQ(f.s->panel().state(kTrimmer), ToolState::Locked);
    f.pick(kTrimmer);
    EXPECT_EQ(f.s->heldTool(), kNoTool);
    f.up();
    f.h.advance(0.15);
    EXPECT_EQ(f.s->panel().state(kTrimmer), ToolState::Usable);
    EXPECT_EQ(f.s->panel().thumbnail(kTrimmer)->opacity(), 255);
    EXPECT_TRUE(f.h.node("handPointer").isVisible());
    f.pick(kTrimmer);
    EXPECT_EQ(f.s->heldTool(), kTrimmer);
}

TEST(MenBarber, TheEndShowsNextAndTheCelebrationAndWritesProgressOnlyTheFirstTime) {
    struct Case {
        int unlocked;
        int unlockedAfter, newOpenAfter, selectedAfter;
    };
    for (Case c : {Case{15, 16, 16, 16}, Case{20, 20, 20, 15}}) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked));
        Barber f(c.unlocked);
        f.shaveUpTo(kRazor);
        f.pick(kRazor);
        for (Vec2 p : kJawPoints)
            if (f.s->heldTool() == kRazor) f.workAt(kRazor, p);
        f.up();
        f.h.advance(1.9);
        EXPECT_EQ(f.s->overlay()->nextButton()->scaleX(), 0);  // Next is hidden until the end
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.unlocked);
        f.h.advance(0.2);
        EXPECT_GT(f.s->overlay()->nextButton()->scaleX(), 0.85f);
        int celebrations = 0;
        for (Node* n : f.s->overlay()->children())
            celebrations += n->tag() == HintAnimation::kParticleTag;
        EXPECT_EQ(celebrations, 1);
        EXPECT_EQ(f.h.store().getInteger("UnlockLevel"), c.unlockedAfter);
        EXPECT_EQ(f.h.store().getInteger("NewOpenLevel"), c.newOpenAfter);
        EXPECT_EQ(SelectedView, c.selectedAfter);
        EXPECT_TRUE(f.h.missing().empty());
    }
}

// The hairstyle level (13): the choice of a style, the arrows' start and end rules, the wiped
// stroke, the stroke sound, every style set by tracing its arrows on every frame kind with the
// hair stages it shows, and a replay. (The map's way in is the walkthrough test's.)
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "levels/studio/HairPopup.h"
#include "levels/studio/HairSetup.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using namespace hairstyle;
using velmora::SessionOptions;
using velmora::test::effectStarts;
using velmora::test::forgetSounds;
using velmora::test::Harness;
using velmora::test::reachedLevel;

namespace {

// Where a finger goes along each kind of arrow, in the arrow's own coordinates (up from its
// bottom): the straight one from its top down past its head, the curved one down and round to its
// end at (60, 73).
const std::vector<Vec2> kStraightTrace = {{101, 257}, {101, 233}, {101, 209}, {101, 185}, {101, 161},
                                          {101, 137}, {101, 113}, {101, 89},  {101, 65},  {101, 41}};
const std::vector<Vec2> kCurvedTrace = {{107, 227}, {130, 190}, {150, 150}, {160, 115}, {120, 86}, {90, 78}, {60, 73}};

std::string hairPicture(int style, int stage) {
    return "HSHair_" + std::to_string(style) + "_" + std::to_string(stage) + ".png";
}

SessionOptions onFrame(Size frame, int reached = 13) {
    SessionOptions o = reachedLevel(reached);
    o.frame = frame;
    return o;
}

// Level 13 from its choice: the card of `style` tapped, HairSetup running.
struct Hairstyle {
    Harness h;
    HairSetup* s = nullptr;

    explicit Hairstyle(int style, SessionOptions options = reachedLevel(13)) : h(std::move(options)) {
        HairPopup* popup = h.startLevel<HairPopup>(13);
        h.tap(h.centreOf(*popup->choice(style)));
        h.advance(kLeaveDelay + 0.05);
        s = h.screen<HairSetup>();
        if (!s) ADD_FAILURE() << "HairSetup did not open";
    }
    Vec2 window(Vec2 arrowLocal) { return h.toWindow(*s->arrow(), arrowLocal); }
    Vec2 start() { return s->grip()->position(); }
    void downAtStart() { h.down(window(start())); }
    void moveTo(Vec2 arrowLocal) { h.move(window(arrowLocal)); }
    // The current arrow traced from its start to its end as a player does, then the finger lifted.
    void trace() {
        const Vec2 from = start();
        const auto& path = s->arrowKind() == kStraight ? kStraightTrace : kCurvedTrace;
        h.down(window(from));
        Vec2 last = from;
        for (Vec2 p : path) {
            // The arrow hides once its end is reached; the finger then lifts where it is.
            if (!s->arrow()->isVisible()) break;
            moveTo(p);
            last = p;
        }
        h.up(window(last));
    }
    // The strokes of steps 1 to `steps`, each followed by the wait for the next arrow.
    void traceSteps(int steps) {
        for (int i = 0; i < steps; ++i) {
            trace();
            h.advance(kNextArrowDelay + 0.05);
        }
    }
    // Whether the stroke texture holds any drawn pixel.
    bool strokeShows() {
        const Texture& t = *s->stroke()->texture();
        const uint32_t* px = t.pixels();
        for (int i = 0; i < t.width() * t.height(); ++i)
            if (px[i] >> 24) return true;
        return false;
    }
};

}  // namespace

TEST(HairPopup, ATapOnACardChoosesThatStyleAndOpensItsSettingAfterAFewTenthsOfASecond) {
    for (int style = 1; style <= kStyles; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        Harness h(reachedLevel(13));
        HairPopup* popup = h.startLevel<HairPopup>(13);
        ASSERT_NE(popup, nullptr);
        forgetSounds(h);
        h.tap(h.centreOf(*popup->choice(style)));
        EXPECT_EQ(SelectedHair, style);
        EXPECT_EQ(effectStarts(h, "Tap Button New.mp3"), 1);
        EXPECT_EQ(effectStarts(h, "PARTICLE1.mp3"), 1);
        h.advance(kLeaveDelay - 0.1);
        EXPECT_NE(h.screen<HairPopup>(), nullptr);
        h.advance(0.15);
        HairSetup* setup = h.screen<HairSetup>();
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->style(), style);
        EXPECT_EQ(setup->hair()->picture(), hairPicture(style, 1));
        EXPECT_TRUE(setup->arrow()->isVisible());
        EXPECT_EQ(setup->arrow()->picture(), "HS_Arrow1.png");
        EXPECT_EQ(setup->level(), 13);
    }
}

TEST(HairPopup, ATapBesideTheCardsChoosesNothingAndTheFirstPickCounts) {
    Harness h(reachedLevel(13));
    HairPopup* popup = h.startLevel<HairPopup>(13);
    ASSERT_NE(popup, nullptr);
    h.tap(h.layerToWindow(*popup, {384, 555}));  // between the columns
    h.advance(1);
    EXPECT_EQ(SelectedHair, 0);
    ASSERT_EQ(h.screen<HairPopup>(), popup);

    h.tap(h.centreOf(*popup->choice(3)));
    h.frames(3);
    h.tap(h.centreOf(*popup->choice(5)));
    EXPECT_EQ(SelectedHair, 3);
    h.advance(kLeaveDelay + 0.05);
    ASSERT_NE(h.screen<HairSetup>(), nullptr);
    EXPECT_EQ(h.screen<HairSetup>()->style(), 3);
}

TEST(HairSetup, ATouchDownOutsideTheGripStartsNothingAndTheDragThenDrawsNothing) {
    Hairstyle t(1);
    // The grip's box is 60 wide around the start: 45 to its right is on the arrow's picture, off the box.
    t.h.down(t.window(t.start() + Vec2{45, 0}));
    EXPECT_FALSE(t.s->tracing());
    for (Vec2 p : kStraightTrace) t.moveTo(p + Vec2{45, 0});
    t.h.up(t.window({146, 41}));
    EXPECT_EQ(t.s->stampsDrawn(), 0);
    EXPECT_FALSE(t.strokeShows());
    EXPECT_EQ(t.s->step(), 1);
    EXPECT_TRUE(t.s->arrow()->isVisible());

    // The same stroke from inside the box is the step.
    t.trace();
    EXPECT_EQ(t.s->step(), 2);
    EXPECT_FALSE(t.s->arrow()->isVisible());
}

TEST(HairSetup, AStraightStrokeIsDoneOnceTheGripIsBelow65IfItTouchedThePathBeforeTheLastStep) {
    struct Case {
        const char* what;
        std::vector<Vec2> moves;  // after the touch-down on the start
        bool done;
    };
    const Case cases[] = {
        {"down to 66", {{101, 200}, {101, 120}, {101, 66}}, false},
        {"down to 64", {{101, 200}, {101, 120}, {101, 64}}, true},
        {"one large step to 10", {{101, 10}}, true},
        {"one large step off to the side and down", {{250, 20}}, true},
        {"off the path first, then down", {{101, 200}, {240, 200}, {101, 20}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hairstyle t(4);
        t.downAtStart();
        ASSERT_TRUE(t.s->tracing());
        for (Vec2 p : c.moves) t.moveTo(p);
        EXPECT_EQ(t.s->step(), c.done ? 2 : 1);
        EXPECT_EQ(t.s->arrow()->isVisible(), !c.done);
        EXPECT_EQ(t.s->hair()->picture(), hairPicture(4, 1));
    }
}

TEST(HairSetup, AQuickFingerLeavesAnUnbrokenStrokeFromTheLastPointDrawnTo) {
    Hairstyle t(1);
    t.downAtStart();
    t.moveTo({101, 120});  // 161 units in one step
    EXPECT_NEAR(t.s->stampsDrawn(), 161, 1);  // one a unit of the way
    const Texture& stroke = *t.s->stroke()->texture();
    const int h = stroke.height();
    // Stamps lie all along the way, not only where the finger is now; beside the arrow stays clear.
    for (int y : {250, 200, 160, 120}) EXPECT_GT(stroke.pixel(101, h - y) >> 24, 0u) << "at y " << y;
    EXPECT_EQ(stroke.pixel(180, h - 200) >> 24, 0u);
}

TEST(HairSetup, LeavingTheCurveOrLiftingTheFingerWipesTheStrokeAndTheArrowCanBeTracedAgain) {
    for (bool lift : {true, false}) {
        SCOPED_TRACE(lift ? "the finger lifted" : "the finger off the path");
        Hairstyle t(6);
        t.traceSteps(3);
        ASSERT_EQ(t.s->arrowKind(), kCurved);
        const Vec2 start = t.start();
        t.downAtStart();
        t.moveTo({107, 227});
        t.moveTo({150, 150});
        EXPECT_TRUE(t.strokeShows());
        if (lift) {
            t.h.up(t.window({150, 150}));
        } else {
            t.moveTo({10, 270});  // still drawn: the grip touched the path before this step
            t.moveTo({20, 260});  // now it does not
        }
        EXPECT_FALSE(t.s->tracing());
        EXPECT_FALSE(t.strokeShows());
        EXPECT_EQ(t.s->grip()->position(), start);
        EXPECT_EQ(t.s->step(), 4);
        if (!lift) t.h.up(t.window({20, 260}));

        t.trace();
        EXPECT_EQ(t.s->step(), 5);
        EXPECT_EQ(t.s->hair()->picture(), hairPicture(6, 5));
    }
}

TEST(HairSetup, TheStrokeSoundPlaysAgainEvery0Point7SecondsWhileTracingAndStopsWhenTheStepIsDone) {
    Hairstyle t(5);
    forgetSounds(t.h);
    t.downAtStart();
    EXPECT_EQ(effectStarts(t.h, "Tap Button New.mp3"), 1);
    // Twenty small steps over 2 s, down to y 101: the sound starts at 0, 0.7 and 1.4 s.
    for (int k = 1; k <= 20; ++k) {
        t.moveTo({101, 281 - 9.0f * k});
        t.h.advance(0.1);
    }
    EXPECT_EQ(effectStarts(t.h, kStrokeSound), 3);
    t.moveTo({101, 40});
    ASSERT_EQ(t.s->step(), 2);
    const auto& events = t.h.audio().log().pendingEvents();
    int lastStroke = 0, stopped = 0;
    for (const SoundEvent& e : events) {
        if (e.kind == SoundEvent::Kind::EffectStarted && e.file == kStrokeSound) lastStroke = e.handle;
        if (e.kind == SoundEvent::Kind::EffectStopped) stopped = e.handle;
    }
    EXPECT_NE(lastStroke, 0);
    EXPECT_EQ(stopped, lastStroke);
}

// Every style traced to its end, on each frame kind: every arrow's start lies on screen and the
// trace along it ends the step; the hair shows the stages of the table; the level completes 3 s
// after the last step, with nothing missing.
TEST(HairSetup, EveryStyleIsSetByTracingItsArrowsAndShowsItsStagesOnEveryFrame) {
    struct Stage {
        int style, step, stage;
    };
    // After steps 1 and 2 stage 1, after step 3 stage 4; the last steps of each style.
    const Stage stages[] = {
        {1, 1, 1},   {1, 2, 1},   {1, 3, 4},   {1, 17, 18}, {1, 18, 19}, {2, 1, 1},  {2, 3, 4},  {2, 8, 9},
        {2, 9, 10},  {3, 2, 1},   {3, 3, 4},   {3, 21, 22}, {3, 22, 22}, {4, 3, 4},  {4, 7, 8},  {4, 8, 8},
        {5, 3, 4},   {5, 6, 7},   {5, 7, 7},   {6, 2, 1},   {6, 3, 4},   {6, 5, 6},  {6, 6, 6},
    };
    const int steps[kStyles] = {18, 9, 22, 8, 7, 6};
    for (Size frame : {Size{768, 1024}, Size{1536, 2048}, Size{1125, 2436}}) {
        for (int style = 1; style <= kStyles; ++style) {
            SCOPED_TRACE(std::to_string(int(frame.width)) + "x" + std::to_string(int(frame.height)) + ", style " +
                         std::to_string(style));
            Hairstyle t(style, onFrame(frame));
            ASSERT_NE(t.s, nullptr);
            const Rect screen{{0, 0}, {768, 1024}};
            for (int step = 1; step <= steps[style - 1]; ++step) {
                ASSERT_EQ(t.s->step(), step);
                const Rect marker = t.h.boxInWindow(*t.s->startMarker());
                EXPECT_TRUE(screen.contains(marker.origin) && screen.contains({marker.maxX(), marker.maxY()}))
                    << "step " << step;
                t.trace();
                ASSERT_EQ(t.s->step(), step + 1) << "step " << step << " was not done by its trace";
                for (const Stage& st : stages) {
                    if (st.style == style && st.step == step) {
                        EXPECT_EQ(t.s->hair()->picture(), hairPicture(style, st.stage)) << "after step " << step;
                    }
                }
                t.h.advance(kNextArrowDelay + 0.05);
            }
            EXPECT_FALSE(t.s->arrow()->isVisible());
            t.h.advance(kCompleteDelay - 1.2);
            EXPECT_FALSE(t.s->complete());
            EXPECT_EQ(t.s->overlay()->nextButton()->scaleX(), 0);
            t.h.advance(0.2);
            EXPECT_TRUE(t.s->complete());
            EXPECT_GT(t.s->overlay()->nextButton()->scaleX(), 0.8f);  // shown, and pulsing
            EXPECT_EQ(t.h.store().getInteger("UnlockLevel"), 14);
            EXPECT_EQ(t.h.store().getInteger("NewOpenLevel"), 14);
            EXPECT_EQ(SelectedView, 14);
            EXPECT_TRUE(t.h.missing().empty());
        }
    }
}

TEST(HairSetup, AReplayWithLaterLevelsOpenKeepsTheProgressAndSelectedViewAndStillShowsNext) {
    Hairstyle t(6, reachedLevel(20));
    t.traceSteps(6);
    t.h.advance(kCompleteDelay);
    EXPECT_TRUE(t.s->complete());
    EXPECT_GT(t.s->overlay()->nextButton()->scaleX(), 0.8f);  // shown, and pulsing
    EXPECT_EQ(t.h.store().getInteger("UnlockLevel"), 20);
    EXPECT_EQ(t.h.store().getInteger("NewOpenLevel"), 20);
    EXPECT_EQ(SelectedView, 13);
}

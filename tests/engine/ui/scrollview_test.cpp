#include "engine/ui/ScrollView.h"

#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
const char* letter(Button::TouchEventType t) {
    static const char* letters[] = {"B", "M", "E", "C"};
    return letters[int(t)];
}
}  // namespace

// A vertical view of 100 x 200 at (100, 400) over a 100 x 600 container, which starts showing its
// top (container y -400). Button "low" sits at container (50, 150), out of sight below the view
// (screen (150, 150)); button "high" at container (50, 500), on screen at (150, 500).
struct ScrollTest : UiFixture {
    ScrollView* view = nullptr;
    Button* low = nullptr;
    Button* high = nullptr;
    std::string log;

    ScrollTest() {
        listenBelow();
        view = scene->addChild(ScrollView::create());
        view->setContentSize({100, 200});
        view->setInnerContainerSize({100, 600});
        view->setPosition(100, 400);
        low = addButton(1, {50, 150});
        high = addButton(2, {50, 500});
    }
    Button* addButton(int tag, Vec2 at) {
        Button* b = view->addChild(Button::create(solid(60, 60, kRed)), 0, tag);
        b->setPosition(at);
        b->setZoomOnPress(false);
        b->setCallback([this](Button* sender, Button::TouchEventType t) {
            log += std::to_string(sender->tag()) + letter(t) + " ";
        });
        return b;
    }
    float y() const { return view->innerContainerPosition().y; }
};

TEST_F(ScrollTest, StartsAtTheTopAndChildrenGoIntoTheContainer) {
    EXPECT_EQ(view->innerContainerPosition(), Vec2(0, -400));
    EXPECT_EQ(view->getChildByTag(2), high);
    EXPECT_EQ(high->parent(), view->innerContainer());
    EXPECT_EQ(high->convertToWorldSpace({30, 30}), Vec2(150, 500));
    view->removeAllChildren();  // the content goes, the container stays
    frames(1);
    EXPECT_EQ(view->innerContainer()->childCount(), 0u);
    EXPECT_EQ(view->childCount(), 1u);
    tap(150, 500);
    EXPECT_EQ(log, "");
}

TEST_F(ScrollTest, DragOnAButtonScrollsTheViewAndCancelsTheTap) {
    drag({150, 500}, {150, 560}, 10);  // six units a move
    // The first move stays under the threshold and is the button's; from the second the content
    // follows the finger, from where the scroll took over.
    EXPECT_EQ(log, "2B 2M 2C ");
    EXPECT_FLOAT_EQ(y(), -400 + (60 - 12));
    EXPECT_FALSE(high->isHighlighted());
    EXPECT_EQ(below, "");

    log.clear();
    drag({150, 548}, {150, 553}, 5);  // on the button where it is now: a wobble is still a tap
    EXPECT_EQ(log, "2B 2M 2M 2M 2M 2M 2E ");
    EXPECT_FLOAT_EQ(y(), -352);
}

TEST_F(ScrollTest, DragAcrossTheViewAxisDoesNotScroll) {
    drag({150, 500}, {165, 500}, 3);  // 15 units sideways, still on the button
    EXPECT_EQ(log, "2B 2M 2M 2M 2E ");
    EXPECT_FLOAT_EQ(y(), -400);
}

TEST_F(ScrollTest, OnlyWhatShowsInTheViewCanBeTouched) {
    tap(150, 150);  // where "low" lies, scrolled out of the view
    EXPECT_EQ(log, "");
    EXPECT_EQ(below, "be");
    view->scrollToBottom(0, false);
    EXPECT_FLOAT_EQ(y(), 0);
    tap(150, 550);
    EXPECT_EQ(log, "1B 1E ");
}

TEST_F(ScrollTest, DraggingStopsAtTheEndsUnlessBouncing) {
    // Pulling the top down by 100 beside the buttons: the scroll takes over after the first move
    // (10 units), the other 90 go beyond the end.
    drag({150, 450}, {150, 350}, 10);
    EXPECT_FLOAT_EQ(y(), -400);

    view->setBounceEnabled(true);
    down(150, 450);
    for (int i = 1; i <= 10; ++i) move(150, 450 - 10 * i);
    EXPECT_FLOAT_EQ(y(), -400 - 90 / 2.0f);  // beyond the end at half the finger's speed
    up(150, 350);
    EXPECT_LT(y(), -400);
    frames(int(ScrollView::kBounceSeconds * 60));
    EXPECT_FLOAT_EQ(y(), -400);
}

TEST_F(ScrollTest, TouchOffStopsScrollingButButtonsStillTap) {
    view->setTouchEnabled(false);
    drag({150, 500}, {150, 560}, 10);
    EXPECT_FLOAT_EQ(y(), -400);
    EXPECT_EQ(log, "2B 2M 2M 2M 2M 2M 2M 2M 2M 2M 2M 2C ");
    log.clear();
    tap(150, 500);
    EXPECT_EQ(log, "2B 2E ");
    // The view itself takes nothing now: a touch beside the buttons reaches the scene.
    below.clear();
    tap(180, 420);
    EXPECT_EQ(below, "be");
}

TEST_F(ScrollTest, DisabledViewSilencesItsButtons) {
    view->setEnabled(false);
    drag({150, 500}, {150, 560}, 10);
    EXPECT_EQ(log, "");
    EXPECT_FLOAT_EQ(y(), -400);
    EXPECT_EQ(below, "bmmmmmmmmmme");
}

TEST_F(ScrollTest, SwitchingTheViewOffMidDragStopsTheScrollAndTheTap) {
    view->setBounceEnabled(true);
    down(180, 450);  // beside the buttons
    for (int i = 1; i <= 5; ++i) move(180, 450 - 10 * i);
    EXPECT_FLOAT_EQ(y(), -400 - 40 / 2.0f);
    view->setEnabled(false);
    move(180, 300);
    EXPECT_FLOAT_EQ(y(), -420);  // no longer follows the finger, and slides back to the end
    frames(int(ScrollView::kBounceSeconds * 60));
    EXPECT_FLOAT_EQ(y(), -400);
    up(180, 300);

    view->setEnabled(true);
    down(150, 500);
    view->setEnabled(false);
    up(150, 500);
    EXPECT_EQ(log, "2B 2C ");
}

TEST_F(ScrollTest, SwallowingDecidesWhetherTheSceneSeesTouchesOnTheView) {
    drag({180, 420}, {180, 480}, 4);  // beside the buttons, on the view
    EXPECT_EQ(below, "");
    EXPECT_FLOAT_EQ(y(), -400 + 60 - 15);
    view->setSwallowTouches(false);
    drag({180, 480}, {180, 420}, 4);
    EXPECT_EQ(below, "bmmmme");
    EXPECT_FLOAT_EQ(y(), -400);
}

TEST_F(ScrollTest, NonSwallowingButtonScrollsTheViewOnceAndTheViewsSwallowingDecides) {
    high->setSwallowTouches(false);
    drag({150, 500}, {150, 560}, 10);
    EXPECT_EQ(log, "2B 2M 2C ");
    EXPECT_FLOAT_EQ(y(), -352);  // moved once, not by the button's and the view's share both
    EXPECT_EQ(below, "");
    view->setSwallowTouches(false);
    drag({150, 548}, {150, 488}, 10);
    EXPECT_FLOAT_EQ(y(), -400);
    EXPECT_EQ(below, "bmmmmmmmmmme");
}

TEST_F(ScrollTest, ScrollsToEachEndOverTheGivenTime) {
    struct Case {
        const char* what;
        ScrollView::Direction dir;
        void (ScrollView::*to)(float, bool);
        Vec2 end;
    } cases[] = {
        {"bottom", ScrollView::Direction::Vertical, &ScrollView::scrollToBottom, {0, 0}},
        {"top", ScrollView::Direction::Vertical, &ScrollView::scrollToTop, {0, -400}},
        {"right", ScrollView::Direction::Horizontal, &ScrollView::scrollToRight, {-300, 0}},
        {"left", ScrollView::Direction::Horizontal, &ScrollView::scrollToLeft, {0, 0}},
    };
    for (const Case& c : cases) {
        for (bool eased : {false, true}) {
            ScrollView* v = scene->addChild(ScrollView::create());
            v->setDirection(c.dir);
            v->setContentSize({100, 200});
            // Start at the other end.
            bool vertical = c.dir == ScrollView::Direction::Vertical;
            Vec2 start = c.end == Vec2(0, 0) ? (vertical ? Vec2(0, -400) : Vec2(-300, 0)) : Vec2(0, 0);
            v->setInnerContainerSize(vertical ? Size{100, 600} : Size{400, 200});
            v->setInnerContainerPosition(start);
            (v->*c.to)(0.5f, eased);
            frames(15);
            // Half way in time: linear is half way there, eased out is 1 - 0.5^3 of the way.
            Vec2 expected = start + (c.end - start) * (eased ? 0.875f : 0.5f);
            EXPECT_NEAR(v->innerContainerPosition().x, expected.x, 0.5f) << c.what << " eased " << eased;
            EXPECT_NEAR(v->innerContainerPosition().y, expected.y, 0.5f) << c.what << " eased " << eased;
            frames(15);
            EXPECT_EQ(v->innerContainerPosition(), c.end) << c.what << " eased " << eased;
        }
    }
}

TEST_F(ScrollTest, GrowingTheContainerKeepsItsTopInPlace) {
    view->scrollToTop(0, false);
    view->setInnerContainerSize({100, 1000});
    EXPECT_EQ(view->innerContainerPosition(), Vec2(0, -800));
    view->setInnerContainerSize({50, 50});  // never smaller than the view
    EXPECT_EQ(view->innerContainerSize(), Size(100, 200));
    EXPECT_EQ(view->innerContainerPosition(), Vec2(0, 0));
}

// Rendering: the content is clipped to the view's window.
struct ScrollClipTest : UiFixture {};

TEST_F(ScrollClipTest, ContentIsClippedToTheViewAndTopShowsTheContainersTopEdge) {
    // A 20 x 20 view at (10, 10) over a 20 x 40 container: red bottom half, green top half, and a
    // blue 60 x 60 square behind both reaching 20 units past every side of the container.
    ScrollView* view = scene->addChild(ScrollView::create());
    view->setContentSize({20, 20});
    view->setInnerContainerSize({20, 40});
    view->setPosition(10, 10);
    auto place = [&](std::unique_ptr<Sprite> s, Vec2 at, int z) {
        s->setAnchorPoint({0, 0});
        s->setPosition(at);
        view->addChild(std::move(s), z);
    };
    place(solid(60, 60, kBlue), {-20, -20}, -1);
    place(solid(20, 20, kRed), {0, 0}, 0);
    place(solid(20, 20, kGreen), {0, 20}, 0);

    auto check = [&](Color4B inside, const char* when) {
        TexturePtr t = render(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                bool in = x >= 10 && x < 30 && y >= 10 && y < 30;
                ASSERT_EQ(pixel(*t, x, y), premultiplied(in ? inside : kGrey)) << when << " at " << x << ", " << y;
            }
    };
    check(kGreen, "top");
    view->scrollToBottom(0, false);
    check(kRed, "bottom");
}

TEST_F(ScrollTest, AFlickGlidesOnSlowingDownUntilItStops) {
    view->setInnerContainerSize({100, 2000});  // room to glide; it shows its top (y -1800)
    ASSERT_FLOAT_EQ(y(), -1800);
    // Up by 20 units a frame (1,200 a second) as the finger lifts.
    flick({180, 420}, {180, 620}, 10);
    const float released = y();
    ASSERT_TRUE(view->isGliding());
    EXPECT_GT(view->glideSpeed(), ScrollView::kFlickSpeed);
    frames(6);
    const float early = y() - released;
    frames(6);
    const float later = y() - released - early;
    EXPECT_GT(early, 0);
    EXPECT_LT(later, early);  // slowing down
    frames(120);
    EXPECT_FALSE(view->isGliding());
    const float rest = y();
    // About the release speed times the glide's time constant, and still within the container.
    EXPECT_NEAR(rest - released, 1200 * ScrollView::kGlideSeconds, 120);
    frames(30);
    EXPECT_EQ(y(), rest);
}

TEST_F(ScrollTest, AGlideStopsAtAnEndOrBouncesBackToItAndATouchHoldsIt) {
    // Without bounce it stops at the end exactly.
    flick({180, 420}, {180, 560}, 7);
    frames(120);
    EXPECT_FLOAT_EQ(y(), 0);
    EXPECT_FALSE(view->isGliding());
    // With bounce it runs past the bottom end and slides back to it.
    view->setBounceEnabled(true);
    flick({180, 560}, {180, 420}, 7);
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        furthest = std::min(furthest, y());
    }
    EXPECT_LT(furthest, -400);
    EXPECT_FLOAT_EQ(y(), -400);
    // A finger on a gliding panel holds it; a scroll to an end ends the glide there.
    view->setBounceEnabled(false);
    flick({180, 420}, {180, 520}, 5);
    ASSERT_TRUE(view->isGliding());
    down(180, 500);
    move(180, 490);
    move(180, 480);
    EXPECT_FALSE(view->isGliding());
    up(180, 480);
    flick({180, 420}, {180, 500}, 4);
    ASSERT_TRUE(view->isGliding());
    view->scrollToBottom(0, false);
    frames(30);
    EXPECT_FLOAT_EQ(y(), 0);
}

TEST_F(ScrollTest, AFingerThatRestsBeforeLiftingDoesNotGlide) {
    drag({180, 420}, {180, 560}, 7);
    EXPECT_FALSE(view->isGliding());
    const float at = y();
    frames(30);
    EXPECT_EQ(y(), at);
}

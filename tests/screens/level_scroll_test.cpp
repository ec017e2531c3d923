// The level map: open and locked houses, scrolling and its ends, the tap that starts a level, the
// launcher's globals, and the ways back to the title screen.
#include <cmath>

#include "app/Globals.h"
#include "engine/fx/Skeleton.h"
#include "engine/graphics/PictureStore.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "screens/HomeScreen.h"
#include "app/Navigation.h"
#include "game/LevelRegistry.h"
#include "screens/LevelScroll.h"
#include "screens/ScreenKit.h"

using namespace engine;

namespace velmora::test {
namespace {

// The map on a later visit of the run, opened at `levelY`.
LevelScroll* openMap(Harness& h, int levelY) {
    isFirst = false;
    LevelY = levelY;
    show(h, LevelMapScene());
    return h.screen<LevelScroll>();
}

SessionOptions progress(int unlocked, int newest) {
    SessionOptions o;
    o.store = {{"isFirstTime", true}, {"UnlockLevel", unlocked}, {"NewOpenLevel", newest}};
    return o;
}

// A point on the house with a whole-number part of y a little below its middle, so that moves by
// whole units move the truncated touch y by exactly those units.
Vec2 onHouse(Harness& h, LevelScroll& map, int level) {
    Vec2 c = h.centreOf(*map.openHouse(level));
    return {c.x, std::floor(c.y) + 0.5f};
}

TEST(LevelScroll, FreshInstallOpensHouseOneScrollingDownOnce) {
    Harness h;
    h.advance(1.5);  // Play has grown in
    h.tapNode("play");
    h.advance(1.6);
    LevelScroll* map = h.screen<LevelScroll>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(h.audio().log().musicFile(), "BG2.mp3");

    for (int n = 1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(map->openHouse(n)->opacity(), n == 1 ? 255 : 0);
        EXPECT_EQ(map->lockedHouse(n)->opacity(), n == 1 ? 0 : 255);
        EXPECT_TRUE(map->nameSign(n)->isVisible());
        EXPECT_EQ(map->nameSign(n)->opacity(), 255);
        // Only the newest house and its sign pulse.
        EXPECT_EQ(map->openHouse(n)->numberOfRunningActions() > 0, n == 1);
        EXPECT_EQ(map->nameSign(n)->numberOfRunningActions() > 0, n == 1);
    }

    // The first visit starts at the top and scrolls to the bottom; a drag meanwhile does nothing.
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, -1350);
    EXPECT_EQ(LevelY, -114);
    h.advance(1.0);
    h.drag({384, 500}, {384, 600});
    EXPECT_EQ(LevelY, -114);
    h.advance(1.5);
    EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, -114);
    EXPECT_FALSE(isFirst);
}

// With a store for new texture caches (as the window has), the map decodes the newest level's
// pictures ahead, and the level then decodes none of them itself; nor does another level, whose
// pictures the launcher has decoded on the store's workers.
TEST(LevelScroll, TheNewestLevelsPicturesAreDecodedAheadWhileTheMapIsUp) {
    PictureStore store(size_t(256) << 20);
    struct ForNewCaches {
        explicit ForNewCaches(PictureStore* s) { PictureStore::setForNewCaches(s); }
        ~ForNewCaches() { PictureStore::setForNewCaches(nullptr); }
    } use(&store);
    Harness h(progress(4, 4));
    openMap(h, -114);
    store.waitForDecodeAhead();
    EXPECT_GT(store.size(), 10u) << "the map decoded nothing ahead";
    uint64_t before = h.engine().textures()->decodes();
    h.startLevel<Node>(4);
    EXPECT_EQ(h.engine().textures()->decodes(), before) << "the level decoded pictures of its own";

    // A level other than the newest has its pictures decoded on the store's workers as it starts.
    before = h.engine().textures()->decodes();
    h.startLevel<Node>(2);
    EXPECT_EQ(h.engine().textures()->decodes(), before) << "level 2 decoded pictures of its own";
}

TEST(LevelScroll, TapStartsAnOpenHouseOnlyAfterADragOfAtMostFourUnits) {
    struct Case {
        int house, dragBy;
        bool starts;
    } cases[] = {{3, 0, true}, {3, 4, true}, {3, -4, true}, {3, 5, false}, {3, -5, false}, {4, 0, false}};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "house " << c.house << " drag " << c.dragBy);
        Harness h(progress(3, 3));
        LevelScroll* map = openMap(h, -114);
        Vec2 p = onHouse(h, *map, c.house);
        Vec2 end = p + Vec2{0, float(c.dragBy)};
        h.down(p);
        if (c.dragBy != 0) h.move(end);
        h.up(end);
        EXPECT_EQ(effectStarts(h, "Sparkle 3.mp3"), c.starts ? 1 : 0);
        EXPECT_EQ(h.find("houseSparkle") != nullptr, c.starts);
        EXPECT_EQ(SelectedView, c.starts ? c.house : 1);  // the title screen set 1
    }
}

TEST(LevelScroll, TwoQuickTapsStartTheLevelOnce) {
    Harness h(progress(3, 3));
    LevelScroll* map = openMap(h, -114);
    Vec2 p = onHouse(h, *map, 2);
    h.tap(p);
    h.advance(0.1);
    h.tap(p);
    EXPECT_EQ(effectStarts(h, "Sparkle 3.mp3"), 1);
    EXPECT_EQ(effectStarts(h, "Other button.mp3"), 1);
    EXPECT_EQ(SelectedView, 2);
    EXPECT_FALSE(map->touchListener()->isEnabled());
}

TEST(LevelScroll, DragStopsAtTheEndsAndLevelYRemembersWhereItStopped) {
    struct Case {
        int from, by;
        float layerY;
    } cases[] = {
        {-200, 85, -115}, {-200, 87, -114}, {-200, 150, -114}, {-200, 480, -114},
        {-1300, -50, -1350}, {-1300, -51, -1360}, {-1300, -55, -1360}, {-1300, -480, -1360},
    };
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " by " << c.by);
        Harness h;
        LevelScroll* map = openMap(h, c.from);
        h.down({384, 500});
        h.move({384, 500.0f + float(c.by)});
        h.up({384, 500.0f + float(c.by)});
        EXPECT_FLOAT_EQ(map->scrollLayer()->position().y, c.layerY);
        // A flick past an end must not open the next visit beyond the map.
        EXPECT_EQ(LevelY, int(c.layerY));
        show(h, LevelMapScene());
        EXPECT_FLOAT_EQ(h.screen<LevelScroll>()->scrollLayer()->position().y, c.layerY);
    }
}

TEST(LevelScroll, OnlyAHouseThatExistsPulses) {
    struct Case {
        int newest, pulsing;  // 0: none
    } cases[] = {{21, 21}, {22, 0}, {0, 0}};
    for (Case c : cases) {
        SCOPED_TRACE(c.newest);
        Harness h(progress(21, c.newest));
        LevelScroll* map = openMap(h, -114);
        for (int n = 1; n <= 21; ++n) {
            EXPECT_EQ(map->openHouse(n)->numberOfRunningActions() > 0, n == c.pulsing) << n;
            EXPECT_EQ(map->nameSign(n)->numberOfRunningActions() > 0, n == c.pulsing) << n;
        }
    }
}

TEST(LevelScroll, MenuButtonAndBackKeyReturnToTheTitleScreen) {
    {
        Harness h;
        openMap(h, -114);
        h.advance(0.6);  // the menu button has slid in
        h.tapNode("menu");
        EXPECT_EQ(effectStarts(h, "Tap Button New.mp3"), 1);
        EXPECT_NE(h.screen<LevelScroll>(), nullptr);  // the button pulses first
        h.advance(0.4);
        EXPECT_NE(h.screen<HomeScreen>(), nullptr);
    }
    {
        Harness h;
        openMap(h, -114);
        h.advance(1.0);
        h.back();  // no key listener yet
        EXPECT_NE(h.screen<LevelScroll>(), nullptr);
        h.advance(1.1);
        h.back();
        h.frames(1);
        EXPECT_NE(h.screen<HomeScreen>(), nullptr);
    }
}

TEST(LevelScroll, CloudsDriftLeftEveryFiveSecondsAndTheFlockCrosses) {
    Harness h;
    LevelScroll* map = openMap(h, -114);

    // The flock starts off one side, facing the other, somewhere between y 100 and 1100.
    Node& bird = h.node("bird");
    Vec2 start = bird.position();
    bool toLeft = bird.scaleX() < 0;
    EXPECT_FLOAT_EQ(std::abs(bird.scaleX()), 1.5f);
    EXPECT_NEAR(start.x, toLeft ? 900 : -150, 5);  // a frame into its crossing
    EXPECT_GE(start.y, 100);
    EXPECT_LE(start.y, 1100);

    auto clouds = [&] {
        std::vector<Node*> found;
        for (Node* n : map->scrollLayer()->children())
            if (n->name() == "cloud") found.push_back(n);
        return found;
    };
    ASSERT_EQ(clouds().size(), 1u);
    Node* first = clouds()[0];
    float y = first->position().y;
    EXPECT_TRUE((y >= 100 && y <= 300) || (y >= 400 && y <= 600) || (y >= 700 && y <= 1000)) << y;
    EXPECT_NEAR(first->position().x, 900, 5);
    EXPECT_GE(first->scaleX(), 0.7f);
    EXPECT_LE(first->scaleX(), 1.2f);

    h.advance(3.5);  // half of the 7 s crossing
    EXPECT_NEAR(bird.position().x, toLeft ? 325 : 450, 5);
    EXPECT_FLOAT_EQ(bird.position().y, start.y);

    h.advance(1.55);
    EXPECT_EQ(clouds().size(), 2u);
    EXPECT_LT(first->position().x, 900);
    // At 14 s the first cloud has crossed (10 to 13 s) and gone; those of 5 s and 10 s drift on.
    h.advance(9.0);
    auto now = clouds();
    EXPECT_EQ(now.size(), 2u);
    for (Node* c : now) EXPECT_GT(c->position().x, -100);
}

TEST(LevelRegistry, LaunchLevelSetsTheVariantGlobalsOfItsLevel) {
    Harness h;
    // -1: the level leaves isHandView as it was.
    const int hand[22] = {0, -1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1};
    for (int level = 1; level <= 21; ++level) {
        SCOPED_TRACE(level);
        for (bool before : {false, true}) {
            isHandView = before;
            SeletedDesign = 4;
            LaunchLevel(level);
            EXPECT_EQ(isHandView, hand[level] < 0 ? before : hand[level] == 1);
            EXPECT_EQ(SeletedDesign, level == 10 || level == 11 ? 0 : 4);
        }
    }
    EXPECT_FALSE(LaunchLevel(0));
    EXPECT_FALSE(LaunchLevel(22));
}

}  // namespace
}  // namespace velmora::test

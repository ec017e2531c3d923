// The water drops on their own: wet drops show and dry ones hide or fade, and which drop the towel's
// rule (a wet drop whose place is in the box) and the showers' rules (a dry drop whose place is in
// the box, or whose own box meets it) take, when several could.
#include <string>

#include "engine/app/Engine.h"
#include "engine/scene/Sprite.h"
#include "levels/common/LevelScene.h"
#include "levels/common/WaterDrops.h"
#include "tests/support/Harness.h"

using namespace engine;
using velmora::test::Harness;

namespace {

class DropsLevel : public LevelScene {
public:
    const char* kind() const override { return "DropsLevel"; }
    WaterDrops drops;

protected:
    bool buildLevel() override {
        // Each drop's box is 20 x 20 about its place: x 90..110, 130..150 and 290..310, y 90..110.
        for (Vec2 at : {Vec2{100, 100}, Vec2{140, 100}, Vec2{300, 100}}) {
            Sprite* drop = drops.add(*this, "spa_waterdrops.png", at);
            Size s = drop->contentSize();
            drop->setScale(20 / s.width, 20 / s.height);
        }
        return true;
    }
};

struct Fixture {
    Harness h;
    WaterDrops* drops = nullptr;

    Fixture() {
        Engine::get().replaceScene(LevelScene::createScene<DropsLevel>(0));
        h.frames(1);
        drops = &h.screen<DropsLevel>()->drops;
    }
    void wetOnly(std::initializer_list<int> wet) {
        drops->setAllWet(false);
        for (int i : wet) drops->setWet(i, true);
    }
};

}  // namespace

TEST(WaterDrops, DropsStartDryAndShowOnlyWhileWet) {
    Fixture f;
    ASSERT_EQ(f.drops->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(&f.h.node("drop" + std::to_string(i)), f.drops->sprite(i));
        EXPECT_FALSE(f.drops->wet(i));
        EXPECT_EQ(f.drops->sprite(i)->opacity(), 0);
    }
    f.drops->setWet(1, true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.drops->sprite(i)->opacity(), i == 1 ? 255 : 0) << i;
    f.drops->setAllWet(true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.drops->sprite(i)->opacity(), 255) << i;
    f.drops->setWet(2, false);
    EXPECT_FALSE(f.drops->wet(2));
    EXPECT_EQ(f.drops->sprite(2)->opacity(), 0);
}

TEST(WaterDrops, TheFirstWetDropInABoxAndTheFirstDryDropMeetingIt) {
    struct Case {
        const char* what;
        std::initializer_list<int> wet;
        Rect box;
        int wetIn, dryIn, dryMeeting;
    };
    const Rect overTwo{80, 80, 80, 40};   // holds the places of drops 0 and 1
    const Rect onAnEdge{108, 95, 10, 10};  // meets drop 0's box, not its place
    const Rect elsewhere{500, 500, 10, 10};
    const Case cases[] = {
        {"all dry", {}, overTwo, -1, 0, 0},
        {"all wet", {0, 1, 2}, overTwo, 0, -1, -1},
        {"the first in the box is dry", {1, 2}, overTwo, 1, 0, 0},
        {"the second in the box is dry", {0, 2}, overTwo, 0, 1, 1},
        {"a wet drop outside the box does not count", {2}, overTwo, -1, 0, 0},
        {"the box meets a dry drop's edge", {}, onAnEdge, -1, -1, 0},
        {"the box meets a wet drop's edge, not its place", {0, 1, 2}, onAnEdge, -1, -1, -1},
        {"nothing there", {1}, elsewhere, -1, -1, -1},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.wetOnly(c.wet);
        EXPECT_EQ(f.drops->firstWetIn(c.box), c.wetIn);
        EXPECT_EQ(f.drops->firstDryIn(c.box), c.dryIn);
        EXPECT_EQ(f.drops->firstDryMeeting(c.box), c.dryMeeting);
    }
    // A drop shrunk to nothing in its drip meets no box, even over its place.
    f.wetOnly({});
    f.drops->sprite(0)->setScale(0);
    EXPECT_EQ(f.drops->firstDryMeeting(overTwo), 1);
}

TEST(WaterDrops, AFadeDriesAtOnceHidesLaterAndAWettingStopsIt) {
    Fixture f;
    f.drops->setAllWet(true);
    f.drops->fadeAllDry(1.0f, 0.5f);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.drops->wet(i)) << i;
    f.h.advance(0.9);
    EXPECT_EQ(f.drops->sprite(0)->opacity(), 255) << "the fade began before its wait";
    f.drops->setWet(1, true);  // wetted again while waiting to fade: stays
    f.h.advance(1.0);
    EXPECT_EQ(f.drops->sprite(0)->opacity(), 0);
    EXPECT_EQ(f.drops->sprite(1)->opacity(), 255);
    EXPECT_TRUE(f.drops->wet(1));
}

/*
 * Checks an action that swaps a sprite's picture at a fixed pace. The pictures are small
 * single-colour files written in SetUp, so a test can follow the change by picture name, by
 * content size and by the colour drawn on screen. Helpers record the name after each tick and
 * spell out the expected list as runs.
 */
#include "engine/action/Actions.h"
#include "engine/fx/FrameAnimation.h"
#include "tests/engine/fx/FxFixture.h"

using namespace engine;
using namespace gfx;

struct FrameAnimationTest : FxFixture {
    Sprite* sprite = nullptr;
    void SetUp() override {
        putPicture("start.png", *solid(10, 10, kWhite));
        putPicture("f1.png", *solid(10, 10, kRed));
        // The only picture 20 wide, so a content size that fails to follow the picture shows up.
        putPicture("f2.png", *solid(20, 10, kGreen));
        putPicture("f3.png", *solid(10, 10, kBlue));
        sprite = scene->addChild(Sprite::create("start.png"));
        sprite->setPosition(100, 100);
    }
    // The picture after each of `n` frames, in order.
    std::vector<std::string> pictures(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // Ticks before it records, so the first entry is the state after one tick.
            frames(1);
            out.push_back(sprite->picture());
        }
        return out;
    }
};

namespace {
std::vector<std::string> repeated(std::initializer_list<std::pair<const char*, int>> runs) {
    std::vector<std::string> out;
    for (auto& [name, count] : runs) out.insert(out.end(), size_t(count), name);
    return out;
}
}  // namespace

TEST_F(FrameAnimationTest, EachFrameShowsForItsDelayAndTheLastStays) {
    // f2 takes over on tick 6, when 0.1 s is reached, which leaves ticks 1 to 5 for f1. f3 comes
    // on tick 12 and is still there at 24: 13 entries.
    sprite->runAction(FrameAnimation::create({"f1.png", "f2.png", "f3.png"}, 0.1f));
    // 0.1 s is six frames; the first shows from the first step on.
    EXPECT_EQ(pictures(24), repeated({{"f1.png", 5}, {"f2.png", 6}, {"f3.png", 13}}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
    EXPECT_EQ(sprite->contentSize(), Size(10, 10));
    EXPECT_EQ(shownAt(100, 100), kBlue);
}

TEST_F(FrameAnimationTest, RestoresTheOriginalPictureWhenAsked) {
    sprite->runAction(FrameAnimation::create({"f2.png", "f1.png"}, 0.3f, true));
    frames(10);
    EXPECT_EQ(sprite->picture(), "f2.png");
    EXPECT_EQ(sprite->contentSize(), Size(20, 10));
    // 40 ticks in all, past the 36 that two pictures of 0.3 s take.
    frames(30);
    EXPECT_EQ(sprite->picture(), "start.png");
    EXPECT_EQ(sprite->contentSize(), Size(10, 10));
    EXPECT_EQ(shownAt(100, 100), kWhite);

    // A sprite made from a texture gets that texture back.
    auto tex = solid(6, 6, kGreen);
    auto* plain = scene->addChild(Sprite::createWithTexture(tex));
    plain->runAction(FrameAnimation::create({"f1.png"}, 0.1f, true));
    frames(3);
    EXPECT_EQ(plain->picture(), "f1.png");
    frames(10);
    EXPECT_EQ(plain->texture(), tex);
    EXPECT_EQ(plain->picture(), "");
}

TEST_F(FrameAnimationTest, RepeatsForEver) {
    sprite->runAction(RepeatForever::create(FrameAnimation::create({"f1.png", "f2.png"}, 0.1f)));
    // A round is 12 ticks. The next one starts on the tick that ends the last, so the second run
    // of f1 has six entries, ticks 12 to 17, where the first has five.
    EXPECT_EQ(pictures(30), repeated({{"f1.png", 5}, {"f2.png", 6}, {"f1.png", 6}, {"f2.png", 6}, {"f1.png", 6},
                                      {"f2.png", 1}}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 1);
}

TEST_F(FrameAnimationTest, MissingFramesShowNothingAndOtherNodesAreLeftAlone) {
    sprite->runAction(FrameAnimation::create({"f1.png", "nothere.png"}, 0.1f));
    frames(8);
    EXPECT_EQ(sprite->picture(), "nothere.png");
    EXPECT_EQ(shownAt(100, 100), kBlack);
    EXPECT_TRUE(isMissing("nothere.png"));

    auto* node = scene->addChild(std::make_unique<Node>());
    node->runAction(FrameAnimation::create({"f1.png"}, 0.1f));
    frames(10);
    // A plain node has no picture to change, yet the action must still run out its time and end.
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    // No frames: a plain delay.
    sprite->runAction(FrameAnimation::create({}, 0.1f));
    frames(2);
    EXPECT_EQ(sprite->picture(), "nothere.png");
}

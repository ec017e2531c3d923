/*
 * Checks when timers, per-frame updates and pauses take effect, counted in ticks of 1/60 s.
 * Callbacks note the engine's frame count, raise a counter or set a flag, and some tests run well
 * past the due time to catch a second firing. Timers belong to a node and are found again by their
 * key.
 */
#include "engine/action/Actions.h"
#include "tests/engine/core/EngineFixture.h"

using namespace engine;

struct SchedulerTest : EngineFixture {};

TEST_F(SchedulerTest, OnceFiresAfterItsDelayAndNotAgain) {
    Node* n = add();
    std::vector<uint64_t> at;
    n->scheduleOnce([&] { at.push_back(eng.frameCount()); }, 2.0f, "key");
    frames(300);
    EXPECT_EQ(at, (std::vector<uint64_t>{120}));
    EXPECT_FALSE(n->isScheduled("key"));
}

TEST_F(SchedulerTest, OnceMadeInsideATickCountsFromThatTick) {
    Node* n = add();
    uint64_t made = 0, fired = 0;
    n->scheduleOnce([&] {
        made = eng.frameCount();
        n->scheduleOnce([&] { fired = eng.frameCount(); }, 0.5f, "inner");
    }, 0.1f, "outer");
    frames(60);
    EXPECT_EQ(made, 6u);
    // 0.5 s is 30 ticks after tick 6; counting the tick that made the timer would give 35.
    EXPECT_EQ(fired, 36u);
}

TEST_F(SchedulerTest, RepeatingWithCountAndDelay) {
    Node* n = add();
    std::vector<uint64_t> at;
    // The first call comes after the 1 s delay, and the count of 2 adds two more at 0.5 s steps,
    // three in all.
    n->schedule([&](float) { at.push_back(eng.frameCount()); }, 0.5f, "rep", 2, 1.0f);
    frames(300);
    EXPECT_EQ(at, (std::vector<uint64_t>{60, 90, 120}));
}

TEST_F(SchedulerTest, UnscheduleAndReplaceByKey) {
    Node* n = add();
    int a = 0, b = 0;
    n->schedule([&](float) { ++a; }, 0, "k");
    frames(3);
    n->schedule([&](float) { ++b; }, 0, "k");  // same key replaces
    frames(3);
    n->unschedule("k");
    frames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
}

TEST_F(SchedulerTest, PerFrameUpdateGetsTheFrameTime) {
    struct Counter : Node {
        int calls = 0;
        float total = 0;
        void update(float dt) override { ++calls; total += dt; }
    };
    auto* c = add<Counter>();
    c->scheduleUpdate();
    frames(60);
    EXPECT_EQ(c->calls, 60);
    EXPECT_NEAR(c->total, 1.0f, 1e-4);
}

TEST_F(SchedulerTest, PauseStopsTimersAndActionsAndResumeGoesOnWhereTheyStopped) {
    Node* n = add();
    bool fired = false;
    n->scheduleOnce([&] { fired = true; }, 1.0f, "k");
    n->runAction(MoveBy::create(1.0f, {60, 0}));
    frames(30);
    eng.pause();
    frames(120);
    EXPECT_FALSE(fired);
    EXPECT_NEAR(n->position().x, 30, 1e-3);
    eng.resume();
    // 30 ticks ran before the pause, so 29 more must fall one short of the 60 that 1 s needs.
    frames(29);
    EXPECT_FALSE(fired);
    frames(1);
    EXPECT_TRUE(fired);
    EXPECT_EQ(n->position().x, 60);
}

TEST_F(SchedulerTest, DestroyedNodesTimersDoNotFire) {
    Node* n = add();
    bool fired = false;
    n->scheduleOnce([&] { fired = true; }, 0.1f, "k");
    n->removeFromParent();
    frames(20);
    EXPECT_FALSE(fired);
}

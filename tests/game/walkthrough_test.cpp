// Every level that has a walkthrough, played as a player plays it: from the title screen to the
// map, the house starts the level, the script finishes it, the next level opens (and is marked new
// on the map), nothing is missing; and a replay, with every level open, writes no progress.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "levels/common/LevelScene.h"
#include "platform/headless/ScriptRunner.h"
#include "screens/HintAnimation.h"
#include "screens/LevelScroll.h"
#include "tests/game/LevelCases.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace velmora::test {
namespace {

// Plays a walkthrough file; the runner's error when it stops early.
std::string play(Harness& h, const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return file.string() + ": cannot be read";
    std::ostringstream out;
    ScriptResult r = ScriptRunner(h, out).run(in);
    return r.status == 0 ? "" : r.error;
}

// From the title screen to the map, then the level's own script.
void playLevel(Harness& h, int level) {
    ASSERT_EQ(play(h, walkthroughDir() / "start.txt"), "");
    ASSERT_NE(h.screen<LevelScroll>(), nullptr);
    ASSERT_EQ(play(h, levelScript(walkthroughDir(), level)), "");
    ASSERT_NE(h.screen<LevelScene>(), nullptr) << "the script did not end in a level";
    Node* next = h.find("next");
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->scaleX(), 0.85f) << "the level is not done: Next is not shown";
}

class Walkthrough : public testing::TestWithParam<int> {};

TEST_P(Walkthrough, FinishesTheLevelFromTheMapAndOpensTheNextOne) {
    const int level = GetParam();
    Harness h(reachedLevel(level));
    playLevel(h, level);
    if (HasFatalFailure()) return;
    // The photo studio opens no level; it only clears the map's mark.
    const int unlocked = level < 21 ? level + 1 : 21, newest = level + 1;
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), unlocked);
    EXPECT_EQ(h.store().getInteger("NewOpenLevel"), newest);
    EXPECT_EQ(h.missing(), std::vector<std::string>{});

    // Once written, the progress stays as it is while the level runs on.
    h.advance(5);
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), unlocked);

    // Next leads to the map, where the new house is open and pulses.
    h.tap(h.centreOf(h.node("next")));
    h.advance(2.0);
    LevelScroll* map = h.screen<LevelScroll>();
    ASSERT_NE(map, nullptr);
    if (level < 21) {
        EXPECT_TRUE(map->isOpen(level + 1));
        EXPECT_GT(map->openHouse(level + 1)->numberOfRunningActions(), 0);
    }
    if (level + 2 <= 21) {
        EXPECT_FALSE(map->isOpen(level + 2));
    }
}

TEST_P(Walkthrough, AReplayWithEveryLevelOpenWritesNoProgress) {
    const int level = GetParam();
    SessionOptions options;
    options.store = {{"isFirstTime", true}, {"UnlockLevel", 21}, {"NewOpenLevel", 5}};
    Harness h(options);
    playLevel(h, level);
    if (HasFatalFailure()) return;
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), 21);
    // The photo studio clears the mark whatever the progress; every other level leaves it.
    EXPECT_EQ(h.store().getInteger("NewOpenLevel"), level == 21 ? 22 : 5);
}

INSTANTIATE_TEST_SUITE_P(Levels, Walkthrough, testing::ValuesIn(levelsWithWalkthroughs()),
                         [](const testing::TestParamInfo<int>& p) { return levelName(p.param); });

}  // namespace
}  // namespace velmora::test

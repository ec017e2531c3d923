// The completion step of a level: the one writer of progress after the first run.
#include "app/Globals.h"
#include "app/Progress.h"
#include "tests/support/Harness.h"

using namespace velmora;

TEST(Progress, CompletionStepCases) {
    struct Case {
        const char* name;
        int unlockBefore, level;
        int unlockAfter, newOpenAfter, selectedAfter;
    };
    // Only finishing the newest open level moves anything. With 6 open, finishing 6 puts 7 in both
    // keys and in SelectedView; with 5 open, finishing 1 leaves both keys at 5 and the selection
    // at 1.
    const Case cases[] = {
        {"first finish of level 1", 1, 1, 2, 2, 2},
        {"replay of level 1 with 5 open changes nothing", 5, 1, 5, 5, 1},
        {"first finish of level 19", 19, 19, 20, 20, 20},
        {"first finish of level 20", 20, 20, 21, 21, 21},
        {"waxing as level 6 opens level 7", 6, 6, 7, 7, 7},
        {"finishing the highest level again moves nothing back", 2, 1, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each row keeps one row's stored progress out of the next.
        test::Harness h(test::reachedLevel(c.unlockBefore));
        SelectedView = c.level;
        CompleteLevel(c.level);
        EXPECT_EQ(h.store().getInteger(kUnlockLevel), c.unlockAfter);
        EXPECT_EQ(h.store().getInteger(kNewOpenLevel), c.newOpenAfter);
        EXPECT_EQ(SelectedView, c.selectedAfter);
    }
}

// A kill between two writes once left {"isFirstTime": true} alone, and every house locked for
// ever: the keys of the first run, and of one completion, go to disk in one write.
TEST(Progress, FirstRunAndEachCompletionAreOneWriteEach) {
    test::Harness h;
    EXPECT_EQ(h.store().fileWrites(), 1);
    engine::KeyValueStore onDisk(h.dataDir());
    EXPECT_EQ(onDisk.entries().size(), 3u);
    SelectedView = 1;
    CompleteLevel(1);
    EXPECT_EQ(h.store().fileWrites(), 2);
    engine::KeyValueStore after(h.dataDir());
    EXPECT_EQ(after.getInteger(kUnlockLevel), 2);
    EXPECT_EQ(after.getInteger(kNewOpenLevel), 2);
}

TEST(Progress, AnUnlockedLevelOutsideTheMapReadsAsTheNearestLevel) {
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {21, 21}, {22, 21}, {1000000, 21}};
    for (auto [stored, read] : cases) {
        SCOPED_TRACE(stored);
        test::Harness h(test::reachedLevel(stored));
        EXPECT_EQ(ReadProgress(kUnlockLevel), read);
        EXPECT_EQ(h.store().getInteger(kUnlockLevel), stored) << "the stored value is not rewritten by a read";
    }
}

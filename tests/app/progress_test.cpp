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

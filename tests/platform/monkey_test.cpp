// The monkey: random play that reaches every screen and every level the launcher starts, the same
// run for the same seed, and the seed and the last events printed when a run fails. The first test
// is the suite's short monkey (the long run is in docs/reliability.md).
#include <sstream>

#include "platform/headless/Monkey.h"
#include "game/LevelRegistry.h"
#include "tests/support/Harness.h"

using namespace velmora;

TEST(Monkey, AShortRunReachesEveryScreenAndEveryLevelTheLauncherStarts) {
    std::set<int> startable;
    std::set<std::string> screens = {"HomeScreen", "LevelScroll"};
    {
        test::Harness h;
        for (int level = 1; level <= 21; ++level) {
            if (!LaunchLevel(level)) continue;
            h.frames(1);
            startable.insert(level);
            screens.insert(h.dump()["scene"].get<std::string>());
        }
    }
    ASSERT_FALSE(startable.empty());
    MonkeyOptions o;
    o.events = 2000;
    o.seed = 3;
    std::ostringstream log;
    MonkeyReport r = runMonkey(o, log);
    EXPECT_EQ(r.events, 2000);
    EXPECT_EQ(r.levels, startable);
    for (const auto& s : screens) EXPECT_TRUE(r.screens.count(s)) << s << " not reached:\n" << log.str();
    EXPECT_NE(log.str().find("seed 3"), std::string::npos);
}

TEST(Monkey, TheSameSeedPlaysTheSameRun) {
    auto fingerprint = [](uint32_t seed) {
        MonkeyOptions o;
        o.events = 60;
        o.eventsPerVisit = 60;  // the title screen only: one session
        o.seed = seed;
        std::ostringstream log;
        return runMonkey(o, log).fingerprint;
    };
    EXPECT_EQ(fingerprint(11), fingerprint(11));
    EXPECT_NE(fingerprint(11), fingerprint(12));
}

TEST(MonkeyDeathTest, AHangPrintsTheSeedAndTheLastEvents) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MonkeyOptions o;
    o.events = 100;
    o.seed = 77;
    o.hangSeconds = 1e-6;  // every event takes longer than that
    std::ostringstream log;
    EXPECT_EXIT(runMonkey(o, log), testing::ExitedWithCode(3),
                "a hang\\) at event [0-9]+ of 100; seed 77 \\(replay: velmora --headless --monkey 100 --seed 77\\)\n"
                "monkey: the last events, oldest first:\n  # new session");
}

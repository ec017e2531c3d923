// The demo plays every walkthrough script in level order, as a new player would.
#include "engine/graphics/Image.h"
#include "platform/headless/Demo.h"
#include "tests/support/Harness.h"

using namespace velmora;
namespace fs = std::filesystem;

TEST(Demo, PlaysEveryWalkthroughLevelAndMakesAContactSheet) {
    DemoOptions o;
    o.out = fs::temp_directory_path() / ("velmora-demo-" + std::to_string(::getpid()));
    std::ostringstream log;
    DemoResult r = runDemo(o, log);
    ASSERT_EQ(r.status, 0) << r.error;
    size_t scripts = 0;
    for (int level = 1; level <= 21; ++level) scripts += fs::exists(levelScript(o.walkthrough, level));
    ASSERT_GT(scripts, 0u);
    EXPECT_EQ(r.shots.size(), scripts);
    // Each level's script leaves the next level open; the photo studio, the last, opens none.
    for (auto [level, unlocked] : r.unlockedAfter) EXPECT_EQ(unlocked, level < 21 ? level + 1 : 21) << "level " << level;
    EXPECT_TRUE(r.missing.empty()) << *r.missing.begin();
    auto sheet = engine::Image::load(r.contactSheet);
    ASSERT_TRUE(sheet);
    EXPECT_GT(sheet->width, 192);
    fs::remove_all(o.out);
}

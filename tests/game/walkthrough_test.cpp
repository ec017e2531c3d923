// Every level that has a walkthrough, played as a player plays it: from the title screen to the
// map, the house starts the level, the script finishes it, the next level opens (and is marked new
// on the map), nothing is missing; and a replay, with every level open, writes no progress.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/LevelPictures.h"
#include "engine/graphics/TextureCache.h"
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

// From the title screen to the map, then the level's own script; the pictures the level showed go
// into `shown` (paths below the asset root, in the order first shown) when asked for.
void playLevel(Harness& h, int level, std::vector<std::string>* shown = nullptr) {
    ASSERT_EQ(play(h, walkthroughDir() / "start.txt"), "");
    ASSERT_NE(h.screen<LevelScroll>(), nullptr);
    std::vector<std::string> served;
    TextureCache& cache = *h.engine().textures();
    cache.recordFilesInto(&served);
    const std::string error = play(h, levelScript(walkthroughDir(), level));
    cache.recordFilesInto(nullptr);
    ASSERT_EQ(error, "");
    if (shown) {
        // Saved pictures from the writable folder are not the asset tree's: they are left out.
        const std::filesystem::path root = h.engine().files().assetRoot().lexically_normal();
        std::set<std::string> seen;
        for (const std::string& file : served) {
            std::string relative = std::filesystem::path(file).lexically_relative(root).generic_string();
            if (!relative.starts_with("..") && seen.insert(relative).second) shown->push_back(relative);
        }
    }
    ASSERT_NE(h.screen<LevelScene>(), nullptr) << "the script did not end in a level";
    Node* next = h.find("next");
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->scaleX(), 0.85f) << "the level is not done: Next is not shown";
}

class Walkthrough : public testing::TestWithParam<int> {};

// The level's lines of "level-pictures.txt" as the game has it.
std::set<std::string> listedPictures(Harness& h, int level) {
    std::ifstream in(h.engine().files().fullPathFor("level-pictures.txt"));
    const auto levels = ParseLevelPictures(in);
    auto it = levels.find(level);
    return it == levels.end() ? std::set<std::string>{} : std::set<std::string>(it->second.begin(), it->second.end());
}

TEST_P(Walkthrough, FinishesTheLevelFromTheMapAndOpensTheNextOne) {
    const int level = GetParam();
    Harness h(reachedLevel(level));
    std::vector<std::string> shown;
    playLevel(h, level, &shown);
    if (HasFatalFailure()) return;

    // The list the window decodes ahead from holds what the level shows. The level's lines as they
    // should be are written beside the build for copying in.
    const std::filesystem::path lines = std::filesystem::path(VELMORA_BINARY_DIR) / "level-pictures" /
                                        (std::to_string(100 + level).substr(1) + ".txt");
    std::filesystem::create_directories(lines.parent_path());
    std::ofstream out(lines);
    for (const std::string& picture : shown) out << level << " " << picture << "\n";
    out.close();
    EXPECT_EQ(listedPictures(h, level), std::set<std::string>(shown.begin(), shown.end()))
        << "assets/level-pictures.txt is out of date for level " << level << ": its lines are in " << lines
        << " (cat build/level-pictures/*.txt after the file's comment for every level)";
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

// What every level of the registry promises, on each of the three frame kinds: it builds as a
// LevelScene carrying the overlay above everything else, with Next hidden and the screen fit its
// row asks for; it asks for nothing that is not there; the quit box covers the whole level; and
// everything the player must touch lies wholly on screen. The same holds for the scenes levels go on
// to after their first.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/Globals.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "app/SceneKit.h"
#include "levels/common/LevelScene.h"
#include "levels/rituals/MehndiRasam.h"
#include "levels/studio/HairSetup.h"
#include "levels/studio/MakeOver2.h"
#include "screens/AlertBox.h"
#include "screens/HintAnimation.h"
#include "tests/game/LevelCases.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace velmora::test {
namespace {

struct Frame {
    const char* name;
    Size size;
};
constexpr Frame kFrames[] = {{"tablet", {768, 1024}}, {"retina", {1536, 2048}}, {"tall", {1125, 2436}}};

// The largest z among a layer's children but `skip`.
int highestZ(const Node& layer, const Node* skip) {
    int z = std::numeric_limits<int>::min();
    for (const Node* c : layer.children())
        if (c != skip) z = std::max(z, c->localZOrder());
    return z;
}

// The promises of one scene of `level`, just made, on the harness's frame.
void checkLevelScene(Harness& h, LevelScene* scene, int level) {
    ASSERT_NE(scene, nullptr) << "level " << level << " is not a LevelScene";
    EXPECT_EQ(scene->level(), level);

    HintAnimation* overlay = scene->overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->parent(), scene);
    EXPECT_EQ(overlay->localZOrder(), LevelScene::kOverlayZ);
    // The quit box opens on the overlay, so nothing of the level may draw above it.
    EXPECT_LT(highestZ(*scene, overlay), LevelScene::kOverlayZ);
    EXPECT_EQ(overlay->nextButton()->scaleX(), 0);
    EXPECT_FLOAT_EQ(scene->scaleY(), scene->fit().layerScaleY);

    // Once the opening shows are over, the tools and buttons are where the player can reach.
    h.advance(6);
    ASSERT_EQ(h.screen<LevelScene>(), scene);
    EXPECT_FALSE(scene->touchables().empty()) << "the level names nothing the player touches";
    for (const Node* t : scene->touchables()) {
        Rect box = h.boxInWindow(*t);
        EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= 768 && box.minY() >= 0 && box.maxY() <= 1024)
            << t->name() << " at " << box.minX() << "," << box.minY() << " " << box.size.width << "x"
            << box.size.height;
    }
    EXPECT_EQ(h.missing(), std::vector<std::string>{});
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), level);  // nothing finished, nothing written
}

class LevelContract : public testing::TestWithParam<int> {};

TEST_P(LevelContract, BuildsOnEveryFrameWithTheOverlayOnTopAndItsToolsWithinReach) {
    const int level = GetParam();
    for (const Frame& frame : kFrames) {
        SCOPED_TRACE(frame.name);
        SessionOptions options = reachedLevel(level);
        options.frame = frame.size;
        Harness h(options);
        checkLevelScene(h, h.startLevel<LevelScene>(level), level);
    }
}

// The scenes levels go on to after the one the registry starts, each made as its level makes it.
struct LaterScene {
    const char* name;
    int level;
    void (*prepare)();  // the globals the earlier scene leaves
    std::unique_ptr<Scene> (*make)(int level);
};
const LaterScene kLaterScenes[] = {
    {"MehndiHandTracing", 10, [] { SeletedDesign = 3; }, [](int n) -> std::unique_ptr<Scene> { return LevelScene::createScene<MehndiRasam>(n); }},
    {"MehndiFootTracing", 11, [] { SeletedDesign = 3; }, [](int n) -> std::unique_ptr<Scene> { return LevelScene::createScene<MehndiRasam>(n); }},
    {"MakeOver2", 12, [] {}, [](int n) -> std::unique_ptr<Scene> { return LevelScene::createScene<MakeOver2>(n); }},
    {"HairSetup", 13, [] { SelectedHair = 2; }, [](int n) -> std::unique_ptr<Scene> { return LevelScene::createScene<HairSetup>(n); }},
};

class LaterSceneContract : public testing::TestWithParam<LaterScene> {};

TEST_P(LaterSceneContract, BuildsOnEveryFrameWithTheOverlayOnTopAndItsToolsWithinReach) {
    const LaterScene& later = GetParam();
    for (const Frame& frame : kFrames) {
        SCOPED_TRACE(frame.name);
        SessionOptions options = reachedLevel(later.level);
        options.frame = frame.size;
        Harness h(options);
        h.startLevel<LevelScene>(later.level);  // the level's globals, as the map sets them
        later.prepare();
        changeScene(later.make(later.level));
        h.frames(1);
        checkLevelScene(h, h.screen<LevelScene>(), later.level);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LaterSceneContract, testing::ValuesIn(kLaterScenes),
                         [](const testing::TestParamInfo<LaterScene>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(Registry, LevelContract, testing::ValuesIn(playableLevels()),
                         [](const testing::TestParamInfo<int>& p) { return levelName(p.param); });

}  // namespace
}  // namespace velmora::test

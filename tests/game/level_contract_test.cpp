// What every level of the registry promises, on each of the three frame kinds: it builds as a
// LevelScene carrying the overlay above everything else, with Next hidden and the screen fit its
// row asks for; it asks for nothing that is not there; the quit box covers the whole level; and
// everything the player must touch lies wholly on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/Globals.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"
#include "levels/common/LevelScene.h"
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

class LevelContract : public testing::TestWithParam<int> {};

TEST_P(LevelContract, BuildsOnEveryFrameWithTheOverlayOnTopAndItsToolsWithinReach) {
    const int level = GetParam();
    for (const Frame& frame : kFrames) {
        SCOPED_TRACE(frame.name);
        SessionOptions options = reachedLevel(level);
        options.frame = frame.size;
        Harness h(options);
        LevelScene* scene = h.startLevel<LevelScene>(level);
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
        for (const Node* t : scene->touchables()) {
            Rect box = h.boxInWindow(*t);
            EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= 768 && box.minY() >= 0 && box.maxY() <= 1024)
                << t->name() << " at " << box.minX() << "," << box.minY() << " " << box.size.width << "x"
                << box.size.height;
        }
        EXPECT_EQ(h.missing(), std::vector<std::string>{});
        EXPECT_EQ(h.store().getInteger("UnlockLevel"), level);  // nothing finished, nothing written
    }
}

INSTANTIATE_TEST_SUITE_P(Registry, LevelContract, testing::ValuesIn(playableLevels()),
                         [](const testing::TestParamInfo<int>& p) { return levelName(p.param); });

}  // namespace
}  // namespace velmora::test

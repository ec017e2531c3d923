// The tool panel's page turns as the waxing level uses them (a wait, an elastic ease, both groups at
// once) and the panel's drop on the tall frame when the level's layer is also moved.
#include <algorithm>
#include <memory>

#include "app/Globals.h"
#include "engine/app/Engine.h"
#include "engine/scene/Sprite.h"
#include "levels/common/LevelScene.h"
#include "levels/common/ToolPanel.h"
#include "tests/support/Harness.h"

using namespace engine;
using velmora::test::Harness;

namespace {

constexpr ToolSlot kSlots[] = {{"Wax_PanelTool1.png", {150, 140}}, {"Wax_PanelTool2.png", {384, 125}}};
constexpr int kFirst[] = {0};
constexpr int kSecond[] = {1};

class PanelLevel : public LevelScene {
public:
    const char* kind() const override { return "PanelLevel"; }
    ToolPanel panel{kSlots};

protected:
    bool buildLevel() override {
        panel.build(*this, 0, 0);
        return true;
    }
};

}  // namespace

TEST(ToolPanel, APageTurnCanWaitEaseElasticallyAndSlideBothGroupsAtOnce) {
    Harness h;
    Engine::get().replaceScene(LevelScene::createScene<PanelLevel>(0));
    h.frames(1);
    ToolPanel& panel = h.screen<PanelLevel>()->panel;
    panel.thumbnail(0)->setPositionX(panel.rest(0).x);  // the first group is on the panel
    bool done = false;
    panel.turnPage({.out = kFirst, .in = kSecond, .usable = kSecond, .seconds = 1, .wait = 0.5f, .elasticPeriod = 1,
                    .together = true},
                   [&] { done = true; });
    h.advance(0.45);
    EXPECT_FLOAT_EQ(panel.thumbnail(0)->position().x, 150);  // still waiting
    EXPECT_FLOAT_EQ(panel.thumbnail(1)->position().x, 384 + 768);
    // Both slide together; the elastic ease carries the incoming one past its rest before it settles.
    float least = 1e9f;
    double seconds = 0.45;
    while (!done && seconds < 3) {
        h.frames(1);
        seconds += 1.0 / 60;
        least = std::min(least, panel.thumbnail(1)->position().x);
    }
    EXPECT_LT(least, 384 - 10);
    EXPECT_NEAR(seconds, 1.5, 0.03);
    EXPECT_FLOAT_EQ(panel.thumbnail(1)->position().x, 384);
    EXPECT_FLOAT_EQ(panel.thumbnail(0)->position().x, 150 - 768);
    EXPECT_EQ(panel.state(1), ToolState::Usable);
}

TEST(ToolPanel, OnTheTallFrameTheDropKeepsThePanelLineWhereItIsAlsoWithALayerMove) {
    const ScreenFit fit{.usual = {0.8f, 1.26f, 80, -95}, .tall = {0.63f, 1.6f, 120, -190}};
    auto onScreen = [](float y, const FitValues& f) { return 512 + (y - 512) * f.layerScaleY + f.layerMoveY; };
    isIphoneX = true;
    const float drop = PanelDrop(112, 35, fit);
    isIphoneX = false;
    EXPECT_NEAR(onScreen(35 - drop, fit.tall), onScreen(35 - 112, fit.usual), 0.01);
    EXPECT_FLOAT_EQ(PanelDrop(112, 35, fit), 112);
}

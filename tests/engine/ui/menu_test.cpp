/*
 * Checks menus whose items act when a touch is released on them, first with a single item and then
 * with a dialog built from several menus. Touches go in through the fixture's helpers; item
 * callbacks count or log their actions, and the scene's listener records in `below` what no menu
 * claimed. The dialog tests rely on nodes added later, and so drawn on top, being asked first.
 */
#include "engine/ui/Menu.h"

#include "tests/engine/ui/UiFixture.h"

using namespace engine;

struct MenuTest : UiFixture {
    int acted = 0;
    // A menu at (100, 100) with one 40 x 20 item centred at (50, 50) in it: the item covers
    // (130..170, 140..160) on screen.
    Menu* menu = nullptr;
    MenuItem* item = nullptr;

    MenuTest() {
        listenBelow();
        menu = scene->addChild(Menu::create());
        menu->setPosition(100, 100);
        item = menu->addChild(
            MenuItem::create(solid(40, 20, kRed), solid(40, 20, kBlue), [this](MenuItem*) { ++acted; }));
        item->setPosition(50, 50);
    }
};

TEST_F(MenuTest, ItemShowsItsSelectedPictureWhilePressedAndActsOnRelease) {
    down(150, 150);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->selectedSprite()->isVisible());
    EXPECT_FALSE(item->normalSprite()->isVisible());
    EXPECT_EQ(acted, 0);
    up(150, 150);
    EXPECT_EQ(acted, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalSprite()->isVisible());
    EXPECT_FALSE(item->selectedSprite()->isVisible());
}

TEST_F(MenuTest, ActsOnlyWhenTheTouchBeganAndEndedOnTheItem) {
    struct Case {
        const char* what;
        // The first point is the down and the last the up, so a path of two points has no moves.
        // The edge case uses two opposite corners of the item, both of which count as inside.
        std::vector<Vec2> path;  // down, moves..., up
        int acts;
        const char* below;
    } cases[] = {
        {"on, on", {{150, 150}, {155, 152}, {160, 150}}, 1, ""},
        {"on, off", {{150, 150}, {200, 150}, {200, 150}}, 0, ""},
        {"on, off and back on", {{150, 150}, {200, 150}, {150, 150}, {150, 150}}, 1, ""},
        {"edge of the item", {{130, 140}, {170, 160}}, 1, ""},
        {"off, on", {{200, 150}, {150, 150}, {150, 150}}, 0, "bme"},
    };
    for (const Case& c : cases) {
        acted = 0;
        below.clear();
        down(c.path.front().x, c.path.front().y);
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            move(c.path[i].x, c.path[i].y);
            // (200, 150) is 30 units past the item's right edge at 170, so the selection must drop
            // while the touch is still down.
            if (c.path[i] == Vec2(200, 150)) {
                EXPECT_FALSE(item->isSelected()) << c.what;
            }
        }
        up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(acted, c.acts) << c.what;
        // A touch that began on the item stays with the menu even when it is released elsewhere;
        // one that began outside goes to the scene whole and cannot be picked up by the item
        // midway.
        EXPECT_EQ(below, c.below) << c.what;
        EXPECT_FALSE(item->isSelected()) << c.what;
    }
}

TEST_F(MenuTest, DisabledOrHiddenMenusAndItemsLetTouchesThrough) {
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    } cases[] = {
        {"menu disabled", [this](bool on) { menu->setEnabled(!on); }},
        {"item disabled", [this](bool on) { item->setEnabled(!on); }},
        {"item hidden", [this](bool on) { item->setVisible(!on); }},
        {"menu's parent hidden", [this](bool on) { scene->setVisible(!on); }},
        {"item at scale 0", [this](bool on) { item->setScale(on ? 0.0f : 1.0f); }},
    };
    for (const Case& c : cases) {
        acted = 0;
        below.clear();
        c.set(true);
        tap(150, 150);
        c.set(false);
        EXPECT_EQ(acted, 0) << c.what;
        // The scene's own visibility does not stop its listener, only the menu.
        EXPECT_EQ(below, "be") << c.what;
    }
    // With each switch undone, the item works again, so the zeros above came from the switches.
    tap(150, 150);
    EXPECT_EQ(acted, 1);
}

// The shape of a confirmation dialog: a full-screen dimmer item in one menu, and above it a popup
// whose buttons sit in menus of their own.
struct DialogTest : UiFixture {
    std::string log;
    Node* box = nullptr;

    DialogTest() {
        listenBelow();
        box = scene->addChild(std::make_unique<Layer>(), 10000, 108);
        Menu* dimMenu = box->addChild(Menu::create());
        MenuItem* dimmer = dimMenu->addChild(
            MenuItem::create(solid(256, 342, kGrey), solid(256, 342, kGrey), [this](MenuItem*) { log += "dim "; }));
        dimmer->setPosition(384, 512);
        // Three times 256 x 342 is 768 x 1026; centred at (384, 512) it spans 0 to 768 across and
        // -1 to 1025 up, which takes in the corner taps below.
        dimmer->setScale(3);
        // Added after the dimmer's menu, so the buttons in it are asked before the dimmer.
        Node* popup = box->addChild(solid(400, 300, kBlue));
        popup->setPosition(384, 512);
        Menu* yes = popup->addChild(Menu::create());
        yes->setPosition(280, 60);
        yes->addChild(MenuItem::create(solid(80, 40, kGreen), nullptr, [this](MenuItem*) { log += "yes "; }));
        Menu* no = popup->addChild(Menu::create());
        no->setPosition(120, 60);
        no->addChild(MenuItem::create(solid(80, 40, kRed), nullptr, [this](MenuItem*) {
            log += "no ";
            // `box` contains the very item whose callback is running, so this removes a menu in
            // the middle of touch handling. The pointer is not reset and must not be used
            // afterwards.
            box->removeFromParent();  // the dialog closes itself from its own button
        }));
    }
};

TEST_F(DialogTest, DimmerAbsorbsEveryTouchThatMissesTheButtons) {
    // Popup bottom-left is (184, 362): Yes is centred at (464, 422), No at (304, 422).
    for (Vec2 p : {Vec2(1, 1), Vec2(767, 1023), Vec2(384, 512), Vec2(0, 1024)}) tap(p.x, p.y);
    tap(464, 422);
    // The third "dim" comes from the tap at (384, 512), the middle of the popup: its plain picture
    // takes no touches, so they fall through to the dimmer. The tap on Yes adds no "dim" because
    // the button claims it first.
    EXPECT_EQ(log, "dim dim dim dim yes ");
    EXPECT_EQ(below, "");
}

TEST_F(DialogTest, ClosingTheDialogFromItsButtonGivesTouchesBackToTheSceneBeneath) {
    tap(304, 422);
    EXPECT_EQ(log, "no ");
    EXPECT_EQ(scene->getChildByTag(108), nullptr);
    tap(304, 422);
    tap(10, 10);
    EXPECT_EQ(log, "no ");
    // One "be" for each of the two later taps; the tap that closed the dialog leaves nothing here,
    // not even its release.
    EXPECT_EQ(below, "bebe");
}

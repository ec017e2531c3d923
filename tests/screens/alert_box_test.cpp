// The quit box: its two variants, Yes, No and the Back key, and the touches its dimmer absorbs.
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "screens/AlertBox.h"
#include "screens/HomeScreen.h"
#include "screens/LevelScroll.h"
#include "screens/ScreenKit.h"

using namespace engine;

namespace velmora::test {
namespace {

// Null when the owner has no child with the box's tag, or when that child is not an AlertBox, so
// tests use it both for "open" and for "closed".
AlertBox* openBox(Node* owner) { return dynamic_cast<AlertBox*>(owner->getChildByTag(AlertBox::kTag)); }

// openBox() cannot tell one box from two; counting the tagged children catches a second box laid
// over the first.
int openBoxes(Node* owner) {
    int n = 0;
    for (Node* c : owner->children()) n += c->tag() == AlertBox::kTag;
    return n;
}

// The cast is to a reference, so a node of another type throws std::bad_cast instead of giving
// null.
Label& label(AlertBox& box, const char* name) { return dynamic_cast<Label&>(*box.findByName(name)); }

TEST(AlertBox, TitleScreenBackTogglesTheQuitQuestionAndTheScreenBeneathWaits) {
    Harness h;
    HomeScreen* home = h.screen<HomeScreen>();
    h.advance(2.1);
    h.back();
    AlertBox* box = openBox(home);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isQuitVariant());
    EXPECT_EQ(box->localZOrder(), AlertBox::kZOrder);
    Size popup = h.node("popup").contentSize();
    Label& title = label(*box, "title");
    EXPECT_EQ(title.text(), "Are you sure you want to quit the game?");
    EXPECT_EQ(title.font(), "arial.ttf");
    // Text heights are fractions of the popup's own height, so they hold for a picture of another
    // size.
    EXPECT_FLOAT_EQ(title.position().y, 0.6f * popup.height);
    EXPECT_EQ(title.color(), (Color3B{0, 0, 255}));
    // The quit question has no second text: its message label is there but squeezed to zero width.
    // The level variant shows it at scale 1.
    EXPECT_FLOAT_EQ(label(*box, "message").scaleX(), 0);

    // Play lies under the dimmer: nothing happens.
    h.tapNode("play");
    // Longer than the 1.6 s that Play needs to reach the map at the end of this test, so a tap
    // that got through would have changed the screen by now.
    h.advance(2.0);
    EXPECT_NE(h.screen<HomeScreen>(), nullptr);
    EXPECT_EQ(effectStarts(h, "Sparkle 4.mp3"), 0);

    h.back();
    h.frames(1);
    EXPECT_EQ(openBox(home), nullptr);
    h.back();
    // Opening again after a close must give exactly one box, with none left from the first round.
    EXPECT_EQ(openBoxes(home), 1);
    h.tapNode("no");
    h.frames(1);
    EXPECT_EQ(openBox(home), nullptr);

    // With the box gone the title screen reacts as before.
    h.tapNode("play");
    h.advance(1.6);
    EXPECT_NE(h.screen<LevelScroll>(), nullptr);
}

TEST(AlertBox, YesOnTheTitleScreenEndsTheGameAndStopsEffectsButNotMusic) {
    Harness h;
    h.advance(2.1);
    // A looped effect does not end by itself, so something is still playing when Yes is tapped.
    h.audio().playEffect(kToolClick, true);
    h.back();
    // Taking the events empties the log; what is counted below comes from the tap on Yes alone.
    h.audio().log().takeEvents();
    h.tapNode("yes");
    EXPECT_TRUE(h.ended());
    EXPECT_EQ(allEffectStops(h), 1);
    for (const SoundEvent& e : h.audio().log().pendingEvents()) EXPECT_NE(e.kind, SoundEvent::Kind::MusicStopped);
    EXPECT_EQ(h.audio().log().musicFile(), "BG1.mp3");
}

TEST(AlertBox, LevelVariantWarnsOfLostProgressAndYesGoesToTheMapKeepingNothing) {
    Harness h;
    TestLevel* level = showTestLevel(h);
    h.tapNode("menu");
    AlertBox* box = openBox(level->overlay());
    // In a level the box hangs on the overlay, not on the level, so it is looked up there.
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isQuitVariant());
    Size popup = h.node("popup").contentSize();
    EXPECT_EQ(label(*box, "title").text(), "Are you sure?");
    EXPECT_FLOAT_EQ(label(*box, "title").position().y, 0.65f * popup.height);
    EXPECT_EQ(label(*box, "message").text(), "If you continue,progress in the current game will be lost.");
    EXPECT_FLOAT_EQ(label(*box, "message").scaleX(), 1);
    EXPECT_FLOAT_EQ(label(*box, "message").position().y, 0.45f * popup.height);

    h.audio().playEffect(kToolClick, true);  // a looped effect, as a ticking clock
    h.tapNode("yes");
    EXPECT_NE(h.screen<LevelScroll>(), nullptr);
    // The log was not emptied in this test, so this is the total since the harness started:
    // opening the box must not stop effects, only Yes does.
    EXPECT_EQ(allEffectStops(h), 1);
    // Both values stay at 1: leaving through the box does not count as finishing the level.
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), 1);
    EXPECT_EQ(h.store().getInteger("NewOpenLevel"), 1);
}

TEST(AlertBox, TouchesOutsideTheButtonsReachNothingUntilNoClosesIt) {
    Harness h;
    TestLevel* level = showTestLevel(h);
    HintAnimation* overlay = level->overlay();
    h.tapNode("menu");
    ASSERT_EQ(openBoxes(overlay), 1);
    // A baseline, so that touches from before the box opened do not matter.
    int seen = level->touchesSeen();
    // Drops the click of the tap that opened the box; otherwise the count of menu clicks below
    // could not be 0.
    h.audio().log().takeEvents();

    // The dimmer covers the whole window, though the level's layer is scaled.
    for (Vec2 corner : {Vec2{2, 2}, Vec2{766, 2}, Vec2{2, 1022}, Vec2{766, 1022}}) h.tap(corner);
    // The popup picture absorbs touches too, not only the dimmer around it.
    h.tapNode("popup");
    h.tapNode("menu");  // under the dimmer: no second box, no click
    EXPECT_EQ(level->touchesSeen(), seen);
    EXPECT_EQ(openBoxes(overlay), 1);
    EXPECT_EQ(effectStarts(h, kMenuClick), 0);

    h.tapNode("no");
    h.frames(1);
    EXPECT_EQ(openBoxes(overlay), 0);
    EXPECT_NE(h.screen<TestLevel>(), nullptr);
    // An empty spot of the level: with the box gone the touch gets through, and is counted once.
    h.tap({100, 100});
    EXPECT_EQ(level->touchesSeen(), seen + 1);
}

}  // namespace
}  // namespace velmora::test

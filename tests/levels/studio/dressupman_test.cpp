// The groom's outfit level: the starting outfit from the look slot, choosing from the panel, Done,
// and the shared picture. (The walkthrough test plays it from the map.)
#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/graphics/Image.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "levels/studio/DressupMan.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"
#include "tests/support/Pictures.h"
#include "tests/support/SoundLog.h"

using namespace engine;
namespace fs = std::filesystem;
using velmora::test::difference;
using velmora::test::Extent;
using velmora::test::Harness;
using velmora::test::layout;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;

namespace {
constexpr double kOpeningShow = 5.0;

// The level started straight away (the map's own way in is covered by the walkthrough test).
DressupMan* startLevel(Harness& h, int slot11) {
    MaintainedItem[11] = slot11;
    return h.startLevel<DressupMan>(19);
}

std::string outfitShown(Harness& h) { return h.node("outfit").picture(); }


// Brings item n of the panel into view and taps it.
void tapItem(Harness& h, int n) {
    auto& panel = static_cast<ScrollView&>(h.node("itempanel"));
    if (n <= 4) panel.scrollToBottom(0, false);
    else panel.scrollToTop(0, false);
    h.tap(h.centreOf(h.node("item" + std::to_string(n))));
}

}  // namespace

TEST(DressupMan, TheGroomStartsInTheSlotsOutfit) {
    struct Case {
        int slot;
        const char* picture;
    };
    for (const Case& c : {Case{0, "ManDress_Use11.png"}, Case{3, "ManDress_Use13.png"}, Case{10, "ManDress_Use110.png"},
                          Case{11, "ManDress_Use11.png"}}) {
        Harness h;
        startLevel(h, c.slot);
        EXPECT_EQ(outfitShown(h), c.picture) << "slot 11 = " << c.slot;
    }
}

TEST(DressupMan, OutfitOneCountsAsWornAtFirstAndChoosingNeverWritesTheSlot) {
    Harness h;
    DressupMan* level = startLevel(h, 3);
    ASSERT_NE(level, nullptr);

    // Taps before the opening show is over choose nothing (the panel is in from 3 s on).
    h.advance(3.5);
    tapItem(h, 2);
    EXPECT_EQ(outfitShown(h), "ManDress_Use13.png");

    h.advance(kOpeningShow);
    ASSERT_TRUE(level->panelReady());
    h.audio().log().takeEvents();
    // The level counts outfit 1 as worn, whatever the slot dressed him in.
    tapItem(h, 1);
    EXPECT_EQ(outfitShown(h), "ManDress_Use13.png");
    EXPECT_EQ(takeEffectStarts(h, "PARTICLE2.mp3"), 0);

    for (int n : {2, 3, 10, 1}) {
        tapItem(h, n);
        EXPECT_EQ(outfitShown(h), "ManDress_Use1" + std::to_string(n) + ".png");
        EXPECT_EQ(level->wornOutfit(), n);
        EXPECT_EQ(takeEffectStarts(h, "PARTICLE2.mp3"), 1);
        h.advance(0.5);
    }
    // Choosing what he wears now does nothing.
    tapItem(h, 1);
    EXPECT_EQ(takeEffectStarts(h, "PARTICLE2.mp3"), 0);
    // The choice is not kept: the look slot still gives the photo studio the starting outfit.
    EXPECT_EQ(MaintainedItem[11], 3);
}

TEST(DressupMan, ATapThatScrollsThePanelChoosesNothing) {
    Harness h;
    DressupMan* level = startLevel(h, 1);
    h.advance(kOpeningShow + 0.1);
    auto& panel = static_cast<ScrollView&>(h.node("itempanel"));
    const Vec2 before = panel.innerContainerPosition();
    h.audio().log().takeEvents();
    Vec2 on = h.centreOf(h.node("item9"));
    h.drag(on, on + Vec2{0, 200});
    EXPECT_NE(panel.innerContainerPosition(), before);
    EXPECT_EQ(level->wornOutfit(), 1);
    EXPECT_EQ(outfitShown(h), "ManDress_Use11.png");
    EXPECT_EQ(takeEffectStarts(h, "PARTICLE2.mp3"), 0);
}

TEST(DressupMan, DoneBeforeAnyChoiceCompletesTheLevel) {
    Harness h(reachedLevel(19));
    startLevel(h, 1);
    Vec2 done = h.centreOf(h.node("done"));
    h.advance(kOpeningShow - 1);
    h.tap(done);  // still in the opening show
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), 19);

    h.advance(1.1);
    h.tap(done);
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), 20);
    EXPECT_EQ(h.store().getInteger("NewOpenLevel"), 20);
    EXPECT_EQ(SelectedView, 20);
    EXPECT_EQ(h.node("done").scaleX(), 0);
    EXPECT_EQ(h.node("share").scaleX(), 1);
    EXPECT_EQ(h.node("itempanel").position(), Vec2(10000, 10000));
    h.advance(0.5);
    EXPECT_EQ(h.node("next").scaleX(), 1);
}

TEST(DressupMan, TheSharedPictureLiftsTheGroomAndLeavesTheScreenAsItWas) {
    Harness h(reachedLevel(19));
    DressupMan* level = startLevel(h, 1);
    h.advance(kOpeningShow + 0.1);
    h.tapNode("done");
    h.advance(1.0);
    h.recorderHost()->takeCalls();

    // Where the groom is on screen: what changes when he is hidden.
    Node& groom = h.node("groom");
    std::vector<uint32_t> shown(h.frame().pixels(), h.frame().pixels() + 768 * 1024);
    groom.setVisible(false);
    Extent onScreen = difference(shown.data(), h.frame().pixels(), 768, 1024);
    groom.setVisible(true);
    ASSERT_FALSE(onScreen.empty());

    const nlohmann::json before = layout(*level);
    const fs::path picture = h.dataDir() / "Ornavelle.png";
    h.tapNode("share");
    auto withGroom = Image::load(picture);
    ASSERT_TRUE(withGroom);
    h.advance(0.5);
    EXPECT_EQ(layout(*level), before);
    auto calls = h.recorderHost()->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "SaveImageAndroidJNI");
    EXPECT_EQ(calls[0].argument, "Ornavelle.png");

    // A second tap inside the share button's guard takes no picture.
    h.tapNode("share");
    h.advance(0.5);
    EXPECT_TRUE(h.recorderHost()->takeCalls().empty());

    // The same picture without the groom shows where he is in it.
    h.advance(2.0);
    groom.setVisible(false);
    h.tapNode("share");
    groom.setVisible(true);
    auto withoutGroom = Image::load(picture);
    ASSERT_TRUE(withoutGroom);
    ASSERT_EQ(withGroom->width, 768);
    ASSERT_EQ(withGroom->height, 1024);
    Extent inPicture = difference(withGroom->pixels.data(), withoutGroom->pixels.data(), 768, 1024);
    // Without him it is the background alone, at full height: no buttons, panel or overlay.
    auto background = Image::load(fs::path(VELMORA_DEFAULT_ASSETS) / "ManDress" / "ManDress_BG.jpg");
    ASSERT_TRUE(background);
    EXPECT_TRUE(difference(background->pixels.data(), withoutGroom->pixels.data(), 768, 1024).empty());

    // On screen the layer is squeezed to 0.8 about its centre; the picture is drawn at full height.
    auto unsqueezed = [](float windowY) { return 512 + (windowY - 512) / 0.8f; };
    EXPECT_NEAR(inPicture.left, onScreen.left + 35, 2);
    EXPECT_NEAR(inPicture.right, onScreen.right + 35, 2);
    EXPECT_NEAR(inPicture.top, unsqueezed(onScreen.top) + float(iWidth), 2.5);
    EXPECT_NEAR(inPicture.bottom, unsqueezed(onScreen.bottom) + float(iWidth), 2.5);
}

// The photo studio: setting up (backgrounds, objects carried, dropped and removed), the couple after
// Done and back, the photo's pixels, the framed view (also when the photo cannot be read back), the
// frames and backgrounds chosen again, and the share of the framed photo. (The walkthrough test
// plays it from the map, the contract test on every frame kind.)
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "engine/graphics/Image.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "levels/studio/Photograph.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"
#include "tests/support/Pictures.h"
#include "tests/support/SoundLog.h"

using namespace engine;
namespace fs = std::filesystem;
using velmora::test::difference;
using velmora::test::Extent;
using velmora::test::forgetSounds;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;

namespace {

constexpr const char* kTap = "Tap Button New.mp3";

// The level started straight away, its sliding buttons in place (the map's own way in is the
// walkthrough test's).
Photograph* start(Harness& h) {
    Photograph* level = h.startLevel<Photograph>(21);
    if (level) h.advance(1.0);
    return level;
}

// A layer point as the player touches it.
Vec2 at(Harness& h, Vec2 layerPoint) { return h.layerToWindow(*h.screen<Photograph>(), layerPoint); }

// Taps a button of the studio and lets its 1 s guard pass.
void tapButton(Harness& h, const std::string& name) {
    h.tapNode(name);
    h.advance(1.1);
}

// Shows the object buttons (the objects button) and drags a new object of kind k to `to` (layer
// points), letting go there.
void placeObject(Harness& h, int k, Vec2 to) {
    if (!h.screen<Photograph>()->objectButtonsShown()) tapButton(h, "objects");
    h.drag(h.centreOf(h.node("objectbutton" + std::to_string(k))), at(h, to), 8);
}

// Done, the camera, and the framed view 1 s later.
void takePhoto(Harness& h) {
    tapButton(h, "done");
    h.tapNode("camera");
}

std::optional<Image> savedPhoto(Harness& h) { return Image::load(h.dataDir() / "Ornavelle.png"); }

std::optional<Image> background(int n) {
    return Image::load(fs::path(VELMORA_DEFAULT_ASSETS) / "PhotoGraph" / ("PG" + std::to_string(n) + ".jpg"));
}

// The pixel at a layer point of a 768 x 1024 picture (row 0 at the top).
uint32_t pixelAt(const Image& image, Vec2 p) { return image.pixels[size_t(1023 - int(p.y)) * 768 + size_t(p.x)]; }

bool contains(const Extent& outer, const Rect& inner) {
    return outer.left <= inner.minX() + 1 && outer.right >= inner.maxX() - 1 && outer.bottom <= inner.minY() + 1 &&
           outer.top >= inner.maxY() - 1;
}

}  // namespace

// ---- setting up

TEST(Photograph, AtTheStartOnlyTheBackgroundTheTwoSlidingButtonsAndMenuAreSeen) {
    Harness h(reachedLevel(21));
    Photograph* level = start(h);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->mode(), photograph::kFree);
    EXPECT_EQ(level->selectedObject(), -1);
    EXPECT_EQ(h.node("background").picture(), "PG1.jpg");
    EXPECT_FLOAT_EQ(h.node("backgrounds").position().x, 80);
    EXPECT_FLOAT_EQ(h.node("objects").position().x, 80);
    EXPECT_TRUE(level->overlay()->menuButton()->isVisible());
    EXPECT_FLOAT_EQ(level->overlay()->menuButton()->position().y, 900);
    EXPECT_EQ(level->overlay()->nextButton()->scaleX(), 0);

    for (const char* hidden : {"done", "close", "share", "backarrow", "camera", "cover"})
        EXPECT_FALSE(h.node(hidden).isVisible()) << hidden;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(h.node("objectbutton" + std::to_string(k)).scaleX(), 0) << k;
    for (const char* layer : {"body", "head", "groom"}) EXPECT_EQ(h.node(layer).scaleX(), 0) << layer;
    EXPECT_EQ(h.node("flash").opacity(), 0);
    EXPECT_FLOAT_EQ(h.node("backgroundpanel").position().x, 1000);  // closed, off the right edge
    EXPECT_FLOAT_EQ(h.node("framestrip").position().y, -1024);     // out of sight
}

TEST(Photograph, TheObjectsButtonShowsAndHidesTheObjectButtonsAndClosesTheBackgroundsPanel) {
    Harness h(reachedLevel(21));
    Photograph* level = start(h);
    ASSERT_NE(level, nullptr);
    auto& panel = h.node("backgroundpanel");

    tapButton(h, "backgrounds");
    EXPECT_EQ(level->mode(), photograph::kBackgroundsTapped);
    EXPECT_FLOAT_EQ(panel.position().x, 500);
    // The open panel shows backgrounds 1 to 3, button 1 at its bottom.
    auto& scroll = static_cast<ScrollView&>(panel);
    EXPECT_FLOAT_EQ(scroll.innerContainerPosition().y, 0);

    forgetSounds(h);
    tapButton(h, "objects");
    EXPECT_EQ(level->mode(), photograph::kObjectsTapped);
    EXPECT_EQ(takeEffectStarts(h, kTap), 1);
    EXPECT_FLOAT_EQ(panel.position().x, 1000);
    for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(h.node("objectbutton" + std::to_string(k)).scaleX(), 0.75f) << k;

    tapButton(h, "objects");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(h.node("objectbutton" + std::to_string(k)).scaleX(), 0) << k;
    EXPECT_FLOAT_EQ(panel.position().x, 1000);  // stays closed

    // The backgrounds button hides the object buttons too, and a second tap closes its panel.
    tapButton(h, "objects");
    tapButton(h, "backgrounds");
    EXPECT_FALSE(level->objectButtonsShown());
    EXPECT_EQ(h.node("objectbutton1").scaleX(), 0);
    tapButton(h, "backgrounds");
    EXPECT_FLOAT_EQ(panel.position().x, 1000);
}

TEST(Photograph, AnObjectComesUnderTheFingerFollowsItAndGoesWhenLetGoOverTheClosePlace) {
    struct Case {
        const char* what;
        Vec2 dropAt;  // layer point where the finger lets go
        bool kept;
    };
    for (const Case& c : {Case{"elsewhere", {400, 500}, true}, Case{"over the close button", {53, 900}, false},
                          Case{"just touching (53, 900)", {53 + 70, 900}, false}}) {
        SCOPED_TRACE(c.what);
        Harness h(reachedLevel(21));
        Photograph* level = start(h);
        ASSERT_NE(level, nullptr);
        tapButton(h, "objects");

        forgetSounds(h);
        h.down(h.centreOf(h.node("objectbutton2")));
        ASSERT_EQ(level->placedObjects().size(), 1u);
        Sprite* object = level->placedObjects()[0];
        EXPECT_EQ(object->picture(), "PGObject2.png");
        EXPECT_EQ(object->scaleX(), 1);
        EXPECT_EQ(object->localZOrder(), 90);
        EXPECT_NEAR(object->position().x, 688, 1);
        EXPECT_NEAR(object->position().y, 505, 1);
        EXPECT_EQ(takeEffectStarts(h, kTap), 1);
        // While it is carried: the close button in the Menu button's place, the rest hidden.
        EXPECT_TRUE(h.node("close").isVisible());
        for (const char* hidden : {"backgrounds", "objects", "done", "objectbutton1"})
            EXPECT_FALSE(h.node(hidden).isVisible()) << hidden;
        EXPECT_FALSE(level->overlay()->isVisible());

        h.move(at(h, {300, 300}));
        EXPECT_NEAR(object->position().x, 300, 1);
        EXPECT_NEAR(object->position().y, 300, 1);
        h.move(at(h, c.dropAt));
        h.up(at(h, c.dropAt));

        EXPECT_EQ(level->placedObjects().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(h.find("object1") != nullptr, c.kept);
        EXPECT_EQ(level->selectedObject(), -1);
        // Letting go of the first object shows Done, and the rest comes back.
        EXPECT_TRUE(h.node("done").isVisible());
        EXPECT_FALSE(h.node("close").isVisible());
        EXPECT_TRUE(h.node("objects").isVisible());
        EXPECT_TRUE(level->overlay()->isVisible());
    }
}

TEST(Photograph, ObjectsArePickedUpAgainWhileSettingUpButNotWithTheCoupleShown) {
    Harness h(reachedLevel(21));
    Photograph* level = start(h);
    ASSERT_NE(level, nullptr);
    placeObject(h, 1, {400, 400});
    Sprite* object = level->placedObjects().at(0);

    h.drag(at(h, {400, 400}), at(h, {500, 300}), 6);
    EXPECT_NEAR(object->position().x, 500, 1);
    EXPECT_NEAR(object->position().y, 300, 1);

    // Done: the couple is shown, the objects stay where they are.
    tapButton(h, "done");
    EXPECT_EQ(level->mode(), photograph::kCoupleShown);
    EXPECT_FLOAT_EQ(h.node("body").scaleX(), 1);
    EXPECT_FLOAT_EQ(h.node("head").scaleX(), 0.27f);
    EXPECT_FLOAT_EQ(h.node("groom").scaleX(), 1);
    EXPECT_TRUE(h.node("camera").isVisible());
    EXPECT_TRUE(h.node("backarrow").isVisible());
    EXPECT_FALSE(h.node("done").isVisible());
    EXPECT_FALSE(h.node("backgrounds").isVisible());
    EXPECT_FALSE(level->objectButtonsShown());
    h.drag(at(h, {500, 300}), at(h, {200, 600}), 6);
    EXPECT_NEAR(object->position().x, 500, 1);
    EXPECT_EQ(level->selectedObject(), -1);

    // The back arrow returns to setting up: the couple gone, Done still there, objects movable.
    tapButton(h, "backarrow");
    EXPECT_EQ(level->mode(), photograph::kFree);
    EXPECT_EQ(h.node("body").scaleX(), 0);
    EXPECT_EQ(h.node("head").scaleX(), 0);
    EXPECT_EQ(h.node("groom").scaleX(), 0);
    EXPECT_FALSE(h.node("camera").isVisible());
    EXPECT_FALSE(h.node("backarrow").isVisible());
    EXPECT_TRUE(h.node("done").isVisible());
    EXPECT_TRUE(h.node("objects").isVisible());
    EXPECT_EQ(h.node("objectbutton1").scaleX(), 0);
    h.drag(at(h, {500, 300}), at(h, {200, 600}), 6);
    EXPECT_NEAR(object->position().x, 200, 1);
    EXPECT_NEAR(object->position().y, 600, 1);
}

TEST(Photograph, WhereObjectsOverlapTheOneAddedFirstIsPickedUp) {
    Harness h(reachedLevel(21));
    Photograph* level = start(h);
    ASSERT_NE(level, nullptr);
    placeObject(h, 3, {400, 400});
    placeObject(h, 4, {430, 420});
    ASSERT_EQ(level->placedObjects().size(), 2u);
    Sprite* first = level->placedObjects()[0];
    Sprite* second = level->placedObjects()[1];  // drawn over the first

    h.drag(at(h, {415, 410}), at(h, {150, 200}), 6);
    EXPECT_NEAR(first->position().x, 150, 1);
    EXPECT_NEAR(second->position().x, 430, 1);
    // The list keeps the order in which they were added.
    EXPECT_EQ(level->placedObjects()[0], first);
}

TEST(Photograph, QuickTapsOnAnObjectButtonLeaveItAtItsScale) {
    Harness h(reachedLevel(21));
    Photograph* level = start(h);
    ASSERT_NE(level, nullptr);
    tapButton(h, "objects");
    // Two objects taken 0.1 s apart from the same button (each carried off it at once); its pulses
    // do not add up.
    for (Vec2 to : {Vec2{300, 300}, Vec2{300, 600}}) {
        h.drag(h.centreOf(h.node("objectbutton1")), at(h, to), 2);
        h.advance(0.05);
    }
    EXPECT_EQ(level->placedObjects().size(), 2u);
    h.advance(0.5);
    EXPECT_FLOAT_EQ(h.node("objectbutton1").scaleX(), 0.75f);
    // So the objects button still knows they are shown, and hides them.
    tapButton(h, "objects");
    EXPECT_EQ(h.node("objectbutton1").scaleX(), 0);
}

// ---- the couple

TEST(Photograph, TheCoupleIsDressedFromTheLookSlots) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> slots;  // slot, value
        std::vector<std::pair<const char*, const char*>> pictures;  // node, picture
    };
    const std::vector<Case> cases = {
        {"a fresh install", {},
         {{"dress", "GirlDress_Dress10.png"}, {"veil", "ShringarUse11.png"}, {"necklace", "ShringarUse51.png"},
          {"tikka", "ShringarUse61.png"}, {"lens", "MOUse11.png"}, {"outfit", "ManDress_Use11.png"},
          {"face", "ManDress_Face.png"}}},
        {"after the dress-ups", {{1, 3}, {11, 4}, {21, 5}, {26, 9}},
         {{"dress", "GirlDress_Dress3.png"}, {"veil", "ShringarUse15.png"}, {"tikka", "ShringarUse69.png"},
          {"lens", "MOUse14.png"}, {"outfit", "ManDress_Use14.png"}}},
        {"slot 11 emptied", {{11, 0}}, {{"outfit", "ManDress_Use11.png"}, {"lens", "MOUse11.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(reachedLevel(21));
        for (auto [slot, value] : c.slots) MaintainedItem[slot] = value;
        ASSERT_NE(start(h), nullptr);
        for (auto [node, picture] : c.pictures) EXPECT_EQ(h.node(node).picture(), picture) << node;
        EXPECT_EQ(h.missing(), std::vector<std::string>{});
    }
}

TEST(Photograph, TheCoupleStandsWhereTheFrameKindPutsIt) {
    struct Case {
        const char* what;
        Size frame;
        float bodyY, headY, nextY, layerScaleY, backgroundScaleY;
    };
    for (const Case& c : {Case{"usual", {768, 1024}, -39.6f, 222.4f, 900, 0.8f, 1.26f},
                          Case{"tall", {1125, 2436}, -160, 102, 1085, 0.63f, 1.58f}}) {
        SCOPED_TRACE(c.what);
        velmora::SessionOptions options = reachedLevel(21);
        options.frame = c.frame;
        Harness h(options);
        Photograph* level = start(h);
        ASSERT_NE(level, nullptr);
        EXPECT_FLOAT_EQ(h.node("body").position().x, -100);
        EXPECT_FLOAT_EQ(h.node("body").position().y, c.bodyY);
        EXPECT_FLOAT_EQ(h.node("head").position().x, -90);
        EXPECT_FLOAT_EQ(h.node("head").position().y, c.headY);
        EXPECT_FLOAT_EQ(h.node("groom").position().x, 120);
        EXPECT_FLOAT_EQ(h.node("groom").position().y, -150);
        EXPECT_FLOAT_EQ(level->overlay()->nextButton()->position().y, c.nextY);
        EXPECT_FLOAT_EQ(h.node("done").position().y, 900);

        // The photo lifts the fit while it draws, and puts it back.
        placeObject(h, 1, {400, 400});
        takePhoto(h);
        EXPECT_FLOAT_EQ(level->scaleY(), c.layerScaleY);
        EXPECT_FLOAT_EQ(level->background()->scaleY(), c.backgroundScaleY);
    }
}

// ---- the photo

TEST(Photograph, ThePhotoHoldsTheUnstretchedBackgroundTheCoupleAndEveryObjectButNoButton) {
    // Two photos of the same studio, without and with the couple.
    std::optional<Image> photos[2];
    std::vector<Rect> objectBoxes;
    for (bool couple : {false, true}) {
        Harness h(reachedLevel(21));
        Photograph* level = start(h);
        ASSERT_NE(level, nullptr);
        // Background 2, then objects over the couple and where the camera, Done and the back arrow
        // stand when the photo is taken.
        tapButton(h, "backgrounds");
        h.tap(h.centreOf(*static_cast<ThumbnailPanel*>(&h.node("backgroundpanel"))->item(2)));
        h.advance(0.5);
        placeObject(h, 1, {384, 193});
        placeObject(h, 2, {600, 700});
        placeObject(h, 4, {130, 200});
        objectBoxes.clear();
        for (const Sprite* object : level->placedObjects()) objectBoxes.push_back(object->boundingBox());
        tapButton(h, "done");
        if (!couple) {
            level->bride().body->setVisible(false);
            level->bride().head->setVisible(false);
            level->groom().layer->setVisible(false);
        }
        forgetSounds(h);
        h.tapNode("camera");
        EXPECT_EQ(takeEffectStarts(h, "camera.mp3"), 1);
        EXPECT_EQ(h.node("flash").opacity(), 255);
        photos[couple] = savedPhoto(h);
        ASSERT_TRUE(photos[couple]);
        ASSERT_EQ(photos[couple]->width, 768);
        ASSERT_EQ(photos[couple]->height, 1024);
    }

    // Without the couple, the photo is background 2 pixel for pixel (drawn at design scale, not
    // stretched) but for the objects: no camera, Done, back arrow, Menu or any other button.
    auto room = background(2);
    ASSERT_TRUE(room);
    const Extent objects = difference(room->pixels.data(), photos[0]->pixels.data(), 768, 1024);
    Extent boxes;
    for (const Rect& r : objectBoxes) {
        boxes.left = std::min(boxes.left, r.minX());
        boxes.right = std::max(boxes.right, r.maxX());
        boxes.bottom = std::min(boxes.bottom, r.minY());
        boxes.top = std::max(boxes.top, r.maxY());
    }
    ASSERT_FALSE(objects.empty());
    EXPECT_GE(objects.left, boxes.left - 1);
    EXPECT_LE(objects.right, boxes.right + 1);
    EXPECT_GE(objects.bottom, boxes.bottom - 1);
    EXPECT_LE(objects.top, boxes.top + 1);
    for (const Vec2 button : {Vec2{715, 900}, Vec2{53, 820}, Vec2{53, 900}, Vec2{80, 505}, Vec2{688, 365}})
        EXPECT_EQ(pixelAt(*photos[0], button), pixelAt(*room, button)) << button.x << "," << button.y;

    // The couple fills the middle of the photo, under the objects.
    const Extent couple = difference(photos[0]->pixels.data(), photos[1]->pixels.data(), 768, 1024);
    EXPECT_TRUE(contains(couple, {200, 100, 400, 700})) << couple.left << " " << couple.right << " " << couple.bottom
                                                          << " " << couple.top;
    for (const Rect& box : objectBoxes) {
        const Vec2 centre{box.midX(), box.midY()};
        EXPECT_EQ(pixelAt(*photos[1], centre), pixelAt(*photos[0], centre)) << centre.x << "," << centre.y;
    }
}

TEST(Photograph, OneSecondAfterThePhotoItIsShownFramedAndTheLevelIsDone) {
    for (int reached : {21, 17}) {
        SCOPED_TRACE("UnlockLevel " + std::to_string(reached));
        velmora::SessionOptions options;
        options.store = {{"isFirstTime", true}, {"UnlockLevel", reached}, {"NewOpenLevel", 7}};
        Harness h(options);
        Photograph* level = start(h);
        ASSERT_NE(level, nullptr);
        placeObject(h, 1, {400, 400});
        takePhoto(h);
        EXPECT_TRUE(level->photoTaken());
        h.advance(0.9);
        EXPECT_FALSE(level->framed());
        EXPECT_EQ(h.store().getInteger("NewOpenLevel"), 7);
        EXPECT_FALSE(h.node("camera").isVisible());  // gone after its pulse
        EXPECT_FALSE(h.node("backarrow").isVisible());

        h.advance(0.15);
        ASSERT_TRUE(level->framed());
        Node& photo = h.node("photo");
        EXPECT_EQ(photo.picture(), "Ornavelle.png");
        EXPECT_EQ(photo.parent(), &h.node("frame"));
        EXPECT_EQ(photo.localZOrder(), -1);
        EXPECT_FLOAT_EQ(photo.scaleX(), 0.62f);
        EXPECT_EQ(photo.position(), (Vec2{304, 384}));
        EXPECT_TRUE(h.node("cover").isVisible());
        EXPECT_TRUE(h.node("share").isVisible());
        EXPECT_EQ(level->overlay()->menuButton()->scaleX(), 0);
        EXPECT_EQ(level->overlay()->nextButton()->scaleX(), 1);
        // The map's mark goes; no level opens.
        EXPECT_EQ(h.store().getInteger("NewOpenLevel"), 22);
        EXPECT_EQ(h.store().getInteger("UnlockLevel"), reached);

        // The frames strip rises, then scrolls to its left end (frame 1 first).
        h.advance(0.65);
        EXPECT_FLOAT_EQ(h.node("framestrip").position().y, 0);
        h.advance(0.6);
        EXPECT_FLOAT_EQ(static_cast<ScrollView&>(h.node("framestrip")).innerContainerPosition().x, 0);
        EXPECT_EQ(h.missing(), std::vector<std::string>{});
    }
}

TEST(Photograph, TheFramedViewOpensWithThePhotoAsTakenWhenTheSavedFileCannotBeRead) {
    // The same photo twice: once saved and read back, once with a folder in the file's place, so
    // that it can be neither written nor read.
    std::vector<uint32_t> shown[2];
    for (bool blocked : {false, true}) {
        Harness h(reachedLevel(21));
        if (blocked) fs::create_directory(h.dataDir() / "Ornavelle.png");
        Photograph* level = start(h);
        ASSERT_NE(level, nullptr);
        placeObject(h, 2, {300, 600});
        takePhoto(h);
        h.advance(3);
        ASSERT_TRUE(level->framed());
        EXPECT_FALSE(static_cast<Sprite&>(h.node("photo")).texture()->empty());
        const Texture& frame = h.frame();
        shown[blocked].assign(frame.pixels(), frame.pixels() + 768 * 1024);
        // Frames can still be chosen and the picture shared.
        h.tap({230, 162});
        h.advance(0.5);
        EXPECT_EQ(h.node("frame").picture(), "PGFrame2.png");
    }
    // What the player sees is the same: the photo upright in the frame.
    EXPECT_TRUE(difference(shown[0].data(), shown[1].data(), 768, 1024).empty());
}

// ---- frames, backgrounds and the share

TEST(Photograph, EveryFrameAndBackgroundCanBeChosenAndTheOneShownAgainWithItsPulseAndSound) {
    Harness h(reachedLevel(21));
    Photograph* level = start(h);
    ASSERT_NE(level, nullptr);
    auto& panel = *static_cast<ThumbnailPanel*>(&h.node("backgroundpanel"));
    auto& strip = *static_cast<ThumbnailPanel*>(&h.node("framestrip"));

    // Backgrounds: their buttons carry tags 11 to 20; the stretch stays.
    tapButton(h, "backgrounds");
    for (int n : {3, 1, 1}) {
        SCOPED_TRACE("background " + std::to_string(n));
        Button* button = panel.item(n);
        EXPECT_EQ(button->tag(), 10 + n);
        forgetSounds(h);
        h.tap(h.centreOf(*button));
        EXPECT_EQ(takeEffectStarts(h, kTap), 1);
        EXPECT_EQ(h.node("background").picture(), "PG" + std::to_string(n) + ".jpg");
        EXPECT_FLOAT_EQ(level->background()->scaleY(), 1.26f);
        h.advance(0.2);
        EXPECT_NEAR(button->scaleX(), 0.9f, 0.01f);
        h.advance(0.3);
    }

    // Frames, once framed: buttons at 0.16 pulse to 0.06 and back; quick taps leave them at 0.16.
    placeObject(h, 1, {400, 400});
    takePhoto(h);
    h.advance(3);
    for (int n : {4, 10, 10, 1}) {
        SCOPED_TRACE("frame " + std::to_string(n));
        strip.scrollToLeft(0, false);
        if (n > 5) strip.scrollToRight(0, false);
        Button* button = strip.item(n);
        EXPECT_EQ(button->tag(), n);
        forgetSounds(h);
        h.tap(h.centreOf(*button));
        EXPECT_EQ(takeEffectStarts(h, kTap), 1);
        EXPECT_EQ(h.node("frame").picture(), "PGFrame" + std::to_string(n) + ".png");
        h.advance(0.2);
        EXPECT_NEAR(button->scaleX(), 0.06f, 0.005f);
        h.tap(h.centreOf(*button));  // again, mid-pulse
        h.advance(0.5);
        EXPECT_FLOAT_EQ(button->scaleX(), 0.16f);
    }
    EXPECT_EQ(h.missing(), std::vector<std::string>{});
}

TEST(Photograph, TheShareSendsTheFramedPhotoAloneAndIgnoresTapsForThreeSeconds) {
    Harness h(reachedLevel(21));
    Photograph* level = start(h);
    ASSERT_NE(level, nullptr);
    placeObject(h, 1, {400, 400});
    takePhoto(h);
    h.advance(3);
    h.recorderHost()->takeCalls();

    forgetSounds(h);
    h.tapNode("share");
    EXPECT_EQ(takeEffectStarts(h, kTap), 1);
    auto picture = savedPhoto(h);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(h.recorderHost()->takeCalls().empty());  // the host is called 0.3 s later
    h.advance(0.35);
    auto calls = h.recorderHost()->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "SaveImageAndroidJNI");
    EXPECT_EQ(calls[0].argument, "Ornavelle.png");
    EXPECT_FLOAT_EQ(level->scaleY(), 0.8f);
    EXPECT_FLOAT_EQ(level->background()->scaleY(), 1.26f);

    // The frame at design scale, 608 x 768 centred on the window, and nothing around it: neither
    // the backdrop, the studio nor a button.
    const uint32_t* p = picture->pixels.data();
    auto alpha = [&](int x, int y) { return p[size_t(1023 - y) * 768 + size_t(x)] >> 24; };
    for (Vec2 outside : {Vec2{40, 900}, Vec2{53, 900}, Vec2{724, 900}, Vec2{384, 60}, Vec2{700, 500}})
        EXPECT_EQ(alpha(int(outside.x), int(outside.y)), 0u) << outside.x << "," << outside.y;
    for (Vec2 inside : {Vec2{100, 150}, Vec2{384, 512}, Vec2{660, 870}})
        EXPECT_EQ(alpha(int(inside.x), int(inside.y)), 255u) << inside.x << "," << inside.y;

    // Taps within 3 s take no picture; afterwards the share works again.
    h.advance(1.0);
    h.tapNode("share");
    h.advance(0.5);
    EXPECT_TRUE(h.recorderHost()->takeCalls().empty());
    h.advance(1.5);
    h.tapNode("share");
    h.advance(0.35);
    EXPECT_EQ(h.recorderHost()->takeCalls().size(), 1u);
}

// The makeup level: the lips painted with the lipstick and saved as "FinalLip.png" (read back pixel
// by pixel), the lipstick's pick-up rule and stamps, the category panels of both scenes, the
// completion checks, Done and the ways out of MakeOver.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "levels/common/ThumbnailPanel.h"
#include "levels/studio/MakeOver.h"
#include "levels/studio/MakeOver2.h"
#include "levels/studio/MakeOverData.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"
#include "tests/support/SoundLog.h"

using namespace engine;
using velmora::test::effectStarts;
using velmora::test::Harness;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;

namespace {
constexpr int kLevel = 12;
constexpr double kOpeningShow = 5.5;
// The lips picture's box on the layer: 130 x 80 centred on (364, 433).
constexpr float kLipsLeft = 299, kLipsBottom = 393;

MakeOver* openMakeOver(Harness& h) {
    MakeOver* s = h.startLevel<MakeOver>(kLevel);
    h.advance(kOpeningShow);
    return s;
}

// The category panel scrolled to the half that holds category k, then its button tapped.
void tapCategory(Harness& h, MakeOverScene* s, int k, bool rightHalf) {
    s->categoryPanel()->setInnerContainerPosition({rightHalf ? -768.0f : 0.0f, 0});
    h.frames(1);
    h.tapNode("category" + std::to_string(k));
}
void tapItem(Harness& h, int n) { h.tapNode("item" + std::to_string(n)); }

// Category 5, then colour n (items 1 to 4 are in view).
void chooseLipstick(Harness& h, MakeOver* s, int n) {
    tapCategory(h, s, makeover::kLipstickCategory, true);
    h.advance(1);
    tapItem(h, n);
    h.frames(1);
}

// The lipstick picked up and its tip swept along one line of the lips, from layer x `fromX` to
// `toX` at layer height `tipY`, in steps of 6.
void paintLine(Harness& h, MakeOver* s, float fromX, float toX, float tipY) {
    h.down(h.centreOf(h.node("pickup")));
    const Vec2 offset = makeover::kStampOffset;
    for (float x = fromX; x <= toX; x += 6) h.move(h.layerToWindow(*s, {x - offset.x, tipY - offset.y}));
    h.up(h.layerToWindow(*s, {toX - offset.x, tipY - offset.y}));
    h.advance(0.5);  // the lipstick flies back
}

std::optional<Image> savedLips(Harness& h) { return Image::load(h.dataDir() / kFinalLipFile); }
Image lipstickPicture(Harness& h, int n) {
    auto image = Image::load(h.engine().files().fullPathFor("MOUse5" + std::to_string(n) + ".png"));
    EXPECT_TRUE(image.has_value());
    return image ? std::move(*image) : Image{};
}

// A pixel of a picture, in the picture's own coordinates with y up.
uint32_t at(const Image& image, int x, int y) { return image.pixels[size_t(image.height - 1 - y) * image.width + x]; }
bool near(uint32_t a, uint32_t b, int tolerance = 3) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}
// Premultiplied `top` over `under`, as a picture over another.
Image over(const Image& top, const Image& under) {
    Image out = top;
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint32_t s = top.pixels[i], d = under.pixels[i], keep = 255 - (s >> 24);
        uint32_t p = 0;
        for (int shift = 0; shift < 32; shift += 8)
            p |= std::min(255u, ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * keep + 127) / 255) << shift;
        out.pixels[i] = p;
    }
    return out;
}

// How many pixels of `saved` differ from `expected` where the lips mask is opaque.
int differingPixels(Harness& h, const Image& saved, const Image& expected) {
    auto mask = Image::load(h.engine().files().fullPathFor("BurnSprite.png"));
    if (!mask || saved.width != expected.width || saved.height != expected.height) return -1;
    int n = 0;
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x)
            if ((at(*mask, x, y) >> 24) == 0xFF && !near(at(saved, x, y), at(expected, x, y))) ++n;
    return n;
}

// The frame's pixels over the lips (a band clear of the nose ring above them).
std::vector<uint32_t> lipsOnScreen(Harness& h, LevelScene* s) {
    const Texture& frame = h.frame();
    std::vector<uint32_t> out;
    for (float y = kLipsBottom + 2; y < kLipsBottom + 72; y += 1)
        for (float x = kLipsLeft + 2; x < kLipsLeft + 128; x += 1) {
            Vec2 w = h.layerToWindow(*s, {x, y});
            out.push_back(frame.pixelAt(w.x, w.y));
        }
    return out;
}

// Pixels of two screens that differ by more than filtering does: the lips drawn as two layers at
// the squeezed scale and as their one saved picture round differently at the colours' borders.
int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += !near(a[i], b[i], 32);
    return n;
}

bool pulsesForEver(const Node& button) { return button.numberOfRunningActions() > 0 && button.scaleX() <= 1; }
}  // namespace

// ---- the lips and "FinalLip.png"

TEST(MakeOver, AColourChosenButNeverPaintedSavesTheLipsAsTheyLookedBefore) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    chooseLipstick(h, s, 3);
    EXPECT_EQ(MaintainedItem[15], 3);
    h.tapNode("nextarrow");
    h.advance(0.5);

    auto saved = savedLips(h);
    ASSERT_TRUE(saved.has_value());
    // The first visit's lips, lipstick 1, as the player sees them over the new colour's row: upright,
    // where the lips picture lies, and their soft edges as soft as before the colour was chosen.
    EXPECT_EQ(differingPixels(h, *saved, over(lipstickPicture(h, 1), lipstickPicture(h, 3))), 0);
    EXPECT_GT(differingPixels(h, *saved, lipstickPicture(h, 3)), 100);
}

TEST(MakeOver, PaintedLipsAreSavedTheRightWayUpAndWornInTheSamePlaceByMakeOver2) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    chooseLipstick(h, s, 2);
    // Only the lower lip's lower half: the saved picture must keep the upper lip in the old colour.
    paintLine(h, s, 330, 400, 418);
    ASSERT_GT(s->stampsDrawn(), 0);
    const std::vector<uint32_t> seen = lipsOnScreen(h, s);

    h.tapNode("nextarrow");
    h.advance(1.1);
    auto* next = h.screen<MakeOver2>();
    ASSERT_NE(next, nullptr);
    auto saved = savedLips(h);
    ASSERT_TRUE(saved.has_value());
    const Image before = lipstickPicture(h, 1), after = lipstickPicture(h, 2);
    // Lower lip (picture point 65, 30) in the new colour, upper lip (44, 60) in the old one.
    EXPECT_TRUE(near(at(*saved, 65, 30), at(after, 65, 30)));
    EXPECT_FALSE(near(at(*saved, 65, 30), at(before, 65, 30)));
    EXPECT_TRUE(near(at(*saved, 44, 60), at(before, 44, 60)));
    EXPECT_FALSE(near(at(*saved, 44, 60), at(after, 44, 60)));

    // The bride in MakeOver2 shows exactly the lips the player left.
    EXPECT_EQ(next->look()[BrideLook::kLips]->picture(), kFinalLipFile);
    EXPECT_EQ(differing(lipsOnScreen(h, next), seen), 0);
}

TEST(MakeOver, TheBackArrowRebuildsTheBrideWithHerSavedLipsAndLeavingAgainKeepsThem) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    chooseLipstick(h, s, 4);
    paintLine(h, s, 330, 400, 418);
    const std::vector<uint32_t> seen = lipsOnScreen(h, s);
    h.tapNode("nextarrow");
    h.advance(1.1);
    const Image first = *savedLips(h);

    h.tapNode("backarrow");
    h.frames(1);
    auto* again = h.screen<MakeOver>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->level(), kLevel);
    // Half painted as she was left, not lipstick 4 all over, though slot 15 holds 4.
    EXPECT_EQ(differing(lipsOnScreen(h, again), seen), 0);
    h.tapNode("nextarrow");
    h.advance(1.1);
    EXPECT_EQ(differingPixels(h, *savedLips(h), first), 0);
    EXPECT_EQ(MaintainedItem[15], 4);
}

TEST(MakeOver, OnlyTheNextArrowSavesTheLipsTheBackKeyLeavesWithoutSaving) {
    struct Case {
        const char* way;
        bool saves;
    };
    for (const Case& c : {Case{"next arrow", true}, Case{"Back key", false}}) {
        SCOPED_TRACE(c.way);
        Harness h(reachedLevel(kLevel));
        MakeOver* s = openMakeOver(h);
        chooseLipstick(h, s, 2);
        paintLine(h, s, 330, 400, 440);
        if (c.saves) {
            h.tapNode("nextarrow");
        } else {
            h.back();
            h.frames(1);
            h.tapNode("yes");
        }
        h.advance(2);
        EXPECT_EQ(std::filesystem::exists(h.dataDir() / kFinalLipFile), c.saves);
        EXPECT_EQ(h.screen<MakeOver>(), nullptr);
    }
}

TEST(MakeOver, ACaptureThatCannotBeReadBackLeavesTheSavedLipsAsTheyWere) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    h.tapNode("nextarrow");
    h.advance(1.1);
    const Image first = *savedLips(h);

    h.tapNode("backarrow");
    h.frames(1);
    s = h.screen<MakeOver>();
    h.advance(kOpeningShow);
    chooseLipstick(h, s, 3);
    paintLine(h, s, 330, 400, 440);
    h.tapNode("nextarrow");
    // The capture is read back 0.1 s after it is written: damage it in between.
    std::ofstream(h.dataDir() / "Ornavelle.png", std::ios::binary | std::ios::trunc) << "not a picture";
    h.advance(1.1);
    EXPECT_EQ(differingPixels(h, *savedLips(h), first), 0);
    EXPECT_NE(h.screen<MakeOver2>(), nullptr);
}

// ---- the lipstick

TEST(MakeOver, TheLipstickIsPickedUpOnlyWithTheCategoryPanelScrolledFarEnough) {
    struct Case {
        float panelX;
        bool picks;
    };
    for (const Case& c : {Case{-700, false}, Case{-759, false}, Case{-760, true}, Case{-768, true}}) {
        SCOPED_TRACE(c.panelX);
        Harness h(reachedLevel(kLevel));
        MakeOver* s = openMakeOver(h);
        chooseLipstick(h, s, 2);
        s->categoryPanel()->setInnerContainerPosition({c.panelX, 0});
        h.frames(1);
        h.down(h.centreOf(h.node("pickup")));
        EXPECT_EQ(s->lipstick() == MakeOver::Lipstick::Held, c.picks);
        EXPECT_EQ(h.node("pickup").opacity(), c.picks ? 254 : 255);
        h.up(h.centreOf(h.node("pickup")));
    }
}

TEST(MakeOver, TheHiddenLipstickIsPickedUpAgainAfterAStrokeButNotInAnotherCategory) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    chooseLipstick(h, s, 2);
    const Vec2 rest = h.centreOf(h.node("pickup"));
    paintLine(h, s, 330, 360, 440);
    EXPECT_EQ(s->lipstick(), MakeOver::Lipstick::Resting);
    EXPECT_FALSE(h.node("pickup").isVisible());
    h.down(rest);
    EXPECT_EQ(s->lipstick(), MakeOver::Lipstick::Held);
    h.up(rest);
    h.advance(0.5);

    tapCategory(h, s, 1, false);
    h.advance(1);
    s->categoryPanel()->setInnerContainerPosition({-768, 0});
    h.frames(1);
    h.down(rest);
    EXPECT_EQ(s->lipstick(), MakeOver::Lipstick::Resting);
}

TEST(MakeOver, EachDragStepDrawsCeilOfItsLengthInStampsAndNoneWhereItStands) {
    struct Case {
        Vec2 step;
        int stamps;
    };
    for (const Case& c : {Case{{0, 0}, 0}, Case{{2.5f, 0}, 3}, Case{{0, 1}, 1}, Case{{3, 4}, 5}}) {
        SCOPED_TRACE(testing::Message() << c.step.x << "," << c.step.y);
        Harness h(reachedLevel(kLevel));
        MakeOver* s = openMakeOver(h);
        chooseLipstick(h, s, 2);
        const Vec2 start = h.centreOf(h.node("pickup"));
        h.down(start);
        const Vec2 onLips = h.layerToWindow(*s, {440, 310});
        h.move(onLips);
        const int before = s->stampsDrawn();
        h.move(onLips + c.step);
        EXPECT_EQ(s->stampsDrawn() - before, c.stamps);
        h.up(onLips + c.step);
    }
}

TEST(MakeOver, TheCategoryPanelIsLockedWhileTheLipstickIsOutOfThePanel) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    chooseLipstick(h, s, 2);
    EXPECT_TRUE(s->categoryPanel()->isEnabled());
    h.down(h.centreOf(h.node("pickup")));
    h.frames(1);
    EXPECT_FALSE(s->categoryPanel()->isEnabled());
    h.up(h.layerToWindow(*s, {440, 310}));
    h.frames(1);
    EXPECT_EQ(s->lipstick(), MakeOver::Lipstick::FlyingBack);
    EXPECT_FALSE(s->categoryPanel()->isEnabled());
    h.advance(0.4);
    EXPECT_EQ(s->lipstick(), MakeOver::Lipstick::Resting);
    EXPECT_TRUE(s->categoryPanel()->isEnabled());
    EXPECT_EQ(h.node("pickup").opacity(), 255);
}

// ---- categories and completion

TEST(MakeOver, RetappingTheCurrentCategoryDoesNothingInMakeOverAndSwapsThePanelInMakeOver2) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    h.audio().log().takeEvents();
    tapCategory(h, s, 1, false);
    EXPECT_EQ(effectStarts(h, "Tap Button New.mp3"), 0);
    EXPECT_TRUE(s->panelReady());

    h.tapNode("nextarrow");
    h.advance(1.1 + kOpeningShow);
    auto* s2 = h.screen<MakeOver2>();
    ASSERT_NE(s2, nullptr);
    h.audio().log().takeEvents();
    tapCategory(h, s2, 1, false);
    EXPECT_EQ(effectStarts(h, "Tap Button New.mp3"), 1);
    EXPECT_FALSE(s2->panelReady());
    h.advance(0.8);
    EXPECT_TRUE(s2->panelReady());
    EXPECT_EQ(takeEffectStarts(h, "PanelEntry.mp3"), 2);
    EXPECT_EQ(s2->itemPanel()->position().x, makeover::kItemPanelStart.x - makeover::kItemPanelSlide);
}

TEST(MakeOver, TheNextArrowPulsesOnceAllFiveAreOnAndAgainOnlyAfterCategoryOneAnew) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = openMakeOver(h);
    const Node& arrow = h.node("nextarrow");
    for (int k = 1; k <= 4; ++k) {
        tapCategory(h, s, k, k == 4);
        h.advance(1);
        tapItem(h, 2);
        h.advance(2.1);
    }
    EXPECT_FALSE(pulsesForEver(arrow));
    chooseLipstick(h, s, 2);
    h.advance(2.1);
    EXPECT_TRUE(pulsesForEver(arrow));
    EXPECT_EQ(s->look()[BrideLook::kLens]->tag(), makeover::kPassedTag);
    EXPECT_EQ(s->look()[BrideLook::kLips]->tag(), makeover::kAppliedTag);

    // Another lipstick colour alone does not pass the check again (the celebration stays one).
    h.audio().log().takeEvents();
    tapItem(h, 3);
    h.advance(2.1);
    EXPECT_EQ(takeEffectStarts(h, "PARTICLE2.mp3"), 0);
    tapCategory(h, s, 1, false);
    h.advance(1);
    tapItem(h, 1);
    h.advance(2.1);
    EXPECT_EQ(takeEffectStarts(h, "PARTICLE2.mp3"), 1);
}

TEST(MakeOver2, DonePulsesWithoutTheNoseRingAndEndsTheLevelWhenPressedAtAnyTime) {
    struct Case {
        std::vector<int> categories;
        bool pulses;
    };
    for (const Case& c : {Case{{1, 2, 3, 5, 6}, true}, Case{{1, 2, 3, 4, 5}, false}, Case{{}, false}}) {
        SCOPED_TRACE(testing::Message() << c.categories.size() << " categories");
        Harness h(reachedLevel(kLevel));
        SelectedView = kLevel;
        changeScene(LevelScene::createScene<MakeOver2>(kLevel));
        h.frames(1);
        h.advance(kOpeningShow);
        auto* s = h.screen<MakeOver2>();
        ASSERT_NE(s, nullptr);
        for (int k : c.categories) {
            if (k != 1) tapCategory(h, s, k, k >= 4);
            h.advance(1);
            tapItem(h, 3);
            h.advance(2.1);
        }
        EXPECT_EQ(pulsesForEver(h.node("done")), c.pulses);
        const float panelY = s->categoryPanel()->position().y, itemsX = s->itemPanel()->position().x;
        h.tapNode("done");
        h.advance(0.6);
        EXPECT_TRUE(s->done());
        EXPECT_EQ(h.store().getInteger("UnlockLevel"), 13);
        EXPECT_EQ(h.store().getInteger("NewOpenLevel"), 13);
        EXPECT_GT(s->overlay()->nextButton()->scaleX(), 0);
        EXPECT_EQ(s->overlay()->menuButton()->scaleX(), 0);
        EXPECT_EQ(h.node("share").scaleX(), 1);
        EXPECT_EQ(h.node("done").scaleX(), 0);
        EXPECT_FLOAT_EQ(s->categoryPanel()->position().y, panelY - 500);
        EXPECT_FLOAT_EQ(s->itemPanel()->position().x, itemsX + 500);
    }
}

TEST(MakeOver2, DoneWritesProgressOnlyForTheLevelBeingPlayedAndNotOnAReplay) {
    struct Case {
        int unlocked, selected;
        int unlockAfter, selectedAfter;
    };
    for (const Case& c : {Case{12, 12, 13, 13}, Case{15, 12, 15, 12}, Case{12, 5, 12, 5}}) {
        SCOPED_TRACE(testing::Message() << "unlocked " << c.unlocked << ", selected " << c.selected);
        Harness h(reachedLevel(c.unlocked));
        SelectedView = c.selected;
        changeScene(LevelScene::createScene<MakeOver2>(kLevel));
        h.frames(1);
        h.tapNode("done");
        h.frames(1);
        EXPECT_EQ(h.store().getInteger("UnlockLevel"), c.unlockAfter);
        EXPECT_EQ(SelectedView, c.selectedAfter);
    }
}

TEST(MakeOver, AFreshInstallShowsOnlyTheVeilInMakeOverAndItemOneOfEveryAdornmentInMakeOver2) {
    Harness h(reachedLevel(kLevel));
    MakeOver* s = h.startLevel<MakeOver>(kLevel);
    struct Row {
        BrideLook::Row row;
        const char* picture;
        bool inMakeOver;
    };
    const Row rows[] = {
        {BrideLook::kNecklace, "ShringarUse51.png", false}, {BrideLook::kVeil, "ShringarUse11.png", true},
        {BrideLook::kEarrings, "ShringarUse31.png", false}, {BrideLook::kBindi, "ShringarUse21.png", false},
        {BrideLook::kNoseRing, "ShringarUse41.png", false}, {BrideLook::kTikka, "ShringarUse61.png", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        EXPECT_EQ(s->look()[r.row]->isVisible(), r.inMakeOver);
    }
    h.tapNode("nextarrow");
    h.advance(1.1);
    auto* s2 = h.screen<MakeOver2>();
    ASSERT_NE(s2, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.picture);
        EXPECT_TRUE(s2->look()[r.row]->isVisible());
        EXPECT_EQ(s2->look()[r.row]->picture(), r.picture);
    }
    EXPECT_EQ(h.missing(), std::vector<std::string>{});
}

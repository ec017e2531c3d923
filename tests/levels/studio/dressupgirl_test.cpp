// The bride's dress-up: the bride built from the look slots, the opening show, choosing a dress and
// adornments by category, Done and the shared picture. (The walkthrough test plays it from the map.)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Globals.h"
#include "engine/graphics/Image.h"
#include "engine/host/recorder/RecorderHost.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/ScrollView.h"
#include "levels/studio/BrideDressed.h"
#include "levels/studio/DressupGirl.h"
#include "screens/HintAnimation.h"
#include "tests/support/Harness.h"
#include "tests/support/Pictures.h"
#include "tests/support/SoundLog.h"

using namespace engine;
namespace fs = std::filesystem;
using velmora::test::difference;
using velmora::test::effectStarts;
using velmora::test::forgetSounds;
using velmora::test::Harness;
using velmora::test::praises;
using velmora::test::reachedLevel;
using velmora::test::takeEffectStarts;

namespace {
// The category buttons set off at 1.7 s; the item panel slides in from 3.5 s to 4.5 s and takes
// choices from 6.5 s on.
constexpr double kReady = 6.5;
// A category change: out, a pause, back in.
constexpr double kSwap = 0.7 + 0.05;

DressupGirl* start(Harness& h) {
    DressupGirl* level = h.startLevel<DressupGirl>(14);
    if (level) h.advance(kReady + 0.05);
    return level;
}

std::string shown(Harness& h, const std::string& node) { return h.node(node).picture(); }

// Brings item n of the panel into view and taps it.
void tapItem(Harness& h, int n) {
    auto& panel = static_cast<ScrollView&>(h.node("itempanel"));
    if (n <= 4) panel.scrollToBottom(0, false);
    else panel.scrollToTop(0, false);
    h.tap(h.centreOf(h.node("item" + std::to_string(n))));
}

void tapCategory(Harness& h, int k) { h.tapNode("category" + std::to_string(k)); }

// The category each button tag chooses: the slot it writes, the head row it changes, the picture
// format of its items and of its thumbnails, the sparkle sounds of a choice.
struct CategoryCase {
    int k;
    int slot;
    const char* row;
    const char* item;   // with %d for n
    const char* thumb;  // with %d for n
    std::vector<const char*> sounds;
};
const std::vector<CategoryCase> kCases = {
    {1, 1, "dress", "GirlDress_Dress%d.png", "GirlDress_DressTHumb%d.png", {"Sparkle 1.mp3", "Sparkle 11.mp3"}},
    {2, 21, "veil", "ShringarUse1%d.png", "ShringarThumb1%d.png", {"Sparkle 2.mp3"}},
    {3, 23, "earrings", "ShringarUse3%d.png", "ShringarThumb3%d.png", {"Sparkle 1.mp3", "Sparkle 1.mp3"}},
    {4, 25, "necklace", "ShringarUse5%d.png", "ShringarThumb5%d.png", {"Sparkle 4.mp3"}},
    {5, 22, "bindi", "ShringarUse2%d.png", "ShringarThumb2%d.png", {"Sparkle 4.mp3"}},
    {6, 26, "tikka", "ShringarUse6%d.png", "ShringarThumb6%d.png", {"Sparkle 4.mp3"}},
};
std::string with(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}
// What drawing the share picture must put back: the fit, and each part's place and visibility.
std::string shownAsItWas(DressupGirl& level) {
    std::string s = std::to_string(level.scaleY()) + " " + std::to_string(level.background()->scaleY());
    for (const Node* child : level.children())
        s += " " + child->name() + (child->isVisible() ? "+" : "-") + std::to_string(child->position().x) + "," +
             std::to_string(child->position().y);
    return s;
}
int sparkleBursts(Node& level) {
    int n = 0;
    for (Node* child : level.children())
        if (child->kind() == std::string("ParticleSystem") && child->localZOrder() == 100000) ++n;
    return n;
}
}  // namespace

// ---- the bride as the slots have her

TEST(DressupGirl, TheBrideWearsWhatTheSlotsHoldAndDressTenAndItemOneWhereTheyHoldNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> slots;  // slot, value
        bool savedLips;
        std::vector<std::pair<const char*, const char*>> pictures;  // node, picture
    };
    const std::vector<Case> cases = {
        {"a fresh install", {}, false,
         {{"dress", "GirlDress_Dress10.png"}, {"veil", "ShringarUse11.png"}, {"bindi", "ShringarUse21.png"},
          {"earrings", "ShringarUse31.png"}, {"nosering", "ShringarUse41.png"}, {"necklace", "ShringarUse51.png"},
          {"tikka", "ShringarUse61.png"}, {"lens", "MOUse11.png"}, {"character", "ShringarCharacter1.png"}}},
        {"after the makeup level", {{1, 3}, {11, 4}, {14, 2}, {21, 5}, {22, 2}, {24, 6}, {26, 9}}, true,
         {{"dress", "GirlDress_Dress3.png"}, {"veil", "ShringarUse15.png"}, {"bindi", "ShringarUse22.png"},
          {"earrings", "ShringarUse31.png"}, {"nosering", "ShringarUse46.png"}, {"tikka", "ShringarUse69.png"},
          {"lens", "MOUse14.png"}, {"blush", "MOUse42.png"}, {"lips", "FinalLip.png"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        for (auto [slot, value] : c.slots) MaintainedItem[slot] = value;
        if (c.savedLips)
            fs::copy_file(fs::path(VELMORA_DEFAULT_ASSETS) / "Makeup " / "MOUse53.png", h.dataDir() / "FinalLip.png");
        DressupGirl* level = h.startLevel<DressupGirl>(14);
        ASSERT_NE(level, nullptr);
        for (auto [node, picture] : c.pictures) EXPECT_EQ(shown(h, node), picture) << node;
        // Every row of her look is shown, and the lips only when they were saved.
        for (Sprite* row : level->bride().look.rows)
            EXPECT_TRUE(row->isVisible()) << row->name();
        EXPECT_EQ(!level->bride().look[BrideLook::kLips]->texture()->empty(), c.savedLips);
        EXPECT_EQ(h.missing(), std::vector<std::string>{});
    }
}

TEST(DressupGirl, HerHeadIsScaledAboutItsCentreOverTheDressNeck) {
    Harness h;
    DressupGirl* level = h.startLevel<DressupGirl>(14);
    ASSERT_NE(level, nullptr);
    const BrideDressed& bride = level->bride();
    EXPECT_EQ(bride.head->scaleX(), 0.27f);
    EXPECT_EQ(bride.head->position(), Vec2(11, 262));
    // The point between her eyes, (369, 577) of the face, lands on the dress's neck line at x 391.
    const Vec2 eyes = level->convertToNodeSpace(bride.head->convertToWorldSpace({369, 577}));
    EXPECT_NEAR(eyes.x, 391, 0.5);
    EXPECT_NEAR(eyes.y, 791.6, 0.5);
    // The body comes first, the head over it.
    const auto& kids = level->children();
    EXPECT_LT(std::find(kids.begin(), kids.end(), bride.body), std::find(kids.begin(), kids.end(), bride.head));
}

// ---- the opening show

TEST(DressupGirl, NothingCanBeChosenUntilTheOpeningShowIsOver) {
    Harness h(reachedLevel(14));
    DressupGirl* level = h.startLevel<DressupGirl>(14);
    ASSERT_NE(level, nullptr);
    Node& backdrop = h.node("backdrop");
    h.advance(3.1);
    // The category buttons are in, the panel and its backdrop still wait off the right edge.
    for (int k = 1; k <= 6; ++k) EXPECT_FLOAT_EQ(h.node("category" + std::to_string(k)).position().x, 80);
    EXPECT_FLOAT_EQ(backdrop.position().x, 988);
    forgetSounds(h);
    h.advance(1.5);
    EXPECT_EQ(takeEffectStarts(h, "PanelEntry.mp3"), 1);
    EXPECT_FLOAT_EQ(backdrop.position().x, 688);
    EXPECT_FLOAT_EQ(h.node("itempanel").position().x, 595);

    // Taps before 6.5 s choose nothing and change no category; Done does nothing either.
    h.advance(kReady - 4.6 - 0.2);
    ASSERT_FALSE(level->panelReady());
    tapItem(h, 3);
    tapCategory(h, 2);
    h.tapNode("done");
    EXPECT_EQ(shown(h, "dress"), "GirlDress_Dress10.png");
    EXPECT_EQ(level->currentCategory(), 1);
    EXPECT_EQ(h.store().getInteger("UnlockLevel"), 14);

    h.advance(0.25);
    ASSERT_TRUE(level->panelReady());
    tapItem(h, 3);
    EXPECT_EQ(shown(h, "dress"), "GirlDress_Dress3.png");
}

// ---- choosing

TEST(DressupGirl, TheWornItemCannotBeChosenAgainAndAnotherOneWritesItsSlot) {
    Harness h;
    DressupGirl* level = start(h);
    ASSERT_NE(level, nullptr);
    forgetSounds(h);
    // A fresh install: slot 1 holds 0 and she wears dress 10, which a tap does not choose again.
    tapItem(h, 10);
    h.advance(1);
    EXPECT_EQ(MaintainedItem[1], 0);
    EXPECT_EQ(takeEffectStarts(h, "Sparkle 1.mp3"), 0);
    EXPECT_EQ(praises(h), 0);
    EXPECT_EQ(sparkleBursts(*level), 0);

    tapItem(h, 4);
    EXPECT_EQ(shown(h, "dress"), "GirlDress_Dress4.png");
    EXPECT_EQ(MaintainedItem[1], 4);
    EXPECT_EQ(sparkleBursts(*level), 2);
    EXPECT_EQ(effectStarts(h, "Sparkle 1.mp3"), 1);
    EXPECT_EQ(effectStarts(h, "Sparkle 11.mp3"), 1);
    h.advance(0.6);
    EXPECT_EQ(praises(h), 1);
    forgetSounds(h);

    // The dress she wears now does nothing; dress 10 is a choice again.
    h.advance(2);
    tapItem(h, 4);
    EXPECT_EQ(takeEffectStarts(h, "Sparkle 1.mp3"), 0);
    tapItem(h, 10);
    EXPECT_EQ(shown(h, "dress"), "GirlDress_Dress10.png");
    EXPECT_EQ(MaintainedItem[1], 10);
}

TEST(DressupGirl, EachCategoryShowsItsThumbnailsAndWritesItsOwnSlot) {
    Harness h;
    DressupGirl* level = start(h);
    ASSERT_NE(level, nullptr);
    // From the last category back to the first, so that every button is chosen from another one.
    for (auto it = kCases.rbegin(); it != kCases.rend(); ++it) {
        const CategoryCase& c = *it;
        SCOPED_TRACE("category " + std::to_string(c.k));
        forgetSounds(h);
        tapCategory(h, c.k);
        EXPECT_EQ(takeEffectStarts(h, "Tap Button New.mp3"), 1);
        EXPECT_EQ(level->currentCategory(), c.k);
        EXPECT_EQ(level->currentSlot(), c.slot);
        EXPECT_FALSE(level->panelReady());
        h.advance(kSwap);
        ASSERT_TRUE(level->panelReady());
        const float scale = c.k == 1 ? 1.0f : 0.75f;
        for (int n : {1, 10}) {
            EXPECT_EQ(shown(h, "item" + std::to_string(n)), with(c.thumb, n));
            EXPECT_EQ(h.node("item" + std::to_string(n)).scaleX(), scale);
        }
        // The pulse is on this button alone.
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(h.node("category" + std::to_string(k)).numberOfRunningActions() > 0, k == c.k) << k;

        const int before[] = {MaintainedItem[1], MaintainedItem[21], MaintainedItem[22], MaintainedItem[23],
                              MaintainedItem[25], MaintainedItem[26]};
        forgetSounds(h);
        tapItem(h, 7);
        EXPECT_EQ(shown(h, c.row), with(c.item, 7));
        EXPECT_EQ(MaintainedItem[c.slot], 7);
        int changed = 0;
        const int slots[] = {1, 21, 22, 23, 25, 26};
        for (int i = 0; i < 6; ++i) changed += MaintainedItem[slots[i]] != before[i];
        EXPECT_EQ(changed, 1);
        for (const char* sound : {"Sparkle 1.mp3", "Sparkle 2.mp3", "Sparkle 4.mp3", "Sparkle 11.mp3"})
            EXPECT_EQ(effectStarts(h, sound), std::count(c.sounds.begin(), c.sounds.end(), std::string(sound))) << sound;
        h.advance(1);
    }
    // The nose ring has no category here: it keeps what the makeup level gave it.
    EXPECT_EQ(MaintainedItem[24], 0);
}

TEST(DressupGirl, TheCurrentCategorysButtonDoesNothing) {
    Harness h;
    DressupGirl* level = start(h);
    ASSERT_NE(level, nullptr);
    forgetSounds(h);
    tapCategory(h, 1);
    EXPECT_EQ(takeEffectStarts(h, "Tap Button New.mp3"), 0);
    EXPECT_EQ(takeEffectStarts(h, "PanelEntry.mp3"), 0);
    EXPECT_TRUE(level->panelReady());
    EXPECT_GT(h.node("category1").numberOfRunningActions(), 0);

    tapCategory(h, 3);
    h.advance(kSwap);
    forgetSounds(h);
    tapCategory(h, 3);
    EXPECT_EQ(takeEffectStarts(h, "Tap Button New.mp3"), 0);
    EXPECT_TRUE(level->panelReady());
    EXPECT_EQ(shown(h, "item2"), "ShringarThumb32.png");
}

// ---- Done, progress and share

TEST(DressupGirl, DoneBeforeAnyChoiceCompletesTheLevelAndAReplayWritesNothing) {
    struct Case {
        int reached;
        int unlockAfter, selectedAfter;
    };
    for (const Case& c : {Case{14, 15, 15}, Case{21, 21, 14}}) {
        SCOPED_TRACE("reached level " + std::to_string(c.reached));
        Harness h(reachedLevel(c.reached));
        SelectedView = 14;  // as the map leaves it
        DressupGirl* level = start(h);
        ASSERT_NE(level, nullptr);
        forgetSounds(h);
        h.tapNode("done");
        EXPECT_TRUE(level->done());
        EXPECT_EQ(h.store().getInteger("UnlockLevel"), c.unlockAfter);
        EXPECT_EQ(h.store().getInteger("NewOpenLevel"), c.unlockAfter);
        EXPECT_EQ(SelectedView, c.selectedAfter);
        EXPECT_EQ(takeEffectStarts(h, "PARTICLE2.mp3"), 1);
        EXPECT_EQ(MaintainedItem[1], 0);
        EXPECT_EQ(h.node("done").scaleX(), 0);
        EXPECT_EQ(h.node("share").scaleX(), 1);
        EXPECT_EQ(level->overlay()->menuButton()->scaleX(), 0);
        EXPECT_GT(level->overlay()->nextButton()->scaleX(), 0.9f);  // shown, and pulsing from here on
        EXPECT_GT(level->overlay()->nextButton()->numberOfRunningActions(), 0);

        // The categories leave to the left, the panel and its backdrop to the right.
        h.advance(0.35);
        EXPECT_FLOAT_EQ(h.node("category4").position().x, -420);
        EXPECT_FLOAT_EQ(h.node("backdrop").position().x, 1188);
        EXPECT_FLOAT_EQ(h.node("itempanel").position().x, 1095);
    }
}

TEST(DressupGirl, AfterDoneOnlyShareActsAndItsPictureHoldsTheRoomAndTheBride) {
    Harness h(reachedLevel(14));
    DressupGirl* level = start(h);
    ASSERT_NE(level, nullptr);
    const Vec2 category2 = h.centreOf(h.node("category2"));
    h.tapNode("done");
    // A category button on its way out chooses nothing, and goes on out.
    forgetSounds(h);
    h.tap(category2);
    EXPECT_EQ(level->currentCategory(), 1);
    EXPECT_EQ(takeEffectStarts(h, "Tap Button New.mp3"), 0);
    h.advance(1);
    EXPECT_FLOAT_EQ(h.node("category2").position().x, -420);
    h.recorderHost()->takeCalls();

    const std::string before = shownAsItWas(*level);
    const fs::path picture = h.dataDir() / "Ornavelle.png";
    h.tapNode("share");
    auto withBride = Image::load(picture);
    ASSERT_TRUE(withBride);
    EXPECT_TRUE(h.recorderHost()->takeCalls().empty());  // the host is called 0.3 s later
    h.advance(0.4);
    auto calls = h.recorderHost()->takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "SaveImageAndroidJNI");
    EXPECT_EQ(calls[0].argument, "Ornavelle.png");
    EXPECT_EQ(shownAsItWas(*level), before);

    // A second tap within the button's guard takes no picture.
    h.tapNode("share");
    h.advance(0.5);
    EXPECT_TRUE(h.recorderHost()->takeCalls().empty());

    // Without the bride the picture is the room alone at full height: no buttons, panel or overlay.
    h.advance(2.0);
    level->bride().body->setVisible(false);
    level->bride().head->setVisible(false);
    h.tapNode("share");
    auto withoutBride = Image::load(picture);
    ASSERT_TRUE(withoutBride);
    ASSERT_EQ(withBride->width, 768);
    ASSERT_EQ(withBride->height, 1024);
    auto room = Image::load(fs::path(VELMORA_DEFAULT_ASSETS) / "ManDress" / "ManDress_BG.jpg");
    ASSERT_TRUE(room);
    EXPECT_TRUE(difference(room->pixels.data(), withoutBride->pixels.data(), 768, 1024).empty());
    // The bride at full height: her hem near y 20 and the top of her veil near y 871.
    const auto bride = difference(withBride->pixels.data(), withoutBride->pixels.data(), 768, 1024);
    EXPECT_NEAR(bride.bottom, 15, 12);
    EXPECT_NEAR(bride.top, 872, 6);
}

#pragma once
// Places, pictures and timings of the bride's dress-up level (level 14), in the level layer's own
// unscaled coordinates. Values that move with the device class (iWidth, iWidthX) are written as a
// base plus the rule in DressupGirl.cpp.
#include <array>

#include "engine/base/Geometry.h"
#include "levels/common/ThumbnailPanel.h"
#include "levels/studio/BrideLook.h"

namespace dressupgirl {

inline constexpr int kButtonZ = 100;
inline constexpr int kEffectZ = 100000;

// ---- the bride: her body layer holds the dress, her head layer the makeup level's face
inline constexpr int kDressSlot = 1;
inline constexpr int kDresses = 10;
// The dress she wears while slot 1 holds 0 (a fresh install).
inline constexpr int kDefaultDress = 10;
inline constexpr const char* kDressPicture = "GirlDress_Dress%d.png";
inline constexpr engine::Vec2 kDressAt{388, 424};
inline constexpr engine::Vec2 kHeadAt{11, 262};
inline constexpr float kHeadScale = 0.27f;  // about the head layer's centre

using Row = BrideLook::Row;
// Every row is shown, so an adornment never chosen shows its item 1.
inline constexpr BrideLookTable kLook = {{
    {"ShringarWhitePart.png", 0, {368.14f, 579.16f}, RowShown::Always},
    {"MOUse1%d.png", 11, {367.27f, 579.16f}, RowShown::Always},
    {"ShringarCharacter1.png", 0, {359, 316}, RowShown::Always},
    {"MOUse3%d.png", 13, {365.37f, 575}, RowShown::Always},
    {"MOUse2%d.png", 12, {366.23f, 589}, RowShown::Always},
    {"MOUse5%d.png", 15, {367, 432}, RowShown::Always},
    {"MOUse4%d.png", 14, {375.65f, 469.6f}, RowShown::Always},
    {"ShringarUse5%d.png", 25, {375, 207}, RowShown::Always},
    {"ShringarUse1%d.png", 21, {360, 417}, RowShown::Always},
    {"ShringarUse3%d.png", 23, {368, 431}, RowShown::Always},
    {"ShringarUse2%d.png", 22, {369, 625}, RowShown::Always},
    {"ShringarUse4%d.png", 24, {467, 488}, RowShown::Always},
    {"ShringarUse6%d.png", 26, {371, 752}, RowShown::Always},
}};

// ---- categories: the column of buttons on the left, tag = category number k (1 to 6)
inline constexpr int kCategories = 6;
inline constexpr int kDressCategory = 1;

struct Sparkle {
    const char* sound;
    engine::Vec2 at;  // a "sucessParticles.plist" burst here
};
struct Category {
    const char* icon;       // on the button, at its centre
    float iconScale;
    int slot;               // the look slot it writes
    Row layer;              // the head row it changes (not used by the dress)
    const char* item;       // the picture put on, a format with %d for the item
    const char* thumbnail;  // the panel's pictures, likewise
    float thumbnailScale;
    int defaultItem;        // what she wears while the slot holds 0
    int sparkleCount;
    std::array<Sparkle, 2> sparkles;
};
// clang-format off
inline constexpr Category kCategoryTable[kCategories] = {
    {"GDThumb1.png",      0.44f, 1,  Row::kCharacter, kDressPicture,        "GirlDress_DressTHumb%d.png", 1.0f,  kDefaultDress, 2,
     {{{"Sparkle 1.mp3", {386, 623}}, {"Sparkle 11.mp3", {394, 218}}}}},
    {"ShringarMain1.png", 0.4f,  21, Row::kVeil,      "ShringarUse1%d.png", "ShringarThumb1%d.png",       0.75f, 1, 1, {{{"Sparkle 2.mp3", {391, 862}}}}},
    {"ShringarMain3.png", 0.44f, 23, Row::kEarrings,  "ShringarUse3%d.png", "ShringarThumb3%d.png",       0.75f, 1, 2,
     {{{"Sparkle 1.mp3", {348, 755}}, {"Sparkle 1.mp3", {436, 753}}}}},
    {"ShringarMain5.png", 0.44f, 25, Row::kNecklace,  "ShringarUse5%d.png", "ShringarThumb5%d.png",       0.75f, 1, 1, {{{"Sparkle 4.mp3", {390, 699}}}}},
    {"ShringarMain2.png", 0.44f, 22, Row::kBindi,     "ShringarUse2%d.png", "ShringarThumb2%d.png",       0.75f, 1, 1, {{{"Sparkle 4.mp3", {394, 803}}}}},
    {"ShringarMain6.png", 0.44f, 26, Row::kTikka,     "ShringarUse6%d.png", "ShringarThumb6%d.png",       0.75f, 1, 1, {{{"Sparkle 4.mp3", {391, 829}}}}},
};
// clang-format on
static_assert(sizeof kCategoryTable / sizeof kCategoryTable[0] == kCategories);
static_assert(kCategoryTable[kDressCategory - 1].slot == kDressSlot);

inline constexpr const char* kCategoryButton = "GirlDress_Button.png";
// Button k waits at (kCategoryStartX, kCategoryY[k - 1]) and slides right by kCategorySlide.
inline constexpr float kCategoryStartX = -220;
inline constexpr float kCategorySlide = 300;
inline constexpr float kCategoryY[kCategories] = {826, 688, 550, 412, 274, 136};
// The current category's button pulses: down by this much and back, each way in kPulseSeconds.
inline constexpr float kPulseBy = 0.1f;
inline constexpr float kPulseSeconds = 0.5f;

// ---- the item panel and its backdrop (the backdrop slides in with the panel)
inline constexpr engine::Vec2 kBackdropStart{988, 468};
inline constexpr float kBackdropScaleY = 0.805f;
inline constexpr ThumbnailPanel::Config kPanel{
    .start = {895, 175},
    .slide = 300,
    .size = {220, 605},
    .inner = {220, 1500},
    .buttonSize = {100, 100},
    .itemScale = 1,
    .items = kDresses,
    .firstItem = {110, 70},  // 110 is half the panel's width
    .itemStep = {0, 150},
    .entrySound = "PanelEntry.mp3",
    // The opening show starts once the category buttons have set off (1.5 s) and 1 s more.
    .showWait = 2.5f,
};

// ---- the opening show of the category buttons: button k sets off after kCategoryWait + 0.2 k
inline constexpr float kCategoryWait = 1.5f;
inline constexpr float kCategoryStagger = 0.2f;
inline constexpr float kCategorySlideSeconds = 0.3f;

// ---- buttons at the top (y + iWidth / 1.7 + iWidthX)
inline constexpr engine::Vec2 kShareButton{53, 885};
// Done wholly on screen: it is 104 wide, so x 724 would leave 8 units of it off the right edge.
inline constexpr engine::Vec2 kDoneButton{715, 885};

// ---- effects and timings
inline constexpr engine::Vec2 kSparkle{372, 280};  // "Star_small.plist", throughout
inline constexpr float kPraiseDelay = 0.5f;
// Done: the category buttons leave to the left, the backdrop and the panel to the right.
inline constexpr float kDoneSlide = 500;
inline constexpr float kDoneSlideSeconds = 0.3f;

}  // namespace dressupgirl

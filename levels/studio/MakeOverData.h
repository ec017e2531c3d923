#pragma once
// Places, pictures and timings of the makeup level's two scenes, MakeOver (makeup) and MakeOver2
// (adornments), in the level layer's own unscaled coordinates. Values that move with the device
// class (iWidth, iWidthX) are written as a base plus the rule in MakeOver.cpp.
#include <array>

#include "engine/base/Geometry.h"
#include "levels/common/HandPointer.h"
#include "levels/studio/BrideLook.h"

namespace makeover {

inline constexpr int kButtonZ = 100;
inline constexpr int kEffectZ = 100000;
inline constexpr int kMaskZ = -100;
inline constexpr float kWindowWidth = 768;

// ---- the bride, as both scenes show her
using Row = BrideLook::Row;
// MakeOver shows every makeup row and, of the adornments, those already chosen (and the veil).
inline constexpr BrideLookTable kMakeOverLook = {{
    {"ShringarWhitePart.png", 0, {366, 577}, RowShown::Always},
    {"MOUse1%d.png", 11, {367.27f, 579.16f}, RowShown::Always},
    {"ShringarCharacter.png", 0, {365, 351}, RowShown::Always},
    {"MOUse3%d.png", 13, {365.37f, 575}, RowShown::Always},
    {"MOUse2%d.png", 12, {366.23f, 589}, RowShown::Always},
    {"MOUse5%d.png", 15, {364, 433}, RowShown::Always},
    {"MOUse4%d.png", 14, {375.65f, 469.6f}, RowShown::Always},
    {"ShringarUse5%d.png", 25, {375, 207}, RowShown::IfChosen},
    {"ShringarUse1%d.png", 21, {360, 417}, RowShown::Always},
    {"ShringarUse3%d.png", 23, {368, 431}, RowShown::IfChosen},
    {"ShringarUse2%d.png", 22, {369, 625}, RowShown::IfChosen},
    {"ShringarUse4%d.png", 24, {467, 488}, RowShown::IfChosen},
    {"ShringarUse6%d.png", 26, {371, 752}, RowShown::IfChosen},
}};
// MakeOver2 shows every adornment (item 1 where none was chosen) and the makeup applied.
inline constexpr BrideLookTable kMakeOver2Look = [] {
    BrideLookTable t = kMakeOverLook;
    for (Row r : {Row::kShadow, Row::kLiner, Row::kLips, Row::kBlush}) t[r].shown = RowShown::IfChosen;
    for (Row r : {Row::kNecklace, Row::kEarrings, Row::kBindi, Row::kNoseRing, Row::kTikka}) t[r].shown = RowShown::Always;
    return t;
}();

// ---- categories
inline constexpr int kItems = 10;
inline constexpr int kMakeupCategories = 5;
inline constexpr int kLipstickCategory = 5;
inline constexpr int kAdornmentCategories = 6;
// Marks on a category's layer, as its tag shows them: applied in this visit, or applied and
// already counted by a passed completion check (category 1 only).
inline constexpr int kAppliedTag = 10;
inline constexpr int kPassedTag = 20;

struct MakeupCategory {
    engine::Vec2 button;  // in the category panel
    Row layer;
    int slot;
    std::array<engine::Vec2, 2> sparkles;  // each with "Sparkle 1.mp3" (categories 1 to 4)
};
inline constexpr std::array<engine::Vec2, 2> kEyeSparkles{{{280, 573}, {458, 577}}};
inline constexpr std::array<engine::Vec2, 2> kCheekSparkles{{{188, 468}, {430, 468}}};
inline constexpr MakeupCategory kMakeup[kMakeupCategories] = {
    {{156.31f, 65}, Row::kLens, 11, kEyeSparkles},
    {{426.09f, 70}, Row::kLiner, 12, kEyeSparkles},
    {{669.97f, 75}, Row::kShadow, 13, kEyeSparkles},
    {{kWindowWidth + 200, 85}, Row::kBlush, 14, kCheekSparkles},
    {{kWindowWidth + 580, 95}, Row::kLips, 15, {}},  // the lipstick: its button's home
};

struct AdornmentCategory {
    engine::Vec2 button;
    Row layer;
    int slot;
    const char* sound;  // played for each sparkle
    int sparkleCount;
    std::array<engine::Vec2, 2> sparkles;
};
inline constexpr AdornmentCategory kAdornments[kAdornmentCategories] = {
    {{126, 80}, Row::kVeil, 21, "Sparkle 1.mp3", 1, {{{384, 810}}}},
    {{389, 90}, Row::kBindi, 22, "Sparkle 2.mp3", 1, {{{370, 623}}}},
    {{652, 105}, Row::kEarrings, 23, "Sparkle 3.mp3", 2, {{{211, 434}, {523, 430}}}},
    {{kWindowWidth + 133.08f, 100}, Row::kNoseRing, 24, "Sparkle 4.mp3", 1, {{{356, 481}}}},
    {{kWindowWidth + 390.53f, 90}, Row::kNecklace, 25, "Sparkle 3.mp3", 1, {{{373, 240}}}},
    {{kWindowWidth + 651.71f, 108}, Row::kTikka, 26, "Sparkle 4.mp3", 1, {{{376, 716}}}},
};
// The adornment categories the completion check asks for (the nose ring is optional).
inline constexpr std::array<int, 5> kRequiredAdornments{1, 2, 3, 5, 6};

// ---- panels (y values below marked "+ bottom" are lowered by iWidth, and on the tall frame by as
// much as keeps them where the usual frames show them)
inline constexpr engine::Vec2 kBackdrop{698, 512};
inline constexpr float kBackdropScaleY = 0.78f;
inline constexpr engine::Vec2 kItemPanelStart{934, 218};
inline constexpr float kItemPanelSlide = 300;
inline constexpr engine::Size kItemPanelSize{130, 600};
inline constexpr engine::Size kItemPanelInner{130, 1520};
inline constexpr engine::Size kButtonSize{100, 100};
inline constexpr float kItemScale = 0.8f;
// Item n sits at (kItemX, kItemTopY - kItemStep * (n - 1)) in the item panel.
inline constexpr float kItemX = 73;
inline constexpr float kItemTopY = 1435;
inline constexpr float kItemStep = 150;
inline constexpr float kStripX = 384;
inline constexpr float kStripY = 76;  // + bottom
// MakeOver's category panel: window width x 200, twice as wide inside, at (0, 25 + bottom).
inline constexpr engine::Size kMakeupPanelSize{kWindowWidth, 200};
inline constexpr float kMakeupPanelY = 25;  // + bottom
// MakeOver2's: window width x 260, at (0, 0 + bottom).
inline constexpr engine::Size kAdornmentPanelSize{kWindowWidth, 260};
inline constexpr float kAdornmentPanelY = 0;  // + bottom
// The category panel's opening: to its right end at once, back to the left end after 0.5 s.
inline constexpr float kCategoryShowRight = 0.01f;
inline constexpr float kCategoryShowPause = 0.5f;
inline constexpr float kCategoryShowLeft = 1.0f;

// Opening show of the item panel: 5 s in all before it takes choices.
inline constexpr float kShowWait = 1.0f;
inline constexpr float kShowScrollDown = 0.5f;
inline constexpr float kShowPause = 1.0f;
inline constexpr float kShowSlide = 1.0f;
inline constexpr float kShowScrollUp = 2.0f;
inline constexpr float kShowSettle = 2.0f;
// A category change slides the item panel out, swaps its thumbnails and slides it back.
inline constexpr float kSwapSlide = 0.3f;
inline constexpr float kSwapScroll = 0.1f;
inline constexpr float kSwapPause = 0.1f;

// ---- buttons at the top (y + iWidth / 1.7 + iWidthX)
// The next arrow and Done, wholly on screen (the arrow is 90 wide, Done 104).
inline constexpr engine::Vec2 kNextArrow{723, 885};
inline constexpr engine::Vec2 kDoneButton{715, 885};
inline constexpr engine::Vec2 kShareButton{53, 885};
inline constexpr engine::Vec2 kBackArrow{53, 800};
inline constexpr float kForwardPulseBy = 0.1f;
inline constexpr float kForwardPulseSeconds = 0.5f;

// ---- the lipstick
// Its rest point on the strip (+ bottom): the button's place with the panel at its right end.
inline constexpr engine::Vec2 kLipstickRest{578, 120};
// The pick-up works only with the category panel scrolled this far or further.
inline constexpr float kLipstickPanelX = -760;
inline constexpr float kHeldRotation = -30;
inline constexpr engine::Vec2 kPickUpOffset{-20, 70};  // held lipstick from the touch
inline constexpr engine::Vec2 kPaintOffset{-40, 70};
inline constexpr engine::Vec2 kStampOffset{-73, 125};  // the tip, from the touch
inline constexpr float kStampScale = 0.5f;
inline constexpr int kStampTurnMin = 100, kStampTurnMax = 360;
inline constexpr float kPutBackSeconds = 0.3f;
// The hint hand's loop: from its stand (+ bottom), a wait, a hop onto the lips, rubbing to and fro.
inline constexpr engine::Vec2 kHintStand{601, 67};
inline constexpr HandMove kHintRubbing[] = {{{411, 395}, 0.4f}, {{335, 395}, 0.4f}, {{411, 395}, 0.4f}};
inline constexpr HandPath kLipstickHint{.wait = 0.5f, .hop = HandMove{{335, 395}, 0.8f}, .moves = kHintRubbing};

// ---- timings of choices and leaving
inline constexpr float kPraiseDelay = 0.5f;
inline constexpr float kCheckDelay = 2.0f;
inline constexpr float kLeaveDelay = 1.0f;
inline constexpr float kLipsReloadDelay = 0.1f;
inline constexpr float kDoneSlide = 500;
inline constexpr float kDoneSlideSeconds = 0.5f;

// ---- files
inline constexpr const char* kLipsCapture = "Ornavelle.png";  // the whole window, before the cut

static_assert(kMakeOverLook.size() == BrideLook::kRows);
static_assert(sizeof kMakeup / sizeof kMakeup[0] == kMakeupCategories);
static_assert(sizeof kAdornments / sizeof kAdornments[0] == kAdornmentCategories);
static_assert(kMakeup[kLipstickCategory - 1].slot == 15);

}  // namespace makeover

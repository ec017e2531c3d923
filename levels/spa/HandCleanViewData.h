#pragma once
// Tables of the hand and foot cleaning level: the tool panel (shared by both limbs), its page
// turns, the pointing hand's paths, the rub row, the drip of the water drops, and one variant per
// limb (level 4, the bride's hand; level 7, her foot). Positions are the level layer's own unscaled
// design coordinates.
#include <iterator>
#include <span>

#include "engine/base/Geometry.h"
#include "levels/common/HandPointer.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"

namespace handclean {

using engine::Vec2;

// Panel indices of the tools (the thumbnail index).
enum Tool {
    kSoapPlate = 0,
    kSoap = 1,
    kShower = 2,
    kTowel = 3,
    kMaskBox = 4,  // stands beside the brush and is never usable
    kBrush = 5,
    kNailFile = 6,
};
inline constexpr int kPanelSize = 7;
// Thumbnails from this index on start off the panel (their groups come later).
inline constexpr int kFirstOffPanel = kTowel;

// Thumbnail, rest position (before the panel's drop), tool in hand, its node name, the tool's place
// while dragged and its working point, both from the touch; where the pick puts it, if elsewhere.
// The towel shows only with the first drag (the level parks it again on the pick).
// clang-format off
inline constexpr ToolSlot kPanel[kPanelSize] = {
    {"spa_soapplate.png",   {194.28f, 135}},
    {"spa_soap.png",        {192.23f, 120}, "spa_soap.png",       "soap",     {0, 70},    {0, 70}},
    {"spa_panelshower.png", {561.38f, 148}, "spa_showeruse.png",  "shower",   {0, 70},    {-60, 200}},
    {"HS_Towel.png",        {384, 96},      "HS_TowelUse.png",    "towel",    {0, 70},    {0, 70}},
    {"spa_maskbox1.png",    {187.74f, 150}},
    {"spa_brush1.png",      {101.6f, 110},  "spa_brush1.png",     "brush",    {35, 90},   {56, 130}},
    {"HS_NailFile.png",     {384, 98},      "HS_NailFileUse.png", "nailFile", {-30, 120}, {-45, 175}, Vec2{0, 70}},
};
// clang-format on
// The nail file is held turned.
inline constexpr float kNailFileTurn = 45;

// The panel picture's line, and how far the panel is lowered on the usual frames (iWidth).
inline constexpr float kPanelY = 88;
inline constexpr float kUsualPanelDrop = 132;

// The screen fit: the layer squeezed, the background left at its height on the usual frames; on the
// tall frame stretched a little and moved down from (384, 650) to (384, 602).
inline constexpr const char* kBackground = "HandSpa_BG.jpg";
inline constexpr Vec2 kBackgroundAt{384, 650};
inline constexpr ScreenFit kFit{.usual = {0.8f, 1.0f}, .tall = {0.63f, 1.12f, 0, -48}};

// The rub row: one stamp per unit along the stroke at 1.5 and the marker moving with every stamp,
// one point struck off per drag event, done with 11 points left.
inline constexpr RubToClear::Config kHandCleanRub{.stampPicture = "Paint_brush21.png",
                                                  .stampScale = 1.5f,
                                                  .stamps = RubStamps::Spaced,
                                                  .strike = RubStrike::FirstInside,
                                                  .threshold = 11,
                                                  .markerPicture = "Paint_brush21.png",
                                                  .markerFollowsStamps = true,
                                                  .markerZ = -10};

// ---- the page turns (nextTools): the shower goes with groups 1 and 3, the towel with 2 and 4

inline constexpr int kGroup1[] = {kSoapPlate, kSoap, kShower};
inline constexpr int kTowelAlone[] = {kTowel};
inline constexpr int kGroup3[] = {kMaskBox, kBrush, kShower};
inline constexpr int kFileAlone[] = {kNailFile};
inline constexpr int kBrushAlone[] = {kBrush};
inline constexpr ToolReentry kShowerReturns[] = {{kShower}};
inline constexpr ToolReentry kTowelReturns[] = {{kTowel}};

// The pointing hand's two kinds: 0 shows a tool and sweeps the limb, 1 shows the file and files.
enum HintKind { kSweep = 0, kFile = 1 };

// One group change and the hint that follows it (the hand pointer's start, before the panel's drop).
struct Page {
    PageTurn turn;
    Vec2 hint;
    HintKind hintKind;
};
inline constexpr Page kPages[] = {
    {{.out = kGroup1, .ready = kShowerReturns, .in = kTowelAlone, .usable = kTowelAlone}, {440, 72}, kSweep},
    {{.out = kTowelAlone, .ready = kTowelReturns, .in = kGroup3, .usable = kBrushAlone}, {145, 80}, kSweep},
    {{.out = kGroup3, .in = kTowelAlone, .usable = kTowelAlone}, {440, 72}, kSweep},
    {{.out = kTowelAlone, .in = kFileAlone, .usable = kFileAlone}, {425, 70}, kFile},
};

// ---- the pointing hand

// The first hint, 3 s after the level starts: the soap.
inline constexpr Vec2 kFirstHint{269, 96};
inline constexpr float kFirstHintDelay = 3;
// Kind 0 hops from the tool onto the fingers and sweeps down the limb; kind 1 hops onto a nail and
// files it; both go back to the tool.
inline constexpr HandMove kSweepMoves[] = {{{500.12f, 652.52f}, 0.4f}, {{320.49f, 627.28f}, 0.4f},
                                           {{500.25f, 617.51f}, 0.4f}, {{250, 485}, 0.4f},
                                           {{500, 499}, 0.4f},         {{300, 360}, 0.4f},
                                           {{480, 360}, 0.4f}};
inline constexpr HandMove kFileMoves[] = {{{315, 747}, 0.4f}, {{285, 757}, 0.4f}, {{315, 747}, 0.4f}};
inline constexpr HandPath kShowSweep{.wait = 0.5f, .hop = HandMove{{278, 779}, 0.8f}, .moves = kSweepMoves,
                                     .backToStart = true};
inline constexpr HandPath kShowFiling{.wait = 0.5f, .hop = HandMove{{285, 757}, 0.8f}, .moves = kFileMoves,
                                      .backToStart = true};

// ---- the water drops' drip, for ever: wait, swell, run down, vanish, back up (the random values
// are drawn once per drop, when it is made)

inline constexpr float kDropWaitMin = 1.5f, kDropWaitMax = 3.5f;
inline constexpr float kDropScaleMin = 0.85f, kDropScaleMax = 1.15f, kDropSwellTime = 0.3f;
inline constexpr float kDropRunMin = 1, kDropRunMax = 2, kDropRun = 15;
inline constexpr const char* kDropPicture = "spa_waterdrops.png";

// ---- the towel and the nail file

// The towel's step ends when all drops but two are wiped.
inline constexpr int kDropsLeft = 2;
inline constexpr Vec2 kTowelBurst{371, 536};
// Each drag event over a dirty nail takes 10 off its dirt; under 16 the nail is clean at once, so
// a nail needs 25 events (255 down to 15, then 0).
inline constexpr int kNailFade = 10, kNailCleanBelow = 16;
inline constexpr int kNails = 5;
inline constexpr const char* kNailDirtPicture = "HS_Nail_Darts.png";
// After the last nail: touch rests, and the file's thumbnail leaves the panel.
inline constexpr float kLastNailPause = 0.5f, kFileLeaves = 0.5f;

// The rub sounds and their guards (the file sounds like the towel, a little slower).
struct RubSound {
    const char* file;
    float guard;
};
inline constexpr RubSound kSoapSound{"Spa_soap rub.mp3", 1.28f}, kTowelSound{"towel.mp3", 0.7f},
    kMaskSound{"Mask.mp3", 1.56f}, kFileSound{"towel.mp3", 1.28f};
inline constexpr const char* kShowerSound = "Spa_shower.mp3";

// ---- the hand (level 4)

// The nail dirt, little finger to thumb.
inline constexpr Vec2 kHandNailDirt[kNails] = {
    {298.85f, 803.35f}, {429.32f, 871.64f}, {578.82f, 893}, {652.74f, 785.98f}, {622.59f, 466.71f}};
// Where a drop hangs from (its top); the first ones run down the edge of the forearm.
inline constexpr Vec2 kHandDrops[] = {
    {125.25f, 308}, {152.18f, 400}, {173.6f, 486}, {284, 250}, {245, 309}, {339, 328}, {262, 382},
    {365, 389}, {227, 444}, {316, 433}, {450, 426}, {307, 501}, {389, 481}, {495, 477}, {587, 476},
    {365, 568}, {450, 533}, {516, 545}, {251, 584}, {319, 623}, {517, 614}, {300, 681}, {415, 633},
    {625, 681}, {420, 708}, {527, 703}, {310, 780}, {541, 775}, {428, 818}, {567, 874}};
// The rub points: the edge of the forearm first, then rows up the arm, the back of the hand, the
// thumb and the fingers, laid over the drawn hand.
inline constexpr Vec2 kHandPoints[] = {
    {111, 270}, {135, 319}, {145, 361}, {111, 194}, {160, 194}, {209, 194}, {250, 194}, {307, 194},
    {356, 194}, {136, 236}, {184, 236}, {234, 236}, {282, 236}, {332, 236}, {160, 279}, {209, 279},
    {258, 279}, {307, 279}, {356, 279}, {184, 321}, {234, 321}, {282, 321}, {332, 321}, {380, 321},
    {209, 364}, {258, 364}, {307, 364}, {356, 364}, {405, 364}, {184, 406}, {234, 406}, {282, 406},
    {332, 406}, {380, 406}, {493, 420}, {209, 449}, {258, 449}, {307, 449}, {356, 449}, {405, 449},
    {539, 436}, {585, 453}, {184, 491}, {234, 491}, {282, 491}, {332, 491}, {380, 491}, {430, 491},
    {478, 491}, {209, 533}, {258, 533}, {307, 533}, {356, 533}, {405, 533}, {454, 533}, {503, 533},
    {234, 576}, {282, 576}, {332, 576}, {380, 576}, {430, 576}, {478, 576}, {528, 576}, {307, 618},
    {405, 618}, {454, 618}, {503, 618}, {554, 627}, {300, 669}, {418, 685}, {501, 670}, {580, 669},
    {319, 717}, {421, 734}, {550, 716}, {308, 764}, {424, 783}, {533, 763}, {628, 745}, {550, 809},
    {428, 860}, {566, 855}};

// ---- the foot (level 7)

// The nail dirt, big toe to little toe.
inline constexpr Vec2 kFootNailDirt[kNails] = {
    {479.13f, 877.51f}, {406.11f, 864.56f}, {367.99f, 845.02f}, {321.01f, 820.58f}, {282.33f, 772.92f}};
// The first drops sit where the small toes meet the foot.
inline constexpr Vec2 kFootDrops[] = {
    {274.56f, 717}, {320.51f, 738.65f}, {370.42f, 755.79f}, {289, 314}, {417, 346}, {493, 339},
    {307, 392}, {377, 408}, {491, 435}, {275, 457}, {343, 464}, {258, 522}, {335, 530}, {471, 530},
    {331, 594}, {397, 578}, {505, 617}, {418, 666}, {515, 734}, {465, 770}};
// The rub points: the outer edge by the little toe first, then rows from the ankle up to the toes.
inline constexpr Vec2 kFootPoints[] = {
    {266, 725}, {257, 675}, {251, 629}, {298, 263}, {380, 263}, {439, 263}, {486, 263}, {322, 304},
    {368, 304}, {416, 304}, {462, 304}, {298, 344}, {345, 344}, {392, 344}, {439, 344}, {486, 344},
    {274, 385}, {322, 385}, {368, 385}, {416, 385}, {462, 385}, {298, 426}, {345, 426}, {392, 426},
    {439, 426}, {486, 426}, {274, 467}, {322, 467}, {368, 467}, {416, 467}, {462, 467}, {298, 507},
    {345, 507}, {392, 507}, {439, 507}, {486, 507}, {274, 548}, {322, 548}, {368, 548}, {416, 548},
    {462, 548}, {510, 548}, {298, 589}, {345, 589}, {392, 589}, {439, 589}, {486, 589}, {322, 629},
    {368, 629}, {416, 629}, {462, 629}, {512, 640}, {298, 670}, {345, 670}, {392, 670}, {439, 670},
    {486, 670}, {368, 711}, {416, 711}, {462, 711}, {510, 711}, {392, 751}, {439, 751}, {486, 751},
    {470, 816}};

static_assert(std::size(kHandPoints) == 82 && std::size(kFootPoints) == 65);
static_assert(std::size(kHandDrops) == 30 && std::size(kFootDrops) == 20);

// A picture and where it stands.
struct Placed {
    const char* picture;
    Vec2 at;
};

// What tells the two limbs apart.
struct Variant {
    const char* limbName;  // for people and test names
    Placed shadow, limb, scratches, reveal, dirt, nails;
    // The mask brush's look, set on the reveal layer (the foot's moves it there too).
    Placed mask;
    std::span<const Vec2> nailDirt, drops, points;
};

inline constexpr Variant kHand{
    .limbName = "hand",
    .shadow = {"HandShaow.png", {259.91f, 368.43f}},
    .limb = {"Hand.png", {266.06f, 370.48f}},
    .scratches = {"HS_ scratches.png", {370.66f, 520.2f}},
    .reveal = {"HS_Bubble.png", {370, 525}},
    .dirt = {"HS_Darts.png", {370.66f, 520.2f}},
    .nails = {"HS_Nail.png", {468.58f, 687.64f}},
    .mask = {"HS_Mask.png", {370, 525}},
    .nailDirt = kHandNailDirt,
    .drops = kHandDrops,
    .points = kHandPoints,
};

inline constexpr Variant kFoot{
    .limbName = "foot",
    .shadow = {"LegSpa_HandShaow.png", {303.87f, 48.93f}},
    .limb = {"LegSpa_Hand.png", {306.82f, 45.12f}},
    .scratches = {"LegSpa_scratches.png", {388.02f, 522.82f}},
    .reveal = {"LegSpa_Bubble.png", {385, 522.68f}},
    .dirt = {"LegSpa_Darts.png", {385, 524}},
    .nails = {"LegSpa_Nail.png", {388, 827}},
    .mask = {"LegSpa_Mask.png", {385, 522.68f}},
    .nailDirt = kFootNailDirt,
    .drops = kFootDrops,
    .points = kFootPoints,
};

// The limb isHandView asks for.
inline const Variant& variantFor(int isHandView) { return isHandView ? kHand : kFoot; }

}  // namespace handclean

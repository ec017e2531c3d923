#pragma once
// Tables of the hand and foot cleaning level: the tool panel (shared by both limbs), the panel's
// tool groups, the pointing hand's paths, the rub row, and one variant per limb (level 4, the
// bride's hand; level 7, her foot). Positions are the level layer's own unscaled design coordinates.
#include <iterator>
#include <span>

#include "engine/base/Geometry.h"
#include "levels/spa/RubToClear.h"

namespace handclean {

using engine::Vec2;

// Panel indices of the tools (the thumbnail index).
enum Tool {
    kSoapPlate = 0,
    kSoap = 1,
    kShower = 2,
    kTowel = 3,
    kMaskBox = 4,  // shown beside the brush, never usable
    kBrush = 5,
    kNailFile = 6,
};
inline constexpr int kPanelSize = 7;

struct PanelEntry {
    const char* thumbnail;
    Vec2 rest;          // before the screen-fit shift
    const char* tool;   // picture held in the hand; null for a picture-only thumbnail
    const char* name;   // node name of the tool in hand
    Vec2 handOffset;    // tool in hand at touch + this while dragging
    Vec2 markerOffset;  // brushMarker at touch + this; the rub tools also stamp there
    float rotation;     // of the tool in hand
};

// clang-format off
inline constexpr PanelEntry kPanel[kPanelSize] = {
    {"spa_soapplate.png",   {194.28f, 135}, nullptr,               nullptr,    {0, 0},    {0, 0},     0},
    {"spa_soap.png",        {192.23f, 120}, "spa_soap.png",        "soap",     {0, 70},   {0, 70},    0},
    {"spa_panelshower.png", {561.38f, 148}, "spa_showeruse.png",   "shower",   {0, 70},   {-60, 200}, 0},
    {"HS_Towel.png",        {384, 96},      "HS_TowelUse.png",     "towel",    {0, 70},   {0, 70},    0},
    {"spa_maskbox1.png",    {187.74f, 150}, nullptr,               nullptr,    {0, 0},    {0, 0},     0},
    {"spa_brush1.png",      {101.6f, 110},  "spa_brush1.png",      "brush",    {35, 90},  {56, 130},  0},
    {"HS_NailFile.png",     {384, 98},      "HS_NailFileUse.png",  "nailFile", {-30, 120}, {-45, 175}, 45},
};
// clang-format on

// Where the picked tool first shows, relative to the touch (the towel only shows with the first drag).
inline constexpr Vec2 kPickOffset[kPanelSize] = {{0, 0}, {0, 70}, {0, 70}, {0, 70}, {0, 0}, {35, 90}, {0, 70}};

// The rub row: one stamp per unit along the stroke at 1.5, the marker following the stamps, one
// point struck off per drag event, done with 11 points left.
inline constexpr RubToClear::Config kHandCleanRub{.stampPicture = "Paint_brush21.png",
                                                  .stampScale = 1.5f,
                                                  .stamps = RubStamps::Spaced,
                                                  .strike = RubStrike::FirstInside,
                                                  .threshold = 11,
                                                  .markerPicture = "Paint_brush21.png",
                                                  .markerFollowsStamps = true};

// ---- the panel's tool groups: what slides out, what comes in, what becomes usable next

struct ToolGroup {
    std::span<const int> out;   // slide left by the window width in 1 s
    std::span<const int> back;  // after sliding out, wait one window width right of their rest
    std::span<const int> in;    // then slide left by the window width in 1 s
    int usable;                 // the thumbnail that can be picked afterwards
    Vec2 hint;                  // the pointing hand starts here (before the screen-fit shift)
    int hintKind;
};

inline constexpr int kGroup1Out[] = {kSoapPlate, kSoap, kShower}, kGroup1Back[] = {kShower}, kGroup1In[] = {kTowel};
inline constexpr int kGroup2Out[] = {kTowel}, kGroup2Back[] = {kTowel}, kGroup2In[] = {kMaskBox, kBrush, kShower};
inline constexpr int kGroup3Out[] = {kMaskBox, kBrush, kShower}, kGroup3In[] = {kTowel};
inline constexpr int kGroup4Out[] = {kTowel}, kGroup4In[] = {kNailFile};

// Indexed by the page that is finished (1..4); the page after it is one higher.
inline constexpr ToolGroup kGroups[] = {
    {kGroup1Out, kGroup1Back, kGroup1In, kTowel, {440, 72}, 0},
    {kGroup2Out, kGroup2Back, kGroup2In, kBrush, {145, 80}, 0},
    {kGroup3Out, {}, kGroup3In, kTowel, {440, 72}, 0},
    {kGroup4Out, {}, kGroup4In, kNailFile, {425, 70}, 1},
};
inline constexpr float kSlideTime = 1.0f;

// ---- the pointing hand

// The first hint, 3 s after the level starts: the soap.
inline constexpr Vec2 kFirstHint{269, 96};
inline constexpr float kFirstHintDelay = 3.0f;
// Kind 0 hops onto the limb and sweeps it; kind 1 hops onto a nail and files it.
inline constexpr Vec2 kSweepPath[] = {{278, 779},         {500.12f, 652.52f}, {320.49f, 627.28f}, {500.25f, 617.51f},
                                      {250, 485},         {500, 499},         {300, 360},         {480, 360}};
inline constexpr Vec2 kFilePath[] = {{285, 757}, {315, 747}, {285, 757}, {315, 747}};
inline constexpr float kHintJumpTime = 0.8f, kHintJumpHeight = 100, kHintStepTime = 0.4f, kHintWait = 0.5f,
                       kHintTurn = 30;

// ---- the water drops' drip, repeated for ever: wait, swell, run down, vanish, back up

inline constexpr float kDropWaitMin = 1.5f, kDropWaitMax = 3.5f;
inline constexpr float kDropScaleMin = 0.85f, kDropScaleMax = 1.15f, kDropSwellTime = 0.3f;
inline constexpr float kDropRunMin = 1.0f, kDropRunMax = 2.0f, kDropRun = 15;

// ---- the towel and the nail file

// The towel's step ends when all drops but two are wiped.
inline constexpr int kDropsLeftOver = 2;
inline constexpr Vec2 kTowelBurst{371, 536};
// Each drag event over a dirty nail takes 10 off its opacity; under 16 it goes clean at once, so a
// nail needs 25 events (255 down to 15, then 0).
inline constexpr int kNailFade = 10, kNailCleanBelow = 16;
inline constexpr int kNails = 5;

// ---- timings

inline constexpr float kFlyTime = 0.3f;         // a tool back onto the panel
inline constexpr float kThumbnailDelay = 0.3f;  // a used thumbnail shows again
inline constexpr float kTouchPause = 0.32f;     // after a touch-up or the towel's end
inline constexpr float kFilePause = 0.5f;       // after the last nail
inline constexpr float kFileSlideTime = 0.5f;   // the file's thumbnail leaves the panel
inline constexpr float kNextToolsDelay = 1.0f;  // after the shower is back
// The rub sounds and their guards.
inline constexpr float kSoapGuard = 1.28f, kTowelGuard = 0.7f, kMaskGuard = 1.56f, kFileGuard = 1.28f;

// ---- the hand (level 4)

// The nail dirt, little finger to thumb.
inline constexpr Vec2 kHandNailDirt[kNails] = {
    {298.85f, 803.35f}, {429.32f, 871.64f}, {578.82f, 893}, {652.74f, 785.98f}, {622.59f, 466.71f}};
// Where a drop hangs from (its top); the first ones run down the edge of the forearm.
inline constexpr Vec2 kHandDrops[] = {
    {125.25f, 308}, {152.18f, 400}, {173.6f, 486}, {284, 250}, {245, 309}, {339, 328}, {262, 382},
    {365, 389}, {227, 444}, {316, 433}, {450, 426}, {307, 501}, {389, 481}, {495, 477}, {587, 476},
    {365, 568}, {450, 533}, {516, 545}, {251, 584}, {319, 623}, {517, 614}, {344, 681}, {415, 633},
    {591, 681}, {420, 708}, {527, 703}, {310, 780}, {541, 775}, {428, 818}, {567, 874}};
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
    {405, 618}, {454, 618}, {503, 618}, {554, 627}, {331, 669}, {418, 685}, {501, 670}, {580, 669},
    {319, 717}, {421, 734}, {517, 716}, {308, 764}, {424, 783}, {533, 763}, {628, 745}, {550, 809},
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
    const char* scene;  // class name shown by the state dump
    int level;
    int isHandView;
    Placed shadow, limb, scratches, reveal, dirt, nails;
    // The mask brush's look, set on the reveal layer (the foot's moves it there too).
    Placed mask;
    std::span<const Vec2> nailDirt, drops, points;
};

inline constexpr Variant kHand{
    .scene = "HandCleanView",
    .level = 4,
    .isHandView = 1,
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
    .scene = "HandCleanView",
    .level = 7,
    .isHandView = 0,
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

// The variant the level map asked for.
inline const Variant& variantFor(int isHandView) { return isHandView ? kHand : kFoot; }

// Shared by both limbs.
inline constexpr const char* kBackground = "HandSpa_BG.jpg";
inline constexpr Vec2 kBackgroundAt{384, 650}, kTallBackgroundAt{384, 602};
inline constexpr float kFit = 0.8f, kTallFit = 0.63f, kTallBackgroundFit = 1.12f;
inline constexpr const char* kDrop = "spa_waterdrops.png";
inline constexpr const char* kNailDirtPicture = "HS_Nail_Darts.png";

}  // namespace handclean

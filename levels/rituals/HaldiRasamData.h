#pragma once
// Tables of the haldi ceremony: the paste popup (its ingredients, bowl, spoon and stirring), the
// level's tools and one variant per character (level 9, the bride; level 18, the groom). Positions
// are the level layer's own unscaled design coordinates; the popup is a child of that layer, so
// its positions are the same.
#include <iterator>
#include <span>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "levels/common/RubToClear.h"

namespace haldi {

using engine::Color3B;
using engine::Rect;
using engine::Vec2;

// ---------------------------------------------------------------- the paste popup

inline constexpr int kPopupZ = 90;
inline constexpr int kPopupTag = 100;
inline constexpr int kOverlayZ = 100;

inline constexpr Vec2 kPopupCentre{384, 512};
inline constexpr float kDimmerScale = 2;

// The six panel items; 1 to 5 are ingredients (2 is never offered), 6 is the spoon.
enum Item { kNoItem = 0, kTurmeric = 1, kGramFlour = 2, kRoseWater = 3, kRosePowder = 4, kSandal = 5, kSpoon = 6 };
inline constexpr int kItems = 6;

// What one pour changes in the bowl.
enum class BowlChange {
    None,
    PowderIn,       // "HM_PanelBowlUP.png" fades in
    PowderToWet,    // "HM_PanelBowlUP1.png" fades in and "HM_PanelBowlUP.png" fades out
};

struct Ingredient {
    Vec2 panel;           // the panel item's place
    Vec2 pour;            // where the in-hand item goes to pour
    float tilt;           // its rotation while pouring, degrees clockwise
    const char* effect;   // the pour's particle description
    Vec2 effectAt;
    Vec2 effectScale;
    bool recolour;        // start and end colour set from code (below), opaque
    Color3B startColour, endColour;
    BowlChange change;
    Item next;            // offered once this one has poured
};

// Indexed by Item; the spoon's and the empty row's pour fields are unused.
// clang-format off
inline constexpr Ingredient kIngredients[kItems + 1] = {
    {},
    {{250.5f, 790}, {304.5f, 500}, 52,  "saltPouring.plist",   {394.5f, 490}, {1.5f, 1.8f}, true,  {240, 140, 10}, {240, 140, 10},  BowlChange::PowderIn,    kRoseWater},
    {{10000, 10000}, {256.5f, 546}, 32, "saltPouring.plist",   {394.5f, 490}, {1.5f, 1.8f}, true,  {240, 140, 10}, {240, 140, 10},  BowlChange::None,        kNoItem},
    {{466.5f, 795}, {278.5f, 397}, 70,  "waterPour.plist",     {365.5f, 416}, {-1, 1},      false, {},             {},              BowlChange::PowderToWet, kRosePowder},
    {{220, 580},    {348.5f, 525}, 38,  "saltPouring.plist",   {394.5f, 490}, {1.5f, 1.8f}, true,  {240, 140, 10}, {255, 185, 250}, BowlChange::None,        kSandal},
    {{495.5f, 580}, {433.5f, 475}, -60, "WhiteParticle.plist", {453.5f, 427}, {1, 1},       false, {},             {},              BowlChange::None,        kSpoon},
    {{620, 372},    {},            0,   nullptr,               {},            {1, 1},       false, {},             {},              BowlChange::None,        kNoItem},
};
// clang-format on
static_assert(std::size(kIngredients) == kItems + 1);
inline constexpr Item kFirstOffered = kTurmeric;
inline constexpr int kEffectZ = 6;

// The items that are dragged (in the hand, z 5) and parked when not in use.
inline constexpr Vec2 kParked{10000, 10000};
inline constexpr int kDragZ = 5;
inline constexpr int kRestZ = 1;
inline constexpr Vec2 kIngredientGrip{0, 100};  // an ingredient shows above the finger
inline constexpr Vec2 kSpoonGrip{0, 10};

// The bowl's layers, and its opening: a drop there pours (edges included).
inline constexpr Vec2 kBowlAt{394, 330};
inline constexpr Rect kBowlOpening{316, 318, 160, 50};
inline constexpr int kBowlFrontZ = 2;

// The spoon: on the panel (first parked one screen to the right, then slid in), and in the bowl.
inline constexpr float kSpoonPanelTurn = -15;
inline constexpr float kSpoonSlide = 768;
inline constexpr Vec2 kSpoonInBowl{456, 414};
inline constexpr float kSpoonInBowlTurn = -30;
inline constexpr int kSpoonInBowlZ = 2;

// Stirring: the spoon follows the finger's x along y 422 between two stops.
inline constexpr float kStirY = 422;
inline constexpr float kStirLeft = 325, kStirRight = 470;  // open interval followed at x - 10
inline constexpr float kStirFollowOffset = -10;
inline constexpr float kStirLeftStop = 330, kStirRightStop = 465;
// Each stirring drag event moves the fills one step; the paste is ready after this many.
inline constexpr int kStirEvents = 256;
inline constexpr int kStirDone = 500;  // the count's value once the paste is ready

// The popup's pointing hand: from item 1 to the bowl, then from the spoon to the bowl, then the
// stirring sway.
inline constexpr Vec2 kHintFirstFrom{291, 710}, kHintFirstTo{449, 333};
inline constexpr Vec2 kHintSpoonFrom{647, 294}, kHintSpoonTo{422, 336};
inline constexpr Vec2 kHintStirFrom{492, 450}, kHintStirTo{370, 436};
inline constexpr float kHintJump = 100, kHintSway = 5, kHintTime = 1;
inline constexpr int kHintZ = 100;

inline constexpr Vec2 kSparkleAt{395, 339};
inline constexpr int kSparkleZ = 100000;

// Timings, in seconds.
inline constexpr float kPopupBackKey = 2.0f;
inline constexpr float kPourMove = 0.2f;       // to the pour position
inline constexpr float kPourTime = 4.0f;       // the pour and the bowl's fades
inline constexpr float kPourLock = 5.0f;       // touches off from the drop
inline constexpr float kReturnMove = 0.25f;    // back to the panel
inline constexpr float kSpoonDelay = 1.0f;     // after the last pour, before the spoon slides in
inline constexpr float kSpoonSlideTime = 0.5f;
inline constexpr float kSpoonPulse = 0.5f;     // each half of the waiting spoon's pulse
inline constexpr float kSpoonPulseDown = 0.1f;
inline constexpr float kSpoonDropLock = 1.0f;
inline constexpr float kLiftLock = 0.3f;       // after a touch-up
inline constexpr float kSpoonOutWait = 0.5f;   // then up by kSpoonOutRise, then away to the right
inline constexpr Vec2 kSpoonOutRise{0, 150};
inline constexpr float kSpoonOutRiseTime = 0.3f;
inline constexpr Vec2 kSpoonOutAway{1000, 0};
inline constexpr float kSpoonOutAwayTime = 1.0f;

// ---------------------------------------------------------------- the level

inline constexpr Vec2 kBackgroundAt{384, 512};

// The share button waits at horizontal scale 0 at (615, 885 + iWidth / 1.7 + iWidthX).
inline constexpr float kShareX = 615, kShareY = 885;
inline constexpr int kShareZ = 100;

// The tool panel, the bowl of paste and the leaf wait kRise below these places until StartScreen
// lifts them; the sponge waits one screen to the right of its rest. All of them, and the places the
// leaf and the sponge return to, are lowered by the panel's drop (PanelDrop: iWidth on the usual
// frames; on the tall frame as much as keeps the panel where it shows on the usual ones).
inline constexpr Vec2 kPanelAt{384, 85};
inline constexpr Vec2 kPasteBowlAt{208.62f, 102};
inline constexpr Vec2 kLeafRest{237.97f, 152};
inline constexpr Vec2 kSpongeRest{384, 100};
inline constexpr Vec2 kRise{0, 500};
inline constexpr float kRiseTime = 1.0f;
inline constexpr int kToolZ = 20;
inline constexpr Vec2 kSlideIn{-768, 0};  // the sponge comes in, the bowl and the leaf go out
inline constexpr float kSlideTime = 0.5f;
inline constexpr Vec2 kToolsAway{0, -768};  // the sponge and the panel leave at the end

// The clock of the wait (the kit's WaitClock), at the right.
inline constexpr float kClockX = 768 - 120;
inline constexpr int kClockZ = 1000;
inline constexpr float kClockShown = 5.0f;
inline constexpr float kClockTurn = 4.0f;  // one full turn of the hand, then the sponge slides in

// The leaf step: done with this many points left or fewer, then touches rest this long.
inline constexpr float kStepLock = 6.0f;
inline constexpr float kToolReturn = 0.25f;
inline constexpr float kCelebrationDelay = 0.5f;

// Washing: each sponge drag over the character takes one step of the haldi's opacity, down to this.
inline constexpr int kHaldiFadeFloor = 5;

// The bride's eyes follow the finger by this share of the way, at most once per kEyeFollowRest.
inline constexpr float kEyeFollow = 0.005f;
inline constexpr float kEyeFollowRest = 1.5f;
// Blinks: shut for kBlinkShut after an open spell of kBlinkBase + (R mod kBlinkSpread) seconds.
inline constexpr float kBlinkBase = 4;
inline constexpr int kBlinkSpread = 3;
inline constexpr float kBlinkShut = 0.15f;

// The paste step's row of the rub-to-clear mechanic: the leaf's silhouette stamps the stroke and is
// the hit box; one point struck off per drag event; done with 4 points left.
inline constexpr RubToClear::Config kLeafRub{.stampPicture = "HM_Leaf2.png",
                                             .stampScale = 1,
                                             .randomRotation = true,
                                             .stamps = RubStamps::Spaced,
                                             .strike = RubStrike::FirstInside,
                                             .threshold = 4,
                                             .markerPicture = "HM_Leaf2.png"};

// Target points of the paste step, laid over the figure in the order a sweep takes: up the left
// side and arm, over the face, down the body and the right arm, then back over the lap.
// clang-format off
inline constexpr Vec2 kBridePoints[] = {
    {217, 169}, {219, 232}, {218, 275}, {222, 339}, {236, 400}, {252, 470}, {268, 540}, {290, 610}, {318, 680},
    {356, 745}, {340, 800}, {350, 860}, {390, 882}, {430, 860}, {440, 800}, {390, 790}, {424, 745}, {390, 720},
    {350, 650}, {430, 650}, {390, 600}, {340, 560}, {440, 560}, {390, 520},
    {462, 680}, {490, 610}, {512, 540}, {528, 470}, {544, 400}, {558, 339}, {562, 275}, {561, 232}, {563, 169},
    {505, 250}, {505, 330}, {470, 420}, {390, 440}, {310, 420}, {280, 330}, {280, 250}, {320, 180},
    {340, 300}, {390, 360}, {440, 300}, {390, 250}, {350, 190}, {437, 190}, {429, 127}};
inline constexpr Vec2 kGroomPoints[] = {
    {233, 249}, {240, 271}, {244, 308}, {244, 330}, {250, 370}, {262, 440}, {276, 500}, {290, 560}, {305, 640},
    {380, 705}, {340, 760}, {335, 820}, {360, 863}, {397, 850}, {440, 863}, {455, 820}, {454, 760}, {397, 725},
    {340, 630}, {454, 630}, {397, 590}, {330, 540}, {464, 540}, {397, 480}, {340, 420}, {454, 420},
    {489, 640}, {504, 560}, {518, 500}, {532, 440}, {544, 370}, {550, 330}, {550, 308}, {554, 271}, {561, 249},
    {500, 300}, {450, 340}, {397, 360}, {344, 340}, {294, 300}, {300, 262}, {350, 252}, {397, 268}, {444, 252},
    {494, 262}, {470, 385}, {324, 385}, {397, 400}, {368, 781}, {396, 761}, {428, 794}};
// clang-format on
static_assert(std::size(kBridePoints) == 48 && std::size(kGroomPoints) == 51);

// One sprite of a character: its picture, node name, place, scale and z.
struct Piece {
    const char* picture;
    const char* name;
    Vec2 at;
    float scale;
    int z;
};

// What tells the two ceremonies apart. The groom's y values drop by 0.7 iWidth (kGroomDrop).
struct Variant {
    const char* scene;      // class name shown by the state dump
    int level;
    bool bride;             // eyes that follow and blink
    std::span<const Piece> behind;  // drawn before the character (the bride's eye whites and eyeballs; the groom's sofa)
    Piece character;         // the picture drawn into the canvas
    std::span<const Piece> front;   // after the character (the bride's eyelids)
    Piece haldi;             // the haldi layer under the canvas
    std::span<const Vec2> points;
};

inline constexpr float kBrideScale = 1.2f;
inline constexpr Vec2 kBrideEyes{390, 824};
inline constexpr float kGroomDrop = 0.7f;

// The eyeballs follow the finger (a node name of kBrideBehind).
inline constexpr const char* kEyeBalls = "eyeBalls";
inline constexpr Piece kBrideBehind[] = {
    {"HM_CharWhite.png", "eyeWhites", kBrideEyes, kBrideScale, 0},
    {"HM_ChaEyeBall.png", kEyeBalls, kBrideEyes, kBrideScale, 0},
};
inline constexpr Piece kBrideFront[] = {
    {"HM_CharEB1.png", "eyeLids", kBrideEyes, kBrideScale, 2},
};
inline constexpr const char* kBrideLidsShut = "HM_CharEB2.png";
inline constexpr const char* kBrideLidsOpen = "HM_CharEB1.png";
inline constexpr Piece kGroomBehind[] = {
    {"HM_Sofa.png", "sofa", {384, 520}, 1, 0},
};

inline constexpr Variant kBride{
    .scene = "HaldiRasam",
    .level = 9,
    .bride = true,
    .behind = kBrideBehind,
    .character = {"HM_Character.png", "character", {390, 530}, kBrideScale, 0},
    .front = kBrideFront,
    .haldi = {"HM_Haldi_Up.png", "haldi", {390, 530}, kBrideScale, 0},
    .points = kBridePoints,
};

inline constexpr Variant kGroom{
    .scene = "HaldiRasam",
    .level = 18,
    .bride = false,
    .behind = kGroomBehind,
    .character = {"HM_Man.png", "character", {397, 583}, 1, 0},
    .front = {},
    .haldi = {"HM_HaldiMan.png", "haldi", {397, 583}, 1, 0},
    .points = kGroomPoints,
};

}  // namespace haldi

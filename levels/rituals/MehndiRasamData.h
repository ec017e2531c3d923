#pragma once
// Tables of the mehndi (level 10 on the bride's hand, level 11 on her feet): the nodes of both
// phases, the design strip, the tools and their offsets, the trace row of the rub mechanic, the
// rinse rectangle, the timings, and one variant per limb with its target points. Positions are the
// level layer's own unscaled design coordinates; a y marked "+ iWidth" has iWidth added when the
// level is built.
#include <iterator>
#include <span>

#include "engine/base/Geometry.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"

namespace mehndi {

using engine::Rect;
using engine::Vec2;

inline constexpr float kWidth = 768, kHeight = 1024;
inline constexpr int kDesigns = 10;

// ---- both phases

inline constexpr const char* kBackground = "MR_BG.jpg";
// The level's own Next (phase 1) and the share button (phase 2), on the top row: their y is
// iWidth / 1.7 + iWidthX above these.
inline constexpr Vec2 kDesignNext{724, 885}, kShareButton{630, 883};
inline constexpr int kButtonZ = 100;
inline constexpr Vec2 kStars[] = {{370, 868}, {117, 337}, {631, 372}};
// On the usual frames the limb comes down from one screen height above, 1 s after the start.
inline constexpr float kLimbWait = 1, kLimbFall = 1;
inline constexpr float kClockX = kWidth / 2;
inline constexpr int kClockZ = 1000;

// ---- phase 1: the design strip

// The panel's line and the strip's bottom, both lowered by iWidth on the usual frames.
inline constexpr float kChoicePanelY = 84, kStripY = -15;
inline constexpr engine::Size kStripSize{kWidth, 180};
inline constexpr engine::Size kStripInner{250 + 3 * kWidth, 180};
inline constexpr Vec2 kStripStart{-1786, 0};
inline constexpr float kStripShowWait = 0.2f, kStripShowTime = 2;
inline constexpr float kThumbnailY = 90, kThumbnailScale = 0.8f;
inline constexpr engine::Size kThumbnailSize{100, 100};
inline constexpr float kThumbnailX[kDesigns] = {128, 384, 640, kWidth + 128, kWidth + 384, kWidth + 640,
                                                 2 * kWidth + 128, 2 * kWidth + 384, 2 * kWidth + 640, 3 * kWidth + 128};
inline constexpr int kSparkleZ = 100000;
// The Next button shows 1 s after the first choice and pulses (by -0.2 over 0.3 s and back).
inline constexpr float kNextWait = 1, kNextPulse = 0.3f, kNextPulseBy = -0.2f;

// ---- phase 2: tracing, lemon, drying, rinsing

// The guide shows faintly and is captured into the trace surface.
inline constexpr float kGuideWait = 2.1f, kGuideFade = 0.3f, kGuideHold = 1;
inline constexpr uint8_t kGuideOpacity = 100;
// The panel rises into view; the cone comes in from the right.
inline constexpr float kToolPanelY = -416, kPanelWait = 2.2f, kPanelRise = 0.3f;
inline constexpr Vec2 kPanelRiseBy{0, 500};
inline constexpr float kConeWait = 2.5f, kConeSlide = 1;

// Panel indices of the tools.
enum Tool { kCone = 0, kLemon = 1, kShower = 2 };
inline constexpr int kTools = 3;
// The icons wait one window width to the right of these (lowered by iWidth on the usual frames);
// the cone is held turned and smaller, at the finger plus (80, -110), its paste at the finger plus
// (-30, 50); the lemon at the finger; the shower's head far up and left of its hose's end.
// clang-format off
inline constexpr ToolSlot kPanel[kTools] = {
    {"MR_tool1.png", {384, 121}, "MR_Use1.png", "cone",   {80, -110},   {-30, 50}},
    {"MR_tool2.png", {384, 95},  "MR_Use2.png", "lemon",  {0, 0},       {0, 0}},
    {"MR_tool3.png", {384, 95},  "MR_Use3.png", "shower", {-350, -800}, {0, 0}},
};
// clang-format on
inline constexpr float kIconScale = 0.8f;
inline constexpr int kToolZ = 2;
inline constexpr float kConeTurn = -30, kConeScale = 0.85f;
// The spray at the finger plus this when the shower is picked, and while it is dragged.
inline constexpr Vec2 kSprayAtPick{-80, 160}, kSprayAtDrag{-75, 165};
inline constexpr uint8_t kSprayOpacity = 150;

// The cone traces with the eraser "BurnSprite.png" (not turned), moved to every unit of the stroke
// plus the paste offset and drawn there; its box strikes off the first point it covers, and the
// step is done with 2 points left. The surface is 768 x 1288, up past the top of the screen.
inline constexpr RubToClear::Config kTraceRub{.stampPicture = "BurnSprite.png",
                                              .randomRotation = false,
                                              .stamps = RubStamps::Spaced,
                                              .strike = RubStrike::FirstInside,
                                              .threshold = 2,
                                              .canvasSize = {768, 1288},
                                              .markerPicture = "BurnSprite.png",
                                              .markerFollowsStamps = true,
                                              .markerZ = -100};
inline constexpr int kPointsLeft = 2;

// The shower rinses only while the finger is inside this rectangle: one step of colour a drag
// event, the red up and the green down, until the red reaches 250; the next event finishes.
inline constexpr Rect kRinseArea{{190, 250}, {450, 650}};
inline constexpr int kRinsed = 250;

// A finished step: two sparkles, the tool flies off by its icon's position and is parked; the
// next icon comes 2 s later, and touch comes back 1 s after that.
inline constexpr Vec2 kStepSparkles[] = {{282, 541}, {484, 554}};
inline constexpr float kToolFly = 0.2f, kNextToolWait = 2, kNextToolSlide = 0.5f, kTouchBackWait = 1;
// Let go mid-step, the tool flies off by this; touch rests 0.3 s.
inline constexpr Vec2 kReleaseFly{403, 91};
inline constexpr float kReleaseRest = 0.3f;
// The clock runs 5 s (its hand turns in 4 s, then the ticking stops); the shower comes as it hides.
inline constexpr float kClockShown = 5, kClockTurn = 4;
// The rinse done: praise 0.2 s later, the shower flies off by this, the level ends 2 s later with
// the shower icon and the panel going down.
inline constexpr float kPraiseDelay = 0.2f, kEndWait = 2, kToolsAwayTime = 0.5f;
inline constexpr Vec2 kShowerFly{482, 34}, kToolsAway{0, -300};

// The design pictures by limb digit m and design n: the strip's thumbnail, the fresh paste (also the
// guide), the stain (also the preview).
inline constexpr const char* kThumbnailFormat = "MehndiDesign%d%d.png";
inline constexpr const char* kPasteFormat = "MR_Green%d%d.png";
inline constexpr const char* kStainFormat = "MR_Red%d%d.png";

inline constexpr const char* kShowerSound = "Spa_shower.mp3";
inline constexpr const char* kStepSound = "PARTICLE2.mp3";
inline constexpr const char* kChoiceSound = "PARTICLE1.mp3";

// ---- the limbs

// A picture and where it stands; raised: iWidth is added to its y.
struct Placed {
    const char* picture;
    Vec2 at;
    bool raised = false;
};

// The lemon's hint: the overlay's hand slides between these for ever.
struct Hint {
    Vec2 from, to;
};

struct Variant {
    const char* limbName;  // for people and test names
    int m;                 // the limb's digit in the design pictures' names
    Placed limb;
    const char* bare;      // the limb as the trace surface holds it
    Placed preview, design;
    Hint lemonHint;
    // Where the share picture shows the limb and the design; only the foot's move.
    bool shareMoves;
    Vec2 shareLimb, shareDesign;
    // The target points; raised: iWidth is added to every y.
    std::span<const Vec2> points;
    bool pointsRaised;
};

// The hand: 51 points over the back of the hand and the wrist, from the fingers (first four) down
// to the wrist above the bangles (last three), in rows as a sweep visits them.
inline constexpr Vec2 kHandPoints[] = {
    {63, 780}, {114, 814}, {169, 840}, {123, 705}, {343, 762}, {203, 762}, {483, 644}, {413, 644},
    {343, 644}, {273, 644}, {203, 644}, {133, 644}, {238, 584}, {308, 584}, {378, 584}, {448, 584},
    {553, 524}, {483, 524}, {413, 524}, {343, 524}, {273, 524}, {203, 524}, {133, 524}, {168, 465},
    {238, 465}, {308, 465}, {378, 465}, {448, 465}, {518, 465}, {588, 465}, {553, 406}, {483, 406},
    {413, 406}, {343, 406}, {273, 406}, {203, 406}, {168, 346}, {238, 346}, {308, 346}, {378, 346},
    {448, 346}, {518, 346}, {588, 346}, {623, 286}, {413, 286}, {343, 286}, {273, 286}, {203, 286},
    {491, 290}, {551, 284}, {496, 215},
};
// The feet: 43 points over both shins and feet, from the left shin's top (first four) down to the
// right foot (last three; with two left the step is done, so the last two need never be reached).
inline constexpr Vec2 kFootPoints[] = {
    {182, 731}, {249, 739}, {324, 736}, {203, 655}, {485, 716}, {532, 716}, {555, 676}, {508, 676},
    {462, 676}, {322, 676}, {275, 676}, {252, 636}, {298, 636}, {485, 636}, {532, 636}, {508, 597},
    {462, 597}, {275, 597}, {229, 597}, {252, 557}, {298, 557}, {485, 557}, {532, 557}, {508, 518},
    {462, 518}, {275, 518}, {508, 438}, {462, 438}, {275, 438}, {252, 399}, {298, 399}, {485, 399},
    {532, 399}, {508, 359}, {462, 359}, {275, 359}, {229, 359}, {252, 320}, {298, 320}, {275, 280},
    {466, 312}, {520, 298}, {409, 266},
};
static_assert(std::size(kHandPoints) == 51 && std::size(kFootPoints) == 43);
static_assert(std::size(kThumbnailX) == kDesigns && std::size(kStars) == 3);

inline constexpr Variant kHand{
    .limbName = "hand",
    .m = 1,
    .limb = {"MR_hand.png", {384, 680}},
    .bare = "MR_hand1.png",
    .preview = {nullptr, {384, 680}},
    .design = {nullptr, {384, 680}},
    .lemonHint = {{257, 501}, {500, 558}},
    .shareMoves = false,
    .shareLimb = {},
    .shareDesign = {},
    .points = kHandPoints,
    .pointsRaised = false,
};

inline constexpr Variant kFoot{
    .limbName = "foot",
    .m = 2,
    .limb = {"MR_leg.png", {383, 648}, true},
    .bare = "MR_leg1.png",
    .preview = {nullptr, {382, 635}, true},
    .design = {nullptr, {382, 650}, true},
    .lemonHint = {{291, 340}, {475, 340}},
    .shareMoves = true,
    .shareLimb = {383, 633},
    .shareDesign = {382, 635},
    .points = kFootPoints,
    .pointsRaised = true,
};

// What only the tall frame shows around the limb: the hand rests on a cushion (its right half, and
// the same mirrored), the feet on a stool under a garland (in front of the legs, z 2).
struct Decoration {
    const char* picture;
    Vec2 at;
    float scaleX, scaleY;
    int z;
};
inline constexpr Vec2 kDecorationAnchor{0.5f, 0.1f};
inline constexpr Decoration kHandDecorations[] = {{"MR_handPart.png", {421, 371}, 1, 1, 0},
                                                  {"MR_handPart.png", {347, 370}, -1, 1, 0}};
inline constexpr Decoration kFootBehind[] = {{"MehndiChar1.png", {380, 335}, 0.8f, 0.8f, 0}};
inline constexpr Decoration kFootInFront[] = {{"MehndiChar2.png", {381, 936}, 0.8f, 0.8f, 2}};

// The limb isHandView asks for.
inline const Variant& variantFor(bool isHandView) { return isHandView ? kHand : kFoot; }

}  // namespace mehndi

#pragma once
// Tables of the wedding ceremony (level 20): the mandap and its party, the four ritual items, the
// match and the fire, the chhedachedi and sindoor popups, the garland and the mangalsutra, the
// pointing hand's paths and the timings of every step. Positions are the level layer's own
// unscaled design coordinates; iWidth is 132 on every device, so the places it moves are written
// out.
#include <iterator>

#include "engine/base/Geometry.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"

namespace wedding {

using engine::Rect;
using engine::Vec2;

// ---------------------------------------------------------------- the screen fit

// The floor (the background the kit stretches) is stretched 1.36 times and lowered by 0.4 iWidth;
// the wall and sky above it 1.75 times and raised by iWidth. On the tall frame the layer's stronger
// squeeze shows more of the layer below: the floor is stretched further from the same top edge
// (the game's y 617.5), so that it still reaches the bottom of the screen.
inline constexpr const char* kFloor = "M_2_D_BG1.jpg";
inline constexpr Vec2 kFloorAt{384, 284};
inline constexpr ScreenFit kFit{.usual = {0.8f, 1.36f, 0, -52.8f}, .tall = {0.63f, 1.62f, 0, -126.6f}};

inline constexpr const char* kSky = "M_1_UP_BG_1.png";
inline constexpr Vec2 kSkyAt{384, 744.25f};
inline constexpr float kSkyStretch = 1.75f;
inline constexpr float kSkyRise = 132;

// ---------------------------------------------------------------- the scene

// The layer squeezes about this point.
inline constexpr Vec2 kDesignCentre{384, 512};

// The overlay's buttons move to the top; Next waits off screen until the end.
inline constexpr Vec2 kMenuAt{53, 1097};
inline constexpr Vec2 kNextWaits{71500, 1097};
inline constexpr Vec2 kNextAt{715, 1097};

inline constexpr Vec2 kShareAt{613, 1097};
inline constexpr int kShareZ = 99;

// Every picture of the mandap is centred here (the pictures are drawn in the game's coordinates).
inline constexpr Vec2 kMandapAt{384, 630};

// The chhedachedi's knot as it stays in the scene once tied, shown small between the couple.
inline constexpr Vec2 kKnotAt{372, 584};
inline constexpr float kKnotScale = 0.12f;

// The party, in creation (drawing) order; the priest is a picture, the others are skeletons.
enum Figure { kKitchenGirl, kBride, kPriest, kSideBoy, kGroom, kSecondSideBoy };
inline constexpr int kFigures = 6;

struct FigureRow {
    const char* name;     // node name
    const char* picture;  // the skeleton's JSON (its atlas has the same stem) or the priest's picture
    Vec2 at;
    float scaleX, scaleY;  // negative x: mirrored
    bool skeleton;
};
// clang-format off
inline constexpr FigureRow kParty[kFigures] = {
    {"kitchenGirl",   "Girl_Kitchen2.json", {194, 608}, 0.42f, 0.42f, true},
    {"bride",         "Bride_1.json",       {293, 379}, 0.5f,  0.5f,  true},
    {"priest",        "Pandit.png",         {147, 452}, -0.55f, 0.55f, false},
    {"sideBoy",       "Side_Boy_2.json",    {618, 362}, -0.8f, 0.8f,  true},
    {"groom",         "Groom_1.json",       {447, 330}, 0.56f, 0.56f, true},
    {"secondSideBoy", "Side_Boy_4.json",    {68, 229},  0.8f,  0.8f,  true},
};
// clang-format on
static_assert(std::size(kParty) == kFigures);
// Where in the drawing order the mandap's front and its flowers come: after the side boy.
inline constexpr int kFiguresBehindFront = kSideBoy + 1;

// The skeletons' animations (all on track 1) and the slots the ceremony shows one by one.
inline constexpr int kTrack = 1;
inline constexpr const char* kIdle = "Idle";
inline constexpr const char* kIdleBlink = "Idle_EB";
inline constexpr const char* kHappy = "Happy";
inline constexpr const char* kShindur = "Shindur";
inline constexpr const char* kBrideGarlandSlot = "3";
inline constexpr const char* kMangalsutraSlot = "Mangalsutra";
inline constexpr const char* kSindoorSlot = "4";
inline constexpr const char* kGroomGarlandSlot = "2";
// The idle loop: every 2 s a fresh random number queues Idle, or Idle_EB (a blink) when it divides by 3.
inline constexpr float kIdleEvery = 2.0f;
inline constexpr unsigned kBlinkOneIn = 3;

// ---------------------------------------------------------------- step 1, the four items

inline constexpr int kItems = 4;
inline constexpr Vec2 kPanelAt{384, 50};
inline constexpr float kPanelScaleY = 1.45f;
inline constexpr float kIconScale = 0.6f;
// Item n (1 to 4) is "PutItem<n>.png": its icon on the panel, its target where it is placed.
inline constexpr Vec2 kItemIcon[kItems] = {{112, 122}, {293, 122}, {474, 122}, {656, 122}};
inline constexpr Vec2 kItemTarget[kItems] = {{390, 376}, {586, 412}, {226, 302}, {486, 295}};
static_assert(std::size(kItemIcon) == kItems && std::size(kItemTarget) == kItems);
// A target's opacity: not shown, the preview while its item is held, placed.
inline constexpr uint8_t kTargetHidden = 0, kTargetPreview = 200, kTargetPlaced = 255;
// The test that ends the preparation runs this long after the last drag with an item held.
inline constexpr float kMatchesComeDelay = 2.0f;

// ---------------------------------------------------------------- step 2, the party appears

inline constexpr Vec2 kIrisAt{384, 512};
inline constexpr float kIrisOpen = 13, kIrisShut = 1;
inline constexpr float kIrisTime = 0.25f;
inline constexpr int kIrisZ = 500;
inline constexpr float kPartyToMatchbox = 2.0f;
// The panel, its icons and the matchbox wait below the screen and slide this far up and down (on
// the tall frame, whose squeeze shows more below, as much further as it shows: the level's deeper()).
inline constexpr float kAway = 500;
inline constexpr float kSlideTime = 0.5f;
inline constexpr float kElasticPeriod = 1.0f;

// ---------------------------------------------------------------- step 3, the match and the fire

inline constexpr Vec2 kMatchboxAt{385, -249};  // it rises to (385, 251)
inline constexpr Vec2 kMatchRest{202, 201};  // the matchstick's bottom-left corner
inline constexpr float kMatchAppear = 0.5f;
inline constexpr Vec2 kFlameAt{447, 330};
inline constexpr float kHintAfterMatchbox = 1.0f;

// The strike: measured from the rest corner, the finger must get more than 125 to the right while
// staying from 0 to (below) 50 above it; leaving the band to the left, below or more than 50 above
// fails, and exactly 50 above neither lights nor fails.
inline constexpr float kStrikeLength = 125;
inline constexpr float kStrikeBand = 50;
// The fire spot: the burning match's corner (the finger) inside this rectangle, edges included.
inline constexpr Rect kFireSpot{{300, 380}, {35, 35}};
inline constexpr Vec2 kFireAt{394.96f, 477.06f};
inline constexpr const char* kFireFrames[] = {"M_Fire1.png", "M_Fire2.png", "M_Fire3.png",
                                              "M_Fire4.png", "M_Fire5.png", "M_Fire6.png"};
inline constexpr float kFireFrameTime = 0.1f;
inline constexpr float kFireGrow = 0.5f;
inline constexpr float kFireElasticPeriod = 0.3f;
// After the match reaches the fire: a wait, the praise, the fire, then the match and the flame away.
inline constexpr float kDeliverWait = 0.3f;
inline constexpr float kDeliverPraise = 0.6f;
inline constexpr float kFlameWait = 1.0f;
inline constexpr Vec2 kMatchAway{0, -800};
// A match let go slides back to its rest and touches rest a while.
inline constexpr float kReturnTime = 0.25f;
inline constexpr float kTouchRest = 0.3f;

// ---------------------------------------------------------------- step 4, chhedachedi

inline constexpr Vec2 kPanelIconWaits{384, -378};  // the chhedachedi and sindoor icons (then at y 122)
inline constexpr Vec2 kPopupAt{384, 512};
inline constexpr int kPopupZ = 98;
inline constexpr float kKnotPictureScale = 0.53f;
// The chhedachedi counter: 100 while no popup is open; 1 to 9 the frame shown.
inline constexpr int kKnotIdle = 100;
inline constexpr int kKnotFrames = 9;
inline constexpr float kKnotPraise = 0.2f;
inline constexpr float kKnotClose = 2.0f;
inline constexpr float kGarlandAfterKnot = 1.0f;

// ---------------------------------------------------------------- steps 5 and 6, garland and mangalsutra

inline constexpr Vec2 kGarlandAt{449, 556};       // first round; the mangalsutra also waits here
inline constexpr Vec2 kGarlandSecond{320, 580};   // second round
inline constexpr Vec2 kBrideNeck{319, 707};
inline constexpr Vec2 kGroomNeck{444, 721};
inline constexpr Vec2 kParked{10000, 10000};
inline constexpr float kPulseTime = 0.5f;
inline constexpr float kPulseDown = 0.1f;
inline constexpr float kPlacePraise = 0.2f;
inline constexpr float kNextRound = 2.0f;

// ---------------------------------------------------------------- step 7, sindoor

inline constexpr int kRaisedZ = 100;  // the panel and the sindoor icon, over the popup
inline constexpr float kSnapshotDelay = 1.0f;
inline constexpr Vec2 kCloseUpAt{384, 512};
inline constexpr Vec2 kSindoorLineAt{384, 704};
inline constexpr Vec2 kSindoorPoints[] = {{384, 670}, {384, 690}, {384, 710}, {384, 630}};
// Each stamp 60 above the finger; the applicator (at 3 times) 5 above that, its tip on the stamp.
inline constexpr Vec2 kStampOffset{0, 60};
inline constexpr Vec2 kApplicatorOverStamp{0, 5};
inline constexpr float kApplicatorScale = 3;
inline constexpr int kApplicatorZ = 500;
// The sindoor's rub: one stamp per unit along the stroke, the marker with every stamp; done when
// the last point is struck.
inline constexpr RubToClear::Config kSindoorRub{.threshold = 0, .canvasZ = 99, .markerFollowsStamps = true};
inline constexpr float kSindoorClose = 2.0f;
inline constexpr float kDoneAfterClose = 1.0f;

// ---------------------------------------------------------------- the pointing hand

struct Hint {
    Vec2 from, to;
    float rotation = 0;
};
inline constexpr float kHintTime = 1;
inline constexpr float kFirstHintDelay = 1.0f;
inline constexpr Hint kItemHint{{112, 122}, {390, 376}};
inline constexpr Hint kStrikeHint{{296, 218}, {455, 252}};
inline constexpr Vec2 kFireMark{426, 400};
inline constexpr Vec2 kKnotMark{476, 468};
inline constexpr Hint kToBrideHint{{401, 485}, {278, 661}, 90};  // the garland's first round and the mangalsutra
inline constexpr Hint kToGroomHint{{365, 560}, {485, 690}};
inline constexpr Vec2 kSindoorHintTo{420, 710};
inline constexpr Hint kStrokeHint{{420, 635}, {420, 710}};

// ---------------------------------------------------------------- the end

inline constexpr float kShareDelay = 0.3f;

}  // namespace wedding

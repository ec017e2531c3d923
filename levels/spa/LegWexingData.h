#pragma once
// Tables of the waxing level: the tool panel (shared by both variants) and one variant per limb
// (the bride's arms, level 3; her legs, level 6; isHandView chooses). Positions are the level
// layer's own unscaled design coordinates. Index i of an area runs 0..7: i < 4 lies on the left limb, i >= 4 on the right
// one, whose pictures are the left ones mirrored.
#include <iterator>
#include <span>

#include "engine/base/Geometry.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"

namespace wexing {

using engine::Vec2;

// The tools in the order they are used: the panel slot of each (slot 0 is the decorative cream pot,
// a picture that is never usable), its thumbnail "Wax_PanelTool<n>.png", and the number of the tool
// in hand (0 = none).
enum Tool {
    kNoTool = 0,
    kFoam = 1,
    kShower = 2,
    kTowel = 3,
    kTweezer = 4,
    kWax = 5,
    kStrip = 6,
    kCreamJar = 7,
};
inline constexpr int kCreamPot = 0;
inline constexpr int kPanelSize = 8;

// Thumbnail, rest position (before the panel's drop), tool in hand, its node name, the tool's place
// while dragged and its working point (the hit box), both from the touch; a tool is picked up right
// at the touch.
// clang-format off
inline constexpr ToolSlot kPanel[kPanelSize] = {
    {"Spa_Facial_Cream.png", {150, 154}},
    {"Wax_PanelTool1.png",   {150, 140}, "Wax_PanelTool1.png", "sponge",   {0, 0},    {0, 0},      Vec2{0, 0}},
    {"Wax_PanelTool2.png",   {384, 125}, "spa_showeruse.png",  "shower",   {0, 70},   {-60, 150},  Vec2{0, 0}},
    {"Wax_PanelTool3.png",   {618, 130}, "spa_towel.png",      "towel",    {0, 0},    {0, 0},      Vec2{0, 0}},
    {"Wax_PanelTool4.png",   {384, 125}, "spa_Tweezer1.png",   "tweezer",  {-45, 42}, {-92, 67},   Vec2{0, 0}},
    {"Wax_PanelTool5.png",   {384, 105}, "Waxing-tool.png",    "spatula",  {-60, 60}, {-105, 112}, Vec2{0, 0}},
    {"Wax_PanelTool6.png",   {384, 120}, "WhiteStrip.png",     "stripInHand", {0, 0},    {0, 0},      Vec2{0, 0}},
    {"Wax_PanelTool7.png",   {384, 120}, "wax_creamuse.png",   "creamJar", {-25, 25}, {-100, 70},  Vec2{0, 0}},
};
// clang-format on
inline constexpr float kWaxThumbnailRotation = -25;
inline constexpr Vec2 kStripInHandScale{0.76f, 0.83f};
// The shower is held by its head; its spray leaves the head's rim (fractions of the picture's size).
inline constexpr Vec2 kShowerAnchor{0.97f, 0.83f};
inline constexpr Vec2 kShowerSprayAt{0.88f, 0.95f};

// The panel picture's line; on the usual frames everything on the panel stands k = trunc(iWidth x
// 0.85) lower than its table position.
inline constexpr Vec2 kPanelAt{384, 35};
inline constexpr float kPanelDropFactor = 0.85f;
inline constexpr int kPanelZ = 20;

// The groups: the first slides in at creation, each later one (toolchange) replaces the finished
// tool. Every slide is one window width in 1 s after 0.5 s, with an elastic ease-out of period 1;
// the arriving tool becomes usable and hops in place (height 30, once a second) until it is done.
inline constexpr int kGroup1[] = {kCreamPot, kFoam, kShower, kTowel};
inline constexpr int kFoamOnly[] = {kFoam};
inline constexpr int kTweezerOnly[] = {kTweezer};
inline constexpr int kWaxOnly[] = {kWax};
inline constexpr int kStripOnly[] = {kStrip};
inline constexpr int kCreamJarOnly[] = {kCreamJar};
constexpr PageTurn slide(std::span<const int> out, std::span<const int> in, std::span<const int> usable) {
    return {.out = out, .in = in, .usable = usable, .seconds = 1, .wait = 0.5f, .elasticPeriod = 1, .together = true};
}
inline constexpr PageTurn kFirstGroup = slide({}, kGroup1, kFoamOnly);
// toolchange(1..4)
inline constexpr PageTurn kToolChanges[] = {
    slide(kGroup1, kTweezerOnly, kTweezerOnly), slide(kTweezerOnly, kWaxOnly, kWaxOnly),
    slide(kWaxOnly, kStripOnly, kStripOnly), slide(kStripOnly, kCreamJarOnly, kCreamJarOnly)};
inline constexpr float kHopHeight = 30;
inline constexpr float kHopTime = 1.0f;

// The rub-to-clear row: every point under the hit box goes in one event, done with 3 or fewer left;
// the canvas starts at the layer's origin and covers every level node but the panel, the tools in
// hand, the ring markers and the overlay.
inline constexpr RubToClear::Config kWaxRub{.strike = RubStrike::EveryInside,
                                            .threshold = 3,
                                            .canvasSize = {768, 1324},
                                            .canvasZ = 10,
                                            .markerPicture = "Dummy.png"};
inline constexpr Vec2 kMarkerPark{548, 42500};
// The hit box's scale: until the shower is done, for the towel, from the tweezer on.
inline constexpr float kMarkerScaleRub = 1.0f;
inline constexpr float kMarkerScaleTowel = 1.3f;
inline constexpr float kMarkerScaleSmall = 0.6f;

// Screen fit: the layer squeezed and raised, the background stretched and lowered. On the tall frame
// the layer is raised as far as keeps the Menu button on screen, and the background covers the rest.
inline constexpr ScreenFit kFit{.usual = {0.8f, 1.26f, 80, -95}, .tall = {0.63f, 1.6f, 120, -190}};

// Rub sounds and their guards (seconds).
inline constexpr float kFoamGuard = 1.28f;
inline constexpr float kTowelGuard = 1.28f;
inline constexpr float kOuchGuard = 1.0f;
inline constexpr float kWaxGuard = 1.0f;

// The towel step ends on this wipe (of the 22 drops).
inline constexpr int kDropsToWipe = 21;
// A placed strip comes off when the finger gets further than this from where the pull began.
inline constexpr float kPullDistance = 70;
// The cream's opacity rises by this much per rub event over its patch, up to this.
inline constexpr int kCreamStep = 2;
inline constexpr int kCreamFull = 250;
// The jar is set down beside a side when its 120 x 120 box holds that side's first pain patch.
inline constexpr float kJarBox = 120;
inline constexpr Vec2 kJarBesideFoam{70, -30};
inline constexpr Vec2 kJarBlinkOffset{50, -50};
inline constexpr float kFingerScale = 2;

// Hair patch, pain patch and wax layer of area i: picture number and which strip uncovers it.
// Strips 0..3 lie on areas 0..3; on the mirrored right limb strip 4 lies on area 5, 5 on 4, 6 on 7
// and 7 on 6.
inline constexpr int areaPicture(int i) { return i < 4 ? i + 1 : i - 3; }
inline constexpr int kAreaUnderStrip[8] = {0, 1, 2, 3, 5, 4, 7, 6};

struct Placed {
    Vec2 at;
    float rotation;
};

struct Stroke {
    Vec2 from, to;
};

// Whether every point lies in the box x0..x1, y0..y1 (the areas the tables below were laid out in).
constexpr bool within(std::span<const Vec2> points, float x0, float x1, float y0, float y1) {
    for (Vec2 p : points)
        if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
    return true;
}

inline constexpr int kAreas = 8;
inline constexpr int kStubbleHairs = 14;
inline constexpr int kDrops = 22;

// What tells the two waxing levels apart.
struct Variant {
    const char* limb;
    Vec2 limbAt;
    // The area pictures are these names with the number 1..4 (see areaPicture) and ".png".
    const char* hairPicture;
    const char* painPicture;
    const char* waxPicture;
    Vec2 hairAt[2], painAt[2], waxAt[2];  // left limb, right limb
    const char* foamPicture;
    Vec2 foamAt[2];
    const char* creamPicture;
    Vec2 creamAt[2];
    Vec2 stripScale;
    Placed strips[kAreas];
    Stroke pullHints[kAreas];
    Vec2 stubble[kStubbleHairs];
    Vec2 drops[kDrops];
    std::span<const Vec2> rubPoints;
    Vec2 fingerStart[2];
    Stroke creamHints[2];
    // The pointing hand's rubbing hint for the foam and the wax.
    Stroke rubHint;
};

// ---- the arms (level 3)

// Six rows down each forearm, from the sleeve to the wrist.
inline constexpr Vec2 kHandPoints[] = {
    {161, 1008}, {218, 1012}, {268, 1006}, {306, 1002},  //
    {162, 948},  {207, 952},  {254, 946},  {300, 950},   //
    {164, 888},  {211, 884},  {258, 890},  {302, 886},   //
    {172, 820},  {230, 816},  {290, 822},                //
    {178, 752},  {230, 756},  {284, 750},                //
    {188, 690},  {230, 684},  {272, 690},                //
    {482, 1004}, {530, 1010}, {582, 1006}, {640, 1000},  //
    {470, 948},  {516, 952},  {564, 946},  {622, 950},   //
    {474, 888},  {520, 884},  {568, 890},  {618, 886},   //
    {494, 820},  {554, 816},  {612, 822},                //
    {500, 752},  {554, 756},  {606, 750},                //
    {512, 692},  {554, 692},  {596, 692}};
static_assert(std::size(kHandPoints) == 42);

inline constexpr Variant kHands{
    .limb = "WexHand.png",
    .limbAt = {392.21f, 702.57f},
    .hairPicture = "WaxHandHair",
    .painPicture = "PainHand",
    .waxPicture = "WaxHandMask",
    .hairAt = {{228, 803}, {560, 803}},
    .painAt = {{234, 847}, {556, 852}},
    .waxAt = {{228, 842}, {557, 848}},
    .foamPicture = "WexHandBubble.png",
    .foamAt = {{229, 867}, {551, 875}},
    .creamPicture = "HandCream.png",
    .creamAt = {{226, 900}, {556, 901}},
    .stripScale = {0.91f, 0.75f},
    .strips = {{{188.49f, 958.85f}, 13.81f}, {{270.78f, 957}, 20.67f}, {{193.71f, 775}, 14.01f},
               {{256.28f, 774.42f}, 21.33f}, {{512.85f, 964.7f}, 14.67f}, {{596.49f, 963}, 19.13f},
               {{522.99f, 782}, 14.51f}, {{585.27f, 783.83f}, 17.99f}},
    .pullHints = {{{232, 974}, {232, 892}}, {{338, 956}, {332, 886}}, {{242, 806}, {242, 712}},
                  {{306, 794}, {305, 718}}, {{542, 938}, {536, 816}}, {{658, 992}, {658, 899}},
                  {{562, 812}, {553, 727}}, {{648, 818}, {644, 729}}},
    .stubble = {{158.93f, 940}, {205, 995}, {281, 962}, {250, 900}, {190, 820}, {272, 790}, {226, 715},
                {498, 990}, {574, 948}, {617, 880}, {520, 860}, {590, 790}, {508, 760}, {560, 722}},
    .drops = {{172, 1000}, {232, 988}, {293, 998}, {185, 930}, {250, 920}, {300, 935}, {178, 860}, {240, 850},
              {295, 870}, {200, 780}, {268, 760}, {494, 995}, {556, 985}, {614, 1000}, {480, 925}, {548, 915},
              {608, 935}, {486, 855}, {556, 845}, {629, 878}, {520, 780}, {590, 722}},
    .rubPoints = kHandPoints,
    .fingerStart = {{224, 876}, {558, 875}},
    .creamHints = {{{248, 822}, {266, 880}}, {{588, 812}, {614, 870}}},
    .rubHint = {{260, 781}, {254, 922}},
};

static_assert(within(kHands.rubPoints, 161, 640, 684, 1012) && kHands.rubPoints[0] == Vec2{161, 1008});
static_assert(within(kHands.stubble, 158.93f, 617, 715, 995));
static_assert(within(kHands.drops, 172, 629, 722, 1000) && kHands.drops[2] == Vec2{293, 998});

// ---- the legs (level 6)

// Rows down each leg, from the knee to the ankle.
inline constexpr Vec2 kLegPoints[] = {
    {176, 970}, {254, 974}, {310, 968},              //
    {180, 912}, {240, 916}, {300, 910},              //
    {186, 852}, {238, 856}, {290, 850}, {326, 854},  //
    {196, 792}, {262, 796}, {324, 790},              //
    {206, 730}, {258, 734}, {312, 728},              //
    {216, 668}, {268, 672}, {318, 666},              //
    {226, 606}, {276, 600}, {318, 604},              //
    {272, 580},                                      //
    {458, 968}, {514, 972}, {595, 966},              //
    {468, 912}, {528, 916}, {588, 910},              //
    {442, 852}, {478, 856}, {530, 850}, {582, 854},  //
    {444, 792}, {506, 796}, {572, 790},              //
    {456, 730}, {510, 734}, {562, 728},              //
    {450, 668}, {500, 672}, {552, 666},              //
    {450, 606}, {492, 600}, {542, 604}};
static_assert(std::size(kLegPoints) == 45);

inline constexpr Variant kLegs{
    .limb = "MR_leg.png",
    .limbAt = {384, 710},
    .hairPicture = "WaxHair",
    .painPicture = "PainLeg",
    .waxPicture = "WaxMask",
    .hairAt = {{260, 764}, {510, 762}},
    .painAt = {{243, 778}, {525, 778}},
    .waxAt = {{255, 775}, {516.35f, 786}},
    .foamPicture = "WexLegBubble.png",
    .foamAt = {{244, 788}, {525, 785}},
    .creamPicture = "LegCream.png",
    .creamAt = {{264, 770}, {504, 770}},
    .stripScale = {0.76f, 0.83f},
    .strips = {{{206, 878.75f}, 2.42f}, {{283, 896}, 3.48f}, {{247, 675}, 2.42f}, {{293, 686}, 10.49f},
               {{485, 893}, 19.62f}, {{559.58f, 877}, 19.62f}, {{464.44f, 688}, 19.62f}, {{518.79f, 677}, 24.31f}},
    .pullHints = {{{260, 944}, {270, 820}}, {{336, 958}, {351, 834}}, {{288, 720}, {316, 612}},
                  {{350, 712}, {358, 610}}, {{542, 938}, {536, 816}}, {{631, 936}, {609, 812}},
                  {{516, 713}, {504, 596}}, {{575, 704}, {552, 599}}},
    .stubble = {{178.64f, 940}, {250, 982}, {300, 930}, {210, 860}, {282, 820}, {236, 740}, {300, 680},
                {470, 975}, {540, 940}, {591, 900}, {478, 835}, {548, 790}, {500, 720}, {460, 654.11f}},
    .drops = {{178.9f, 968}, {230.18f, 982}, {293.76f, 964}, {190, 900}, {256, 890}, {312, 905}, {200, 820},
              {268, 812}, {320, 830}, {220, 720}, {290, 700}, {470, 975}, {532, 962}, {576.79f, 930}, {460, 890},
              {520, 880}, {570, 860}, {452, 800}, {520, 790}, {470, 700}, {540, 690}, {500, 591}},
    .rubPoints = kLegPoints,
    .fingerStart = {{262, 814}, {515, 814}},
    .creamHints = {{{288, 752}, {310, 812}}, {{542, 760}, {560, 815}}},
    .rubHint = {{296, 584}, {296, 773}},
};

static_assert(within(kLegs.rubPoints, 176, 595, 580, 974) && kLegs.rubPoints[1] == Vec2{254, 974});
static_assert(within(kLegs.stubble, 178.64f, 591, 654.11f, 982));
static_assert(within(kLegs.drops, 178.9f, 576.79f, 591, 982) && kLegs.drops[2] == Vec2{293.76f, 964});

}  // namespace wexing

#pragma once
// Tables of the hair spa: the tool panel (the bride's four tools, then the groom's comb and
// scissors), the steps' timings, the pointing hand's two paths, and one variant per character
// (level 2, the bride, HairSalon; level 17, the groom, MenHairSpa). Positions are the level layer's
// own unscaled design coordinates.
#include <array>
#include <iterator>
#include <span>

#include "engine/base/Geometry.h"
#include "levels/common/HandPointer.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/spa/SpaViewData.h"

namespace hairspa {

using engine::Rect;
using engine::Vec2;

inline constexpr float kWindowWidth = 768;
inline constexpr Vec2 kParked{10000, 10000};

// The squeeze of 0.8 and the stretch of 1.26 hold on every frame, the tall one too.
inline constexpr ScreenFit kFit{.usual = {0.8f, 1.26f}, .tall = {0.8f, 1.26f}};

// ---- the panel

// Panel slots: the bride has the first four, the groom all six.
enum Tool {
    kShower = 0,
    kShampoo = 1,
    kConditioner = 2,
    kDrier = 3,
    kComb = 4,
    kScissors = 5,
};
inline constexpr int kNoTool = -1;
inline constexpr int kBrideTools = 4;
inline constexpr int kGroomTools = 6;

// The scissors open and close while they are held.
inline constexpr std::array<const char*, 2> kScissorFrames{"HairSalon_Scissor1.png", "HairSalon_Scissor2.png"};

// Thumbnail, rest position (before the panel's drop), tool in hand, its node name, the tool's place
// while dragged and its working point (the hit box), both from the touch.
// clang-format off
inline constexpr ToolSlot kPanel[kGroomTools] = {
    {"spa_panelshower.png",       {574, 105}, "spa_showeruse.png",      "shower",      {0, 70},    {-60, 200}},
    {"spa_panelShampoo.png",      {220, 132}, "spa_panelShampoo.png",   "shampoo",     {0, 50},    {-45, 180}},
    {"spa_panelConditioner.png",  {220, 124}, "spa_panelConditioner.png", "conditioner", {0, 50},  {50, 145}},
    {"spa_panelDrier.png",        {384, 95},  "spa_Drier.png",          "drier",       {0, 0},     {-140, 125}},
    {"HairSalonPanelComb.png",    {384, 125}, "HairSalon_Comb.png",     "comb",        {-70, -50}, {-70, -70}},
    // The scissors are taken up higher than they are dragged.
    {"HairSalonPanelScissor.png", {384, 125}, "HairSalon_Scissor1.png", "scissors",    {-70, -50}, {-70, -70}, Vec2{0, 70}, -1, kScissorFrames},
};
// clang-format on

// The counter behind the tools, and how far the panel is lowered (iWidth).
inline constexpr const char* kPanelPicture = "spa_panel.png";
inline constexpr Vec2 kPanelAt{384, 60};
inline constexpr float kPanelDrop = 132;

// The shower in hand: its anchor, and its spray at this fraction of its size.
inline constexpr Vec2 kShowerAnchor{0.97f, 0.83f};
inline constexpr Vec2 kSprayAt{0.9f, 0.97f};
// The drier in hand: its anchor, and the hot air at this point of its picture, turned to blow left.
inline constexpr Vec2 kDrierAnchor{0.9f, 0.87f};
inline constexpr Vec2 kHotAirAt{425, 1270};
inline constexpr float kHotAirRotation = -90;

// The panel's groups, one page turn each (nextTools): after the first wash the shampoo and the
// shower go out, the conditioner comes in and the shower comes back beside it; after the rinse the
// drier comes in alone. The groom's comb makes way for his scissors the same way, faster.
inline constexpr int kFirstWashGroup[] = {kShampoo, kShower};
inline constexpr int kCombGroup[] = {kComb};
inline constexpr ToolReentry kShowerReturns[] = {{kShower, 0}};
inline constexpr int kConditionerGroup[] = {kConditioner, kShower};
inline constexpr int kConditionerOnly[] = {kConditioner};
inline constexpr int kRinseGroup[] = {kConditioner, kShower};
inline constexpr int kDrierOnly[] = {kDrier};
inline constexpr int kCombOnly[] = {kComb};
inline constexpr int kScissorsOnly[] = {kScissors};
inline constexpr PageTurn kToConditioner{.out = kFirstWashGroup, .ready = kShowerReturns, .in = kConditionerGroup, .usable = kConditionerOnly};
inline constexpr PageTurn kToDrier{.out = kRinseGroup, .in = kDrierOnly, .usable = kDrierOnly};
inline constexpr PageTurn kToScissors{.out = kCombOnly, .in = kScissorsOnly, .usable = kScissorsOnly, .seconds = 0.5f};

// The tool stage nextTools reads: 5 until the first wash ends, 6 with the conditioner, 7 with the drier.
inline constexpr int kStageWash = 5;
inline constexpr int kStageConditioner = 6;
inline constexpr int kStageDrier = 7;

// ---- timings (seconds)

inline constexpr float kSlideWait = 1;         // the first tools wait this long, then slide in
inline constexpr float kSlideSeconds = 1;
inline constexpr float kFirstHintWait = 3;
inline constexpr float kToolPause = 0.32f;     // touches pause after a tool's release or step
inline constexpr float kStylePause = 0.3f;     // and after a hairstyle tool's
inline constexpr float kStyleReturn = 0.3f;    // a hairstyle tool's way back to its place
inline constexpr float kBubbleGrow = 0.5f;
inline constexpr float kBubbleFade = 1;
inline constexpr float kBubbleSink = 0.8f;
inline constexpr Vec2 kBubbleSinkBy{0, -50};
inline constexpr float kAfterRinse = 1;        // from the shower's return to the next tools
inline constexpr float kAfterDrier = 1;        // from the drier's return to the hairstyles
inline constexpr float kStylesSlide = 0.5f;
inline constexpr float kDrierHintWait = 0.5f;
inline constexpr float kAfterComb = 1;         // the groom's comb and scissors: from the return on

// The throttled sounds and how long each keeps the next one back.
inline constexpr const char* kShampooSound = "Spa_shampoo rub.mp3";
inline constexpr float kShampooGuard = 1.56f;
inline constexpr const char* kConditionerSound = "spreading mask.mp3";
inline constexpr float kConditionerGuard = 1.06f;
inline constexpr const char* kCombSound = "comb.mp3";
inline constexpr float kStyleCombGuard = 0.48f;  // the bride's hairstyle tools
inline constexpr float kGroomCombGuard = 0.45f;  // the groom's comb
// Looped while held.
inline constexpr const char* kShowerSound = "Spa_shower.mp3";
inline constexpr const char* kDrierSound = "Dryer.mp3";
inline constexpr const char* kScissorsSound = "HairCutting.mp3";

// ---- the steps' counts

// The shampoo is done when its count passes the bubbles less this (the 154th of 158).
inline constexpr int kShampooShortBy = 5;
// The first wash is done on the bubble it takes with this many or fewer counted left (149 of 158).
inline constexpr int kWashLeft = 10;
// The drier, the comb and the scissors fade their layer one step an event; below this it is done.
inline constexpr int kFadeDoneBelow = 11;

// ---- the pointing hand

// Type 3: onto the top of the head and to and fro across it (the shampoo, the conditioner, the
// comb, the scissors); type 4: up to the hair's side and down it (the drier).
inline constexpr HandMove kAcrossTheHead[] = {{{484, 777}, 0.4f}, {{347, 720}, 0.4f}, {{484, 720}, 0.4f}};
inline constexpr HandPath kRubHint{.wait = 0.5f, .hop = HandMove{{347, 776}, 0.8f}, .moves = kAcrossTheHead, .backToStart = true};
inline constexpr HandMove kDownTheSide[] = {{{606, 406}, 0.4f}};
inline constexpr HandPath kDrierHint{.wait = 0.5f, .hop = HandMove{{606, 660}, 0.8f}, .moves = kDownTheSide, .backToStart = true};
inline constexpr int kRubHintType = 3;
inline constexpr int kDrierHintType = 4;
// Where the hints start, before the panel's drop.
inline constexpr Vec2 kShampooHint{268, 70};
inline constexpr Vec2 kConditionerHint{268, 70};
inline constexpr Vec2 kDrierHintStart{451, 70};
inline constexpr Vec2 kCombHint{400, 70};

// ---- the bride's hairstyle tools (level 2)

inline constexpr int kStyles = 6;
// Where each rests, before the panel's drop; they wait one window width to the right until the
// drier is done.
inline constexpr Vec2 kStyleRest[kStyles] = {{87.96f, 101}, {288.36f, 99}, {459.15f, 90},
                                             {538.85f, 93}, {627.66f, 88}, {712.92f, 90}};
// The tool works on the hair while it is inside this area.
inline constexpr Rect kHairArea{250, 410, 270, 400};
// The style is done on the drag event that finds this many already counted inside the area.
inline constexpr int kStyleStrokes = 100;
// Held at the touch plus this; tools 3 to 6 lean with their tip up and to the left, 1 and 2 work
// at their middle. The cut hairs fall from the working point.
constexpr Vec2 styleHold(int n) { return n > 2 ? Vec2{-35, 35} : Vec2{0, -35}; }
constexpr Vec2 styleTip(int n) { return n > 2 ? Vec2{-25, 50} : Vec2{0, 0}; }
inline constexpr int kStyleZ = 5;
// The groom's clippings fall in front of him.
inline constexpr int kScissorClippingsZ = 20;

// ---- the groom's hairstyle strip (level 17)

inline constexpr int kThumbs = 7;
inline constexpr engine::Size kStripSize{1024, 300};
inline constexpr engine::Size kStripInner{1310.72f, 300};
inline constexpr Vec2 kStripAt{0, -1059};    // before the panel's drop; it rises by one screen
inline constexpr Vec2 kStripRise{0, 1024};
inline constexpr engine::Size kThumbSize{100, 100};
constexpr Vec2 thumbAt(int n) { return {80 + 150 * float(n - 1), 150}; }
inline constexpr float kStripFirstScroll = 0.2f;  // to its right end, this long after creation
inline constexpr float kStripWait = 0.5f, kStripRiseSeconds = 1, kStripPause = 0.2f, kStripScroll = 0.5f,
                       kStripSettle = 0.6f;
inline constexpr Vec2 kChoiceSparkle{368, 739};
inline constexpr int kChoiceSparkleZ = 100000;
inline constexpr float kChoicePraiseDelay = 0.2f;

// ---- the characters

// A picture at a place.
struct Placed {
    const char* picture = nullptr;
    Vec2 at{};
};

// The bride: 158 lather bubbles over her hair, a mound above her head and her shoulders (the first
// four and the last three as given), and the 86 points her hair is rubbed through, in rows.
inline constexpr Vec2 kBrideBubbles[] = {
    {307, 437}, {305, 555}, {346, 668}, {389, 762}, {327, 895}, {399, 893},
    {268, 854}, {307, 857}, {345, 859}, {376, 857}, {420, 855}, {453, 860},
    {490, 858}, {528, 861}, {213, 820}, {251, 820}, {290, 821}, {324, 820},
    {362, 819}, {399, 818}, {434, 817}, {474, 821}, {551, 823}, {194, 781},
    {232, 785}, {270, 783}, {308, 783}, {342, 784}, {384, 786}, {420, 779},
    {456, 782}, {493, 785}, {528, 784}, {564, 780}, {607, 781}, {171, 747},
    {207, 746}, {252, 745}, {287, 741}, {477, 742}, {508, 743}, {551, 748},
    {582, 744}, {620, 743}, {153, 709}, {191, 705}, {230, 704}, {264, 711},
    {528, 708}, {567, 705}, {605, 707}, {172, 669}, {214, 668}, {548, 671},
    {582, 668}, {622, 668}, {195, 633}, {229, 632}, {570, 635}, {602, 636},
    {547, 595}, {588, 598}, {195, 556}, {226, 554}, {563, 555}, {174, 516},
    {208, 524}, {551, 524}, {585, 520}, {195, 486}, {231, 482}, {529, 486},
    {565, 485}, {604, 481}, {175, 448}, {211, 446}, {245, 444}, {552, 445},
    {589, 444}, {193, 405}, {228, 411}, {270, 410}, {495, 404}, {528, 404},
    {563, 410}, {603, 405}, {177, 370}, {214, 370}, {249, 371}, {288, 372},
    {476, 369}, {512, 373}, {551, 371}, {582, 367}, {151, 335}, {196, 331},
    {229, 335}, {264, 334}, {302, 331}, {456, 334}, {489, 336}, {529, 333},
    {566, 329}, {605, 330}, {175, 292}, {211, 294}, {248, 297}, {286, 298},
    {324, 295}, {471, 298}, {513, 298}, {551, 296}, {588, 295}, {626, 293},
    {157, 257}, {194, 257}, {232, 254}, {264, 261}, {305, 261}, {458, 260},
    {494, 257}, {528, 254}, {567, 258}, {608, 261}, {176, 222}, {207, 220},
    {250, 216}, {289, 224}, {325, 217}, {476, 217}, {514, 218}, {546, 221},
    {590, 217}, {620, 219}, {151, 183}, {195, 180}, {227, 181}, {271, 180},
    {308, 181}, {459, 179}, {493, 180}, {533, 186}, {570, 181}, {603, 185},
    {170, 142}, {207, 142}, {245, 144}, {286, 147}, {321, 144}, {440, 141},
    {473, 144}, {513, 144}, {546, 143}, {586, 149}, {626, 143}, {520, 829},
    {191, 595}, {374, 263},
};
inline constexpr Vec2 kBrideHairPoints[] = {
    {153, 264}, {188, 269}, {236, 273}, {283, 277}, {317, 287}, {313, 827},
    {350, 830}, {383, 827}, {415, 829}, {442, 829}, {268, 792}, {296, 798},
    {336, 797}, {363, 793}, {396, 800}, {430, 796}, {463, 794}, {492, 800},
    {220, 763}, {248, 767}, {285, 762}, {511, 766}, {542, 767}, {235, 729},
    {525, 735}, {552, 728}, {222, 700}, {575, 704}, {203, 667}, {559, 667},
    {185, 633}, {574, 635}, {207, 604}, {586, 604}, {192, 570}, {573, 573},
    {207, 538}, {560, 537}, {590, 544}, {191, 506}, {575, 508}, {173, 475},
    {205, 472}, {555, 476}, {591, 479}, {188, 447}, {217, 446}, {541, 446},
    {571, 444}, {601, 446}, {174, 413}, {202, 415}, {240, 409}, {525, 411},
    {553, 410}, {586, 414}, {156, 376}, {189, 381}, {223, 378}, {250, 380},
    {537, 382}, {572, 384}, {606, 384}, {173, 346}, {204, 347}, {236, 344},
    {268, 348}, {298, 347}, {495, 348}, {559, 347}, {590, 352}, {157, 316},
    {187, 312}, {219, 315}, {251, 319}, {285, 318}, {319, 318}, {479, 318},
    {606, 319}, {463, 282}, {217, 254}, {255, 251}, {318, 255}, {516, 364},
    {529, 329}, {572, 328},
};
// The groom: 81 bubbles and 34 points over the hair (and the heap of conditioner on it).
inline constexpr Vec2 kGroomBubbles[] = {
    {209, 551}, {182.89f, 580.85f}, {205.89f, 589.07f}, {279, 832}, {344, 834}, {406, 832},
    {232, 806}, {261, 805}, {291, 804}, {325, 798}, {359, 801}, {392, 803},
    {417, 802}, {456, 800}, {484, 805}, {515, 803}, {547, 806}, {242, 770},
    {279, 770}, {312, 770}, {345, 771}, {374, 770}, {406, 769}, {438, 768},
    {467, 767}, {502, 771}, {533, 767}, {200, 741}, {232, 741}, {261, 737},
    {295, 736}, {327, 741}, {360, 739}, {393, 739}, {421, 739}, {457, 741},
    {487, 735}, {518, 738}, {550, 741}, {579, 740}, {215, 705}, {248, 703},
    {274, 708}, {305, 707}, {344, 706}, {374, 702}, {406, 707}, {438, 705},
    {468, 710}, {497, 702}, {537, 703}, {562, 704}, {199, 677}, {225, 673},
    {258, 672}, {291, 675}, {324, 671}, {357, 670}, {386, 678}, {419, 673},
    {455, 677}, {488, 671}, {518, 678}, {545, 675}, {213, 639}, {245, 641},
    {278, 642}, {307, 641}, {344, 640}, {373, 638}, {407, 641}, {433, 640},
    {467, 646}, {500, 640}, {532, 646}, {566, 643}, {228, 611}, {257, 608},
    {514, 610}, {549, 610}, {563, 582},
};
inline constexpr Vec2 kGroomHairPoints[] = {
    {216, 532}, {214, 580}, {193, 642}, {270, 809}, {318, 807}, {373, 809},
    {424, 814}, {476, 811}, {526, 807}, {246, 756}, {299, 761}, {349, 762},
    {401, 761}, {449, 763}, {506, 756}, {556, 761}, {218, 708}, {270, 711},
    {322, 710}, {372, 711}, {428, 707}, {477, 711}, {530, 707}, {577, 706},
    {248, 654}, {299, 654}, {351, 658}, {399, 656}, {452, 657}, {500, 654},
    {554, 659}, {273, 606}, {525, 605}, {582, 602},
};
static_assert(std::size(kBrideBubbles) == 158 && std::size(kBrideHairPoints) == 86);
static_assert(std::size(kGroomBubbles) == 81 && std::size(kGroomHairPoints) == 34);
// The bride's stray eyebrow hairs stand where they do in the face spa: her head is in the same place.
static_assert(std::size(spa::kBrideHairs) == 8);

inline constexpr std::array<const char*, 4> kBrideWater{"HSpa_Water1.png", "HSpa_Water2.png", "HSpa_Water3.png", "HSpa_Water4.png"};
inline constexpr std::array<const char*, 4> kGroomWater{"HSpa_ManWater1.png", "HSpa_ManWater2.png", "HSpa_ManWater3.png",
                                                        "HSpa_ManWater4.png"};
inline constexpr float kWaterFrameSeconds = 0.2f;

// What tells the two hair spas apart.
struct Variant {
    const char* scene;  // class name shown by the state dump
    int tools;          // panel slots used: the first `tools` of kPanel
    Placed body;
    Placed faceOverlay;                 // the bride's; cleared with the conditioner
    std::span<const Vec2> eyebrows;     // the bride's stray hairs (spa_eyebrow1.png ...)
    // The hair the player starts with and the drier reveals again; the groom's hairstyle sprite,
    // which his choice of thumbnail changes.
    Placed hair;
    // The bride's finished style, over the hair (shown at this scale); none for the groom.
    Placed styled;
    float styledScale;
    // The groom's long hair (the comb fades it) and untrimmed hair (the scissors fade it).
    Placed longHair;
    Placed untrimmedHair;
    Placed wetHair;
    Placed conditioned;  // what the conditioner reveals (rubbed out again by the rinse)
    Placed closedEyes;   // the groom's, while the shower is in use
    std::span<const char* const> water;
    Vec2 waterAt;
    const char* bubble;
    std::span<const Vec2> bubbles;
    std::span<const Vec2> hairPoints;
    RubToClear::Config rub;
    bool wetAtShampoo;  // the bride's hair shows wet once lathered; the groom's once rinsed
    Vec2 sparkle;       // the small celebration of each step
    Vec2 drierSparkle;
    Tool firstTool;     // usable at the start, sliding in with its group
    std::span<const int> firstGroup;
    Vec2 firstHint;
    float completionDelay;  // from the first hairstyle to the level's end
};

inline constexpr RubToClear::Config rubRow(int threshold) {
    return {.stampPicture = "Paint_brush2.png",
            .stampScale = 2,
            .stamps = RubStamps::OnTheSpot,
            .strike = RubStrike::FirstInside,
            .threshold = threshold,
            .markerZ = -10};
}

inline constexpr Variant kBride{
    .scene = "HairSalon",
    .tools = kBrideTools,
    .body = {"HS_Body1.png", {382, 261}},
    .faceOverlay = {"spa_dirtmask.png", {390.84f, 547.17f}},
    .eyebrows = spa::kBrideHairs,
    .hair = {"HSpa_Hair.png", {380.09f, 497.35f}},
    .styled = {"HSHair_1.png", {380.09f, 615}},
    .styledScale = 1.3f,
    .longHair = {},
    .untrimmedHair = {},
    .wetHair = {"HSpa_WashHair.png", {380.09f, 497.35f}},
    .conditioned = {"HSpa_Hair1.png", {380.09f, 497.35f}},
    .closedEyes = {},
    .water = kBrideWater,
    .waterAt = {380.09f, 497.35f},
    .bubble = "Spa_ShampooBubble.png",
    .bubbles = kBrideBubbles,
    .hairPoints = kBrideHairPoints,
    .rub = rubRow(15),
    .wetAtShampoo = true,
    .sparkle = {414, 812},
    .drierSparkle = {388, 782},
    .firstTool = kShampoo,
    .firstGroup = kFirstWashGroup,
    .firstHint = kShampooHint,
    .completionDelay = 2,
};

inline constexpr Variant kGroom{
    .scene = "MenHairSpa",
    .tools = kGroomTools,
    .body = {"spa_Mancharacter2.png", {397.96f, 278.71f}},
    .faceOverlay = {},
    .eyebrows = {},
    .hair = {"Men_Hair1.png", {399.73f, 651.53f}},
    .styled = {},
    .styledScale = 1,
    .longHair = {"HSpa_ManHair1.png", {367.57f, 641.8f}},
    .untrimmedHair = {"HSpa_ManHair2.png", {377.43f, 641.8f}},
    .wetHair = {"HSpa_MenWashHair.png", {399.73f, 651.53f}},
    .conditioned = {"HSpa_Manconditioner.png", {377, 636.86f}},
    .closedEyes = {"spa_Meneyeblink.png", {391, 474}},
    .water = kGroomWater,
    .waterAt = {374.14f, 641.8f},
    .bubble = "Spa_ShampooBubble2.png",
    .bubbles = kGroomBubbles,
    .hairPoints = kGroomHairPoints,
    .rub = rubRow(3),
    .wetAtShampoo = false,
    .sparkle = {368, 739},
    .drierSparkle = {368, 739},
    .firstTool = kComb,
    .firstGroup = kCombGroup,
    .firstHint = kCombHint,
    .completionDelay = 3,
};

}  // namespace hairspa

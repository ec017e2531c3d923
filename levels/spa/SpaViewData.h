#pragma once
// Tables of the face spa: the tool panel (shared by both characters) and one variant per
// character (level 1, the bride; level 16, the groom). Positions are the level layer's own
// unscaled design coordinates.
#include <array>
#include <iterator>
#include <span>

#include "engine/base/Geometry.h"
#include "levels/common/HandPointer.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"

namespace spa {

using engine::Rect;
using engine::Vec2;

// Panel indices of the tools (the thumbnail index; a mask box picks the brush beside it).
enum Tool {
    kSoapPlate = 0,
    kSoap = 1,
    kShower = 2,
    kMaskBox1 = 3,
    kBrush1 = 4,
    kSteamer = 5,
    kPimpleRemover = 6,
    kTweezer = 7,
    kMaskBox2 = 8,
    kBrush2 = 9,
    kLemonPlate = 10,
    kLemon1 = 11,
    kLemon2 = 12,
    kCreamJar = 13,
    kPowderPlate = 14,
    kPowder = 15,
};
inline constexpr int kPanelSize = 16;
// Thumbnails from this index on start off the panel (their groups come later).
inline constexpr int kFirstOffPanel = kMaskBox1;

// Thumbnail, rest position (before the panel's drop), tool in hand, its node name, the tool's place
// while dragged and its working point, both from the touch.
// clang-format off
inline constexpr ToolSlot kPanel[kPanelSize] = {
    {"spa_soapplate.png",          {220, 140}},
    {"spa_soap.png",               {220, 130}, "spa_soap.png",          "soap",          {0, 70},    {0, 70}},
    {"spa_panelshower.png",        {574, 152}, "spa_showeruse.png",     "shower",        {0, 70},    {-60, 200}},
    {"spa_maskbox1.png",           {228, 155}, nullptr, nullptr, {}, {}, {}, kBrush1},
    {"spa_brush1.png",             {142, 118}, "spa_brush1.png",        "brush1",        {35, 90},   {56, 130}},
    {"spa_steameruse.png",         {105, 158}, "spa_steamer.png",       "steamer",       {0, 100},   {0, 200}},
    {"spa_panelpimpleremover.png", {400, 148}, "spa_pimpleremover.png", "pimpleRemover", {-70, 100}, {-130, 152}},
    // The tweezer is picked up higher than it is dragged.
    {"spa_paneltweezer.png",       {676, 150}, "spa_Tweezer1.png",      "tweezer",       {-50, 30},  {-90, 65}, Vec2{-10, 100}},
    {"spa_maskbox2.png",           {158, 155}, nullptr, nullptr, {}, {}, {}, kBrush2},
    {"spa_brush2.png",             {72, 118},  "spa_brush2.png",        "brush2",        {35, 90},   {56, 130}},
    {"spa_lemonplate.png",         {403, 155}},
    {"spa_lemonsmall.png",         {370, 105}, "spa_lemonbig.png",      "lemon1",        {0, 100},   {0, 100}},
    {"spa_lemonsmall.png",         {445, 125}, "spa_lemonbig.png",      "lemon2",        {0, 100},   {0, 100}},
    {"spa_cream.png",              {225, 124}, "spa_cream.png",         "creamJar",      {0, 100},   {0, 100}},
    {"spa_panelpowder.png",        {588, 165}},
    {"spa_powderuse.png",          {639, 110}, "spa_powderuse.png",     "powder",        {0, 100},   {0, 100}},
};
// clang-format on

// The panel picture's line, and how far the panel is lowered on the usual frames (iWidth).
inline constexpr float kPanelY = 88;
inline constexpr float kUsualPanelDrop = 132;

// The groups, one page turn each (nextTools): the shower goes with groups 1, 2 and 4; it skips
// group 3 and comes back with group 4 a little to the right.
inline constexpr int kGroup1[] = {kSoapPlate, kSoap, kShower};
inline constexpr int kGroup2[] = {kMaskBox1, kBrush1, kShower};
inline constexpr int kGroup3[] = {kSteamer, kPimpleRemover, kTweezer};
inline constexpr int kGroup4[] = {kMaskBox2, kBrush2, kLemonPlate, kLemon1, kLemon2, kShower};
inline constexpr int kGroup5[] = {kCreamJar, kPowderPlate, kPowder};
inline constexpr ToolReentry kShowerReturns[] = {{kShower, 0}};
inline constexpr ToolReentry kShowerSkipsGroup3[] = {{kShower, 75}};
inline constexpr int kBrushAndBox1[] = {kBrush1, kMaskBox1};
inline constexpr int kSteamerOnly[] = {kSteamer};
inline constexpr int kBrushAndBox2[] = {kMaskBox2, kBrush2};
inline constexpr int kCreamOnly[] = {kCreamJar};

// One group change and the hint that follows it (the hand pointer's start, before the panel's drop,
// and its kind).
struct Page {
    PageTurn turn;
    Vec2 hint;
    int hintKind;
};
inline constexpr Page kPages[] = {
    {{.out = kGroup1, .ready = kShowerReturns, .in = kGroup2, .usable = kBrushAndBox1}, {179, 72}, 0},
    {{.out = kGroup2, .ready = kShowerSkipsGroup3, .in = kGroup3, .usable = kSteamerOnly}, {152, 105}, 0},
    {{.out = kGroup3, .in = kGroup4, .usable = kBrushAndBox2}, {119, 72}, 0},
    {{.out = kGroup4, .in = kGroup5, .usable = kCreamOnly}, {10000, 10000}, 2},
};
inline constexpr Vec2 kFirstHint{269, 96};

// The face spa's row of the rub-to-clear mechanic: one stamp per unit along the stroke, one point
// struck off per drag event, done with 3 points left.
inline constexpr RubToClear::Config kFaceRub{.stampPicture = "Paint_brush2.png",
                                             .stampScale = 1,
                                             .stamps = RubStamps::Spaced,
                                             .strike = RubStrike::FirstInside,
                                             .threshold = 3};

// The finger itself rubs the cream in.
inline constexpr Vec2 kCreamOffset{0, 0};

// The hand pointer's rubbing path: it hops onto the first point, then visits the rest.
inline constexpr Vec2 kRubPath[8] = {{300.75f, 676.13f}, {500.12f, 652.52f}, {320.49f, 627.28f},
                                     {500.25f, 617.51f}, {250, 485},         {500, 499},
                                     {300, 360},         {480, 360}};
constexpr std::array<HandMove, 7> rubbing(float raise) {
    std::array<HandMove, 7> moves{};
    for (size_t i = 0; i < moves.size(); ++i) moves[i] = {kRubPath[i + 1] + Vec2{0, raise}, 0.4f};
    return moves;
}
inline constexpr auto kBrideRubbing = rubbing(0);
inline constexpr auto kGroomRubbing = rubbing(100);
// Kind 1: the rubbing alone, from the path's first point (the bride's path for both).
inline constexpr HandPath kRubbingOnly{.rotation = 30, .moves = kBrideRubbing};
// Kind 2: from the panel to the spot where the cream jar goes.
inline constexpr HandMove kJarWay[] = {{{517, 491}, 1.0f}};
inline constexpr HandPath kCarryTheJar{.wait = 0.1f, .moves = kJarWay};

// ---- the bride (level 1)

inline constexpr Vec2 kBridePimples[] = {{384.98f, 664}, {467.04f, 683}, {308.78f, 526}, {269.7f, 498},
                                         {297.37f, 452}, {408.42f, 360}, {449.46f, 528}, {490.49f, 444}};
inline constexpr Vec2 kBrideHairs[] = {{332.19f, 635.61f}, {306.74f, 640.46f}, {277.05f, 641.07f},
                                       {255.24f, 629.55f}, {447.32f, 637.43f}, {471.56f, 641.67f},
                                       {500.64f, 641.67f}, {522.46f, 631.37f}};
inline constexpr Vec2 kBrideDrops[] = {{291.97f, 683.5f},  {342.09f, 709.44f}, {400.26f, 682.58f}, {437.85f, 712.13f},
                                       {496.92f, 692.44f}, {385.96f, 618.18f}, {397.42f, 553.17f}, {253.78f, 535.27f},
                                       {283.78f, 505.26f}, {321.53f, 511.68f}, {297.37f, 453.51f}, {335.82f, 423.05f},
                                       {392.2f, 387.25f},  {460.24f, 518.83f}, {520.2f, 520.62f},  {492.45f, 478.56f},
                                       {453.95f, 429.32f}};
// Rows from the brow down to the chin.
inline constexpr Vec2 kBrideFacePoints[] = {
    {329, 716}, {432, 716}, {294, 689}, {382, 687}, {498, 691},                          //
    {262, 652}, {340, 655}, {420, 650}, {520, 648},                                      //
    {238, 612}, {300, 618}, {380, 615}, {460, 612}, {536, 610},                          //
    {250, 575}, {330, 572}, {410, 578}, {540, 574},                                      //
    {244, 535}, {312, 532}, {388, 538}, {462, 534}, {530, 536},                          //
    {268, 495}, {350, 492}, {430, 496}, {505, 490},                                      //
    {336, 455},                                                                          //
    {342, 364}, {410, 406}, {445, 376}, {439, 437}, {497, 434}};

// ---- the groom (level 16)

inline constexpr Vec2 kGroomPimples[] = {{294, 786}, {393, 742}, {493, 776}, {255, 653}, {325, 623}, {274, 572},
                                         {325, 479}, {419, 454}, {465, 579}, {506, 608}, {511, 556}};
inline constexpr Vec2 kGroomHairs[] = {{345, 734}, {317, 744}, {281, 750}, {254, 737},
                                       {435, 735}, {465, 745}, {494, 753}, {526, 741}};
inline constexpr Vec2 kGroomDrops[] = {{241.89f, 560}, {325, 630}, {386, 725}, {442, 638}, {517, 620},
                                       {275, 593},     {314, 523}, {377, 467}, {486, 546}, {263, 803},
                                       {345, 810},     {451, 805}, {522, 800}, {546, 714}};
inline constexpr Vec2 kGroomFacePoints[] = {
    {258, 810}, {300, 778}, {345, 827}, {360, 770}, {387, 812},                          //
    {435, 772}, {470, 830}, {510, 780}, {530, 812},                                      //
    {240, 735}, {300, 730}, {370, 738}, {440, 732}, {500, 736}, {548, 728},              //
    {262, 690}, {330, 694}, {400, 688}, {480, 665}, {552, 690},                          //
    {245, 645}, {310, 642}, {385, 648}, {455, 640}, {520, 646},                          //
    {270, 600}, {340, 598}, {410, 604}, {480, 596}, {540, 602},                          //
    {290, 552}, {362, 548}, {432, 555}, {500, 545},                                      //
    {342, 456}, {408, 465}, {474, 481}, {382, 433}, {434, 441}};

static_assert(std::size(kBrideFacePoints) == 33 && std::size(kGroomFacePoints) == 39);
static_assert(std::size(kBridePimples) == 8 && std::size(kGroomPimples) == 11);

// What tells the two facials apart.
struct Variant {
    const char* scene;  // class name shown by the state dump
    // Character: the tall frame shows two pictures (tallCharacter centred plus tallLower) when set.
    const char* character;
    Vec2 characterPosition;
    const char* tallCharacter;
    const char* tallLower;
    Vec2 tallLowerPosition;
    const char* dirt;
    Vec2 dirtPosition;
    Rect face;
    std::span<const Vec2> pimples, hairs, drops, facePoints;
    const char* bubbles;
    Vec2 bubblesPosition;
    const char* mask1;
    const char* mask2;
    // The groom's masks are shown by a one-frame animation that also moves the layer here.
    bool maskByAnimation;
    Vec2 maskPosition;
    const char* eyeBlink;
    Vec2 eyeBlinkPosition;
    Vec2 eyeDarkPosition;
    float eyeDarkScaleX;
    Vec2 eyeLemons[2];
    Vec2 creamDab;
    Vec2 jarSpot;
    Vec2 jarBlinkHint;
    // Kind 0 of the hand pointer: from a tool on the panel onto the face, then rubbing.
    HandPath showTool;
};

inline constexpr Variant kBride{
    .scene = "SpaView",
    .character = "spa_character.png",
    .characterPosition = {384, 512},
    .tallCharacter = "spa_character2.png",
    .tallLower = "spa_character1.png",
    .tallLowerPosition = {387, 351},
    .dirt = "spa_dirtmask.png",
    .dirtPosition = {390.84f, 547.17f},
    .face = {285, 340, 245, 365},
    .pimples = kBridePimples,
    .hairs = kBrideHairs,
    .drops = kBrideDrops,
    .facePoints = kBrideFacePoints,
    .bubbles = "spa_bubblemask.png",
    .bubblesPosition = {390.84f, 547.17f},
    .mask1 = "spa_mask1.png",
    .mask2 = "spa_mask2.png",
    .maskByAnimation = false,
    .maskPosition = {390.84f, 547.17f},
    .eyeBlink = "spa_eyeblink.png",
    .eyeBlinkPosition = {387.33f, 579.05f},
    .eyeDarkPosition = {388.4f, 557.92f},
    .eyeDarkScaleX = 1,
    .eyeLemons = {{300, 572}, {474, 572}},
    .creamDab = {462, 510},
    .jarSpot = {512, 484},
    .jarBlinkHint = {555, 425},
    .showTool = {.wait = 0.5f, .hop = HandMove{kRubPath[0], 0.8f}, .moves = kBrideRubbing, .backToStart = true},
};

inline constexpr Variant kGroom{
    .scene = "MenSpaView",
    .character = "spa_Mancharacter.png",
    .characterPosition = {398, 488},
    .tallCharacter = nullptr,
    .tallLower = nullptr,
    .tallLowerPosition = {0, 0},
    .dirt = "spa_Mandirtmask.png",
    .dirtPosition = {393, 634},
    .face = {270, 460, 255, 365},
    .pimples = kGroomPimples,
    .hairs = kGroomHairs,
    .drops = kGroomDrops,
    .facePoints = kGroomFacePoints,
    .bubbles = "spa_Manbubblemask.png",
    .bubblesPosition = {393, 626},
    .mask1 = "spa_Menmask1.png",
    .mask2 = "spa_Menmask2.png",
    .maskByAnimation = true,
    .maskPosition = {393, 632},
    .eyeBlink = "spa_Meneyeblink.png",
    .eyeBlinkPosition = {389.75f, 682.85f},
    .eyeDarkPosition = {389.67f, 662.49f},
    .eyeDarkScaleX = 0.93f,
    .eyeLemons = {{304.96f, 684.5f}, {475.67f, 686}},
    .creamDab = {462, 610},
    .jarSpot = {512, 584},
    .jarBlinkHint = {555, 525},
    .showTool = {.wait = 0.5f,
                 .hop = HandMove{kRubPath[0] + Vec2{0, 100}, 0.8f},
                 .moves = kGroomRubbing,
                 .backToStart = true},
};

}  // namespace spa

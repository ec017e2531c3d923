#pragma once
// Tables of the barber (level 15, MenBarber): the groom and his four beards, the one panel slot
// the four tools take turns in, each tool's place in the hand and working point, each step's
// snapshot, sounds, particles and points, the timings and the pointing hand's path. Positions are
// the level layer's own unscaled design coordinates.
#include <iterator>
#include <span>

#include "engine/base/Geometry.h"
#include "levels/common/HandPointer.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/spa/HairSalonData.h"

namespace barber {

using engine::Vec2;

inline constexpr float kWindowWidth = 768;

// The squeeze of 0.8 and the stretch of 1.26 hold on every frame, the tall one too.
inline constexpr ScreenFit kFit{.usual = {0.8f, 1.26f}, .tall = {0.8f, 1.26f}};

// ---- the groom

struct Placed {
    const char* picture;
    Vec2 at;
};

inline constexpr Placed kBody{"spa_Mancharacter2.png", {398.79f, 489}};
inline constexpr Placed kHair{"Men_Hair1.png", {402.07f, 858.65f}};

// The beard's looks, in the order they are added (each drawn over the one before).
enum Beard {
    kStubble = 0,
    kTrimmed = 1,
    kLong = 2,
    kFoam = 3,
};
inline constexpr int kBeards = 4;
inline constexpr int kNoBeard = -1;
inline constexpr Placed kBeard[kBeards] = {
    {"Menbeard1.png", {392.21f, 539.93f}},
    {"Menbeard2.png", {392.21f, 539.93f}},
    {"Menbeard3.png", {392.21f, 500.5f}},
    {"MenbeardFoam.png", {390.57f, 518.58f}},  // hidden until the foam brush is picked
};
inline constexpr const char* kBeardNames[kBeards] = {"stubble", "trimmedBeard", "longBeard", "foam"};

// ---- the panel: one slot, the four thumbnails in it one at a time

enum Tool {
    kScissors = 0,
    kTrimmer = 1,
    kFoamBrush = 2,
    kRazor = 3,
};
inline constexpr int kTools = 4;
inline constexpr int kNoTool = -1;

// Thumbnail, rest position (before the panel's drop), tool in hand, its node name, the tool's place
// while dragged and its working point (the hit box, and where each stamp lands), both from the touch.
// The scissors are the hair spa's, opening and closing for ever as they do there.
// clang-format off
inline constexpr ToolSlot kPanel[kTools] = {
    {"HairSalonPanelScissor.png", {384, 125}, "HairSalon_Scissor1.png", "scissors",  {-85, 0},   {-145, 0}, {}, -1, hairspa::kScissorFrames},
    {"BarberPanelTrimmer.png",    {384, 125}, "BarberTrimmer.png",      "trimmer",   {-62, 120}, {-95, 210}},
    {"BarberPanelFoam.png",       {384, 125}, "BarberFoam.png",         "foamBrush", {-15, 70},  {-55, 170}},
    {"BarberPanelRazor.png",      {384, 125}, "BarberRazor.png",        "razor",     {0, 70},    {130, 130}},
};
// clang-format on

// The counter behind the slot, and how far both are lowered (iWidth).
inline constexpr const char* kPanelPicture = "spa_panel.png";
inline constexpr Vec2 kPanelAt{384, 60};
inline constexpr float kPanelDrop = 132;

// After a finished step the tool's thumbnail slides out and the next one slides in and fades in
// (nextTools); after the razor the last thumbnail only slides out.
inline constexpr int kOnly[kTools][1] = {{kScissors}, {kTrimmer}, {kFoamBrush}, {kRazor}};
constexpr PageTurn nextTurn(int done) {
    if (done + 1 >= kTools) return {.out = kOnly[done], .seconds = 0.5f};
    return {.out = kOnly[done], .in = kOnly[done + 1], .usable = kOnly[done + 1], .seconds = 0.5f, .gap = 0.3f,
            .settle = 0.2f};
}
inline constexpr PageTurn kTurns[kTools] = {nextTurn(kScissors), nextTurn(kTrimmer), nextTurn(kFoamBrush),
                                             nextTurn(kRazor)};

// ---- the points each step strikes off (laid over the drawn beards)

// The scissors: over the long beard, from its moustache down to its point.
inline constexpr Vec2 kLongBeardPoints[] = {
    {364, 564}, {408, 560}, {436, 554}, {229, 734}, {556, 734}, {241, 653},
    {568, 671}, {532, 620}, {208, 578}, {286, 572}, {577, 578}, {505, 515},
    {586, 518}, {196, 494}, {280, 491}, {367, 476}, {316, 437}, {460, 449},
    {550, 449}, {211, 404}, {289, 380}, {373, 389}, {442, 383}, {535, 374},
    {304, 299}, {376, 305}, {448, 314}, {451, 245}, {391, 224},
};
// The trimmer, the foam brush and the razor: over the jaw, where the trimmed beard, the stubble and
// the foam all lie (x 221 to 566, y 391 to 639).
inline constexpr Vec2 kJawPoints[] = {
    {221, 639}, {226, 610}, {233, 584}, {540, 617}, {566, 636}, {546, 587},
    {264, 581}, {297, 557}, {498, 563}, {534, 557}, {228, 548}, {270, 548},
    {318, 533}, {468, 539}, {516, 530}, {555, 533}, {234, 512}, {261, 521},
    {282, 497}, {291, 524}, {426, 497}, {453, 512}, {486, 506}, {537, 506},
    {249, 479}, {300, 470}, {324, 491}, {378, 494}, {438, 467}, {501, 476},
    {534, 473}, {267, 449}, {309, 440}, {348, 458}, {396, 464}, {423, 440},
    {468, 461}, {507, 440}, {345, 428}, {381, 431}, {411, 413}, {453, 434},
    {474, 413}, {330, 401}, {363, 404}, {392, 391}, {435, 395},
};
static_assert(std::size(kLongBeardPoints) == 29 && std::size(kJawPoints) == 47);

// ---- each tool's step

inline constexpr int kLongLook[] = {kStubble, kTrimmed, kLong};
inline constexpr int kTrimmedLook[] = {kStubble, kTrimmed};
inline constexpr int kStubbleLook[] = {kStubble};
inline constexpr int kFoamLook[] = {kFoam};

struct ShaveStep {
    // The beards drawn into the snapshot over the background, the groom and his hair: what the
    // player sees when the tool is picked.
    std::span<const int> look;
    // Under the canvas the snapshot then hides one beard, and may lay another on (the foam).
    int hides;
    int shows;
    std::span<const Vec2> points;
    const char* loopSound;    // looped while the tool is held
    const char* burst;        // a burst at the working point for every point struck off
    const char* strikeSound;  // or a sound for every point struck off, at most once a `guard`
    float guard;
};

inline constexpr ShaveStep kSteps[kTools] = {
    {kLongLook, kLong, kNoBeard, kLongBeardPoints, "HairCutting.mp3", "ScissorParticle2.plist", nullptr, 0},
    {kTrimmedLook, kTrimmed, kNoBeard, kJawPoints, "Trimmer.m4a", "TrimmerParticle.plist", nullptr, 0},
    {kStubbleLook, kStubble, kFoam, kJawPoints, nullptr, nullptr, "ShavingFoam.mp3", 0.28f},
    {kFoamLook, kFoam, kNoBeard, kJawPoints, nullptr, nullptr, "Razor.mp3", 1.2f},
};

// The rub: stamps of the brush at 0.85 spaced along the stroke, the hit box the brush at 0.85 too,
// every point inside it struck off at once; a canvas 300 taller than the window, from the layer's
// origin up, so that it covers all the squeezed layer shows.
inline constexpr RubToClear::Config kRub{.stampPicture = "Paint_brush2.png",
                                         .stampScale = 0.85f,
                                         .stamps = RubStamps::Spaced,
                                         .strike = RubStrike::EveryInside,
                                         .threshold = 3,
                                         .canvasSize = {768, 1324},
                                         .markerPicture = "Paint_brush2.png",
                                         .markerScale = 0.85f};

// ---- particles and sounds

inline constexpr int kBurstZ = 20;
inline constexpr const char* kStepSparkle = "FaceClean.plist";  // at the window's centre
inline constexpr Vec2 kSparkleAt{384, 512};
inline constexpr const char* kStepSound = "PARTICLE1.mp3";

// ---- timings (seconds)

inline constexpr float kSlideWait = 1;      // the scissors wait this long, then slide in
inline constexpr float kSlideSeconds = 1;
inline constexpr float kFirstHintWait = 3;
inline constexpr float kReleasePause = 0.32f;  // touches pause after a tool is let go
inline constexpr float kNextToolsWait = 1;     // from a finished step to its thumbnail going out
inline constexpr float kNextHintWait = 0.8f;   // and from then to the next hint and thumbnail
inline constexpr float kLastWait = 1;          // and after the razor's, to the level's end

// ---- the pointing hand: from the panel onto the cheek, under the chin and up the other cheek

inline constexpr Vec2 kHintStart{450, 45};  // before the panel's drop
inline constexpr HandMove kOverTheBeard[] = {{{351, 420}, 0.5f}, {{476, 409}, 0.25f}, {{588, 574}, 0.5f}};
inline constexpr HandPath kShaveHint{.rotation = 0,
                                     .wait = 0.5f,
                                     .hop = HandMove{{262, 558}, 0.5f},
                                     .hopRotation = 0,
                                     .moves = kOverTheBeard};

}  // namespace barber

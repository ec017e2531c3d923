#pragma once
// Tables of the nail art level: level 5 decorates the bride's fingernails, level 8 her toenails
// (isHandView picks the variant). Positions are the level layer's own unscaled design coordinates.
#include <array>
#include <iterator>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "levels/common/LevelScene.h"

namespace nailart {

using engine::Color3B;
using engine::Size;
using engine::Vec2;

// The three steps, each with its own panel.
enum Step { kShapeStep = 1, kColourStep = 2, kPatternStep = 3 };
inline constexpr int kFirstStep = kShapeStep;
inline constexpr int kLastStep = kPatternStep;

inline constexpr int kNails = 5;
inline constexpr int kShapes = 5;
inline constexpr int kColours = 10;
inline constexpr int kPatterns = 10;

// ---- z-orders, bottom to top (within one z, nodes draw in the order they were added)
inline constexpr int kMaskZ = -100;  // the cut masks, under the background: only drawn into the hand picture
inline constexpr int kLimbZ = 0;     // background, shadow, limb, nails and the paint layer
inline constexpr int kDecorZ = 2;    // patterns, glitter, and the hand picture above them
inline constexpr int kPanelZ = 5;
inline constexpr int kSparkleZ = 50;
inline constexpr int kButtonZ = 99;

// The squeeze of the layer and the stretch of the background, on the usual and the tall frame.
inline constexpr ScreenFit kFit{.usual = {0.8f, 1.26f}, .tall = {0.63f, 1.3f}};

// ---- colours
// The nails' colour before any is painted on, and the one painting reveals at first.
inline constexpr Color3B kBaseColour{255, 208, 208};
inline constexpr int kStartColourNumber = 10;
// setNailColor's colours by number (1 to 10; index 0 unused). Bottle n gives number 11 - n.
inline constexpr std::array<Color3B, kColours + 1> kColourTable{{
    {0, 0, 0},
    {192, 108, 21},
    {190, 20, 20},
    {142, 60, 203},
    {30, 75, 200},
    {40, 200, 140},
    {26, 156, 4},
    {177, 150, 12},
    {191, 68, 22},
    {196, 23, 58},
    {194, 29, 157},
}};
constexpr int colourOfBottle(int bottle) { return kColours + 1 - bottle; }
static_assert(kColourTable[kStartColourNumber] == Color3B{194, 29, 157});

// ---- the two variants
// Where a nail's pictures lie: the cut mask, the nail, its glitter, or its pattern.
struct NailPlace {
    Vec2 at;
    float rotation;  // degrees, clockwise
    float scale;
};

// A numbered picture family: the name with n in place of its %d ("NA_%d_White.png").
struct Family {
    const char* format;
    std::string operator()(int n) const {
        std::string name = format;
        return name.replace(name.find("%d"), 2, std::to_string(n));
    }
};

struct Variant {
    const char* shadow;
    Vec2 shadowAt;
    const char* limb;
    Vec2 limbAt;
    Family white;    // nail shape n, white: the cut mask and the tinted nail
    Family glitter;  // the glitter of shape n
    Family pattern;  // pattern n
    int startMaskShape, startNailShape, startPattern;
    std::array<NailPlace, kNails> nails;
    std::array<NailPlace, kNails> patterns;
    std::array<Vec2, kNails> sparkles;
    float sparkleScale;
    // The pointing hand's slide on the first colour choice.
    Vec2 hintFrom, hintTo;
};

// clang-format off
inline constexpr Variant kHand{
    .shadow = "HandShaow.png", .shadowAt = {259.91f, 368.43f},
    .limb = "Hand.png", .limbAt = {266.06f, 370.48f},
    .white = {"NA_%d_White.png"}, .glitter = {"NA_%d_glitter.png"}, .pattern = {"NA_Pattern%d.png"},
    .startMaskShape = 1, .startNailShape = 1, .startPattern = 4,
    .nails = {{{{291.4f, 788.06f}, 0, 1},
               {{422.73f, 865.07f}, 0, 1},
               {{569.67f, 891.31f}, 4.54f, 1},
               {{642.88f, 779.77f}, 8.78f, 1},
               {{619.34f, 467.81f}, 26.74f, 1}}},
    .patterns = {{{{291.4f, 788.06f}, 0, 0.6f},
                  {{422.73f, 865.07f}, 0, 0.6f},
                  {{569.67f, 891.31f}, 4.54f, 0.6f},
                  {{642.88f, 779.77f}, 8.78f, 0.6f},
                  {{619.34f, 467.81f}, 26.74f, 0.6f}}},
    .sparkles = {{{290, 788}, {422, 867}, {571, 894}, {640, 778}, {622, 467}}},
    .sparkleScale = 0.8f,
    .hintFrom = {586, 827}, .hintTo = {617, 862},
};

// The foot starts with round holes over shape-4 nails: every shape contains the round one, so the
// toes show round nails until a shape is chosen.
inline constexpr Variant kFoot{
    .shadow = "LegSpa_HandShaow.png", .shadowAt = {307.37f, 45.91f},
    .limb = "LegSpa_Hand.png", .limbAt = {307.09f, 46.43f},
    .white = {"LNA_%d_White.png"}, .glitter = {"LNA_%d_glitter.png"}, .pattern = {"LNA_Pattern%d.png"},
    .startMaskShape = 1, .startNailShape = 4, .startPattern = 4,
    .nails = {{{{478.26f, 862.24f}, 0, 1},
               {{412.84f, 852.97f}, -2.25f, 0.7f},
               {{362.44f, 827.69f}, -1.65f, 0.68f},
               {{315.14f, 806.21f}, -1.65f, 0.63f},
               {{278.06f, 762.45f}, 5.92f, 0.5f}}},
    .patterns = {{{{485.26f, 862.24f}, 0, 1},
                  {{412.84f, 852.97f}, 0, 0.6f},
                  {{362.44f, 827.69f}, 0, 0.58f},
                  {{315.14f, 806.21f}, 0, 0.53f},
                  {{278.06f, 762.45f}, 0, 0.36f}}},
    .sparkles = {{{278, 763}, {314, 804}, {361, 827}, {412, 851}, {480, 860}}},
    .sparkleScale = 0.6f,
    .hintFrom = {490, 812}, .hintTo = {540, 812},
};
// clang-format on

// ---- buttons; each y is lifted as far as the overlay's button row is above 885
inline constexpr Vec2 kShareAt{53, 795};
inline constexpr Vec2 kPreviousAt{53, 705};
inline constexpr Vec2 kNextAt{724, 885};
inline constexpr Vec2 kDoneAt{715, 885};  // in the next arrow's place, wholly on screen (104 wide)

// ---- panels
// The strip behind the panels, seen only on the tall frame.
inline constexpr float kStripY = 70;
// An item panel is shown by moving it up by kPanelSlide and hidden by moving it down as far.
inline constexpr float kPanelSlide = 500;
inline constexpr float kPanelHeight = 200;
// The line of the item buttons inside a panel: what the screen-fit drop keeps on screen.
inline constexpr float kItemY = 75;
inline constexpr float kItemFirstX = 85;
inline constexpr float kItemStep = 150;
inline constexpr Size kItemSize{100, 100};
// How far the panels are lowered on the usual frames (iWidth there).
inline constexpr float kUsualDrop = 132;

struct PanelRow {
    Step step;
    const char* name;
    float restY;        // the hidden position's y, before the drop
    float innerWidths;  // the inner container in window widths
    Family item;        // the button pictures
    const char* itemName;
    int items;
};
// clang-format off
inline constexpr PanelRow kPanels[] = {
    {kShapeStep,   "shapePanel",   -500, 1, {"NA_PatternShape%d.png"}, "shapeItem",   kShapes},
    {kColourStep,  "colourPanel",  -475, 2, {"NA_PaintBottle%d.png"} ,  "colourItem",  kColours},
    {kPatternStep, "patternPanel", -500, 2, {"NA_PatternThumb%d.png"}, "patternItem", kPatterns},
};
// clang-format on
static_assert(std::size(kPanels) == kLastStep);

// ---- timings (seconds)
inline constexpr float kPanelMove = 0.3f;
inline constexpr float kNewPanelDelay = 0.15f;
inline constexpr float kFirstPanelDelay = 1.0f;
inline constexpr float kShowScrollRight = 0.01f;
inline constexpr float kShowScrollPause = 0.5f;
inline constexpr float kShowScrollLeft = 1.0f;
inline constexpr float kArrowLock = 1.0f;
// The arrows' press pulse, after which they and Done show the new step.
inline constexpr float kArrowPulse = 0.4f;
inline constexpr float kHintDuration = 1.0f;

// ---- painting
inline constexpr const char* kBrush = "Paint_brush21.png";
inline constexpr int kBrushTurnMin = 100;
inline constexpr int kBrushTurnMax = 360;
// The paint layer covers the window, or the tall frame's whole stretched design space.
inline constexpr Size kPaintSize{768, 1024};
inline constexpr Vec2 kPaintAt{384, 512};
inline constexpr Size kTallPaintSize{1125, 2436};
inline constexpr Vec2 kTallPaintAt{562, 1218};

inline constexpr int kSparkleSounds = 4;  // "Sparkle 1.mp3" to "Sparkle 4.mp3"

}  // namespace nailart

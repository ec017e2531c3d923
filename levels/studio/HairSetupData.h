#pragma once
// Tables of the hairstyle level (level 13): the six styles to choose from (HairPopup), and the
// strokes that set the chosen one (HairSetup). Positions are the level layer's own unscaled design
// coordinates, except where a table says the hair layer's or an arrow's own.
#include <array>
#include <span>

#include "engine/base/Geometry.h"

namespace hairstyle {

using engine::Vec2;

inline constexpr int kStyles = 6;

// ---- HairPopup: the finished styles "HS_Hair1.png" ... "HS_Hair6.png", tested in this order.
inline constexpr Vec2 kChoices[kStyles] = {{206, 690}, {562, 690}, {206, 420}, {562, 420}, {206, 150}, {562, 150}};
inline constexpr float kChoiceScale = 0.8f;
// From the pick to HairSetup.
inline constexpr float kLeaveDelay = 0.4f;

// ---- HairSetup nodes. The body and the hair layer go down by the layout global iWidth.
inline constexpr Vec2 kBodyAt{380, 196};
inline constexpr Vec2 kHairLayerAt{-190, 150};
inline constexpr float kFigureScale = 1.4f;  // the body's and the hair layer's
inline constexpr Vec2 kHairAt{516, 424};     // in the hair layer

// The two arrow kinds ("HS_Arrow1.png", "HS_Arrow2.png"), one size for both.
enum ArrowKind { kStraight = 1, kCurved = 2 };
inline constexpr Vec2 kArrowSize{202, 281};
inline constexpr int kStrokeZ = 2;
inline constexpr int kMarkerZ = 10;
inline constexpr int kPieceZ = 100;
inline constexpr float kMarkerScale = 4;  // and 4 x BtnX vertically
inline constexpr float kGripScale = 5;
inline constexpr float kStampScale = 0.8f;
// A straight stroke is done once the grip is below this (the arrow's own y).
inline constexpr float kStraightEndY = 65;

// The grip's and the start marker's start point of a kind, in the arrow's own coordinates, from
// the size of the arrow's picture.
struct StartPoints {
    Vec2 grip;
    Vec2 marker;
};
constexpr StartPoints startPoints(int kind, Vec2 size) {
    if (kind == kCurved) return {{size.x / 2 + 10, size.y - 25}, {size.x / 2 + 23, size.y - 45}};
    return {{size.x / 2, size.y}, {size.x / 2, size.y}};
}

// The hidden pieces that mark an arrow's path ("PaintBrush1.png"), in the arrow's own coordinates.
struct PathPiece {
    Vec2 at;
    Vec2 scale;
    float rotation;
};
enum Piece { kStraightPath, kCurvePart1, kCurvePart2, kCurveEnd, kPieces };
inline constexpr PathPiece kPaths[kPieces] = {
    {{101, 140}, {0.1f, 4.6818f}, 0},          // the grip must touch it
    {{137, 167}, {0.0897f, 2.2541f}, -26.67f},  // the grip must touch part 1 or part 2
    {{124, 91}, {0.0878f, 2.5834f}, 61.75f},
    {{60, 73}, {0.178f, 0.9734f}, 61.75f},  // done when the grip's box holds its position
};

// One stroke: the arrow's kind, place and clockwise turn in the hair layer.
struct Stroke {
    int kind;
    Vec2 at;
    float rotation;
};
// Every style starts with three straight strokes, combing the hair.
inline constexpr Stroke kComb1{kStraight, {434, 384}, 0};
inline constexpr Stroke kComb2{kStraight, {512, 384}, 0};
inline constexpr Stroke kComb3{kStraight, {603, 384}, 0};

// clang-format off
inline constexpr Stroke kStyle1[] = {
    kComb1, kComb2, kComb3,
    {kStraight, {411, 440}, 27}, {kStraight, {670, 441}, -27}, {kStraight, {570, 533}, 10.66f},
    {kCurved, {573, 526}, 6.84f}, {kCurved, {573, 526}, 6.84f}, {kStraight, {578, 398}, 10.66f},
    {kStraight, {576, 421}, 0}, {kStraight, {576, 421}, 19.67f},
    {kStraight, {412, 350}, 0}, {kStraight, {412, 350}, 0}, {kStraight, {412, 350}, 0},
    {kCurved, {488, 505}, -154.48f}, {kCurved, {488, 505}, -154.48f}, {kCurved, {488, 505}, -154.48f},
    {kCurved, {512, 505}, -154.48f},
};
inline constexpr Stroke kStyle2[] = {
    kComb1, kComb2, kComb3,
    {kCurved, {527, 440}, 6.84f},
    {kStraight, {476, 640}, 158.3f}, {kStraight, {476, 640}, 158.3f}, {kStraight, {476, 640}, 158.3f},
    {kStraight, {476, 640}, 158.3f}, {kStraight, {476, 640}, 158.3f},
};
inline constexpr Stroke kStyle3[] = {
    kComb1, kComb2, kComb3,
    {kStraight, {662, 510}, -35.28f}, {kStraight, {713, 474}, -28.88f}, {kStraight, {332, 473}, 27.99f},
    {kStraight, {539, 473}, 27.99f}, {kStraight, {539, 473}, 27.99f}, {kStraight, {539, 473}, 27.99f},
    {kCurved, {546, 528}, 17.88f}, {kCurved, {560, 465}, 17.88f}, {kStraight, {550, 511.01f}, 52.67f},
    {kStraight, {453, 334}, -27.29f}, {kStraight, {502, 430.01f}, -31.9f}, {kCurved, {474, 396}, 9.63f},
    {kCurved, {474, 396}, 204.58f}, {kCurved, {474, 396}, 204.58f}, {kCurved, {474, 396}, 204.58f},
    {kCurved, {516, 506}, 204.58f}, {kStraight, {599, 430}, -7.18f}, {kStraight, {448, 441}, -7.18f},
    {kCurved, {508, 506}, 204.58f},
};
inline constexpr Stroke kStyle4[] = {
    kComb1, kComb2, kComb3,
    {kStraight, {434, 384}, -13.65f}, {kStraight, {512, 384}, -13.65f}, {kStraight, {603, 384}, -13.65f},
    {kStraight, {557, 188}, -13.65f}, {kStraight, {557, 188}, -13.65f},
};
inline constexpr Stroke kStyle5[] = {
    kComb1, kComb2, kComb3,
    {kStraight, {434, 384}, 0}, {kStraight, {512, 384}, 0}, {kStraight, {603, 384}, 0},
    {kStraight, {634, 297}, 0},
};
inline constexpr Stroke kStyle6[] = {
    kComb1, kComb2, kComb3,
    {kCurved, {415, 392}, 6.84f}, {kStraight, {512, 384}, 0}, {kStraight, {603, 384}, 0},
};
// clang-format on
static_assert(std::size(kStyle1) == 18 && std::size(kStyle2) == 9 && std::size(kStyle3) == 22);
static_assert(std::size(kStyle4) == 8 && std::size(kStyle5) == 7 && std::size(kStyle6) == 6);

// The strokes of style 1 to 6; their count is the style's step count.
inline constexpr std::span<const Stroke> kStrokes[kStyles] = {kStyle1, kStyle2, kStyle3, kStyle4, kStyle5, kStyle6};
constexpr int stepCount(int style) { return int(kStrokes[style - 1].size()); }

// The hair stage ("HSHair_<style>_<stage>.png") the picture takes after step `step` of `style`,
// or 0 when it stays as it is: stage 1 after steps 1 and 2, stage step + 1 after later steps; after
// the last step stage step + 1 for styles 1 and 2, no change for the others.
constexpr int stageAfter(int style, int step) {
    if (step < stepCount(style)) return step <= 2 ? 1 : step + 1;
    return style <= 2 ? step + 1 : 0;
}
static_assert(stageAfter(1, 18) == 19 && stageAfter(3, 22) == 0 && stageAfter(3, 21) == 22);

// ---- timings
inline constexpr float kHintDelay = 0.5f;
inline constexpr Vec2 kHintFrom{310, 500};
inline constexpr Vec2 kHintTo{310, 270};
inline constexpr float kHintDuration = 1;
inline constexpr float kStrokeSoundEvery = 0.7f;  // the stroke sound is started again after this
inline constexpr float kNextArrowDelay = 1;
inline constexpr float kCompleteDelay = 3;
inline constexpr Vec2 kStepSparkle{376, 610};

inline constexpr const char* kStrokeSound = "towel11.mp3";
inline constexpr const char* kStampPicture = "PaintBrush1.png";
inline constexpr const char* kMarkerPicture = "PaintBrush111.png";

}  // namespace hairstyle

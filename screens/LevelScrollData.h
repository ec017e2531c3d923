#pragma once
// Where things sit on the level map's scroll layer (its own coordinates).
#include <array>

#include "engine/base/Geometry.h"

namespace level_map {

inline constexpr int kHouseCount = 21;

// House n (1 to 21) at kHouses[n - 1]; they climb from the bottom of the map to the top.
inline constexpr std::array<engine::Vec2, kHouseCount> kHouses = {{
    {599.57f, 201.85f}, {384, 177},          {194.4f, 268.68f},   {414.02f, 382.44f},  {579.92f, 537.84f},
    {118.56f, 527.8f},  {377.68f, 677.9f},   {170.7f, 747.42f},   {456.68f, 839.06f},  {246.54f, 944.92f},
    {509.64f, 1093.47f}, {366.47f, 1201.58f}, {582.69f, 1388.59f}, {118.1f, 1379.82f},  {351.86f, 1508.39f},
    {185.92f, 1609},    {434.78f, 1680},     {257.02f, 1832.5f},  {510.95f, 1923.92f}, {323.04f, 2035.66f},
    {582.06f, 2111.84f},
}};

struct Tree {
    engine::Vec2 position;
    const char* picture;
};

inline constexpr const char* kTree1 = "LevelTree1.png";
inline constexpr const char* kTree2 = "LevelTree2.png";

// In drawing order. Two sit off the map at (10000, 10000).
inline constexpr std::array<Tree, 18> kTrees = {{
    {{670.72f, 1198}, kTree2},    {{82.69f, 1070}, kTree2},  {{82.13f, 828}, kTree2},
    {{639.28f, 890}, kTree2},     {{702.17f, 70}, kTree2},   {{152, 1115}, kTree1},
    {{645.05f, 656}, kTree1},     {{675.07f, 268}, kTree1},  {{83.83f, 90}, kTree1},
    {{10000, 10000}, kTree2},     {{100, 2000}, kTree2},     {{82.13f, 1778}, kTree2},
    {{639.28f, 1900}, kTree2},    {{10000, 10000}, kTree2},  {{152, 2100}, kTree1},
    {{550, 1750}, kTree1},        {{675.07f, 1518}, kTree1}, {{83.83f, 1223.06f}, kTree1},
}};

// The scroll layer's vertical range: at -114 the bottom of the map shows, at -1360 the top. A drag
// that takes it to kBottomLimit or above stops it at kBottomY, one to kTopLimit or below at kTopY.
inline constexpr int kBottomY = -114;
inline constexpr int kBottomLimit = -113;
inline constexpr int kTopY = -1360;
inline constexpr int kTopLimit = -1351;
// Where the first visit of a run starts its scroll down to the bottom.
inline constexpr float kFirstVisitStartY = -1350;
// A drag of more than this many units over a house is a scroll, not a tap.
inline constexpr int kTapSlop = 4;

inline constexpr engine::Vec2 kSun = {630, 2600};
inline constexpr engine::Vec2 kBird = {630, 1450};
// The two birds that fly beside the first, in its space.
inline constexpr engine::Vec2 kFlockMates[2] = {{-50, 35}, {-50, -35}};
inline constexpr engine::Vec2 kMapPicture = {384, 1432};
inline constexpr engine::Vec2 kMapFoot = {384, -180};
inline constexpr engine::Vec2 kMapName = {354.67f, 1115.91f};
inline constexpr engine::Vec2 kMenuStart = {-250, 965};
// The sky particles, on the scene's layer.
inline constexpr engine::Vec2 kSky[2] = {{384, 362}, {384, 812}};

}  // namespace level_map

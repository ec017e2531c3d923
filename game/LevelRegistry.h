#pragma once
// The levels of the game: one row per level number, level 1 first. This is the level launcher the
// map's houses go through, and the one list that the demo, the tests and the tools read to know
// which levels exist.
#include <memory>
#include <span>

namespace engine {
class Scene;
}

// What a two-variant level is told through isHandView; levels with one variant leave it alone.
enum class LevelVariant { Keep, Hand, Foot };

struct LevelEntry {
    const char* title;  // what the player does there, for people and reports
    LevelVariant variant;
    bool clearsDesign;  // SeletedDesign = 0 before the level (the mehndi levels)
    // The level's scene, made for this level number; null for a level that is not in the game yet.
    std::unique_ptr<engine::Scene> (*scene)(int level);
};

// All 21 rows; row i is level i + 1.
std::span<const LevelEntry> LevelTable();
// The row of level N, or null outside 1 to 21.
const LevelEntry* FindLevel(int level);
// Whether level N has a scene in the game.
bool IsPlayable(int level);

// Sets the globals level N reads and replaces the running scene with the level's. Returns false,
// and changes no scene, for a number that has no scene in the game.
bool LaunchLevel(int level);

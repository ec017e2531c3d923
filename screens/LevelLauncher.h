#pragma once
// The level launcher: which scene each level number starts, and the globals set before it.

// Sets the globals level `level` (1 to 21) reads and replaces the running scene with the level's.
// Returns false, and changes no scene, for a number that has no scene in the game.
bool LaunchLevel(int level);

#pragma once
// The player's progress across runs: three keys of the engine's key-value store.

inline constexpr const char* kIsFirstTime = "isFirstTime";
inline constexpr const char* kUnlockLevel = "UnlockLevel";
inline constexpr const char* kNewOpenLevel = "NewOpenLevel";

// First run: writes the defaults when "isFirstTime" reads false.
void WriteFirstRunProgress();

// The completion step of level N, run once when its last task is done. A replayed level (one below
// the highest unlocked) changes nothing; otherwise level N + 1 opens and becomes the selected and
// newly opened level.
void CompleteLevel(int level);

// Reads and writes of the progress keys (absent keys read false and 0); every write is flushed.
// "UnlockLevel" always reads as a level, 1 to 21: a number outside reads as the nearest one.
int ReadProgress(const char* key);
void WriteProgress(const char* key, int value);

/*
 * Keeps the unlocked level in the engine's key-value store and moves the selection on when a level
 * is completed. Without a store, reads give 0 and writes do nothing.
 */
#include "app/Progress.h"

#include "app/Globals.h"
#include "engine/app/Engine.h"
#include "engine/storage/KeyValueStore.h"

namespace {
engine::KeyValueStore* store() { return engine::Engine::get().store(); }
}  // namespace

int ReadProgress(const char* key) { return store() ? store()->getInteger(key) : 0; }

void WriteProgress(const char* key, int value) {
    if (!store()) return;
    store()->setInteger(key, value);
    store()->flush();
}

void WriteFirstRunProgress() {
    if (!store() || store()->getBool(kIsFirstTime)) return;
    store()->setBool(kIsFirstTime, true);
    store()->flush();
    WriteProgress(kUnlockLevel, 1);
    WriteProgress(kNewOpenLevel, 1);
}

void CompleteLevel(int level) {
    // With 5 unlocked, completing 4 returns here and leaves SelectedView alone; completing 5
    // stores 6 and selects it.
    if (ReadProgress(kUnlockLevel) > level) return;
    WriteProgress(kUnlockLevel, level + 1);
    SelectedView = level + 1;
    WriteProgress(kNewOpenLevel, SelectedView);
}

#include "app/Progress.h"

#include <algorithm>
#include <string_view>

#include "app/Globals.h"
#include "engine/app/Engine.h"
#include "engine/storage/KeyValueStore.h"

namespace {
engine::KeyValueStore* store() { return engine::Engine::get().store(); }
}  // namespace

int ReadProgress(const char* key) {
    int value = store() ? store()->getInteger(key) : 0;
    // A damaged or hand-edited store may hold any number: the map shows houses 1 to 21.
    if (std::string_view(key) == kUnlockLevel) value = std::clamp(value, 1, 21);
    return value;
}

void WriteProgress(const char* key, int value) {
    if (!store()) return;
    store()->setInteger(key, value);
    store()->flush();
}

void WriteFirstRunProgress() {
    if (!store() || store()->getBool(kIsFirstTime)) return;
    // One write: a kill in between must never leave "isFirstTime" without the levels it promises.
    store()->writeBatch({{kIsFirstTime, true}, {kUnlockLevel, 1}, {kNewOpenLevel, 1}});
}

void CompleteLevel(int level) {
    if (ReadProgress(kUnlockLevel) > level) return;
    SelectedView = level + 1;
    // Both keys in one write, so the map never sees a level opened but not marked new (or the reverse).
    if (store()) store()->writeBatch({{kUnlockLevel, level + 1}, {kNewOpenLevel, SelectedView}});
}

#pragma once
// The level numbers the parameterised level tests run over: every level of the registry that is in
// the game (and, for the walkthrough test, has a script).
#include <filesystem>
#include <string>
#include <vector>

#include "game/LevelRegistry.h"
#include "platform/headless/Demo.h"

namespace velmora::test {

inline std::vector<int> playableLevels() {
    std::vector<int> levels;
    for (int n = 1; n <= int(LevelTable().size()); ++n)
        if (IsPlayable(n)) levels.push_back(n);
    return levels;
}

inline std::filesystem::path walkthroughDir() { return VELMORA_SOURCE_DIR "/walkthrough"; }

inline std::vector<int> levelsWithWalkthroughs() {
    std::vector<int> levels;
    for (int n : playableLevels())
        if (std::filesystem::exists(levelScript(walkthroughDir(), n))) levels.push_back(n);
    return levels;
}

inline std::string levelName(int level) { return "Level" + std::to_string(level); }

}  // namespace velmora::test

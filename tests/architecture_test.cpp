// The game's layers depend one way: engine <- app <- screens <- levels <- game. A file may include
// its own layer and the ones below it, never one above; the engine includes nothing of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kLayers = {"engine", "app", "screens", "levels", "game"};

int layerOf(const std::string& folder) {
    for (size_t i = 0; i < kLayers.size(); ++i)
        if (kLayers[i] == folder) return int(i);
    return -1;
}

TEST(Architecture, LayersIncludeOnlyThemselvesAndWhatLiesBelow) {
    const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/)");
    int files = 0;
    for (size_t layer = 0; layer < kLayers.size(); ++layer) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VELMORA_SOURCE_DIR) / kLayers[layer])) {
            const auto ext = entry.path().extension();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                int target = layerOf(m[1]);
                EXPECT_LE(target, int(layer)) << entry.path().string() << ":" << number << " includes "
                                              << m[1] << "/, a layer above " << kLayers[layer] << "/";
            }
        }
    }
    EXPECT_GT(files, 50);  // the tree was found
}

}  // namespace

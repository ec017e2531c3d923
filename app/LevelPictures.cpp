#include "app/LevelPictures.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "engine/app/Engine.h"
#include "engine/graphics/PictureStore.h"
#include "engine/storage/FileSearch.h"

std::map<int, std::vector<std::string>> ParseLevelPictures(std::istream& in) {
    std::map<int, std::vector<std::string>> levels;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        int level = 0;
        if (blank == std::string::npos || blank + 1 >= line.size()) continue;
        auto [end, ec] = std::from_chars(line.data(), line.data() + blank, level);
        if (ec != std::errc() || end != line.data() + blank) continue;
        levels[level].push_back(line.substr(blank + 1));
    }
    return levels;
}

namespace {

// Starts decoding level N's pictures into the store new caches keep theirs in; the store, or null
// when there is none or nothing to decode.
engine::PictureStore* decodeLevel(int level, int threads) {
    engine::PictureStore* store = engine::PictureStore::forNewCaches();
    engine::Engine* engine = engine::Engine::current();
    if (!store || !engine) return nullptr;
    const engine::FileSearch& files = engine->files();
    std::ifstream in(files.fullPathFor("level-pictures.txt"));
    if (!in) return nullptr;
    const auto levels = ParseLevelPictures(in);
    auto it = levels.find(level);
    if (it == levels.end()) return nullptr;
    const std::filesystem::path root = files.assetRoot().lexically_normal();
    std::vector<std::filesystem::path> paths;
    for (const std::string& relative : it->second) {
        const std::filesystem::path path = (root / relative).lexically_normal();
        // Only pictures of the asset tree: a listed path may not climb out of it.
        if (std::filesystem::path(relative).is_absolute() || path.lexically_relative(root).string().starts_with(".."))
            continue;
        paths.push_back(path);
    }
    store->decodeAhead(std::move(paths), threads);
    return store;
}

}  // namespace

void DecodeLevelPicturesAhead(int level) { decodeLevel(level, 2); }

void DecodeLevelPicturesNow(int level) {
    if (engine::PictureStore* store = decodeLevel(level, 4)) store->waitForDecodeAhead();
}

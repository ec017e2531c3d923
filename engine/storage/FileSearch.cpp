/*
 * Resolves bare names against the search folders in the order they were added, recording each
 * accepted name.
 */
#include "engine/storage/FileSearch.h"

#include <fstream>
#include <sstream>

namespace engine {

bool FileSearch::isBareName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::filesystem::path FileSearch::fullPathFor(const std::string& name) const {
    if (!isBareName(name)) return {};
    // Recorded before the search, so a name no folder has is listed too, while a refused one is
    // not.
    lookedUp_.insert(name);
    std::error_code ec;
    for (const auto& folder : folders_) {
        std::filesystem::path p = root_ / folder / name;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool FileSearch::read(const std::string& name, std::string& bytes) const {
    auto path = fullPathFor(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // For an empty file the insertion above sets ss's failbit, yet str() still gives an empty
    // string and the read succeeds.
    bytes = ss.str();
    return true;
}

std::filesystem::path FileSearch::writableFolder() const {
    std::error_code ec;
    if (!writable_.empty()) std::filesystem::create_directories(writable_, ec);
    return writable_;
}

}  // namespace engine

#pragma once
// Pictures by bare file name, decoded once and kept by full path. A name is looked up in the asset
// folders, then in the writable folder (pictures the game saved itself). A missing or damaged
// picture gives the shared empty texture and is recorded as missing; nothing is drawn for it.
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/graphics/Texture.h"

namespace engine {

class TextureCache {
public:
    // The cache the engine's services name, or a process-wide one when none is set (runs without a
    // window still need picture sizes).
    static TextureCache& current();

    // Looks the name up through the running engine's FileSearch.
    TexturePtr get(const std::string& name);
    // Decodes a picture by full path (no search); empty when it cannot be read.
    TexturePtr getFile(const std::filesystem::path& path);

    // Forgets every texture; sprites that show one keep it alive until they let go.
    void removeAll();
    // Frees the textures nothing but the cache holds.
    void removeUnused();
    // Forgets the texture of one file (it has been rewritten).
    void forgetFile(const std::filesystem::path& path);

    size_t size() const { return byPath_.size(); }
    bool holds(const std::filesystem::path& path) const { return byPath_.count(path.lexically_normal().string()) != 0; }

private:
    std::unordered_map<std::string, TexturePtr> byPath_;
};

}  // namespace engine

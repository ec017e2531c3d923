#pragma once
// Pictures by bare file name, decoded once and kept by full path. A name is looked up in the asset
// folders, then in the writable folder (pictures the game saved itself). A missing or damaged
// picture gives the shared empty texture and is recorded as missing; nothing is drawn for it.
//
// Scenes drop the cache as they start (removeAll), so by default every scene decodes its pictures
// afresh. A cache with a PictureStore (PictureStore::setForNewCaches, or keepDecodedIn) also looks
// there before decoding and keeps what it decodes there: the desktop window gives every session the
// process's store and has its worker decode the asset folders ahead; tests and the headless runner
// decode as they go.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/graphics/PictureStore.h"
#include "engine/graphics/Texture.h"

namespace engine {

class TextureCache {
public:
    TextureCache() : store_(PictureStore::forNewCaches()) {}

    // The cache the engine's services name, or a process-wide one when none is set (runs without a
    // window still need picture sizes).
    static TextureCache& current();

    // Looks the name up through the running engine's FileSearch.
    TexturePtr get(const std::string& name);
    // Decodes a picture by full path (no search); empty when it cannot be read.
    TexturePtr getFile(const std::filesystem::path& path);

    // Forgets every texture; sprites that show one keep it alive until they let go.
    void removeAll();
    // Frees the textures nothing but the cache (and its store) holds.
    void removeUnused();
    // Forgets the texture of one file (it has been rewritten), in the store too.
    void forgetFile(const std::filesystem::path& path);

    size_t size() const { return byPath_.size(); }
    bool holds(const std::filesystem::path& path) const { return byPath_.count(path.lexically_normal().string()) != 0; }

    // Looks pictures up in the store before decoding them, and keeps what it decodes there (null:
    // neither). The store must outlive the cache.
    void keepDecodedIn(PictureStore* store) { store_ = store; }
    PictureStore* store() const { return store_; }
    // Files this cache had to decode itself (the rest came from its store).
    uint64_t decodes() const { return decodes_; }
    // From now on each file the cache takes in (decoded or from its store) is added to `files` by
    // full path, again after a drop (null: no longer). What a scene shows, for decoding it ahead.
    void recordFilesInto(std::vector<std::string>* files) { recorded_ = files; }

private:
    std::unordered_map<std::string, TexturePtr> byPath_;
    PictureStore* store_ = nullptr;
    uint64_t decodes_ = 0;
    std::vector<std::string>* recorded_ = nullptr;
};

}  // namespace engine

/*
 * Turns a picture name into a path through the running engine's FileSearch, then into a texture:
 * first from the map, next from the PictureStore if there is one, and last by decoding. Files
 * taken in by either of the last two ways enter the map and the recorded list.
 */
#include "engine/graphics/TextureCache.h"

#include "engine/app/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/storage/FileSearch.h"

namespace engine {

namespace {

const TexturePtr& emptyTexture() {
    static const TexturePtr empty = Texture::makeEmpty();
    return empty;
}

}  // namespace

TextureCache& TextureCache::current() {
    if (Engine* e = Engine::current(); e && e->textures()) return *e->textures();
    static TextureCache fallback;
    return fallback;
}

TexturePtr TextureCache::get(const std::string& name) {
    Engine* engine = Engine::current();
    if (!engine) return emptyTexture();
    FileSearch& files = engine->files();
    std::filesystem::path path = files.fullPathFor(name);
    if (path.empty() && FileSearch::isBareName(name) && !files.writableFolder().empty()) {
        // The error code keeps a failed file test from throwing; the name then counts as not
        // found.
        std::error_code ec;
        std::filesystem::path saved = files.writableFolder() / name;
        if (std::filesystem::is_regular_file(saved, ec)) path = saved;
    }
    TexturePtr tex = path.empty() ? emptyTexture() : getFile(path);
    if (tex->empty()) files.reportMissing(name);
    return tex;
}

TexturePtr TextureCache::getFile(const std::filesystem::path& path) {
    // Normalising makes "a/../b.png" and "b.png" share one entry. It works on the text alone, so
    // links are not resolved.
    std::string key = path.lexically_normal().string();
    if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
    // The file's stamp is taken before it is read: a file rewritten meanwhile is read again later.
    PictureStore::Stamp stamp;
    const bool stamped = store_ && PictureStore::stampOf(path, stamp);
    if (stamped) {
        if (TexturePtr kept = store_->find(key, stamp)) {
            byPath_.emplace(key, kept);
            if (recorded_) recorded_->push_back(key);
            return kept;
        }
    }
    std::optional<Image> image = Image::load(path);
    // Counted before the result is checked, so failed decodes count too.
    ++decodes_;
    if (!image) return emptyTexture();  // damaged: not kept, so a repaired file loads next time
    TexturePtr tex = Texture::fromImage(std::move(*image));
    byPath_.emplace(key, tex);
    if (recorded_) recorded_->push_back(key);
    if (stamped && !tex->empty()) store_->keep(key, tex, stamp);
    return tex;
}

void TextureCache::removeAll() { byPath_.clear(); }

void TextureCache::removeUnused() {
    for (auto it = byPath_.begin(); it != byPath_.end();) {
        // The store's hold on a picture counts as the cache's own.
        long holders = it->second.use_count() - (store_ && store_->holds(it->first, it->second) ? 1 : 0);
        if (holders == 1)
            it = byPath_.erase(it);
        else
            ++it;
    }
}

void TextureCache::forgetFile(const std::filesystem::path& path) {
    // The key must be built as getFile builds it, or neither the map nor the store would match.
    const std::string key = path.lexically_normal().string();
    byPath_.erase(key);
    if (store_) store_->forget(key);
}

}  // namespace engine

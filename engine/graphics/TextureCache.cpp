/*
 * Turns picture names into shared textures: get() resolves a name to a path, and getFile() decodes
 * that path once and keeps the result under its normalized form. Failures yield one shared empty
 * texture, so callers receive a usable pointer either way.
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
    // The error_code overload makes a failed file check count as not found instead of throwing.
    if (path.empty() && FileSearch::isBareName(name) && !files.writableFolder().empty()) {
        std::error_code ec;
        std::filesystem::path saved = files.writableFolder() / name;
        if (std::filesystem::is_regular_file(saved, ec)) path = saved;
    }
    TexturePtr tex = path.empty() ? emptyTexture() : getFile(path);
    // Failed decodes are not cached, so each further request reports the name again.
    if (tex->empty()) files.reportMissing(name);
    return tex;
}

TexturePtr TextureCache::getFile(const std::filesystem::path& path) {
    // "a/./b.png" and "a/x/../b.png" share the key "a/b.png"; the disk is not consulted, so
    // symbolic links keep separate entries.
    std::string key = path.lexically_normal().string();
    if (auto it = byPath_.find(key); it != byPath_.end()) return it->second;
    std::optional<Image> image = Image::load(path);
    if (!image) return emptyTexture();  // damaged: not kept, so a repaired file loads next time
    TexturePtr tex = Texture::fromImage(std::move(*image));
    byPath_.emplace(key, tex);
    return tex;
}

void TextureCache::removeAll() { byPath_.clear(); }

void TextureCache::removeUnused() {
    for (auto it = byPath_.begin(); it != byPath_.end();) {
        // A count of 1 is the map's own reference.
        if (it->second.use_count() == 1)
            it = byPath_.erase(it);
        else
            ++it;
    }
}

void TextureCache::forgetFile(const std::filesystem::path& path) { byPath_.erase(path.lexically_normal().string()); }

}  // namespace engine

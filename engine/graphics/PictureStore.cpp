/*
 * Keeps textures in a map by key, beside a list of the same keys ordered by latest use, with a
 * running byte total that budget checks read. Lookups and explicit keeps work on these under one
 * mutex, and so do the worker threads, which take files from a shared index, decode them unlocked
 * and lock again to insert. Methods ending in Locked expect the caller to hold that mutex.
 */
#include "engine/graphics/PictureStore.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "engine/graphics/Image.h"

namespace engine {

namespace {
// Four bytes a pixel, widened before multiplying so that large sizes don't overflow int: 1920 x
// 1080 counts as 8,294,400 bytes.
size_t bytesOf(const Texture& t) { return size_t(t.width()) * size_t(t.height()) * 4; }
std::atomic<PictureStore*> newCachesStore{nullptr};
}  // namespace

void PictureStore::setForNewCaches(PictureStore* store) { newCachesStore = store; }
PictureStore* PictureStore::forNewCaches() { return newCachesStore; }

PictureStore::~PictureStore() { stopWorkers(); }

PictureStore& PictureStore::shared() {
    static PictureStore store(size_t(512) << 20);
    return store;
}

void PictureStore::setBudget(size_t budgetBytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    budget_ = budgetBytes;
    while (bytes_ > budget_ && !uses_.empty()) dropLocked(kept_.find(uses_.back()));
}

bool PictureStore::stampOf(const std::filesystem::path& file, Stamp& stamp) {
    std::error_code ec;
    stamp.size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    stamp.time = std::filesystem::last_write_time(file, ec);
    return !ec;
}

// The map entry goes last, because the byte count and the list position are both read from it.
void PictureStore::dropLocked(std::unordered_map<std::string, Kept>::iterator it) {
    bytes_ -= bytesOf(*it->second.texture);
    uses_.erase(it->second.use);
    kept_.erase(it);
}

TexturePtr PictureStore::find(const std::string& key, const Stamp& stamp) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = kept_.find(key);
    if (it == kept_.end()) return nullptr;
    if (!(it->second.stamp == stamp)) {  // rewritten since
        dropLocked(it);
        return nullptr;
    }
    // Splicing moves the node without invalidating iterators, so the entry's stored `use` stays
    // right.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.texture;
}

void PictureStore::keepLocked(const std::string& key, const TexturePtr& texture, const Stamp& stamp, unsigned batch) {
    // The first picture kept for a key stays. One larger than the whole budget is refused here,
    // before the loop below could empty the store for it.
    if (kept_.count(key) || bytesOf(*texture) > budget_) return;
    while (bytes_ + bytesOf(*texture) > budget_ && !uses_.empty()) dropLocked(kept_.find(uses_.back()));
    uses_.push_front(key);
    kept_.emplace(key, Kept{texture, stamp, uses_.begin(), batch});
    bytes_ += bytesOf(*texture);
}

bool PictureStore::spareLocked(const Kept& kept) const {
    // A use count of 1 means the store's own reference is the only one left.
    return kept.batch != batch_ && kept.texture.use_count() == 1;
}

// Walks from the least recently used end, stepping over pictures that must stay. Spares already
// dropped are gone even when the result is false.
bool PictureStore::roomAheadLocked(size_t bytes) {
    auto it = uses_.end();
    while (bytes_ + bytes > budget_ && it != uses_.begin()) {
        auto candidate = std::prev(it);
        auto kept = kept_.find(*candidate);
        if (spareLocked(kept->second))
            dropLocked(kept);  // `it`, the next one, stays valid
        else
            it = candidate;
    }
    return bytes_ + bytes <= budget_;
}

void PictureStore::keep(const std::string& key, const TexturePtr& texture, const Stamp& stamp) {
    std::lock_guard<std::mutex> lock(mutex_);
    keepLocked(key, texture, stamp);
}

void PictureStore::forget(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = kept_.find(key); it != kept_.end()) dropLocked(it);
}

bool PictureStore::holds(const std::string& key, const TexturePtr& texture) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = kept_.find(key);
    return it != kept_.end() && it->second.texture == texture;
}

size_t PictureStore::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_.size();
}

void PictureStore::decodeAhead(std::vector<std::filesystem::path> files, int threads) {
    // The old workers must be joined first: they read the list, the index and the batch number
    // without locking.
    stopWorkers();
    stopping_ = false;
    ++batch_;
    {
        // What this call lists and the store already holds counts as its own: making room for the
        // rest must not push it out.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& file : files)
            if (auto kept = kept_.find(file.lexically_normal().string()); kept != kept_.end()) kept->second.batch = batch_;
    }
    ahead_ = std::move(files);
    next_ = 0;
    for (int i = 0; i < std::max(1, threads); ++i)
        workers_.emplace_back([this] {
            decodeFrom(ahead_);
            SDL_TLSCleanup();  // what SDL kept for this thread (a decoder's error message)
        });
}

void PictureStore::waitForDecodeAhead() {
    for (auto& w : workers_) w.join();
    workers_.clear();
}

void PictureStore::stopWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, which is released before joining: a worker needs the mutex to see
        // the flag and finish.
        stopping_ = true;
    }
    for (auto& w : workers_) w.join();
    workers_.clear();
}

void PictureStore::decodeFrom(const std::vector<std::filesystem::path>& files) {
    // Each fetch_add hands out a different index, so no two workers take the same entry. With
    // three files and two workers, indexes 3 and 4 end the loops.
    for (size_t i; (i = next_.fetch_add(1)) < files.size();) {
        const auto& file = files[i];
        const std::string key = file.lexically_normal().string();
        Stamp stamp;
        // Stamped before reading: if the file is rewritten during the decode, the older stamp no
        // longer matches and find() drops the picture.
        if (!stampOf(file, stamp)) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
            if (kept_.count(key)) continue;
            // With the budget used up and nothing to push out, further decoding would be wasted,
            // so the worker ends.
            const bool full = bytes_ >= budget_ &&
                              std::none_of(kept_.begin(), kept_.end(), [&](const auto& k) { return spareLocked(k.second); });
            if (full) return;
        }
        std::optional<Image> image = Image::load(file);
        if (!image) continue;  // damaged: left for the scene that asks for it to report
        TexturePtr tex = Texture::fromImage(std::move(*image));
        if (tex->empty()) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked again because a stop may have been asked for during the unlocked decode.
        if (stopping_) return;
        if (roomAheadLocked(bytesOf(*tex))) keepLocked(key, tex, stamp, batch_);
    }
}

}  // namespace engine

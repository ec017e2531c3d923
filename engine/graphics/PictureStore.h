#pragma once
// Decoded pictures kept by full path beyond the texture cache's drops, so that a scene change does
// not decode again what an earlier scene (or the worker that decodes ahead) already decoded. A
// kept picture is served only while its file is unchanged (same size and time). Up to a budget of
// pixel bytes; the least recently used go first. Thread-safe: one worker decodes ahead while the
// main thread looks pictures up.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/graphics/Texture.h"

namespace engine {

class PictureStore {
public:
    explicit PictureStore(size_t budgetBytes) : budget_(budgetBytes) {}
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // The process's store (512 MB unless set otherwise).
    static PictureStore& shared();
    // Changes the budget; what no longer fits goes, the least recently used first.
    void setBudget(size_t budgetBytes);
    // The store texture caches made from now on keep their pictures in (none unless set), so that
    // every session a process runs shares one.
    static void setForNewCaches(PictureStore* store);
    static PictureStore* forNewCaches();

    // A file as it is now: a changed size or time means it was rewritten.
    struct Stamp {
        uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Stamp&) const = default;
    };
    static bool stampOf(const std::filesystem::path& file, Stamp& stamp);

    // Keys are lexically normal full paths. The kept picture, if its file still has this stamp.
    TexturePtr find(const std::string& key, const Stamp& stamp);
    // Keeps a picture decoded from a file that had this stamp before it was read.
    void keep(const std::string& key, const TexturePtr& texture, const Stamp& stamp);
    void forget(const std::string& key);
    // Whether the store holds this very texture for the key.
    bool holds(const std::string& key, const TexturePtr& texture) const;
    size_t size() const;

    // Decodes the files, in order, on `threads` worker threads, as far as the budget goes. To make
    // room it pushes out, least recently used first, only pictures nothing else holds (a running
    // scene's stay) and never those this call lists. A new call replaces the list; files already
    // kept are skipped.
    void decodeAhead(std::vector<std::filesystem::path> files, int threads = 2);
    // Waits until the workers are through their list.
    void waitForDecodeAhead();

private:
    struct Kept {
        TexturePtr texture;
        Stamp stamp;
        std::list<std::string>::iterator use;  // its place in uses_ (most recent first)
        unsigned batch = 0;                     // the latest decodeAhead call that listed it (0: none)
    };
    void dropLocked(std::unordered_map<std::string, Kept>::iterator it);
    void keepLocked(const std::string& key, const TexturePtr& texture, const Stamp& stamp, unsigned batch = 0);
    // Whether decoding ahead may push this one out: no one else holds it, and the latest call does
    // not list it.
    bool spareLocked(const Kept& kept) const;
    // Pushes out spare pictures until `bytes` more fit; false when they do not even so.
    bool roomAheadLocked(size_t bytes);
    void stopWorkers();
    void decodeFrom(const std::vector<std::filesystem::path>& files);

    mutable std::mutex mutex_;
    size_t budget_;
    size_t bytes_ = 0;
    std::unordered_map<std::string, Kept> kept_;
    std::list<std::string> uses_;
    std::vector<std::filesystem::path> ahead_;  // what the workers decode
    std::atomic<size_t> next_{0};               // the next of them to take
    std::vector<std::thread> workers_;
    bool stopping_ = false;
    unsigned batch_ = 0;  // the latest decodeAhead call
};

}  // namespace engine

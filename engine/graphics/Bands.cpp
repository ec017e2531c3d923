/*
 * Splits a job's rows into bands that the workers and the caller claim from an atomic counter.
 * run() publishes the job under the mutex, wakes the workers, takes bands itself, then waits for
 * the rest. Between jobs the workers sleep in workerLoop() and recognise a new one by job_.
 */
#include "engine/graphics/Bands.h"

#include <algorithm>
#include <cstdlib>

namespace engine {


BandPool::BandPool(int threads) {
    // Counts from 1 because the caller is a thread too: 4 starts three workers.
    for (int i = 1; i < std::max(1, threads); ++i) workers_.emplace_back([this] { workerLoop(); });
}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

BandPool& BandPool::shared() {
    static BandPool pool([] {
        if (const char* v = std::getenv("VELMORA_THREADS"); v && *v) {
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            // Text after the number, as in "4x", falls through to the core count.
            if (end && *end == 0 && n >= 1) return int(std::min(n, 64L));
        }
        // A frame is a few milliseconds of work: beyond four threads waking them costs more than
        // what is left to share.
        return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    }());
    return pool;
}

void BandPool::runBands() {
    // fetch_add gives each band to one thread. 100 rows in bands of 32 make 4 bands, the last
    // being 96 to 100.
    for (int b; (b = nextBand_.fetch_add(1)) < bands_;) {
        (*work_)(b * bandRows_, std::min(rows_, (b + 1) * bandRows_));
        if (doneBands_.fetch_add(1) + 1 == bands_) {
            // Without the lock, this signal could fall between run()'s check and its sleep and be
            // lost.
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}

void BandPool::run(int rows, int bandRows, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    bandRows = std::max(1, bandRows);
    if (workers_.empty() || rows <= bandRows) {
        for (int y = 0; y < rows; y += bandRows) work(y, std::min(rows, y + bandRows));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        rows_ = rows, bandRows_ = bandRows, bands_ = (rows + bandRows - 1) / bandRows;
        nextBand_ = 0, doneBands_ = 0;
        ++job_;
    }
    wake_.notify_all();
    runBands();
    std::unique_lock<std::mutex> lock(mutex_);
    // A worker may still be reading the job's fields after the last band, and the next run()
    // overwrites them, hence active_.
    done_.wait(lock, [this] { return doneBands_ == bands_ && active_ == 0; });
    work_ = nullptr;
}

void BandPool::workerLoop() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
            if (stopping_) return;
            seen = job_;
            // A job whose bands are all taken is left alone: its caller may be returning.
            if (!work_ || nextBand_ >= bands_) continue;
            ++active_;
        }
        runBands();
        std::lock_guard<std::mutex> lock(mutex_);
        if (--active_ == 0 && doneBands_ == bands_) done_.notify_all();
    }
}

}  // namespace engine

#pragma once
// Work over the rows of a picture, split into bands that a small pool of threads and the calling
// thread share. The caller waits until every band is done, so to everything else the work is one
// synchronous call. Callers make each row's result independent of how the rows are banded, so the
// number of threads changes how fast a frame is made, never its pixels.
//
// The pool has VELMORA_THREADS threads in all (counting the caller) when that is set, else one per
// core up to four; with one there are no other threads and bands run in order on the caller.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BandPool {
public:
    // threads: in all, counting the caller (at least 1).
    explicit BandPool(int threads);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // The pool every compositor shares, sized as the header says.
    static BandPool& shared();

    int threads() const { return int(workers_.size()) + 1; }

    // Calls work(y0, y1) for consecutive bands of at most bandRows rows covering 0..rows, and
    // returns when all have been done. Bands run concurrently and in any order; one call at a time.
    void run(int rows, int bandRows, const std::function<void(int, int)>& work);


private:
    void workerLoop();
    void runBands();

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::atomic<uint64_t> job_{0};  // counts the calls of run(), so that workers see a new one
    bool stopping_ = false;
    // the current job: the caller returns once every band is done and no worker is still in it
    const std::function<void(int, int)>* work_ = nullptr;
    int rows_ = 0, bandRows_ = 1, bands_ = 0, active_ = 0;
    std::atomic<int> nextBand_{0}, doneBands_{0};
};

}  // namespace engine

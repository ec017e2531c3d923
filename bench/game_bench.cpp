// The game as a player feels it: how long the change into each level takes (its scene built, its
// pictures decoded or found decoded ahead, the first frame composed), and the whole demo chain
// with its peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/Globals.h"
#include "app/LevelPictures.h"
#include "engine/graphics/PictureStore.h"
#include "engine/graphics/TextureCache.h"
#include "engine/graphics/Texture.h"
#include "game/LevelRegistry.h"
#include "platform/headless/Demo.h"
#include "platform/headless/Session.h"

using namespace velmora;
namespace fs = std::filesystem;

namespace {
double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}
}  // namespace

// From the tap's end to the level on screen: the registry's launcher replaces the map, the next
// tick builds the level (its overlay flushes the texture cache, so every picture is decoded again,
// as when a player arrives) and the frame is composed.
static void BM_SceneChangeIntoLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    SessionOptions options;
    options.store = {{"isFirstTime", true}, {"UnlockLevel", 21}, {"NewOpenLevel", 21}};
    Session session(options);
    for (auto _ : state) {
        SelectedView = level;
        LaunchLevel(level);
        session.frames(1);
        benchmark::DoNotOptimize(session.frame().pixels());
    }
    state.SetLabel(FindLevel(level)->title);
}
static void EveryPlayableLevel(benchmark::internal::Benchmark* b) {
    for (int n = 1; n <= 21; ++n)
        if (IsPlayable(n)) b->Arg(n);
}
BENCHMARK(BM_SceneChangeIntoLevel)->Apply(EveryPlayableLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same in the window: there the map has had the level's pictures decoded ahead into the
// process's picture store, so the change builds the scene and composes its frame.
static void BM_SceneChangeIntoLevelDecodedAhead(benchmark::State& state) {
    const int level = int(state.range(0));
    engine::PictureStore store(size_t(256) << 20);
    engine::PictureStore::setForNewCaches(&store);
    {
        SessionOptions options;
        options.store = {{"isFirstTime", true}, {"UnlockLevel", 21}, {"NewOpenLevel", 21}};
        Session session(options);
        uint64_t decodes = 0;  // what the changes still had to decode themselves
        for (auto _ : state) {
            state.PauseTiming();
            DecodeLevelPicturesAhead(level);  // what the map does while it is up
            store.waitForDecodeAhead();
            const uint64_t before = session.engine().textures()->decodes();
            state.ResumeTiming();
            SelectedView = level;
            LaunchLevel(level);
            session.frames(1);
            benchmark::DoNotOptimize(session.frame().pixels());
            decodes += session.engine().textures()->decodes() - before;
        }
        state.counters["decodes"] = double(decodes) / double(state.iterations());
    }
    engine::PictureStore::setForNewCaches(nullptr);
    state.SetLabel(FindLevel(level)->title);
}
BENCHMARK(BM_SceneChangeIntoLevelDecodedAhead)->Apply(EveryPlayableLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// In the window, into a level the map did not decode ahead (not the newest): the launcher has its
// pictures decoded on four workers before the scene is built.
static void BM_SceneChangeIntoLevelColdInTheWindow(benchmark::State& state) {
    const int level = int(state.range(0));
    const size_t budget = size_t(256) << 20;
    engine::PictureStore store(budget);
    engine::PictureStore::setForNewCaches(&store);
    {
        SessionOptions options;
        options.store = {{"isFirstTime", true}, {"UnlockLevel", 21}, {"NewOpenLevel", 21}};
        Session session(options);
        for (auto _ : state) {
            state.PauseTiming();
            store.setBudget(0);  // nothing kept: every picture decoded again
            store.setBudget(budget);
            state.ResumeTiming();
            SelectedView = level;
            LaunchLevel(level);
            session.frames(1);
            benchmark::DoNotOptimize(session.frame().pixels());
        }
    }
    engine::PictureStore::setForNewCaches(nullptr);
    state.SetLabel(FindLevel(level)->title);
}
BENCHMARK(BM_SceneChangeIntoLevelColdInTheWindow)->Apply(EveryPlayableLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

// The demo from a fresh install through every level with a walkthrough, headless and flat out,
// with the process's peak resident memory afterwards.
static void BM_DemoChain(benchmark::State& state) {
    for (auto _ : state) {
        DemoOptions options;
        options.out = fs::temp_directory_path() / ("velmora-bench-demo-" + std::to_string(::getpid()));
        std::ostringstream log;
        DemoResult result = runDemo(options, log);
        if (result.status != 0) state.SkipWithError(result.error.c_str());
        state.counters["levels"] = double(result.shots.size());
        fs::remove_all(options.out);
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_DemoChain)->Unit(benchmark::kSecond)->Iterations(1);

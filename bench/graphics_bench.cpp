// Picture costs against the bandwidth floor: copying one 768 x 1024 frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/BenchScenes.h"
#include "engine/graphics/Bands.h"
#include "tests/support/TempFolder.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace bench;

namespace {

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> from(size_t(kW) * kH, 0x12345678u), to(size_t(kW) * kH);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

// The level frame as the game composes it: the draws worked out on one thread, then played in bands
// on the shared pool.
void BM_ComposeFrame(benchmark::State& state) {
    LevelFrame f;
    for (auto _ : state) {
        f.eng.renderFrame();
        benchmark::DoNotOptimize(f.compositor.frame().pixels());
    }
    state.counters["threads"] = BandPool::shared().threads();
    if (const char* dir = std::getenv("VELMORA_BENCH_SHOTS")) f.compositor.saveFrame(std::filesystem::path(dir) / "ours.png");
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frame on one thread: what a machine with one core gets.
void BM_ComposeFrameOneThread(benchmark::State& state) {
    BandPool one(1);
    LevelFrame f(&one);
    for (auto _ : state) {
        f.eng.renderFrame();
        benchmark::DoNotOptimize(f.compositor.frame().pixels());
    }
}
BENCHMARK(BM_ComposeFrameOneThread)->Unit(benchmark::kMicrosecond);

// One long rub: 1000 stamps of a 64 x 64 brush, each freshly made and turned at random, erasing
// into a window-size surface.
void BM_EraserStroke1000(benchmark::State& state) {
    Engine eng;
    eng.setView(std::make_unique<View>("bench", Size{kW, kH}));
    auto canvas = RenderTexture::create(kW, kH);
    TexturePtr brush = blob(64, 64, {255, 255, 255, 255});
    std::mt19937 rng(11);
    for (auto _ : state) {
        // Each stroke starts on a fresh snapshot, as a rub step does.
        state.PauseTiming();
        canvas->clear(0.9f, 0.7f, 0.6f, 1);
        state.ResumeTiming();
        canvas->begin();
        for (int k = 0; k < 1000; ++k) {
            auto stamp = Sprite::createWithTexture(brush);
            stamp->setBlendFunc(BlendFunc::eraser());
            stamp->setRotation(float(rng() % 211 + 150));
            // a stroke sweeping across the face, one design unit per stamp
            stamp->setPosition(200 + (k % 400) + 0.37f * (k / 400), 300 + 100 * std::sin(k * 0.01f));
            canvas->drawNode(*stamp);
        }
        canvas->end();
        benchmark::DoNotOptimize(canvas->texture()->pixels());
    }
}
BENCHMARK(BM_EraserStroke1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A screenshot of the level frame written as a PNG (the headless runner's `shot`, a shared picture).
void BM_SaveFrame(benchmark::State& state) {
    LevelFrame f;
    f.eng.renderFrame();
    TempFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(f.compositor.saveFrame(folder / "shot.png"));
    state.counters["bytes"] = double(std::filesystem::file_size(folder / "shot.png"));
}
BENCHMARK(BM_SaveFrame)->Unit(benchmark::kMillisecond);

}  // namespace

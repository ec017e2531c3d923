// Particle drawing: 100, 1,000 and 10,000 live particles of the game's two kinds, tinted confetti
// (over) and additive sparkles, drawn in a frame. "us_per_particle" is the figure to read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "bench/BenchScenes.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/graphics/Bands.h"
#include "engine/graphics/Image.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using namespace bench;

namespace {

// A white picture (the particle's colour tints it) with the alpha `shape` gives at each texel
// centre, from the picture's centre in half-sizes.
template <class Shape>
TexturePtr whitePicture(int w, int h, Shape shape) {
    auto t = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            float a = shape(std::abs((x + 0.5f) / w * 2 - 1), std::abs((row + 0.5f) / h * 2 - 1));
            t->pixels()[row * w + x] = premultiplied({255, 255, 255, uint8_t(std::clamp(a, 0.0f, 1.0f) * 255)});
        }
    return t;
}

// A confetti piece: a strip with soft ends.
TexturePtr confettiPicture() {
    return whitePicture(32, 32, [](float dx, float dy) { return (1 - std::max(dx * 16 / 14, dy * 16 / 7)) * 6.7f; });
}

// A soft four-pointed star.
TexturePtr sparklePicture() {
    return whitePicture(64, 64, [](float dx, float dy) {
        return 1 - std::sqrt(dx) - std::sqrt(dy) + 0.3f * std::max(0.0f, 1 - 4 * (dx * dx + dy * dy));
    });
}

// A description as the game's: two seconds of life, emitted at the rate that keeps `count` alive,
// spread over the frame.
std::string description(int count, const char* texture, bool additive) {
    auto real = [](const char* key, double v) {
        return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>\n";
    };
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n";
    s += real("maxParticles", count) + real("duration", -1) + real("particleLifespan", 2) + real("angle", 270) +
         real("angleVariance", 30) + real("speed", 40) + real("speedVariance", 20) +
         real("sourcePositionVariancex", 384) + real("sourcePositionVariancey", 512) + real("rotationStartVariance", 180) +
         real("rotationEnd", 540) + real("rotationEndVariance", 360);
    if (additive)
        s += real("startParticleSize", 40) + real("startParticleSizeVariance", 16) + real("finishParticleSize", 6) +
             real("startColorRed", 1) + real("startColorGreen", 0.88) + real("startColorBlue", 0.48) +
             real("startColorAlpha", 1) + real("startColorVarianceBlue", 0.2) + real("finishColorRed", 0.96) +
             real("finishColorGreen", 0.64) + real("finishColorAlpha", 0) + real("blendFuncSource", 770) +
             real("blendFuncDestination", 1);
    else
        s += real("startParticleSize", 22) + real("startParticleSizeVariance", 8) + real("finishParticleSize", 18) +
             real("startColorRed", 0.9) + real("startColorGreen", 0.5) + real("startColorBlue", 0.4) +
             real("startColorAlpha", 1) + real("startColorVarianceGreen", 0.5) + real("startColorVarianceBlue", 0.4) +
             real("finishColorRed", 0.9) + real("finishColorGreen", 0.5) + real("finishColorBlue", 0.4) +
             real("finishColorAlpha", 1) + real("blendFuncSource", 1) + real("blendFuncDestination", 771);
    s += std::string("<key>textureFileName</key><string>") + texture + "</string>\n</dict></plist>\n";
    return s;
}

// A frame of nothing but a particle system of `count` particles of one kind, drawn by a compositor
// sharing `pool` (the shared one when null), the system full and its particles of every age.
struct ParticleFrame {
    ParticleFrame(int count, bool additive, BandPool* pool) : compositor({kW, kH}, pool) {
        TexturePtr picture = additive ? sparklePicture() : confettiPicture();
        const char* pictureName = additive ? "sparkle.png" : "confetti.png";
        Image::savePng(folder.path() / pictureName, picture->pixels(), picture->width(), picture->height());
        std::ofstream(folder.path() / "particles.plist") << description(count, pictureName, additive);
        eng.setView(std::make_unique<View>("bench", Size{kW, kH}));
        eng.files().setAssetRoot(folder.path());
        eng.files().addSearchFolder(".");
        eng.setServices({.textures = &cache, .renderer = &compositor});
        auto owned = Scene::create();
        system = owned->addChild(ParticleSystem::create("particles.plist"));
        system->setPosition(384, 512);
        eng.runWithScene(std::move(owned));
        for (int i = 0; i < 150; ++i) system->update(1.0f / 60);  // two seconds of life
    }
    TempFolder folder;
    Engine eng;
    TextureCache cache;
    Compositor compositor;
    ParticleSystem* system = nullptr;
};

void run(benchmark::State& state, ParticleFrame& f) {
    for (auto _ : state) {
        f.eng.renderFrame();
        benchmark::DoNotOptimize(f.compositor.frame().pixels());
    }
    const double n = double(f.system->particleCount());
    state.counters["particles"] = n;
    state.counters["us_per_particle"] =
        benchmark::Counter(n * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// As the game draws them: in the frame, played in bands on the shared pool (the frame's clear
// included, a few hundredths of a millisecond).
void BM_Particles(benchmark::State& state, bool additive) {
    ParticleFrame f(int(state.range(0)), additive, nullptr);
    run(state, f);
}
BENCHMARK_CAPTURE(BM_Particles, confetti, false)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Particles, sparkles, true)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same on one thread.
void BM_ParticlesOneThread(benchmark::State& state, bool additive) {
    BandPool one(1);
    ParticleFrame f(int(state.range(0)), additive, &one);
    run(state, f);
}
BENCHMARK_CAPTURE(BM_ParticlesOneThread, confetti, false)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ParticlesOneThread, sparkles, true)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

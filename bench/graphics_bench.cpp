// Picture costs against the bandwidth floor: copying one 768 x 1024 frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/graphics/Compositor.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr int kW = 768, kH = 1024;

// A picture of the given size: a colour disc fading out at its rim, clear corners (like most art).
TexturePtr blob(int w, int h, Color4B c) {
    auto t = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w * 2 - 1, dy = (row + 0.5f) / h * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            uint8_t a = r < 0.9f ? 255 : r < 1 ? uint8_t((1 - r) * 2550) : 0;
            t->pixels()[row * w + x] = premultiplied({c.r, c.g, c.b, a});
        }
    return t;
}

TexturePtr opaque(int w, int h) {
    auto t = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            t->pixels()[row * w + x] = premultiplied({uint8_t(x / 3), uint8_t(row / 4), 120, 255});
    return t;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> from(size_t(kW) * kH, 0x12345678u), to(size_t(kW) * kH);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

// A level's frame: background, 150 sprites mostly in a layer scaled 0.8 vertically, 20 of them
// turned, two window-size render textures on show (rub surfaces) and a label.
void BM_ComposeFrame(benchmark::State& state) {
    Engine eng;
    eng.setView(std::make_unique<View>("bench", Size{kW, kH}));
    const char* fontDir = "/usr/share/fonts/truetype/liberation2";
    eng.files().setAssetRoot(fontDir);
    eng.files().addSearchFolder(".");
    TextureCache cache;
    Compositor compositor;
    eng.setServices({.textures = &cache, .renderer = &compositor});
    auto owned = Scene::create();
    Scene* scene = owned.get();
    eng.runWithScene(std::move(owned));

    auto* layer = scene->addChild(Layer::create());
    layer->setScaleY(0.8f);
    auto* bg = layer->addChild(Sprite::createWithTexture(opaque(kW, kH)));
    bg->setPosition(384, 512);
    bg->setScaleY(1.26f);

    std::mt19937 rng(7);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    std::vector<TexturePtr> pictures;
    for (int i = 0; i < 12; ++i)
        pictures.push_back(blob(48 + 16 * i, 40 + 14 * i, {uint8_t(40 * i), uint8_t(255 - 20 * i), 90, 255}));
    int made = 1;
    for (int i = 0; i < 2; ++i) {
        auto* rt = layer->addChild(RenderTexture::create(kW, kH));
        rt->setPosition(384, 512);
        // Part of the surface holds a picture, as a rub surface holds a snapshot of the face.
        auto face = Sprite::createWithTexture(blob(420, 520, {230, 180, 150, 255}));
        face->setPosition(390, 547);
        rt->drawNode(*face);
        ++made;
    }
    for (int i = 0; made < 149; ++i, ++made) {
        Node* parent = i < 120 ? static_cast<Node*>(layer) : scene;
        auto* s = parent->addChild(Sprite::createWithTexture(pictures[i % pictures.size()]));
        s->setPosition(uniform(40, kW - 40), uniform(40, kH - 40));
        if (i % 7 == 0) s->setRotation(uniform(5, 355));  // 20 of them
        if (i % 5 == 1) s->setOpacity(200);
    }
    if (std::filesystem::exists(std::filesystem::path(fontDir) / "LiberationSans-Regular.ttf")) {
        auto* label = scene->addChild(Label::create("Are you sure you want to quit the game?",
                                                    "LiberationSans-Regular.ttf", 40, {700, 120},
                                                    Label::HAlign::Center, Label::VAlign::Top));
        label->setPosition(384, 900);
        label->setColor({0, 0, 255});
    }
    for (auto _ : state) {
        eng.renderFrame();
        benchmark::DoNotOptimize(compositor.frame().pixels());
    }
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_EraserStroke1000)->Unit(benchmark::kMicrosecond);

}  // namespace

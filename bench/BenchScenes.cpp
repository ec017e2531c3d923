/*
 * Makes pictures in code and sets up an engine with one running scene, so that a busy frame can be
 * composed without game art. The constructor gives the engine its view, font folder and services
 * before it creates any node, then fills the scene with pictures from blob and opaque.
 */
#include "bench/BenchScenes.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace bench {

TexturePtr blob(int w, int h, Color4B c) {
    auto t = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w * 2 - 1, dy = (row + 0.5f) / h * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from 255 at r = 0.9 to 0 at the rim; r = 0.95 gives about 127.
            uint8_t a = r < 0.9f ? 255 : r < 1 ? uint8_t((1 - r) * 2550) : 0;
            t->pixels()[row * w + x] = premultiplied({c.r, c.g, c.b, a});
        }
    return t;
}

// At 768 x 1024 both ramps just fit a byte: 767 / 3 and 1023 / 4 are 255. Larger sizes wrap round.
TexturePtr opaque(int w, int h) {
    auto t = Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            t->pixels()[row * w + x] = premultiplied({uint8_t(x / 3), uint8_t(row / 4), 120, 255});
    return t;
}

LevelFrame::LevelFrame(BandPool* pool) : compositor({kW, kH}, pool) {
    eng.setView(std::make_unique<View>("bench", Size{kW, kH}));
    const char* fontDir = "/usr/share/fonts/truetype/liberation2";
    eng.files().setAssetRoot(fontDir);
    eng.files().addSearchFolder(".");
    eng.setServices({.textures = &cache, .renderer = &compositor});
    auto owned = Scene::create();
    scene = owned.get();
    eng.runWithScene(std::move(owned));

    auto* layer = scene->addChild(Layer::create());
    layer->setScaleY(0.8f);
    auto* bg = layer->addChild(Sprite::createWithTexture(opaque(kW, kH)));
    bg->setPosition(384, 512);
    // With the layer's 0.8 this makes 1.008, so the background is just taller than the window.
    bg->setScaleY(1.26f);

    // The fixed seed repeats the layout from run to run; an extra draw shifts the sprites after
    // it.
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
    // made already counts the background and two render textures, so 146 sprites follow: 120 in
    // the scaled layer, 26 straight in the scene.
    for (int i = 0; made < 149; ++i, ++made) {
        Node* parent = i < 120 ? static_cast<Node*>(layer) : scene;
        auto* s = parent->addChild(Sprite::createWithTexture(pictures[size_t(i) % pictures.size()]));
        s->setPosition(uniform(40, kW - 40), uniform(40, kH - 40));
        if (i % 7 == 0) s->setRotation(uniform(5, 355));  // 20 of them
        if (i % 5 == 1) s->setOpacity(200);
    }
    // Without this font the frame has no label, so timings from such a machine cover less work.
    if (std::filesystem::exists(std::filesystem::path(fontDir) / "LiberationSans-Regular.ttf")) {
        auto* label = scene->addChild(Label::create("Are you sure you want to quit the game?",
                                                    "LiberationSans-Regular.ttf", 40, {700, 120},
                                                    Label::HAlign::Center, Label::VAlign::Top));
        label->setPosition(384, 900);
        label->setColor({0, 0, 255});
    }
}

}  // namespace bench

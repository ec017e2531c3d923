#pragma once
// An engine with a running scene drawn by a 768 x 1024 compositor, its own texture cache, and a
// temporary asset folder and writable folder.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/app/Engine.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Compositor.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/support/TempFolder.h"

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace gfx {

constexpr engine::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// A texture whose four quadrants differ: top-left red, top-right green, bottom-left blue,
// bottom-right white (top and bottom as the picture is seen).
inline engine::TexturePtr quadrants(int w, int h) {
    auto t = engine::Texture::create(w, h);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            bool top = row < h / 2, left = x < w / 2;
            t->pixels()[row * w + x] = engine::premultiplied(top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
        }
    return t;
}

inline engine::TexturePtr solid(int w, int h, engine::Color4B c) {
    auto t = engine::Texture::create(w, h);
    t->fill(c);
    return t;
}

struct GraphicsFixture : ::testing::Test {
    TempFolder assets, writable;
    engine::Engine eng;
    engine::Compositor compositor;
    engine::TextureCache cache;
    engine::Scene* scene = nullptr;

    GraphicsFixture() {
        eng.setView(std::make_unique<engine::View>("test", engine::Size{768, 1024}));
        eng.view()->setDesignResolutionExactFit({768, 1024});
        eng.files().setAssetRoot(assets.path());
        eng.files().addSearchFolder("pictures");
        eng.files().setWritableFolder(writable.path());
        engine::Services s;
        s.textures = &cache;
        s.renderer = &compositor;
        eng.setServices(s);
        auto sc = engine::Scene::create();
        scene = sc.get();
        eng.runWithScene(std::move(sc));
    }

    engine::Sprite* addSprite(engine::TexturePtr tex, engine::Vec2 at, engine::Node* parent = nullptr, int z = 0) {
        auto* s = (parent ? parent : scene)->addChild(engine::Sprite::createWithTexture(std::move(tex)), z);
        s->setPosition(at);
        return s;
    }

    // Renders the scene and reads the frame pixel under a design point.
    engine::Color4B shownAt(float x, float y) {
        eng.renderFrame();
        return pixel(compositor.frame(), x, y);
    }
    static engine::Color4B pixel(const engine::Texture& t, float x, float y) {
        return engine::unpremultiplied(t.pixelAt(x, y));
    }
};

}  // namespace gfx

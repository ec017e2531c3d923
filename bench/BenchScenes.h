#pragma once
// What the benchmarks draw: pictures made in code and the busy level frame that BM_ComposeFrame and
// the peer benchmarks share.
#include <memory>

#include "engine/app/Engine.h"
#include "engine/graphics/Compositor.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Scene.h"

namespace bench {

constexpr int kW = 768, kH = 1024;

// A picture of the given size: a colour disc fading out at its rim, clear corners (like most art).
engine::TexturePtr blob(int w, int h, engine::Color4B c);
// An opaque picture with a colour ramp (a background).
engine::TexturePtr opaque(int w, int h);

// A level's frame: background, 150 sprites mostly in a layer scaled 0.8 vertically, 20 of them
// turned, two window-size render textures on show (rub surfaces) and a label, with an engine of its
// own drawing it through `compositor`.
struct LevelFrame {
    explicit LevelFrame(engine::BandPool* pool = nullptr);
    engine::Engine eng;
    engine::TextureCache cache;
    engine::Compositor compositor;
    engine::Scene* scene = nullptr;
};

}  // namespace bench

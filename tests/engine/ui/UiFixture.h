#pragma once
// The engine fixture with what widget tests need: pictures made in code, touches in design units
// (one frame after each event), a listener under everything that notes the touches it receives,
// and rendering the running scene into a small texture.
#include <string>

#include "engine/graphics/Canvas.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/core/EngineFixture.h"

struct UiFixture : EngineFixture {
    static constexpr engine::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
        kGrey{90, 90, 90, 255};

    static std::unique_ptr<engine::Sprite> solid(int w, int h, engine::Color4B c) {
        auto t = engine::Texture::create(w, h);
        t->fill(c);
        return engine::Sprite::createWithTexture(t);
    }

    void down(float x, float y) { eng.touchDown(px(x, y)); frames(1); }
    void move(float x, float y) { eng.touchMove(px(x, y)); frames(1); }
    void up(float x, float y) { eng.touchUp(px(x, y)); frames(1); }
    void tap(float x, float y) { down(x, y); up(x, y); }
    // Down at `from`, `steps` even moves to `to`, a rest of a tenth of a second, up there: a drag
    // that comes to rest before it lifts, so a scroll view does not glide on.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10) {
        flick(from, to, steps, 6);
    }
    // As drag, lifting `rest` frames after the last move (0: still moving, a flick).
    void flick(engine::Vec2 from, engine::Vec2 to, int steps, int rest = 0) {
        down(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            engine::Vec2 p = from + (to - from) * (float(i) / float(steps));
            move(p.x, p.y);
        }
        frames(rest);
        up(to.x, to.y);
    }

    // A claiming listener on the scene itself, drawn first, so it is asked last; it appends "b",
    // "m", "e" to `below` for what reaches it.
    void listenBelow() {
        auto l = engine::TouchListener::create();
        l->onTouchBegan = [this](engine::Touch&, engine::Event&) { below += "b"; return true; };
        l->onTouchMoved = [this](engine::Touch&, engine::Event&) { below += "m"; };
        l->onTouchEnded = [this](engine::Touch&, engine::Event&) { below += "e"; };
        eng.events().addListenerWithSceneGraphPriority(std::move(l), scene);
    }
    std::string below;

    // Draws the running scene onto a w x h texture first filled with `ground`.
    engine::TexturePtr render(int w, int h, engine::Color4B ground = kGrey) {
        auto target = engine::Texture::create(w, h);
        engine::Canvas canvas(*target);
        canvas.clear(ground);
        scene->visit(canvas, engine::Affine::identity(), engine::DrawState{});
        return target;
    }
    // The pixel whose bottom-left corner is the design point (x, y).
    static uint32_t pixel(const engine::Texture& t, int x, int y) { return t.pixelAt(x + 0.5f, y + 0.5f); }
};

#pragma once
// An engine with a running empty scene and a 768 x 1024 view, ticked at 60 Hz.
#include <gtest/gtest.h>

#include "engine/app/Engine.h"

struct EngineFixture : ::testing::Test {
    engine::Engine eng;
    engine::Scene* scene = nullptr;
    static constexpr float kFrame = 1.0f / 60;

    EngineFixture() {
        eng.setView(std::make_unique<engine::View>("test", engine::Size{768, 1024}));
        eng.view()->setDesignResolutionExactFit({768, 1024});
        auto s = engine::Scene::create();
        scene = s.get();
        eng.runWithScene(std::move(s));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.tick(kFrame);
    }
    template <class T = engine::Node>
    T* add(engine::Node* parent = nullptr, int z = 0) {
        return (parent ? parent : scene)->addChild(std::make_unique<T>(), z);
    }
    // Design point (origin bottom-left) to the frame pixels a window reports.
    engine::Vec2 px(float x, float y) { return eng.view()->designToFrame({x, y}); }
};

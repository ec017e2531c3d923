#pragma once
// What the screen tests share: a stand-in level that carries the overlay.
#include <memory>
#include <string>

#include "app/SceneKit.h"
#include "engine/app/Engine.h"
#include "levels/common/LevelScene.h"
#include "screens/HintAnimation.h"
#include "support/Harness.h"
#include "support/SoundLog.h"

namespace velmora::test {

// A level as the kit builds one (the overlay on top, the layer squeezed to fit), with nothing else
// in it. It counts the touch-downs that reach the level itself.
class TestLevel : public LevelScene {
public:
    const char* kind() const override { return "TestLevel"; }
    int touchesSeen() const { return touches_; }

protected:
    bool buildLevel() override { return true; }
    bool onTouchBegan() override {
        ++touches_;
        return true;
    }

private:
    int touches_ = 0;
};

// Replaces the running scene and runs the frame that brings the new one in.
inline void show(Harness& h, std::unique_ptr<engine::Scene> scene) {
    engine::Engine::get().replaceScene(std::move(scene));
    h.frames(1);
}

inline TestLevel* showTestLevel(Harness& h) {
    show(h, LevelScene::createScene<TestLevel>(0));
    return h.screen<TestLevel>();
}

}  // namespace velmora::test

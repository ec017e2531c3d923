#pragma once
// What the screen tests share: a stand-in level that carries the overlay, and small readers of the
// sound log.
#include <algorithm>
#include <memory>
#include <string>

#include "app/SceneFrame.h"
#include "app/SceneKit.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "screens/HintAnimation.h"
#include "support/Harness.h"

namespace velmora::test {

// A level as the levels build it (layer scaled 0.8 vertically, the overlay added early at z 1000),
// with nothing else in it. It counts the touch-downs that reach the level itself.
class TestLevel : public SceneFrame {
public:
    const char* kind() const override { return "TestLevel"; }
    HintAnimation* overlay() const { return overlay_; }
    int touchesSeen() const { return touches_; }

protected:
    bool build() override {
        overlay_ = addChild(SceneFrame::create<HintAnimation>(), 1000);
        overlay_->setName("overlay");
        setScaleY(0.8f);
        return true;
    }
    bool onTouchBegan() override {
        ++touches_;
        return true;
    }

private:
    HintAnimation* overlay_ = nullptr;
    int touches_ = 0;
};

// Replaces the running scene and runs the frame that brings the new one in.
inline void show(Harness& h, std::unique_ptr<engine::Scene> scene) {
    engine::Engine::get().replaceScene(std::move(scene));
    h.frames(1);
}

inline TestLevel* showTestLevel(Harness& h) {
    show(h, SceneFrame::createScene<TestLevel>());
    return h.screen<TestLevel>();
}

// How many times `file` was started as an effect (since the log was last taken).
inline int effectStarts(Harness& h, const std::string& file) {
    const auto& events = h.audio().log().pendingEvents();
    return int(std::count_if(events.begin(), events.end(), [&](const engine::SoundEvent& e) {
        return e.kind == engine::SoundEvent::Kind::EffectStarted && e.file == file;
    }));
}

inline int allEffectStops(Harness& h) {
    const auto& events = h.audio().log().pendingEvents();
    return int(std::count_if(events.begin(), events.end(), [](const engine::SoundEvent& e) {
        return e.kind == engine::SoundEvent::Kind::AllEffectsStopped;
    }));
}

}  // namespace velmora::test

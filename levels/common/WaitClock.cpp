/*
 * Shows a ticking clock for a timed wait by running two independent action sequences, one on the
 * clock and one on its hand. build() must come before start(), which uses both sprites unchecked;
 * start() stores the sound handle that stopTicking() later needs.
 */
#include "levels/common/WaitClock.h"

#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr float kScreenTop = 1024;
constexpr float kHeightsBelowTop = 1.8f;
constexpr Vec2 kHandPivot{0.5f, 0.1f};
constexpr const char* kTicking = "Time clock.mp3";
}  // namespace

void WaitClock::build(Node& layer, float x, int z) {
    clock_ = named(createSprite(&layer, "clock_1.png", {x, 0}, z), "clock");
    // Measured down from y 1024 in picture heights: a picture 200 high sits at 1024 - 360 = 664.
    clock_->setPositionY(kScreenTop - kHeightsBelowTop * clock_->contentSize().height);
    clock_->setVisible(false);
    Size s = clock_->contentSize();
    hand_ = named(createSprite(clock_, "clock_2.png", {s.width / 2, s.height / 2}), "clockHand");
    hand_->setAnchorPoint(kHandPivot);
}

void WaitClock::stopTicking() {
    if (Audio* audio = Engine::get().audio()) audio->stopEffect(sound_);
}

void WaitClock::start(Run run) {
    clock_->setVisible(true);
    sound_ = playEffectLooped(kTicking);
    const TickUntil until = run.tickUntil;
    // Hiding the clock hides the hand too, as its child. The callbacks are copied into the
    // closures because run ends with this call, and an empty one is skipped.
    clock_->runAction(Sequence::create(DelayTime::create(run.shown), CallFunc::create([this, until, then = run.hidden] {
                                           clock_->setVisible(false);
                                           if (until == TickUntil::Hidden) stopTicking();
                                           if (then) then();
                                       })));
    hand_->runAction(Sequence::create(RotateBy::create(run.turn, 360), CallFunc::create([this, until, then = run.turned] {
                                          if (until == TickUntil::Turned) stopTicking();
                                          if (then) then();
                                      })));
}

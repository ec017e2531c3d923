#include "screens/HintAnimation.h"

#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "screens/AlertBox.h"

using namespace engine;

namespace {
constexpr const char* kHandPicture = "HandIndication.png";
constexpr Vec2 kParked{10000, 10000};
constexpr float kPraiseLock = 2.0f;
constexpr const char* kPraises[] = {"fantastic.mp3", "good.mp3", "GOOD_JOB.mp3", "owsome.mp3", "perfect2.mp3", "wow.mp3"};

// Row of the Menu and Next buttons at the top of the screen.
float buttonRow() { return isIphoneX ? float(885 + iWidthX) : float(885 + iWidth / 1.7); }

// Runs `then` once `delay` seconds have passed on `timer` (stopping the timer cancels it).
void after(Node* timer, float delay, std::function<void()> then) {
    timer->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(std::move(then))));
}
}  // namespace

bool HintAnimation::build() {
    flushTextures();
    menu_ = named(createSprite(this, "Btnmenu.png", {53, buttonRow()}, 100), "menu");
    next_ = named(createSprite(this, "Btnnext.png", {724, buttonRow()}, 100), "next");
    next_->setScale(0);  // shown by the level when it is done
    hand_ = named(createSprite(this, kHandPicture, kParked), "hand");
    // Invisible nodes that only carry the delays before a hint and before a particle.
    hintTimer_ = named(createSprite(this, kHandPicture, {0, 0}, 0.0f), "hintTimer");
    particleTimer_ = named(createSprite(this, kHandPicture, {0, 0}, 0.0f), "particleTimer");
    return true;
}

void HintAnimation::OneWayHint(Vec2 from, Vec2 to, float rotation, float duration, float delay) {
    slideHint(from, to, rotation, duration, delay, false);
}

void HintAnimation::TwoWayHint(Vec2 from, Vec2 to, float rotation, float duration, float delay) {
    slideHint(from, to, rotation, duration, delay, true);
}

void HintAnimation::slideHint(Vec2 from, Vec2 to, float rotation, float duration, float delay, bool andBack) {
    hand_->stopAllActions();
    hintTimer_->stopAllActions();
    hand_->setRotation(rotation);
    hand_->setOpacity(255);
    after(hintTimer_, delay, [=, this] {
        std::vector<ActionPtr> steps;
        steps.push_back(Place::create(from));
        steps.push_back(MoveTo::create(duration, to));
        if (andBack) steps.push_back(MoveTo::create(duration, from));
        hand_->runAction(RepeatForever::create(Sequence::create(std::move(steps))));
    });
}

void HintAnimation::BlinkHint(Vec2 position, float) {
    // A hint still waiting for its delay would start over the blink: the new hint replaces it.
    hintTimer_->stopAllActions();
    hand_->stopAllActions();
    hand_->setPosition(position);
    hand_->runAction(RepeatForever::create(Sequence::create(FadeIn::create(0.15f), DelayTime::create(0.7f),
                                                            FadeOut::create(0), DelayTime::create(0.2f))));
}

void HintAnimation::HideHint() {
    hand_->stopAllActions();
    hintTimer_->stopAllActions();
    hand_->setPosition(kParked);
}

void HintAnimation::Appriciations(float delay) {
    // Each call keeps its own delay; the lock decides when they end.
    static unsigned serial = 0;
    scheduleOnce(
        [this] {
            if (praiseLock_) return;
            praiseLock_ = true;
            scheduleOnce([this] { ResetVocal(); }, kPraiseLock, "ResetVocal");
            playEffect(kPraises[Engine::get().random().next() % 6]);
        },
        delay, "Appriciations#" + std::to_string(++serial));
}

void HintAnimation::ResetParticle(bool full, Vec2 position, float delay) {
    particleTimer_->stopAllActions();
    after(particleTimer_, delay, [=, this] {
        // Only the newest celebration stays.
        removeChildByTag(kParticleTag);
        playEffect(full ? "PARTICLE2.mp3" : "PARTICLE1.mp3");
        ParticleSystem* p = addParticle(this, full ? "NewFullScreen.plist" : "LevelSparcle.plist", position);
        p->setTag(kParticleTag);
        p->setName("celebration");
    });
}

void HintAnimation::ShowNextButton(float delay) {
    after(next_, delay, [this] {
        float sx = next_->scaleX(), sy = next_->scaleY();
        next_->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, sx - 0.1f, sy - 0.1f), ScaleTo::create(0.5f, sx, sy))));
    });
}

void HintAnimation::HideUI() { menu_->setVisible(false); }
void HintAnimation::ShowUI() { menu_->setVisible(true); }
void HintAnimation::ResetVocal() { praiseLock_ = false; }

bool HintAnimation::onTouchBegan() {
    // A hidden button is not there for the player; the hidden Next button's scale 0 leaves it no box.
    auto hit = [this](Node* button) { return button->isVisible() && button->boundingBox().contains(touchPoint()); };
    if (hit(menu_)) {
        OpenAlertBox(this, false);
        playEffect(kMenuClick);
        pressPulse(menu_);
    } else if (hit(next_)) {
        DisableTouch();
        if (Audio* audio = Engine::get().audio()) audio->stopAllEffects();
        playEffect(kMenuClick);
        pressPulse(next_);
        ShowLevelMap();
    }
    // Claimed but not swallowed: the level beneath gets the touch too.
    return true;
}

void HintAnimation::onBackKey() { ToggleAlertBox(this, false); }

void ShowLevelDone(HintAnimation* overlay, float celebrationDelay) {
    overlay->nextButton()->setScale(1);
    overlay->ShowNextButton(0);
    overlay->ResetParticle(true, {384, 512}, celebrationDelay);
}

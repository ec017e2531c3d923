/*
 * Builds a screen, then feeds it touches and the Back key. init runs build first and adds no
 * listener if that fails. Each touch is stored by track before the screen's own hook runs, so hit
 * and touchPoint see the current finger there. The key listener is added later, by a timer.
 */
#include "app/SceneFrame.h"

#include "engine/app/Engine.h"

using namespace engine;

bool SceneFrame::init() {
    if (!build()) return false;
    auto listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch& t, Event&) { track(t); return onTouchBegan(); };
    listener->onTouchMoved = [this](Touch& t, Event&) { track(t); onTouchMoved(); };
    listener->onTouchEnded = [this](Touch& t, Event&) { track(t); onTouchEnded(); };
    touchListener_ = Engine::get().events().addListenerWithSceneGraphPriority(std::move(listener), this);
    touchListener_->setEnabled(true);
    scheduleOnce([this] { EnableKeyback(); }, 2.0f, "EnableKeyback");
    return true;
}

void SceneFrame::track(const Touch& touch) {
    touchLocation_ = touch.location();
    touchPoint_ = convertToNodeSpace(touchLocation_);
}

void SceneFrame::EnableTouch() {
    if (touchListener_) touchListener_->setEnabled(true);
}

void SceneFrame::DisableTouch() {
    if (touchListener_) touchListener_->setEnabled(false);
}

void SceneFrame::TouchMethod(float delay) {
    DisableTouch();
    // Each guard has its own timer: a later guard never cancels an earlier one's EnableTouch.
    static unsigned serial = 0;
    // The serial is shared by all screens, so the names differ: EnableTouch#1, then EnableTouch#2.
    scheduleOnce([this] { EnableTouch(); }, delay, "EnableTouch#" + std::to_string(++serial));
}

void SceneFrame::EnableKeyback() {
    auto listener = KeyListener::create();
    listener->onKeyReleased = [this](int code, Event&) {
        if (code == Engine::kBackKey) onBackKey();
    };
    // The old listener goes first, so after a repeated call one release of Back still runs
    // onBackKey once.
    if (keyListener_) Engine::get().events().removeListener(keyListener_);
    keyListener_ = Engine::get().events().addListenerWithSceneGraphPriority(std::move(listener), this);
    keyListener_->setEnabled(true);
}

void SceneFrame::DisableKeyback() {
    if (keyListener_) keyListener_->setEnabled(false);
}

#include "engine/app/Engine.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
Engine* live = nullptr;
}

Engine::Engine() {
    if (live) {
        std::fprintf(stderr, "engine: a second Engine was made while one is alive\n");
        std::abort();
    }
    live = this;
}

Engine::~Engine() {
    // Scenes go while the engine is still reachable, so nodes can unhook themselves.
    pending_.reset();
    running_.reset();
    retired_.clear();
    live = nullptr;
}

Engine& Engine::get() {
    if (!live) {
        std::fprintf(stderr, "engine: used before an Engine was made\n");
        std::abort();
    }
    return *live;
}

Engine* Engine::current() { return live; }

void Engine::runWithScene(std::unique_ptr<Scene> scene) {
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
}

void Engine::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // A second request in the same tick wins; the first scene is dropped unseen.
    if (pending_) retire(std::move(pending_));
    pending_ = std::move(scene);
}

void Engine::retire(std::unique_ptr<Node> node) {
    if (node) retired_.push_back(std::move(node));
}

void Engine::queueTouch(TouchPhase phase, Vec2 framePoint) {
    input_.push_back({QueuedInput::Kind::Touch, phase, framePoint, 0});
}
void Engine::keyDown(int code) { input_.push_back({QueuedInput::Kind::KeyDown, TouchPhase::Began, {}, code}); }
void Engine::keyUp(int code) { input_.push_back({QueuedInput::Kind::KeyUp, TouchPhase::Began, {}, code}); }

void Engine::deliverInput() {
    while (!input_.empty()) {
        QueuedInput in = input_.front();
        input_.pop_front();
        if (!running_) continue;
        if (in.kind == QueuedInput::Kind::Touch) {
            Vec2 design = view_ ? view_->frameToDesign(in.point) : in.point;
            events_.dispatchTouch(running_.get(), in.phase, design, designSize());
        } else {
            events_.dispatchKey(running_.get(), in.kind == QueuedInput::Kind::KeyDown, in.code);
        }
    }
}

void Engine::destroyRetired() {
    // Destroying a node may retire more (a destructor removing a child); loop until empty.
    while (!retired_.empty()) {
        auto batch = std::move(retired_);
        retired_.clear();
        batch.clear();
    }
}

void Engine::tick(float dt) {
    // The clock moves first, so whatever input starts in this tick starts at this tick's time.
    time_ += dt;
    ++frames_;
    if (!paused_) {
        clock_ += dt;
        scheduler_.setNow(clock_);
        actions_.setNow(clock_);
    }
    deliverInput();
    if (!paused_) {
        scheduler_.step();
        actions_.step();
    }
    if (pending_) {
        if (running_) {
            running_->cleanup();
            retire(std::move(running_));
        }
        running_ = std::move(pending_);
    }
    destroyRetired();
    events_.collect();
    if (services_.renderer) renderFrame();
}

void Engine::renderFrame() {
    if (services_.renderer && running_) services_.renderer->renderFrame(*running_);
}

}  // namespace engine

#pragma once
// The frame every screen is built in: a layer wrapped in a scene by a factory, filled with nodes
// at creation, driven by one touch listener and one key listener, and left by a scene change.
#include <memory>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"

class SceneFrame : public engine::Layer {
public:
    // Scene factory: a new scene holding one instance of T as its only child.
    template <class T>
    static std::unique_ptr<engine::Scene> createScene() {
        auto scene = engine::Scene::create();
        if (auto layer = create<T>()) scene->addChild(std::move(layer));
        return scene;
    }
    // Creation factory: the instance, or nothing when creation fails.
    template <class T>
    static std::unique_ptr<T> create() {
        auto layer = std::make_unique<T>();
        if (!layer->init()) return nullptr;
        return layer;
    }

    // Creation: the scene's nodes, then its touch listener; the Back key is live 2.0 s later.
    virtual bool init();

    void EnableTouch();
    void DisableTouch();
    // Turns touches off now and on again after `delay` seconds (a guard while an animation plays).
    void TouchMethod(float delay);
    void EnableKeyback();
    void DisableKeyback();

    // The last touch, in this layer's own unscaled design coordinates.
    engine::Vec2 touchPoint() const { return touchPoint_; }
    // The last touch where the window saw it (design units, origin bottom-left), before any layer
    // transform: for distances the finger travelled on screen.
    engine::Vec2 touchLocation() const { return touchLocation_; }
    // The hit test: whether the node's box (in its parent's coordinates, so a child of this layer)
    // holds the touch point.
    bool hit(const engine::Node* node) const { return node->boundingBox().contains(touchPoint_); }
    engine::TouchListener* touchListener() const { return touchListener_; }
    engine::KeyListener* keyListener() const { return keyListener_; }

protected:
    // Builds the scene's nodes; false fails creation.
    virtual bool build() = 0;
    virtual bool onTouchBegan() { return true; }
    virtual void onTouchMoved() {}
    virtual void onTouchEnded() {}
    // The Back key. A level only stops listening; its overlay opens the quit box.
    virtual void onBackKey() { DisableKeyback(); }

private:
    void track(const engine::Touch& touch);

    engine::Vec2 touchPoint_;
    engine::Vec2 touchLocation_;
    engine::TouchListener* touchListener_ = nullptr;
    engine::KeyListener* keyListener_ = nullptr;
};

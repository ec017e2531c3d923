#pragma once
// Touch and key listeners with scene-graph priority: the listener on the node drawn on top is
// asked first. One touch at a time (the window's mouse, the runner's script).
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A touch in design units. location() has the origin bottom-left (drawing coordinates);
// locationInView() has it top-left, as the window reports it.
class Touch {
public:
    Touch(Vec2 location, Vec2 start, float designHeight)
        : location_(location), start_(start), designHeight_(designHeight) {}
    Vec2 location() const { return location_; }
    Vec2 startLocation() const { return start_; }
    Vec2 locationInView() const { return {location_.x, designHeight_ - location_.y}; }
    int id() const { return 0; }

private:
    Vec2 location_, start_;
    float designHeight_;
};

struct Event {
    bool stopped = false;
};

class Listener {
public:
    virtual ~Listener() = default;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool removed_ = false;
    Node* node_ = nullptr;
};

// One-by-one touch listener: touch-down says whether it claims the touch; only a claimer gets the
// drag and the touch-up. A swallowing claimer hides the touch from the listeners below it.
class TouchListener : public Listener {
public:
    static std::unique_ptr<TouchListener> create() { return std::make_unique<TouchListener>(); }
    std::function<bool(Touch&, Event&)> onTouchBegan;
    std::function<void(Touch&, Event&)> onTouchMoved;
    std::function<void(Touch&, Event&)> onTouchEnded;
    std::function<void(Touch&, Event&)> onTouchCancelled;
    bool swallowTouches() const { return swallow_; }
    void setSwallowTouches(bool on) { swallow_ = on; }

private:
    bool swallow_ = false;
};

class KeyListener : public Listener {
public:
    static std::unique_ptr<KeyListener> create() { return std::make_unique<KeyListener>(); }
    std::function<void(int code, Event&)> onKeyPressed;
    std::function<void(int code, Event&)> onKeyReleased;
};

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The listener lives as long as its node, or until removed.
    template <class L>
    L* addListenerWithSceneGraphPriority(std::unique_ptr<L> listener, Node* node) {
        L* raw = listener.get();
        add(std::move(listener), node);
        return raw;
    }
    void removeListener(Listener* listener);
    void removeListenersFor(Node* node);
    void setEnabledFor(Node* subtreeRoot, bool on);

    // Called by the engine with the running scene's root and a touch in design units. A platform
    // may report any point (a drag far off the window, a broken driver): the point is held inside
    // the design rectangle before any listener sees it, so no listener ever converts a huge value.
    // A point that is not a number is dropped, except that an end or cancel still comes, at the
    // last point, so a claimed touch always ends.
    void dispatchTouch(Node* root, TouchPhase phase, Vec2 location, Size designSize);
    void dispatchKey(Node* root, bool pressed, int code);
    // Forgets removed listeners; called between ticks.
    void collect();

private:
    void add(std::unique_ptr<Listener> listener, Node* node);
    // Listeners of the nodes under root, the one drawn on top first.
    template <class L>
    std::vector<L*> byPriority(Node* root) const;

    std::vector<std::unique_ptr<Listener>> listeners_;
    std::vector<TouchListener*> claimed_;
    Vec2 touchStart_, lastLocation_;
    int dispatching_ = 0;
};

}  // namespace engine

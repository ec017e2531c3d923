#pragma once
// What push buttons and scroll views share: a touch listener of their own (scene-graph priority,
// swallowing unless switched off), a touch switch for that listener, and an enabled switch that
// covers the widget and everything inside it. A widget registers its listener when it is made, so
// an Engine must exist by then.
#include <optional>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

class ScrollView;

// True when the node and all its ancestors are visible.
bool shownWithAncestors(const Node& node);
// The world point in the node's space; nothing when the node is flattened (a scale of 0 on it or
// above it), so that it can never be hit.
std::optional<Vec2> toNodeSpace(const Node& node, Vec2 world);

class Widget : public Node {
public:
    // A disabled widget takes no touches, and neither does anything inside it.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // Switches this widget's own touch handling (a scroll view with touch off does not scroll, but
    // the buttons inside it still take taps).
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    // A swallowing widget hides the touches it claims from the listeners below it.
    bool swallowsTouches() const;
    void setSwallowTouches(bool on);

protected:
    Widget();

    // The listener's four phases; touchBegan returns whether the widget claims the touch.
    virtual bool touchBegan(Touch& touch) = 0;
    virtual void touchMoved(Touch& touch) = 0;
    virtual void touchEnded(Touch& touch) = 0;
    virtual void touchCancelled(Touch& touch) = 0;

    // Visible up the tree, touch switched on, and no widget from here up disabled.
    bool acceptsTouches() const;
    // True when the world point lies inside the visible rectangle of every scroll view around this
    // widget (content scrolled out of sight cannot be touched).
    bool insideEnclosingViews(Vec2 world) const;
    // The nearest scroll view this widget sits in, if any.
    ScrollView* enclosingView() const;

private:
    TouchListener* listener_ = nullptr;
    bool enabled_ = true;
    bool touchEnabled_ = true;
};

}  // namespace engine

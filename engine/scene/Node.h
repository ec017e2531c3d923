#pragma once
// The scene-graph node. A parent owns its children; everything else holds plain observer pointers.
// A node removed from its parent is detached at once and destroyed at the end of the engine's tick,
// so a callback may remove its own node.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Action;
class Canvas;
class Scene;

// What a parent hands down while drawing: the displayed opacity and colour it passes to children.
struct DrawState {
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
};

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- hierarchy
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        attach(std::move(child), z);
        return raw;
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z, int tag) {
        child->setTag(tag);
        return addChild(std::move(child), z);
    }
    // Detaches this node now (its actions and schedules stop) and destroys it at the end of the tick.
    void removeFromParent();
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    // Takes a child out without destroying it (to move it under another parent).
    std::unique_ptr<Node> detachChild(Node* child);

    Node* parent() const { return parent_; }
    // Children in drawing order: by z-order, then by order of arrival.
    const std::vector<Node*>& children() const;
    size_t childCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // Depth-first search of the whole subtree (this node included).
    Node* findByName(std::string_view name);
    // The scene this node hangs under, if any.
    Scene* scene();
    // True while the node is part of the engine's running scene.
    bool isRunning();

    // ---- properties
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Size contentSize() const { return size_; }
    virtual void setContentSize(Size s) { size_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float scale() const { return scaleX_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    // Degrees, clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float deg) { rotation_ = deg; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    uint8_t opacity() const { return opacity_; }
    void setOpacity(uint8_t o) { opacity_ = o; }
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    // When set, children's opacity (colour) is multiplied by this node's.
    bool cascadesOpacity() const { return cascadeOpacity_; }
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    bool cascadesColor() const { return cascadeColor_; }
    void setCascadeColor(bool on) { cascadeColor_ = on; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int localZOrder() const { return z_; }
    void setLocalZOrder(int z);
    // Layers and scenes sit by their bottom-left corner but scale and turn about their anchor.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool on) { ignoreAnchor_ = on; }

    // ---- transforms
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle in the parent's space; empty when either scale is 0.
    Rect boundingBox() const;

    // ---- actions (stepped by the engine's ActionManager)
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAction(Action* action);
    Action* getActionByTag(int tag) const;
    int numberOfRunningActions() const;

    // ---- schedules (keyed by this node and a name)
    void scheduleOnce(std::function<void()> fn, float delay, const std::string& key);
    // interval 0 fires every frame; repeat counts the firings after the first (-1 for ever).
    void schedule(std::function<void(float)> fn, float interval, const std::string& key,
                  int repeat = -1, float delay = 0);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();
    void unscheduleUpdate();
    void unscheduleAll();
    virtual void update(float dt) {}

    // ---- drawing
    // Draws this node and its subtree under the parent's world transform.
    virtual void visit(Canvas& canvas, const Affine& parentWorld, const DrawState& parent);
    // Draws the node's own content; most nodes have none.
    virtual void draw(Canvas& canvas, const Affine& world, const DrawState& state) {}
    // The displayed opacity and colour of this node, given what its parent hands down.
    DrawState displayedState(const DrawState& parent) const;
    // What the node hands its children, given its own displayed state.
    DrawState stateForChildren(const DrawState& mine) const;

    // ---- description (state dump, tests)
    virtual const char* kind() const { return "Node"; }
    // The file name of the picture the node shows, empty when it shows none.
    virtual std::string picture() const { return {}; }

    // Stops this subtree's actions and schedules and disables its listeners (on removal).
    void cleanup();

private:
    void attach(std::unique_ptr<Node> child, int z);
    std::unique_ptr<Node> takeChild(Node* child);
    void sortChildren() const;

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> owned_;
    std::vector<Node*> mutable children_;
    bool mutable childrenSorted_ = true;
    uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size size_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::white();
    bool cascadeOpacity_ = false, cascadeColor_ = false;
    bool ignoreAnchor_ = false;
    int tag_ = -1;
    int z_ = 0;
    std::string name_;
};

}  // namespace engine

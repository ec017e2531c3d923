/*
 * Keeps the tree in two lists: owned_ holds the children's lifetimes, children_ holds the same
 * nodes for drawing order and is sorted only when asked for. Removal takes a child out of both,
 * cleans up its subtree and hands it to the engine for later destruction. Drawing goes down from
 * visit, which combines transforms, opacity and colour on the way. Actions, schedules and
 * listeners live in the engine's managers under the node's pointer, so they must be dropped before
 * the node dies.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/app/Engine.h"

namespace engine {

namespace {
uint64_t nextArrival = 0;
}

Node::Node() = default;

Node::~Node() {
    // Children go first, so that their bookkeeping is gone before ours.
    owned_.clear();
    children_.clear();
    // Covers nodes that die without passing through removeChild. Without an engine there is
    // nothing to unregister from.
    if (Engine* e = Engine::current()) {
        e->actions().removeAll(this);
        e->scheduler().unscheduleAll(this);
        e->scheduler().unscheduleUpdate(this);
        e->events().removeListenersFor(this);
    }
}

void Node::attach(std::unique_ptr<Node> child, int z) {
    if (!child) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    // A fresh number on each attach puts a re-added child last among those of equal z.
    raw->arrival_ = ++nextArrival;
    owned_.push_back(std::move(child));
    children_.push_back(raw);
    childrenSorted_ = false;
}

std::unique_ptr<Node> Node::takeChild(Node* child) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == child; });
    if (it == owned_.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    owned_.erase(it);
    // Erasing keeps the rest in order, so no new sort is needed.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    out->parent_ = nullptr;
    return out;
}

// No cleanup here: the node's actions, schedules and listeners stay registered while it is moved.
std::unique_ptr<Node> Node::detachChild(Node* child) { return takeChild(child); }

void Node::removeChild(Node* child) {
    std::unique_ptr<Node> out = takeChild(child);
    if (!out) return;
    // Runs before the hand-over, so that the managers no longer hold the node while it waits to be
    // destroyed.
    out->cleanup();
    // Without an engine the child is destroyed when this function returns.
    if (Engine* e = Engine::current()) e->retire(std::move(out));
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChildByTag(int tag) {
    if (Node* n = getChildByTag(tag)) removeChild(n);
}

void Node::removeAllChildren() {
    while (!owned_.empty()) removeChild(owned_.back().get());
}

void Node::sortChildren() const {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

const std::vector<Node*>& Node::children() const {
    // The caller gets the member itself, not a copy, so it must not add or remove children while
    // looping over it.
    sortChildren();
    return children_;
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    // The order belongs to the parent, which sorts again at its next children() call.
    if (parent_) parent_->childrenSorted_ = false;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::findByName(std::string_view name) {
    if (name_ == name) return this;
    for (Node* c : children())
        if (Node* found = c->findByName(name)) return found;
    return nullptr;
}

Scene* Node::scene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    // Null when the topmost node is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(n);
}

bool Node::isRunning() {
    Engine* e = Engine::current();
    return e && e->runningScene() && scene() == e->runningScene();
}

Affine Node::nodeToParentTransform() const {
    Vec2 anchorPx{anchor_.x * size_.width, anchor_.y * size_.height};
    Vec2 pos = ignoreAnchor_ ? position_ + anchorPx : position_;
    // Applied from right to left: the anchor moves to the origin, then scale, rotation and
    // position follow. With size 100x50, anchor 0.5/0.5, position (200, 100) and scale 2, the
    // corner (0, 0) goes to (-50, -25), (-100, -50) and finally (100, 50). If the anchor is
    // ignored, anchorPx is added to the position, so at scale 1 without rotation the corner lands
    // on (200, 100) itself.
    return Affine::translate(pos.x, pos.y) * Affine::rotate(rotation_) * Affine::scale(scaleX_, scaleY_) *
           Affine::translate(-anchorPx.x, -anchorPx.y);
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so the node's own transform is applied first and
    // the root's last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::boundingBox() const {
    // One zero scale is enough to give an empty size, placed where the node's local origin lands.
    if (scaleX_ == 0 || scaleY_ == 0) return Rect(nodeToParentTransform().apply(Vec2{}), Size{});
    return nodeToParentTransform().apply(Rect(0, 0, size_.width, size_.height));
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    return Engine::get().actions().add(std::move(action), this);
}
void Node::stopAllActions() { Engine::get().actions().removeAll(this); }
void Node::stopActionByTag(int tag) { Engine::get().actions().removeByTag(this, tag); }
void Node::stopAction(Action* action) { Engine::get().actions().remove(action); }
Action* Node::getActionByTag(int tag) const { return Engine::get().actions().getByTag(this, tag); }
int Node::numberOfRunningActions() const { return Engine::get().actions().countFor(this); }

void Node::scheduleOnce(std::function<void()> fn, float delay, const std::string& key) {
    Engine::get().scheduler().scheduleOnce(this, key, std::move(fn), delay);
}
void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key, int repeat, float delay) {
    Engine::get().scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}
void Node::unschedule(const std::string& key) { Engine::get().scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const { return Engine::get().scheduler().isScheduled(this, key); }
void Node::scheduleUpdate() { Engine::get().scheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Engine::get().scheduler().unscheduleUpdate(this); }
void Node::unscheduleAll() {
    Engine::get().scheduler().unscheduleAll(this);
    // The per-frame update is registered apart from the keyed schedules and needs its own call.
    Engine::get().scheduler().unscheduleUpdate(this);
}

void Node::cleanup() {
    if (Engine* e = Engine::current()) {
        e->actions().removeAll(this);
        e->scheduler().unscheduleAll(this);
        e->scheduler().unscheduleUpdate(this);
        e->events().removeListenersFor(this);
    }
    // The whole subtree is retired together, so every descendant must let go of the managers too.
    for (auto& c : owned_) c->cleanup();
}

DrawState Node::displayedState(const DrawState& parent) const {
    // The parent hands down full values unless it cascades, so multiplying is always right.
    auto mul = [](uint8_t a, uint8_t b) { return uint8_t((a * b + 127) / 255); };
    // Adding 127 rounds to the nearest value and keeps 255 neutral: 255 and 200 give 51127 / 255 =
    // 200, 128 and 128 give 64.
    return DrawState{mul(opacity_, parent.opacity),
                     {mul(color_.r, parent.color.r), mul(color_.g, parent.color.g), mul(color_.b, parent.color.b)}};
}

DrawState Node::stateForChildren(const DrawState& mine) const {
    // Its own displayed values where it cascades, else full.
    DrawState down;
    // The node's displayed value already contains its parent's share, so fading adds up over
    // cascading generations. A node that does not cascade breaks the chain: its children start
    // again from 255.
    if (cascadeOpacity_) down.opacity = mine.opacity;
    if (cascadeColor_) down.color = mine.color;
    return down;
}

void Node::visit(Canvas& canvas, const Affine& parentWorld, const DrawState& parent) {
    // Hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    DrawState mine = displayedState(parent);
    DrawState down = stateForChildren(mine);
    const auto& kids = children();
    size_t i = 0;
    // Relies on the sorted list: children below zero are drawn behind the node, and i carries on
    // with the rest in front.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(canvas, world, down);
    draw(canvas, world, mine);
    for (; i < kids.size(); ++i) kids[i]->visit(canvas, world, down);
}

}  // namespace engine

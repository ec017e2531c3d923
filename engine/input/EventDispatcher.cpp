/*
 * Owns the touch and key listeners and passes input to those whose nodes lie under the given root.
 * Each dispatch takes a list from byPriority, which ranks nodes by a walk in drawing order, and
 * runs down it from the top. A touch-down fills claimed_, and the later phases of that touch go
 * only to the listeners there. Callbacks may remove listeners: removal sets a flag, and collect()
 * destroys the flagged ones once no dispatch is running.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/scene/Node.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::add(std::unique_ptr<Listener> listener, Node* node) {
    listener->node_ = node;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeListener(Listener* listener) {
    for (auto& l : listeners_)
        if (l.get() == listener) l->removed_ = true;
    collect();
}

void EventDispatcher::removeListenersFor(Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node) l->removed_ = true;
    collect();
}

// Walks up from each listener's node, so root itself counts too. It writes the listener's own flag
// and so overrides an earlier setEnabled.
void EventDispatcher::setEnabledFor(Node* root, bool on) {
    for (auto& l : listeners_) {
        for (Node* n = l->node_; n; n = n->parent())
            if (n == root) {
                l->enabled_ = on;
                break;
            }
    }
}

void EventDispatcher::collect() {
    // The callback now running may belong to a removed listener, so nothing is destroyed until the
    // outermost dispatch ends.
    if (dispatching_) return;
    // claimed_ goes first: its test reads through pointers to listeners that the next line frees.
    std::erase_if(claimed_, [](TouchListener* l) { return l->removed_; });
    std::erase_if(listeners_, [](const std::unique_ptr<Listener>& l) { return l->removed_; });
}

namespace {
// Nodes in drawing order (children below zero, the node, the rest), so the last drawn is on top.
void drawOrder(Node* n, std::unordered_map<Node*, size_t>& rank) {
    const auto& kids = n->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) drawOrder(kids[i], rank);
    // The rank is the count of nodes drawn before: a child at z -1 gets 0, its parent 1, a child
    // at z 0 gets 2.
    rank.emplace(n, rank.size());
    for (; i < kids.size(); ++i) drawOrder(kids[i], rank);
}
}  // namespace

template <class L>
std::vector<L*> EventDispatcher::byPriority(Node* root) const {
    std::vector<std::pair<size_t, L*>> found;
    if (root) {
        std::unordered_map<Node*, size_t> rank;
        drawOrder(root, rank);
        for (size_t i = 0; i < listeners_.size(); ++i) {
            auto* l = dynamic_cast<L*>(listeners_[i].get());
            if (!l || l->removed_) continue;
            auto it = rank.find(l->node_);
            if (it != rank.end()) found.push_back({it->second, l});
        }
    }
    // Top-most node first; on one node, the listener added last first.
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<L*> out;
    for (auto it = found.begin(); it != found.end(); ++it) out.push_back(it->second);
    return out;
}

void EventDispatcher::dispatchTouch(Node* root, TouchPhase phase, Vec2 location, Size designSize) {
    if (std::isnan(location.x) || std::isnan(location.y)) {
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved) return;
        location = lastLocation_;
    }
    // With a width of 1280, x 5000 becomes 1280 and -20 becomes 0.
    location = {std::max(0.0f, std::min(location.x, designSize.width)),
                std::max(0.0f, std::min(location.y, designSize.height))};
    lastLocation_ = location;
    const float designHeight = designSize.height;
    ++dispatching_;
    if (phase == TouchPhase::Began) {
        claimed_.clear();
        touchStart_ = location;
        Touch touch(location, touchStart_, designHeight);
        for (TouchListener* l : byPriority<TouchListener>(root)) {
            // The list was made before the first callback, which may have removed or disabled this
            // listener since.
            if (l->removed_ || !l->isEnabled() || !l->onTouchBegan) continue;
            Event ev;
            if (l->onTouchBegan(touch, ev)) {
                claimed_.push_back(l);
                // Swallowing counts only with a claim; returning false lets the touch go on down.
                if (l->swallowTouches()) break;
            }
            if (ev.stopped) break;
        }
    } else {
        Touch touch(location, touchStart_, designHeight);
        // A copy, since a touch dispatched from a callback may change claimed_ during the loop.
        std::vector<TouchListener*> claimers = claimed_;
        for (TouchListener* l : claimers) {
            if (l->removed_ || !l->isEnabled()) continue;
            Event ev;
            auto& fn = phase == TouchPhase::Moved   ? l->onTouchMoved
                       : phase == TouchPhase::Ended ? l->onTouchEnded
                                                    : l->onTouchCancelled;
            if (fn) fn(touch, ev);
            if (ev.stopped) break;
        }
        if (phase != TouchPhase::Moved) claimed_.clear();
    }
    --dispatching_;
    collect();
}

void EventDispatcher::dispatchKey(Node* root, bool pressed, int code) {
    ++dispatching_;
    // Keys have no claims: press and release each start again from the top and go down until a
    // handler stops the event.
    for (KeyListener* l : byPriority<KeyListener>(root)) {
        if (l->removed_ || !l->isEnabled()) continue;
        Event ev;
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(code, ev);
        if (ev.stopped) break;
    }
    --dispatching_;
    collect();
}

}  // namespace engine

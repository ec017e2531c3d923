/*
 * Connects a widget's own touch listener to its four virtual touch handlers and supplies the tests
 * those handlers share. The constructor registers the listener and keeps the returned pointer,
 * through which the swallow switch is read and set later. The tests climb the parent chain at each
 * call and cache nothing, so a change on an ancestor counts at the next query.
 */
#include "engine/ui/Widget.h"

#include "engine/app/Engine.h"
#include "engine/ui/ScrollView.h"

namespace engine {

bool shownWithAncestors(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (!n->isVisible()) return false;
    return true;
}

std::optional<Vec2> toNodeSpace(const Node& node, Vec2 world) {
    Affine toWorld = node.nodeToWorldTransform();
    // A determinant of 0 means the matrix has no inverse, so this test must come before inverse().
    if (toWorld.determinant() == 0) return std::nullopt;
    return toWorld.inverse().apply(world);
}

Widget::Widget() {
    auto l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch& t, Event&) { return touchBegan(t); };
    l->onTouchMoved = [this](Touch& t, Event&) { touchMoved(t); };
    l->onTouchEnded = [this](Touch& t, Event&) { touchEnded(t); };
    l->onTouchCancelled = [this](Touch& t, Event&) { touchCancelled(t); };
    listener_ = Engine::get().events().addListenerWithSceneGraphPriority(std::move(l), this);
}

bool Widget::swallowsTouches() const { return listener_->swallowTouches(); }
void Widget::setSwallowTouches(bool on) { listener_->setSwallowTouches(on); }

bool Widget::acceptsTouches() const {
    if (!touchEnabled_) return false;
    for (const Node* n = this; n; n = n->parent()) {
        if (!n->isVisible()) return false;
        if (auto* w = dynamic_cast<const Widget*>(n); w && !w->enabled_) return false;
    }
    return true;
}

bool Widget::insideEnclosingViews(Vec2 world) const {
    // The walk starts at the parent, so a scroll view is not tested against its own rectangle.
    for (const Node* n = parent(); n; n = n->parent())
        if (auto* view = dynamic_cast<const ScrollView*>(n); view && !view->containsWorldPoint(world)) return false;
    return true;
}

ScrollView* Widget::enclosingView() const {
    for (Node* n = parent(); n; n = n->parent())
        if (auto* view = dynamic_cast<ScrollView*>(n)) return view;
    return nullptr;
}

}  // namespace engine

/*
 * Turns one touch into Began, Moved and a closing Ended or Canceled, and shows the press through
 * the pictures. Each touch handler passes the touch to the enclosing scroll view through forward()
 * before it tells the callback; once the view reports a scroll, the open tap ends in cancelTap().
 * tracking_ marks an open tap, while highlighted_ follows whether the finger is on the button and
 * decides which sprite layoutPictures() shows.
 */
#include "engine/ui/Button.h"

#include "engine/action/Actions.h"
#include "engine/ui/ScrollView.h"

namespace engine {

namespace {
constexpr int kZoomTag = 0x2B01;
}

Button::Button() {
    pictures_ = Node::addChild(std::make_unique<Node>());
}

std::unique_ptr<Button> Button::create(const std::string& normal, const std::string& pressed) {
    auto b = std::make_unique<Button>();
    b->setPictures(normal, pressed);
    return b;
}

std::unique_ptr<Button> Button::create(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed) {
    auto b = std::make_unique<Button>();
    b->setPictures(std::move(normal), std::move(pressed));
    return b;
}

void Button::setPictures(const std::string& normal, const std::string& pressed) {
    setPictures(Sprite::create(normal), pressed.empty() ? nullptr : Sprite::create(pressed));
}

void Button::setPictures(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed) {
    pictures_->removeAllChildren();
    normal_ = normal ? pictures_->addChild(std::move(normal)) : nullptr;
    pressed_ = pressed ? pictures_->addChild(std::move(pressed)) : nullptr;
    for (Sprite* s : {normal_, pressed_})
        if (s) {
            s->setAnchorPoint({0.5f, 0.5f});
            s->setPosition(0, 0);
        }
    // Calls the Node version because the button's own setContentSize would set customSize_, and
    // later pictures would no longer set the size.
    if (!customSize_) Node::setContentSize(normal_ ? normal_->contentSize() : Size{});
    layoutPictures();
}

void Button::setContentSize(Size size) {
    customSize_ = true;
    Node::setContentSize(size);
    layoutPictures();
}

void Button::layoutPictures() {
    Size s = contentSize();
    pictures_->setPosition(s.width / 2, s.height / 2);
    // Without a pressed picture the normal one stays visible during the press.
    if (normal_) normal_->setVisible(!(highlighted_ && pressed_));
    if (pressed_) pressed_->setVisible(highlighted_);
}

void Button::setHighlighted(bool on) {
    // touchMoved calls this for each drag, so returning when nothing changed keeps the zoom from
    // restarting on every move.
    if (highlighted_ == on) return;
    highlighted_ = on;
    layoutPictures();
    if (!zoom_) return;
    pictures_->stopActionByTag(kZoomTag);
    // The targets are absolute: a press let go at scale 1.05 heads back to 1, so quick taps cannot
    // add up.
    auto a = ScaleTo::create(kZoomSeconds, on ? 1 + kZoomStep : 1.0f);
    a->setTag(kZoomTag);
    pictures_->runAction(std::move(a));
}

bool Button::hits(Vec2 world) const {
    Size s = contentSize();
    std::optional<Vec2> local = toNodeSpace(*this, world);
    return local && Rect(0, 0, s.width, s.height).contains(*local) && insideEnclosingViews(world);
}

void Button::send(TouchEventType type) {
    if (callback_) callback_(this, type);
}

bool Button::forward(TouchPhase phase, Touch& touch) {
    if (!propagate_) return false;
    ScrollView* view = enclosingView();
    return view && view->forwardedTouch(phase, touch);
}

void Button::cancelTap() {
    tracking_ = false;
    setHighlighted(false);
    send(TouchEventType::Canceled);
}

bool Button::touchBegan(Touch& touch) {
    tracking_ = false;
    if (!acceptsTouches() || !hits(touch.location())) return false;
    tracking_ = true;
    setHighlighted(true);
    forward(TouchPhase::Began, touch);
    send(TouchEventType::Began);
    return true;
}

void Button::touchMoved(Touch& touch) {
    // Forwarded before tracking_ is checked: after a scroll has cancelled the tap, later moves
    // must still reach the view to keep it scrolling.
    bool scrolled = forward(TouchPhase::Moved, touch);
    if (!tracking_) return;
    if (scrolled || !acceptsTouches()) {
        cancelTap();
        return;
    }
    setHighlighted(hits(touch.location()));
    send(TouchEventType::Moved);
}

void Button::touchEnded(Touch& touch) {
    bool scrolled = forward(TouchPhase::Ended, touch);
    if (!tracking_) return;
    if (scrolled || !acceptsTouches() || !hits(touch.location())) {
        cancelTap();
        return;
    }
    tracking_ = false;
    setHighlighted(false);
    send(TouchEventType::Ended);
}

void Button::touchCancelled(Touch& touch) {
    forward(TouchPhase::Cancelled, touch);
    if (tracking_) cancelTap();
}

}  // namespace engine

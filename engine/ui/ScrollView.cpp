/*
 * Scrolls a panel by moving an inner container behind a clipped window, normally between
 * minOffset() and 0 along one axis. Touches reach beginDrag, moveDrag and endDrag from the view's
 * own listener or through forwardedTouch, and both routes share one set of drag state. On release
 * the container slides back to an end, glides on, or stays put. A slide is a tagged action and a
 * glide a scheduled callback; a drag stops both when it takes over, since all three write the same
 * position.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Actions.h"
#include "engine/app/Engine.h"
#include "engine/graphics/Canvas.h"

namespace engine {

namespace {

// Marks the slide action, so that it can be stopped without touching other actions on the
// container.
constexpr int kSlideTag = 0x5C01;

// Decelerates towards the end: 1 - (1 - t)^3.
class EaseCubicOut : public EaseAction {
public:
    using EaseAction::EaseAction;

protected:
    // Halfway through the time, t = 0.5 gives 1 - 0.125 = 0.875 of the way.
    float ease(float t) const override {
        float u = 1 - t;
        return 1 - u * u * u;
    }
};

}  // namespace

ScrollView::ScrollView() {
    setAnchorPoint({0, 0});
    auto c = std::make_unique<Node>();
    c->setAnchorPoint({0, 0});
    // The qualified call matters: ScrollView::addChild would go through container_, which is still
    // null here.
    container_ = Node::addChild(std::move(c));
}

void ScrollView::setContentSize(Size size) {
    // Measured before the size changes, because contentSize() is the old window only until the
    // next line.
    float topGap = contentSize().height - (container_->position().y + container_->contentSize().height);
    Node::setContentSize(size);
    fitContainer(container_->contentSize(), topGap);
}

void ScrollView::setInnerContainerSize(Size size) {
    float topGap = contentSize().height - (container_->position().y + container_->contentSize().height);
    fitContainer(size, topGap);
}

// Keeps the top edge in place, as y runs upwards: with a window 100 high, a gap of 0 and a
// container growing from 300 to 500, y goes from -200 to -400. The x position is left alone.
void ScrollView::fitContainer(Size wanted, float topGap) {
    Size view = contentSize();
    Size size{std::max(wanted.width, view.width), std::max(wanted.height, view.height)};
    container_->setContentSize(size);
    container_->setPositionY(view.height - topGap - size.height);
}

// A window of 100 over a container of 300 gives -200, so the offset runs from -200 (top shown) to
// 0 (bottom shown).
float ScrollView::minOffset() const {
    Size view = contentSize(), inner = container_->contentSize();
    return std::min(0.0f, vertical() ? view.height - inner.height : view.width - inner.width);
}

bool ScrollView::containsWorldPoint(Vec2 world) const {
    Size s = contentSize();
    // Empty for a flattened view, which then contains no point.
    std::optional<Vec2> local = toNodeSpace(*this, world);
    return local && Rect(0, 0, s.width, s.height).contains(*local);
}

// ---- scrolling to the ends

void ScrollView::slideTo(Vec2 to, float seconds, bool attenuated) {
    stopGlide();
    container_->stopActionByTag(kSlideTag);
    if (seconds <= 0) {
        container_->setPosition(to);
        return;
    }
    ActionPtr move = MoveTo::create(seconds, to);
    if (attenuated) move = std::make_unique<EaseCubicOut>(std::move(move));
    move->setTag(kSlideTag);
    container_->runAction(std::move(move));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    Size view = contentSize(), inner = container_->contentSize();
    slideTo({container_->position().x, std::min(0.0f, view.height - inner.height)}, seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    slideTo({container_->position().x, 0}, seconds, attenuated);
}

void ScrollView::scrollToLeft(float seconds, bool attenuated) {
    slideTo({0, container_->position().y}, seconds, attenuated);
}

void ScrollView::scrollToRight(float seconds, bool attenuated) {
    Size view = contentSize(), inner = container_->contentSize();
    slideTo({std::min(0.0f, view.width - inner.width), container_->position().y}, seconds, attenuated);
}

// ---- dragging

bool ScrollView::beginDrag(Touch& touch) {
    // Clears what an earlier touch left, even if this one is refused. A glide or slide under way
    // runs on until moveDrag turns the touch into a scroll.
    touching_ = false;
    scrolling_ = false;
    samples_.clear();
    if (!acceptsTouches()) return false;
    touching_ = true;
    pressLocal_ = convertToNodeSpace(touch.location());
    return true;
}

void ScrollView::moveDrag(Touch& touch) {
    if (!touching_) return;
    if (!acceptsTouches()) {  // switched off mid-drag: let go here
        endDrag();
        return;
    }
    Vec2 local = convertToNodeSpace(touch.location());
    float along = vertical() ? local.y : local.x;
    if (!scrolling_) {
        // Measure the travel along the axis in design units, whatever the view's own scale.
        Affine w = nodeToWorldTransform();
        float d = along - (vertical() ? pressLocal_.y : pressLocal_.x);
        // Maps the local step through the view's world transform: at scale 2, a local step of 4
        // counts as 8 and passes the threshold of 7.
        float travel = vertical() ? std::hypot(w.c * d, w.d * d) : std::hypot(w.a * d, w.b * d);
        if (travel <= kDragThreshold) return;
        scrolling_ = true;
        stopGlide();  // a finger on a gliding panel holds it
        container_->stopActionByTag(kSlideTag);
        // Grabbing from here, not from the press point, keeps the container from jumping by the
        // threshold distance.
        grabLocal_ = along;
        grabOffset_ = vertical() ? container_->position().y : container_->position().x;
    }
    float offset = grabOffset_ + (along - grabLocal_);
    float lo = minOffset(), hi = maxOffset();
    if (!bounce_) {
        offset = std::clamp(offset, lo, hi);
    } else if (offset > hi) {
        // With hi = 0, a finger asking for 40 gets 20.
        offset = hi + (offset - hi) / 2;
    } else if (offset < lo) {
        offset = lo + (offset - lo) / 2;
    }
    setOffset(offset);
    const double now = Engine::get().time();
    // Records the offset after clamping or halving, so the release speed is the container's own.
    samples_.emplace_back(now, offset);
    while (samples_.size() > 2 && now - samples_.front().first > kFlickWindow) samples_.pop_front();
}

void ScrollView::setOffset(float offset) {
    if (vertical())
        container_->setPositionY(offset);
    else
        container_->setPositionX(offset);
}

float ScrollView::releaseSpeed() const {
    if (samples_.size() < 2) return 0;
    const auto& [t0, x0] = samples_.front();
    const auto& [t1, x1] = samples_.back();
    // A finger that rested before it lifted does not flick.
    if (t1 <= t0 || Engine::get().time() - t1 > kFlickWindow / 2) return 0;
    // From -100 to -70 within 0.1 s is 300 units a second, enough for a glide.
    return float(double(x1 - x0) / (t1 - t0));
}

void ScrollView::endDrag() {
    // Read before the flags are cleared. When a button has forwarded the same touch, the second
    // call finds them false and does nothing.
    bool scrolled = touching_ && scrolling_;
    touching_ = false;
    scrolling_ = false;
    if (!scrolled) return;
    const float o = offset();
    const float back = std::clamp(o, minOffset(), maxOffset());
    if (back != o) {
        // Pulled past an end (only with bounce): back to it.
        Vec2 p = container_->position();
        (vertical() ? p.y : p.x) = back;
        slideTo(p, kBounceSeconds, true);
        return;
    }
    float speed = releaseSpeed();
    samples_.clear();
    if (std::abs(speed) >= kFlickSpeed) startGlide(speed);
}

// ---- gliding after a flick

void ScrollView::startGlide(float speed) {
    // A speed other than 0 is what marks a glide as running; stopGlide relies on it.
    glideSpeed_ = speed;
    schedule([this](float dt) { glide(dt); }, 0, "ScrollGlide");
}

void ScrollView::stopGlide() {
    if (glideSpeed_ == 0) return;
    glideSpeed_ = 0;
    unschedule("ScrollGlide");
}

void ScrollView::glide(float dt) {
    const float lo = minOffset(), hi = maxOffset();
    // Moves at the current speed first, then slows. The exponential makes the slowing independent
    // of frame rate: at 60 frames a second the speed keeps about 95% per frame, or 68% past an
    // end.
    float o = offset() + glideSpeed_ * dt;
    const bool past = o < lo || o > hi;
    // Past an end it slows down quickly (with bounce), or stops there (without).
    glideSpeed_ *= std::exp(-dt / (past ? kGlideSeconds / 8 : kGlideSeconds));
    if (past && !bounce_) {
        setOffset(std::clamp(o, lo, hi));
        stopGlide();
        return;
    }
    setOffset(o);
    if (std::abs(glideSpeed_) >= kGlideStopSpeed) return;
    stopGlide();
    if (past) {
        Vec2 p = container_->position();
        (vertical() ? p.y : p.x) = std::clamp(o, lo, hi);
        slideTo(p, kBounceSeconds, true);
    }
}

bool ScrollView::forwardedTouch(TouchPhase phase, Touch& touch) {
    switch (phase) {
        case TouchPhase::Began: beginDrag(touch); break;
        case TouchPhase::Moved: moveDrag(touch); break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            // Saved first, since endDrag clears both flags and the button still needs the answer.
            bool scrolled = touching_ && scrolling_;
            endDrag();
            return scrolled;
        }
    }
    return touching_ && scrolling_;
}

// A button that does not swallow hands its touch to the view as well as to the view's own
// listener. Following it twice does no harm: the container's place follows from where the finger
// is, not from summed steps, and the button, drawn above the view, hears of every event first.
bool ScrollView::touchBegan(Touch& touch) {
    if (!containsWorldPoint(touch.location()) || !insideEnclosingViews(touch.location())) return false;
    return beginDrag(touch);
}

void ScrollView::touchMoved(Touch& touch) { moveDrag(touch); }
void ScrollView::touchEnded(Touch&) { endDrag(); }
void ScrollView::touchCancelled(Touch&) { endDrag(); }

// ---- drawing

void ScrollView::visit(Canvas& canvas, const Affine& parentWorld, const DrawState& parent) {
    if (!isVisible()) return;
    Size s = contentSize();
    Affine world = parentWorld * nodeToParentTransform();
    canvas.pushClip(world.apply(Rect(0, 0, s.width, s.height)));
    // Takes parentWorld, not world, because the node's own transform is applied inside; passing
    // world would apply it twice.
    Node::visit(canvas, parentWorld, parent);
    canvas.popClip();
}

}  // namespace engine

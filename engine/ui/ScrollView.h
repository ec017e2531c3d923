#pragma once
// A window onto a larger inner container that scrolls along one axis. The view is placed by its
// bottom-left corner (anchor (0, 0)); its content size is the visible window, and what it holds is
// clipped to that window when drawn and cannot be touched outside it.
//
// Children added through ScrollView::addChild go into the inner container and scroll with it (the
// view's other child functions address the container as well).
// A touch on the view (or on a button inside it) that moves more than kDragThreshold design units
// along the scroll axis becomes a scroll: from then on the container follows the finger and the
// button's tap is cancelled. Without bounce the container stays between its two ends; with bounce
// it can be pulled beyond them (at half the finger's speed) and slides back to the nearer end in
// kBounceSeconds once let go. A flick (the finger still moving as it lifts) lets the container glide
// on at the finger's speed, slowing down (the speed falls by e every kGlideSeconds); it stops at an
// end, or with bounce runs a little past it and slides back. A touch, or a scroll to an end, stops a
// glide. There is no scroll bar.
#include <deque>
#include <utility>
#include <memory>

#include "engine/ui/Widget.h"

namespace engine {

class Canvas;

class ScrollView : public Widget {
public:
    enum class Direction { Vertical, Horizontal };

    // Design units a touch must travel along the scroll axis before it scrolls.
    static constexpr float kDragThreshold = 7;
    // Time the container takes to slide back to an end after being pulled beyond it.
    static constexpr float kBounceSeconds = 0.3f;
    // A glide: the finger's speed over its last kFlickWindow seconds, if at least kFlickSpeed design
    // units a second, falling by e every kGlideSeconds; it ends below kGlideStopSpeed.
    static constexpr float kFlickWindow = 0.1f;
    static constexpr float kFlickSpeed = 150;
    static constexpr float kGlideSeconds = 0.35f;
    static constexpr float kGlideStopSpeed = 10;

    ScrollView();
    // A vertical view of size 0 holding an empty container.
    static std::unique_ptr<ScrollView> create() { return std::make_unique<ScrollView>(); }

    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }
    // The visible window. The inner container is never smaller than it; the distance from the
    // view's top to the container's top is kept.
    void setContentSize(Size size) override;

    // ---- inner container (bottom-left corner at its position, in the view's space)
    Node* innerContainer() const { return container_; }
    Size innerContainerSize() const { return container_->contentSize(); }
    // Grows to at least the view's size; the container's top edge stays where it was, so a vertical
    // view showing its top keeps showing it.
    void setInnerContainerSize(Size size);
    Vec2 innerContainerPosition() const { return container_->position(); }
    // Placed as given (not held between the ends).
    void setInnerContainerPosition(Vec2 p) { container_->setPosition(p); }

    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        return container_->addChild(std::move(child), z);
    }
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z, int tag) {
        return container_->addChild(std::move(child), z, tag);
    }
    // These address the container's children too. Called through a plain Node pointer they would
    // reach the view's own single child, the container, so use them through the ScrollView.
    Node* getChildByTag(int tag) const { return container_->getChildByTag(tag); }
    Node* getChildByName(std::string_view name) const { return container_->getChildByName(name); }
    void removeChild(Node* child) { container_->removeChild(child); }
    void removeChildByTag(int tag) { container_->removeChildByTag(tag); }
    void removeAllChildren() { container_->removeAllChildren(); }

    bool isBounceEnabled() const { return bounce_; }
    void setBounceEnabled(bool on) { bounce_ = on; }

    // ---- scrolling to an end over `seconds` (0 or less: at once); `attenuated` eases out, slowing
    // towards the end. "Top" shows the container's top edge at the view's top, "left" its left edge
    // at the view's left. A drag that starts scrolling stops a scroll under way.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);

    // True while a touch drags the container (past the threshold, until the touch ends).
    bool isDragging() const { return touching_ && scrolling_; }
    // True while the container glides on after a flick; its speed along the axis (units a second).
    bool isGliding() const { return glideSpeed_ != 0; }
    float glideSpeed() const { return glideSpeed_; }
    // Whether the world point lies in the visible window.
    bool containsWorldPoint(Vec2 world) const;

    void visit(Canvas& canvas, const Affine& parentWorld, const DrawState& parent) override;
    const char* kind() const override { return "ScrollView"; }

protected:
    bool touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void touchCancelled(Touch& touch) override;

private:
    friend class Button;
    // A button inside forwards its touch here, so that dragging on it scrolls the view. Returns
    // true once the touch has become a scroll (the button then cancels its tap).
    bool forwardedTouch(TouchPhase phase, Touch& touch);

    bool beginDrag(Touch& touch);
    void moveDrag(Touch& touch);
    void endDrag();
    // The container's lowest and highest position along the scroll axis.
    float minOffset() const;
    float maxOffset() const { return 0; }
    bool vertical() const { return direction_ == Direction::Vertical; }
    // Moves the container to `to` over `seconds`, replacing a scroll under way.
    void slideTo(Vec2 to, float seconds, bool attenuated);
    void fitContainer(Size wanted, float topGap);
    float offset() const { return vertical() ? container_->position().y : container_->position().x; }
    void setOffset(float offset);
    // The flick's speed when the finger lifts (0 when it had come to rest).
    float releaseSpeed() const;
    void startGlide(float speed);
    void glide(float dt);
    void stopGlide();

    Node* container_ = nullptr;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = false;

    // The touch being followed (the view's own or one forwarded by a button).
    bool touching_ = false;
    bool scrolling_ = false;
    Vec2 pressLocal_;        // where it went down, in the view's space
    float grabLocal_ = 0;    // finger and container along the axis when the scroll took over
    float grabOffset_ = 0;
    std::deque<std::pair<double, float>> samples_;  // (time, offset) of the drag's recent steps
    float glideSpeed_ = 0;
};

}  // namespace engine

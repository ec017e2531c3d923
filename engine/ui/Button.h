#pragma once
// A push button made from a picture, with an optional second picture shown while it is pressed.
// It is placed by its anchor (its centre unless set). Its content size is its picture's size until
// set; a size that was set stays through picture changes, and the pictures are drawn at their own
// size centred in it. A touch hits the button when it falls inside the content rectangle (in the
// button's own space, so scale and rotation apply) and inside every scroll view around it.
//
// The callback hears Began when a touch goes down on the button, Moved for each drag of that touch,
// and then exactly one of Ended (let go on the button: a completed tap) or Canceled (let go off it,
// the touch was cancelled, or the drag scrolled the enclosing scroll view). With zoom on press (the
// default) the pictures grow by 0.1 of their scale while the touch is on the button; the button's
// own scale, which game code animates, is left alone.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine {

class Button : public Widget {
public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using Callback = std::function<void(Button* sender, TouchEventType type)>;

    // Scale the pictures grow by while pressed, and how long the zoom takes.
    static constexpr float kZoomStep = 0.1f;
    static constexpr float kZoomSeconds = 0.05f;

    Button();
    // Pictures by bare file name; an empty pressed name means none. A missing picture shows nothing.
    static std::unique_ptr<Button> create(const std::string& normal, const std::string& pressed = "");
    // Pictures made in code.
    static std::unique_ptr<Button> create(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed = nullptr);

    // Changes the pictures (the content size follows unless it was set).
    void setPictures(const std::string& normal, const std::string& pressed = "");
    void setPictures(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> pressed = nullptr);
    Sprite* normalSprite() const { return normal_; }
    Sprite* pressedSprite() const { return pressed_; }

    void setContentSize(Size size) override;

    bool zoomOnPress() const { return zoom_; }
    void setZoomOnPress(bool on) { zoom_ = on; }
    // Whether drags on the button also drive the enclosing scroll view (on by default).
    bool propagatesTouches() const { return propagate_; }
    void setPropagateTouches(bool on) { propagate_ = on; }

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // True while a touch that went down on the button is on it.
    bool isHighlighted() const { return highlighted_; }

    const char* kind() const override { return "Button"; }
    std::string picture() const override { return normal_ ? normal_->picture() : std::string(); }

protected:
    bool touchBegan(Touch& touch) override;
    void touchMoved(Touch& touch) override;
    void touchEnded(Touch& touch) override;
    void touchCancelled(Touch& touch) override;

private:
    bool hits(Vec2 world) const;
    void setHighlighted(bool on);
    void send(TouchEventType type);
    // Hands the touch to the enclosing scroll view; true when the view has taken it as a scroll.
    bool forward(TouchPhase phase, Touch& touch);
    // Ends the tap without Ended: shows the normal picture and sends Canceled.
    void cancelTap();
    void layoutPictures();

    Node* pictures_ = nullptr;  // holds the sprites at the centre of the content box; zoom scales it
    Sprite* normal_ = nullptr;
    Sprite* pressed_ = nullptr;
    Callback callback_;
    bool customSize_ = false;
    bool zoom_ = true;
    bool propagate_ = true;
    bool tracking_ = false;  // the current touch went down here and its tap is still open
    bool highlighted_ = false;
};

}  // namespace engine

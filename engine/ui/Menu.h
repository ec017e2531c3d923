#pragma once
// Menu items and the menu that holds them. A menu item shows its normal picture, or its selected
// picture while a touch that went down on it is on it, and calls back when that touch is let go on
// it. The menu is a plain node (placed at its position, items placed in its space) with one
// swallowing touch listener of scene-graph priority: it claims the touches that go down on one of
// its visible, enabled items, the top-most item first, and hides them from what lies below. An item
// as large as the screen therefore takes every touch (a dimmer under a dialog).
#include <functional>
#include <memory>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem* sender)>;

    // The content size is the normal picture's; the pictures sit at its centre. Without a selected
    // picture the normal one stays while pressed.
    static std::unique_ptr<MenuItem> create(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> selected,
                                            Callback callback);

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // A disabled item takes no touches.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isSelected() const { return selected_; }
    void setSelected(bool on);
    // Calls the callback, as a completed tap does.
    void activate();

    Sprite* normalSprite() const { return normal_; }
    Sprite* selectedSprite() const { return selectedSprite_; }

    const char* kind() const override { return "MenuItem"; }
    std::string picture() const override { return normal_ ? normal_->picture() : std::string(); }

private:
    Sprite* normal_ = nullptr;
    Sprite* selectedSprite_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
public:
    // Registers the menu's listener, so an Engine must exist.
    Menu();
    static std::unique_ptr<Menu> create() { return std::make_unique<Menu>(); }

    // A disabled menu takes no touches (they reach what lies below).
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    const char* kind() const override { return "Menu"; }

private:
    // The top-most visible, enabled item under the world point.
    MenuItem* itemAt(Vec2 world);
    bool holds(const MenuItem* item) const;
    bool onItem(const MenuItem* item, Vec2 world) const;

    MenuItem* pressed_ = nullptr;  // the item the current touch went down on
    bool enabled_ = true;
};

}  // namespace engine

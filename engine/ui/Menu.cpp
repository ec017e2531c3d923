/*
 * Builds menu items from sprites and runs their taps through a single touch listener owned by the
 * menu's node. A touch that goes down picks an item with itemAt() and stores it in pressed_; moves
 * update its selected picture, and letting go on it calls activate(). Game code may remove the
 * item between these events, so the later handlers ask holds() before using the pointer.
 */
#include "engine/ui/Menu.h"

#include <algorithm>
#include <utility>

#include "engine/app/Engine.h"
#include "engine/ui/Widget.h"

namespace engine {

// ---- MenuItem

std::unique_ptr<MenuItem> MenuItem::create(std::unique_ptr<Sprite> normal, std::unique_ptr<Sprite> selected,
                                           Callback callback) {
    auto item = std::make_unique<MenuItem>();
    // Read before the sprite is moved into place(), which leaves normal empty.
    Size size = normal ? normal->contentSize() : Size{};
    item->setContentSize(size);
    auto place = [&](std::unique_ptr<Sprite> s) -> Sprite* {
        if (!s) return nullptr;
        s->setAnchorPoint({0.5f, 0.5f});
        s->setPosition(size.width / 2, size.height / 2);
        return item->addChild(std::move(s));
    };
    item->normal_ = place(std::move(normal));
    item->selectedSprite_ = place(std::move(selected));
    item->callback_ = std::move(callback);
    item->setSelected(false);
    return item;
}

void MenuItem::setSelected(bool on) {
    selected_ = on;
    if (normal_) normal_->setVisible(!(on && selectedSprite_));
    if (selectedSprite_) selectedSprite_->setVisible(on);
}

void MenuItem::activate() {
    if (callback_) callback_(this);
}

// ---- Menu

Menu::Menu() {
    auto l = TouchListener::create();
    l->setSwallowTouches(true);
    // Returning false leaves the touch unclaimed, so it can go on to what lies below; true claims
    // it for this menu until it ends.
    l->onTouchBegan = [this](Touch& t, Event&) {
        pressed_ = nullptr;
        if (!enabled_ || !shownWithAncestors(*this)) return false;
        pressed_ = itemAt(t.location());
        if (!pressed_) return false;
        pressed_->setSelected(true);
        return true;
    };
    l->onTouchMoved = [this](Touch& t, Event&) {
        if (holds(pressed_)) pressed_->setSelected(onItem(pressed_, t.location()));
    };
    l->onTouchEnded = [this](Touch& t, Event&) {
        // Clears pressed_ before the callback runs, so no stale item is left behind whatever the
        // callback does.
        MenuItem* item = std::exchange(pressed_, nullptr);
        if (!holds(item)) return;
        item->setSelected(false);
        if (onItem(item, t.location())) item->activate();
    };
    l->onTouchCancelled = [this](Touch&, Event&) {
        MenuItem* item = std::exchange(pressed_, nullptr);
        if (holds(item)) item->setSelected(false);
    };
    Engine::get().events().addListenerWithSceneGraphPriority(std::move(l), this);
}

bool Menu::holds(const MenuItem* item) const {
    if (!item) return false;
    const auto& kids = children();
    // Compares addresses only and never reads through item, which may already be destroyed.
    return std::find(kids.begin(), kids.end(), item) != kids.end();
}

bool Menu::onItem(const MenuItem* item, Vec2 world) const {
    std::optional<Vec2> local = toNodeSpace(*item, world);
    Size s = item->contentSize();
    // Visibility and enabling are tested on every call, so an item disabled during the press is
    // not activated on release.
    return local && item->isVisible() && item->isEnabled() && Rect(0, 0, s.width, s.height).contains(*local);
}

MenuItem* Menu::itemAt(Vec2 world) {
    const auto& kids = children();
    // Walks the children backwards, so where two items overlap the later one wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && onItem(item, world)) return item;
    }
    return nullptr;
}

}  // namespace engine

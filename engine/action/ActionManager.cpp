#include "engine/action/ActionManager.h"

#include <algorithm>

namespace engine {

Action* ActionManager::add(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* raw = action.get();
    action->start(target);
    entries_.push_back({std::move(action), target, now_});
    return raw;
}

// A removed action is stopped at once, so a sequence stopped by its own callback goes no further.
void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    e.action->stop();
}

void ActionManager::removeAll(Node* target) {
    for (auto& e : entries_)
        if (e.target == target) kill(e);
    compact();
}

void ActionManager::removeByTag(Node* target, int tag) {
    for (auto& e : entries_)
        if (e.target == target && !e.dead && e.action->tag() == tag) {
            kill(e);
            break;
        }
    compact();
}

void ActionManager::remove(Action* action) {
    for (auto& e : entries_)
        if (e.action.get() == action) kill(e);
    compact();
}

Action* ActionManager::getByTag(const Node* target, int tag) const {
    for (auto& e : entries_)
        if (e.target == target && !e.dead && e.action->tag() == tag) return e.action.get();
    return nullptr;
}

int ActionManager::countFor(const Node* target) const {
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [&](const Entry& e) { return e.target == target && !e.dead; }));
}

size_t ActionManager::size() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void ActionManager::step() {
    ++stepping_;
    // Index loop: actions started by callbacks during this pass are appended and stepped in it too.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) continue;
        Action* a = entries_[i].action.get();
        float dt = float(now_ - entries_[i].lastTime);
        entries_[i].lastTime = now_;
        a->step(dt);
        // The step may have stopped this very action (a callback ending its own node's actions).
        if (entries_[i].dead) continue;
        if (a->isDone()) kill(entries_[i]);
    }
    --stepping_;
    compact();
}

void ActionManager::compact() {
    // Entries are only erased between passes; a callback may be running inside one of them.
    if (stepping_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace engine

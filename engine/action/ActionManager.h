#pragma once
#include <memory>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class Node;

// Runs every node's actions, in the order they were started.
class ActionManager {
public:
    Action* add(std::unique_ptr<Action> action, Node* target);
    void removeAll(Node* target);
    void removeByTag(Node* target, int tag);
    void remove(Action* action);
    Action* getByTag(const Node* target, int tag) const;
    int countFor(const Node* target) const;
    size_t size() const;
    // The engine's clock (it stands still while the engine is paused).
    void setNow(double now) { now_ = now; }
    // Steps every action by the time since its last step (0 for one started in this frame).
    void step();

private:
    struct Entry {
        std::unique_ptr<Action> action;
        Node* target;
        double lastTime;
        bool dead = false;
    };
    void kill(Entry& e);
    void compact();
    std::vector<Entry> entries_;
    int stepping_ = 0;
    double now_ = 0;
};

}  // namespace engine

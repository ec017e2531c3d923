#pragma once
// Timers keyed by (target, name), and per-frame updates of nodes, on the engine's clock: a 2 s
// timer made at frame 0 fires at frame 120, whether it was made inside a tick or between two.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    // Fires fn(dt) every interval seconds (0: every frame) after an initial delay;
    // repeat is the number of firings after the first, -1 for ever. Replaces a timer of the same key.
    void schedule(const void* target, const std::string& key, std::function<void(float)> fn,
                  float interval, int repeat = -1, float delay = 0);
    void scheduleOnce(const void* target, const std::string& key, std::function<void()> fn, float delay);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAll(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;
    size_t timerCount() const;

    // Calls node->update(dt) every tick.
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    // The engine's clock (it stands still while the engine is paused).
    void setNow(double now) { now_ = now; }
    void step();

private:
    struct Timer {
        const void* target;
        std::string key;
        std::function<void(float)> fn;
        float interval, delay;
        int repeat;  // firings left after the next; -1 for ever
        double elapsed = 0, lastTime = 0;
        bool delayed = false, dead = false;
    };
    struct Update {
        Node* node;
        double lastTime;
        bool dead = false;
    };
    Timer* find(const void* target, const std::string& key);
    const Timer* find(const void* target, const std::string& key) const;

    std::vector<Timer> timers_;
    std::vector<Update> updates_;
    double now_ = 0;
};

}  // namespace engine

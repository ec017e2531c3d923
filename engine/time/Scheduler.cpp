#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) {
    for (auto& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const void* target, const std::string& key) const {
    for (auto& t : timers_)
        if (!t.dead && t.target == target && t.key == key) return &t;
    return nullptr;
}

void Scheduler::schedule(const void* target, const std::string& key, std::function<void(float)> fn,
                         float interval, int repeat, float delay) {
    unschedule(target, key);
    Timer t{target, key, std::move(fn), std::max(0.0f, interval), std::max(0.0f, delay), repeat, 0, now_, false, false};
    t.delayed = delay > 0;
    timers_.push_back(std::move(t));
}

void Scheduler::scheduleOnce(const void* target, const std::string& key, std::function<void()> fn, float delay) {
    schedule(target, key, [fn = std::move(fn)](float) { fn(); }, 0, 0, delay);
    // A one-shot waits its delay as its interval, so a delay of 0 fires on the next frame.
    Timer* t = find(target, key);
    t->interval = std::max(0.0f, delay);
    t->delay = 0;
    t->delayed = false;
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->dead = true;
}

void Scheduler::unscheduleAll(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const { return find(target, key) != nullptr; }

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.dead; }));
}

void Scheduler::scheduleUpdate(Node* node) {
    for (auto& u : updates_)
        if (u.node == node && !u.dead) return;
    updates_.push_back({node, now_, false});
}

void Scheduler::unscheduleUpdate(Node* node) {
    for (auto& u : updates_)
        if (u.node == node) u.dead = true;
}

void Scheduler::step() {
    // Per-frame updates first, then timers in the order they were made. Index loops, because
    // callbacks add and remove entries while we walk.
    for (size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].dead) continue;
        float dt = float(now_ - updates_[i].lastTime);
        updates_[i].lastTime = now_;
        if (dt > 0) updates_[i].node->update(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead) continue;
        Timer& t = timers_[i];
        double dt = now_ - t.lastTime;
        t.lastTime = now_;
        if (dt <= 0) continue;
        t.elapsed += dt;
        double wait = t.delayed ? t.delay : t.interval;
        if (t.elapsed < wait - kTimeEpsilon) continue;
        // Fire once this frame; keep the remainder so long runs do not drift.
        t.elapsed = std::max(0.0, t.elapsed - wait);
        t.delayed = false;
        bool last = t.repeat == 0;
        if (t.repeat > 0) --t.repeat;
        if (last) t.dead = true;
        // The callback may add timers (moving the vector), so copy what it needs first.
        auto fn = t.fn;
        fn(float(wait > 0 ? wait : dt));
    }
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
}

}  // namespace engine

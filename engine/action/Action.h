#pragma once
// Actions change a node over time. Interval actions see normalised time 0..1 through update(t);
// "by" actions read their start when they start; instant actions have no duration and fit inside
// sequences. Time is the engine's clock: an action started at a moment t sees t + dt on the next
// step, so a 0.3 s move ends 18 frames after it starts, exactly at its target.
#include <memory>

namespace engine {

class Node;

class Action {
public:
    static constexpr int kNoTag = -1;
    virtual ~Action() = default;

    virtual void start(Node* target) { target_ = target; }
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { target_ = nullptr; }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kNoTag;
};

// An action with a known duration (0 for instant actions).
class FiniteAction : public Action {
public:
    explicit FiniteAction(float duration) : duration_(duration) {}
    float duration() const { return duration_; }
    // Normalised time 0..1; 1 leaves the target exactly at the end state.
    virtual void update(float t) = 0;

protected:
    float duration_;
};

// Time comparisons allow for the rounding of summed 1/60 s steps.
inline constexpr double kTimeEpsilon = 1e-4;

class IntervalAction : public FiniteAction {
public:
    using FiniteAction::FiniteAction;
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double elapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0;
    bool stepped_ = false;
};

class InstantAction : public FiniteAction {
public:
    InstantAction() : FiniteAction(0) {}
    void start(Node* target) override { FiniteAction::start(target); done_ = false; }
    void step(float) override { update(1); }
    bool isDone() const override { return done_; }
    void update(float) override {
        if (!done_) { done_ = true; fire(); }
    }

protected:
    virtual void fire() = 0;

private:
    bool done_ = false;
};

using ActionPtr = std::unique_ptr<FiniteAction>;

}  // namespace engine

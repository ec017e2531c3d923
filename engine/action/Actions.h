/*
 * Supplies the node animations and the wrappers that combine them. Constructors take settings such
 * as a duration and a goal; the node first arrives in start(), after which update() drives a timed
 * action, while RepeatForever is driven by step(). Sequence, Spawn, Repeat, RepeatForever and the
 * eases own the actions inside them, so one outer pointer holds a whole tree. Instant actions put
 * their work in fire() instead. Starting values and progress are kept in the action object, so one
 * timed action cannot drive two nodes at once.
 */
#pragma once
// Every action kind the game uses. Each has a static create() returning an owning pointer, so
// actions compose: Sequence::create(ScaleTo::create(0.2f, 0.7f), CallFunc::create(fn)).
#include <functional>
#include <utility>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Forwards each argument with its value category, so a move-only or costly argument is moved into
// the constructor, not copied. A bare {} cannot be deduced here; callers need a typed value.
template <class T, class... A>
std::unique_ptr<T> makeAction(A&&... a) {
    return std::make_unique<T>(std::forward<A>(a)...);
}

// Moves add to whatever else moves the node: each step applies only its own change since the
// last, so a slide and a hop in place run together.
class MoveBy : public IntervalAction {
public:
    MoveBy(float d, Vec2 by) : IntervalAction(d), by_(by) {}
    static std::unique_ptr<MoveBy> create(float d, Vec2 by) { return makeAction<MoveBy>(d, by); }
    void start(Node* t) override;
    void update(float t) override;

protected:
    // The constructor fills by_ alone; the other three describe one run on one node and have no
    // meaning before start().
    Vec2 start_, from_, previous_, by_;
};

// The distance depends on where the node stands, which is unknown until start(), so the base gets
// an empty offset and to_ keeps the destination.
class MoveTo : public MoveBy {
public:
    MoveTo(float d, Vec2 to) : MoveBy(d, {}), to_(to) {}
    static std::unique_ptr<MoveTo> create(float d, Vec2 to) { return makeAction<MoveTo>(d, to); }
    void start(Node* t) override;
    void update(float t) override;

private:
    Vec2 to_;
};

// Hops along a line: `jumps` parabolic arcs of the given height.
class JumpBy : public IntervalAction {
public:
    JumpBy(float d, Vec2 by, float height, int jumps) : IntervalAction(d), by_(by), height_(height), jumps_(jumps) {}
    static std::unique_ptr<JumpBy> create(float d, Vec2 by, float height, int jumps) {
        return makeAction<JumpBy>(d, by, height, jumps);
    }
    void start(Node* t) override;
    void update(float t) override;

protected:
    Vec2 start_, from_, previous_, by_;
    float height_;
    int jumps_;
};

// As with MoveTo, the base offset is empty at construction because the way to to_ depends on the
// node's position at start(). Height and jump count do not, so they go straight to JumpBy.
class JumpTo : public JumpBy {
public:
    JumpTo(float d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
    static std::unique_ptr<JumpTo> create(float d, Vec2 to, float height, int jumps) {
        return makeAction<JumpTo>(d, to, height, jumps);
    }
    void start(Node* t) override;
    void update(float t) override;

private:
    Vec2 to_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    // One factor serves both axes: create(0.2f, 0.7f) gives toX_ = toY_ = 0.7 over 0.2 seconds.
    static std::unique_ptr<ScaleTo> create(float d, float s) { return makeAction<ScaleTo>(d, s, s); }
    static std::unique_ptr<ScaleTo> create(float d, float sx, float sy) { return makeAction<ScaleTo>(d, sx, sy); }
    void start(Node* t) override;
    void update(float t) override;

protected:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Inherits update() from ScaleTo and overrides start() alone, so that is the place where the
// factors can be made relative to the node. The base targets hold the bare factors until then.
class ScaleBy : public ScaleTo {
public:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    static std::unique_ptr<ScaleBy> create(float d, float s) { return makeAction<ScaleBy>(d, s, s); }
    static std::unique_ptr<ScaleBy> create(float d, float sx, float sy) { return makeAction<ScaleBy>(d, sx, sy); }
    void start(Node* t) override;

private:
    // Kept apart from toX_ and toY_, so the factors survive if the targets are changed, and the
    // action can be started again.
    float byX_, byY_;
};

class RotateTo : public IntervalAction {
public:
    RotateTo(float d, float deg) : IntervalAction(d), to_(deg) {}
    static std::unique_ptr<RotateTo> create(float d, float deg) { return makeAction<RotateTo>(d, deg); }
    void start(Node* t) override;
    void update(float t) override;

private:
    float from_ = 0, to_, delta_ = 0;
};

class RotateBy : public IntervalAction {
public:
    RotateBy(float d, float deg) : IntervalAction(d), by_(deg) {}
    static std::unique_ptr<RotateBy> create(float d, float deg) { return makeAction<RotateBy>(d, deg); }
    void start(Node* t) override;
    void update(float t) override;

private:
    float from_ = 0, by_;
};

// The target is a uint8_t, so it spans 0 to 255 and larger integers wrap on conversion: 256
// arrives as 0.
class FadeTo : public IntervalAction {
public:
    FadeTo(float d, uint8_t to) : IntervalAction(d), to_(to) {}
    static std::unique_ptr<FadeTo> create(float d, uint8_t to) { return makeAction<FadeTo>(d, to); }
    void start(Node* t) override;
    void update(float t) override;

protected:
    uint8_t from_ = 255, to_;
};

// Fixes the end value at 255 and nothing else. It does not set a starting opacity of its own;
// start() and update() are those of FadeTo.
class FadeIn : public FadeTo {
public:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
    static std::unique_ptr<FadeIn> create(float d) { return makeAction<FadeIn>(d); }
};

class FadeOut : public FadeTo {
public:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
    static std::unique_ptr<FadeOut> create(float d) { return makeAction<FadeOut>(d); }
};

class TintTo : public IntervalAction {
public:
    TintTo(float d, Color3B to) : IntervalAction(d), to_(to) {}
    static std::unique_ptr<TintTo> create(float d, Color3B to) { return makeAction<TintTo>(d, to); }
    void start(Node* t) override;
    void update(float t) override;

private:
    Color3B from_, to_;
};

// The empty update() leaves the node alone, so the duration is the whole effect. Between two parts
// of a Sequence it holds back the second one.
class DelayTime : public IntervalAction {
public:
    explicit DelayTime(float d) : IntervalAction(d) {}
    static std::unique_ptr<DelayTime> create(float d) { return makeAction<DelayTime>(d); }
    void update(float) override {}
};

// Runs its actions one after the other; its duration is their sum.
class Sequence : public IntervalAction {
public:
    explicit Sequence(std::vector<ActionPtr> parts);
    template <class... A>
    static std::unique_ptr<Sequence> create(A... parts) {
        // Parts are pushed one at a time because an initializer list would have to copy them, and
        // owning pointers cannot be copied. The comma fold runs left to right, so argument order
        // is playing order; with no arguments the vector stays empty.
        std::vector<ActionPtr> v;
        (v.push_back(std::move(parts)), ...);
        return std::make_unique<Sequence>(std::move(v));
    }
    // For lists built at run time. Given a vector, overload resolution prefers this non-template
    // over the template above, which would try to push the vector as a single part.
    static std::unique_ptr<Sequence> create(std::vector<ActionPtr> parts) {
        return std::make_unique<Sequence>(std::move(parts));
    }
    void start(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<ActionPtr> parts_;
    std::vector<double> ends_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; its duration is the longest.
class Spawn : public IntervalAction {
public:
    explicit Spawn(std::vector<ActionPtr> parts);
    // Takes separate parts only. A ready-made vector must go to the constructor, since Spawn has
    // no vector overload of create().
    template <class... A>
    static std::unique_ptr<Spawn> create(A... parts) {
        std::vector<ActionPtr> v;
        (v.push_back(std::move(parts)), ...);
        return std::make_unique<Spawn>(std::move(v));
    }
    void start(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<ActionPtr> parts_;
    std::vector<bool> finished_;
};

class Repeat : public IntervalAction {
public:
    // The count is unsigned, so a negative argument turns into a huge one instead of meaning none.
    Repeat(ActionPtr inner, unsigned times);
    static std::unique_ptr<Repeat> create(ActionPtr inner, unsigned times) {
        return std::make_unique<Repeat>(std::move(inner), times);
    }
    void start(Node* t) override;
    void update(float t) override;
    void stop() override;

private:
    ActionPtr inner_;
    unsigned times_, done_ = 0;
};

// Derives from Action and not IntervalAction because it has no finite duration to report. Since
// isDone() is always false, it never ends by itself and has to be stopped from outside; use Repeat
// where a following action must get its turn.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    static std::unique_ptr<RepeatForever> create(ActionPtr inner) {
        return std::make_unique<RepeatForever>(std::move(inner));
    }
    void start(Node* t) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    ActionPtr inner_;
    double elapsed_ = 0;
};

// ---- eases: wrap an interval action and bend its time.
class EaseAction : public IntervalAction {
public:
    explicit EaseAction(ActionPtr inner);
    void start(Node* t) override;
    void update(float t) override;
    void stop() override;

protected:
    // The one thing a subclass must supply: the curve from plain time to bent time. It is const
    // and sees nothing but t, so a curve can depend on fixed settings but not on earlier calls.
    virtual float ease(float t) const = 0;
    ActionPtr inner_;
};

class EaseElasticOut : public EaseAction {
public:
    EaseElasticOut(ActionPtr inner, float period = 0.3f) : EaseAction(std::move(inner)), period_(period) {}
    static std::unique_ptr<EaseElasticOut> create(ActionPtr inner, float period = 0.3f) {
        return std::make_unique<EaseElasticOut>(std::move(inner), period);
    }
    // The curve is static so that it can be evaluated without an action; ease() merely adds the
    // stored period.
    static float value(float t, float period);

protected:
    float ease(float t) const override { return value(t, period_); }

private:
    float period_;
};

class EaseBounceOut : public EaseAction {
public:
    using EaseAction::EaseAction;
    static std::unique_ptr<EaseBounceOut> create(ActionPtr inner) {
        return std::make_unique<EaseBounceOut>(std::move(inner));
    }
    static float value(float t);

protected:
    float ease(float t) const override { return value(t); }
};

// ---- instant actions
class CallFunc : public InstantAction {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static std::unique_ptr<CallFunc> create(std::function<void()> fn) { return makeAction<CallFunc>(std::move(fn)); }

protected:
    void fire() override {
        // An empty std::function throws when called, so it is skipped. The callable lives as long
        // as the action, and whatever it captures by reference or raw pointer must still exist
        // when it fires.
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

class Place : public InstantAction {
public:
    explicit Place(Vec2 p) : p_(p) {}
    static std::unique_ptr<Place> create(Vec2 p) { return makeAction<Place>(p); }

protected:
    void fire() override;

private:
    Vec2 p_;
};

// Has no data, hence no arguments to create(); the node it acts on comes through the base class.
class Show : public InstantAction {
public:
    static std::unique_ptr<Show> create() { return makeAction<Show>(); }

protected:
    void fire() override;
};

class Hide : public InstantAction {
public:
    static std::unique_ptr<Hide> create() { return makeAction<Hide>(); }

protected:
    void fire() override;
};

class RemoveSelf : public InstantAction {
public:
    static std::unique_ptr<RemoveSelf> create() { return makeAction<RemoveSelf>(); }

protected:
    void fire() override;
};

}  // namespace engine

/*
 * Turns elapsed time into changes on a node. An interval action's step() converts the seconds into
 * a fraction t and passes it to update(), which works from the values that start() read off the
 * node. Compositions and eases drive the actions they own by calling start(), update() and stop()
 * on them directly, so one clock runs the whole tree. An inner action may stop that tree during an
 * update, so the loops test target_ again before they go on.
 */
#include "engine/action/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

// ---- interval base

void IntervalAction::start(Node* target) {
    FiniteAction::start(target);
    elapsed_ = 0;
    stepped_ = false;
}

void IntervalAction::step(float dt) {
    elapsed_ += dt;
    stepped_ = true;
    float t = duration_ <= 0 ? 1.0f : float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    // Within kTimeEpsilon of the end, t is raised to exactly 1, because the moves and lerp() land
    // on their end value just at t == 1.
    if (isDone()) t = 1.0f;
    update(t);
}

// stepped_ keeps an action of no duration from counting as done before it has had its one update.
bool IntervalAction::isDone() const { return stepped_ && elapsed_ >= duration_ - kTimeEpsilon; }

namespace {
// t runs 0..1; an ease may carry it past 1 (an elastic overshoot), and only the end itself, t = 1,
// lands exactly on the target.
float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    return t >= 1 ? b : uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
}
}  // namespace

// ---- movement

void MoveBy::start(Node* t) {
    IntervalAction::start(t);
    start_ = from_ = previous_ = t->position();
}

// Say a 100-unit move from 0 has put the node at 50 and something else pushes it to 60: from_
// shifts by 10, and t = 0.6 places it at 70. Two moves on one node therefore add up.
void MoveBy::update(float t) {
    // Take in what others moved since our last step, then place the node on our own line.
    from_ += target_->position() - previous_;
    Vec2 p = t == 1 ? from_ + by_ : from_ + by_ * t;
    target_->setPosition(p);
    previous_ = p;
}

void MoveTo::start(Node* t) {
    MoveBy::start(t);
    by_ = to_ - from_;
}

void MoveTo::update(float t) {
    MoveBy::update(t);
    // Alone on the node, a move to ends exactly at its target.
    if (t == 1 && from_ == start_) {
        target_->setPosition(to_);
        // Recorded as well, or a later update would take this correction for somebody else's
        // movement.
        previous_ = to_;
    }
}

void JumpBy::start(Node* t) {
    IntervalAction::start(t);
    start_ = from_ = previous_ = t->position();
}
void JumpBy::update(float t) {
    from_ += target_->position() - previous_;
    Vec2 p = from_ + by_;
    if (t < 1) {
        // Position within the current hop; 4 * frac * (1 - frac) is 0 at both ends and 1 in the
        // middle. With two jumps, t = 0.25 gives the full height_ and t = 0.5 is back on the line.
        float frac = std::fmod(t * float(jumps_), 1.0f);
        p = from_ + by_ * t + Vec2{0, height_ * 4 * frac * (1 - frac)};
    }
    target_->setPosition(p);
    previous_ = p;
}

void JumpTo::start(Node* t) {
    JumpBy::start(t);
    by_ = to_ - from_;
}

void JumpTo::update(float t) {
    JumpBy::update(t);
    if (t >= 1 && from_ == start_) {
        target_->setPosition(to_);
        previous_ = to_;
    }
}

// ---- scale and rotation

void ScaleTo::start(Node* t) {
    IntervalAction::start(t);
    fromX_ = t->scaleX();
    fromY_ = t->scaleY();
}
void ScaleTo::update(float t) { target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t)); }

// The factors become absolute targets at each start, so repeats compound: by 1.5 from scale 2 goes
// to 3, then to 4.5.
void ScaleBy::start(Node* t) {
    ScaleTo::start(t);
    toX_ = fromX_ * byX_;
    toY_ = fromY_ * byY_;
}

void RotateTo::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->rotation();
    // Turn the short way round.
    float start = std::fmod(from_, 360.0f);
    // From 350 to 10 the raw difference is -340, which becomes 20, so the node ends at 370. An
    // exact half turn keeps its sign.
    float delta = std::fmod(to_ - start, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    from_ = start;
    delta_ = delta;
}
void RotateTo::update(float t) { target_->setRotation(t == 1 ? from_ + delta_ : from_ + delta_ * t); }

void RotateBy::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->rotation();
}
void RotateBy::update(float t) { target_->setRotation(t == 1 ? from_ + by_ : from_ + by_ * t); }

// ---- colour

void FadeTo::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->opacity();
}
void FadeTo::update(float t) { target_->setOpacity(lerp8(from_, to_, t)); }

void TintTo::start(Node* t) {
    IntervalAction::start(t);
    from_ = t->color();
}
void TintTo::update(float t) {
    target_->setColor({lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)});
}

// ---- composition

namespace {
float sumDurations(const std::vector<ActionPtr>& parts) {
    double d = 0;
    for (auto& p : parts) d += p->duration();
    return float(d);
}
float maxDuration(const std::vector<ActionPtr>& parts) {
    float d = 0;
    for (auto& p : parts) d = std::max(d, p->duration());
    return d;
}
}  // namespace

// The base is initialised first, so the durations are summed before parts is moved from. Parts of
// 1, 0 and 2 seconds give ends_ of 1, 1 and 3.
Sequence::Sequence(std::vector<ActionPtr> parts) : IntervalAction(sumDurations(parts)), parts_(std::move(parts)) {
    double end = 0;
    for (auto& p : parts_) ends_.push_back(end += p->duration());
}

// Starts no part yet: update() does so when a part's turn comes, so that it reads the node as the
// earlier parts left it.
void Sequence::start(Node* t) {
    IntervalAction::start(t);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    double now = t >= 1 ? duration_ : double(t) * duration_;
    // Finish every part whose end has passed, then bring the current one up to date. A part's
    // callback may stop this sequence (it then has no target), so check after each part.
    while (current_ < parts_.size() && target_) {
        FiniteAction& part = *parts_[current_];
        if (!currentStarted_) {
            part.start(target_);
            currentStarted_ = true;
        }
        double begin = current_ == 0 ? 0 : ends_[current_ - 1];
        bool finished = t >= 1 || now >= ends_[current_] - kTimeEpsilon;
        if (finished) {
            // A part that a long frame skips over still gets its start, final update and stop.
            part.update(1);
            part.stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        double d = part.duration();
        // With ends_ of 1 and 3, now = 2 puts the second part at 0.5. The clamp covers a part
        // begun up to kTimeEpsilon early, when now - begin is negative.
        part.update(d <= 0 ? 1.0f : float(std::clamp((now - begin) / d, 0.0, 1.0)));
        break;
    }
}

void Sequence::stop() {
    if (currentStarted_ && current_ < parts_.size()) parts_[current_]->stop();
    IntervalAction::stop();
}

Spawn::Spawn(std::vector<ActionPtr> parts)
    : IntervalAction(maxDuration(parts)), parts_(std::move(parts)), finished_(parts_.size()) {}

void Spawn::start(Node* t) {
    IntervalAction::start(t);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& p : parts_) p->start(t);
}

void Spawn::update(float t) {
    double now = t >= 1 ? duration_ : double(t) * duration_;
    for (size_t i = 0; i < parts_.size() && target_; ++i) {
        // A finished part has been stopped and must not touch the node again while longer ones run
        // on.
        if (finished_[i]) continue;
        double d = parts_[i]->duration();
        bool done = t >= 1 || now >= d - kTimeEpsilon;
        parts_[i]->update(done || d <= 0 ? 1.0f : float(now / d));
        if (done) {
            finished_[i] = true;
            parts_[i]->stop();
        }
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (!finished_[i]) parts_[i]->stop();
    IntervalAction::stop();
}

Repeat::Repeat(ActionPtr inner, unsigned times)
    : IntervalAction(inner->duration() * float(times)), inner_(std::move(inner)), times_(times) {}

void Repeat::start(Node* t) {
    IntervalAction::start(t);
    done_ = 0;
    if (times_ > 0) inner_->start(t);
}

void Repeat::update(float t) {
    if (times_ == 0) return;
    double d = inner_->duration();
    double now = t >= 1 ? duration_ : double(t) * duration_;
    // Complete every round that has passed, restarting the inner action for the next.
    while (done_ < times_ && target_) {
        // For an inner action of 0.5 s run three times, now = 1.2 completes the rounds ending at
        // 0.5 and 1.0 and leaves the third at 0.4.
        double roundEnd = d * (done_ + 1);
        if (t >= 1 || now >= roundEnd - kTimeEpsilon) {
            inner_->update(1);
            inner_->stop();
            ++done_;
            if (done_ < times_ && target_) inner_->start(target_);
            continue;
        }
        inner_->update(d <= 0 ? 1.0f : float(std::clamp((now - d * done_) / d, 0.0, 1.0)));
        break;
    }
}

void Repeat::stop() {
    if (done_ < times_ && times_ > 0) inner_->stop();
    IntervalAction::stop();
}

void RepeatForever::start(Node* t) {
    Action::start(t);
    elapsed_ = 0;
    inner_->start(t);
}

void RepeatForever::step(float dt) {
    elapsed_ += dt;
    double d = inner_->duration();
    // Kept out of the loop below, which would not end if elapsed_ shrank by nothing.
    if (d <= kTimeEpsilon) {  // an instant body runs once a frame
        inner_->update(1);
        inner_->stop();
        if (target_) inner_->start(target_);
        return;
    }
    while (elapsed_ >= d - kTimeEpsilon && target_) {
        inner_->update(1);
        inner_->stop();
        // The remainder carries into the next round: 2.3 s of a 1 s body makes two rounds and
        // leaves the third at 0.3.
        elapsed_ -= d;
        if (elapsed_ < 0) elapsed_ = 0;
        if (target_) inner_->start(target_);
    }
    if (target_) inner_->update(float(std::clamp(elapsed_ / d, 0.0, 1.0)));
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// ---- eases

EaseAction::EaseAction(ActionPtr inner) : IntervalAction(inner->duration()), inner_(std::move(inner)) {}

void EaseAction::start(Node* t) {
    IntervalAction::start(t);
    inner_->start(t);
}
// The end bypasses ease(), so the inner action gets exactly 1 and can finish whatever the curve
// returns there.
void EaseAction::update(float t) { inner_->update(t >= 1 ? 1.0f : ease(t)); }
void EaseAction::stop() {
    inner_->stop();
    IntervalAction::stop();
}

// A decaying sine around 1: with period 0.3, t = 0.15 gives about 1.35. The ends are returned
// outright because the sine term need not be 0 at t = 1.
float EaseElasticOut::value(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * float(M_PI) * 2 / period) + 1;
}

float EaseBounceOut::value(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// ---- instants

void Place::fire() { target_->setPosition(p_); }
void Show::fire() { target_->setVisible(true); }
void Hide::fire() { target_->setVisible(false); }
void RemoveSelf::fire() { target_->removeFromParent(); }

}  // namespace engine

#pragma once
// Instant actions that set a sprite's flips; on other nodes they do nothing.
#include <memory>

#include "engine/action/Action.h"

namespace engine {

class FlipX : public InstantAction {
public:
    explicit FlipX(bool on) : on_(on) {}
    static std::unique_ptr<FlipX> create(bool on) { return std::make_unique<FlipX>(on); }

protected:
    void fire() override;

private:
    bool on_;
};

class FlipY : public InstantAction {
public:
    explicit FlipY(bool on) : on_(on) {}
    static std::unique_ptr<FlipY> create(bool on) { return std::make_unique<FlipY>(on); }

protected:
    void fire() override;

private:
    bool on_;
};

}  // namespace engine

#pragma once
// The clock of a wait: the ritual levels show it while a paste dries. It hangs hidden near the top
// of the screen (its picture's height 1.8 times above the top edge, its hand at its centre turning
// about a point a tenth of its height above its bottom); start() shows it ticking ("Time clock.mp3",
// looped) while its hand turns once, and hides it again. What comes after is the level's: one
// callback when the clock hides, one when the hand has turned.
#include <functional>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class WaitClock {
public:
    // Which of the two ends of the wait silences the ticking.
    enum class TickUntil { Hidden, Turned };

    struct Run {
        float shown = 5;  // seconds the clock is seen
        float turn = 4;   // seconds the hand takes for one turn
        TickUntil tickUntil = TickUntil::Hidden;
        std::function<void()> hidden, turned;
    };

    // Makes the hidden clock on `layer`, centred at x, at z-order `z`.
    void build(engine::Node& layer, float x, int z);
    void start(Run run);

    engine::Sprite* clock() const { return clock_; }
    engine::Sprite* hand() const { return hand_; }
    // The handle of the ticking sound (0 before the first start).
    int sound() const { return sound_; }

private:
    void stopTicking();

    engine::Sprite* clock_ = nullptr;
    engine::Sprite* hand_ = nullptr;
    int sound_ = 0;
};

#pragma once
// The level's own pointing hand (not the overlay's): it shows which tool to take and how to use it,
// by running one path over and over. A level keeps its paths as HandPath literals in its data
// header, e.g. a hop from the panel onto the face and then a rubbing zig-zag:
//   {.wait = 0.5f, .hop = HandMove{{300, 676}, 0.8f}, .moves = kRubbing, .backToStart = true}
#include <optional>
#include <span>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

struct HandMove {
    engine::Vec2 to;
    float seconds;
    float height = 0;  // a jump of this height (negative: a dip) instead of a straight move
};

// One round of the path, repeated for ever: the hand turned to `rotation` and placed at the start,
// a wait, an optional hop (one jump of height 100, turning to `hopRotation`), the moves, and back at
// the start if asked.
struct HandPath {
    float rotation = 0;
    float wait = 0;
    std::optional<HandMove> hop{};
    float hopRotation = 30;
    std::span<const HandMove> moves{};
    bool backToStart = false;
};

class HandPointer {
public:
    // The hand "HandIndication.png", parked off screen, named handPointer, at `z` on the layer.
    void attach(engine::Node& layer, int z = 100);

    // Stops what the hand does, shows it and runs `path` from `start` for ever.
    void show(const HandPath& path, engine::Vec2 start);
    // Only stops the hand and shows it where it is.
    void stopAndShow();
    // Hides the hand (the next show brings it back); tools hide it while the player works.
    void hide();

    engine::Sprite* sprite() const { return hand_; }

private:
    engine::Sprite* hand_ = nullptr;
};

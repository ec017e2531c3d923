#pragma once
// The water drops the shower leaves on the skin and the towel wipes off. Each drop is a sprite on
// the level's layer, named drop0, drop1, ... in the order added, with a wet flag: a wet drop shows
// (opacity 255), a dry one is hidden (opacity 0) or fading out. The level gives each drop its own drip animation
// and keeps its own rules (when a step ends, its sounds); this keeps which drops are wet and finds
// the one a tool takes.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class WaterDrops {
public:
    // A dry drop showing `picture` at `at` on `layer`, handed back for the level's drip.
    engine::Sprite* add(engine::Node& layer, const std::string& picture, engine::Vec2 at);

    int count() const { return int(sprites_.size()); }
    engine::Sprite* sprite(int i) const { return sprites_[size_t(i)]; }
    bool wet(int i) const { return wet_[size_t(i)]; }
    // Wets or dries a drop at once (a fade under way stops).
    void setWet(int i, bool wet);
    void setAllWet(bool wet);
    // Dries every drop slowly: each is dry from now, and fades out after `wait` seconds over `fade`.
    void fadeAllDry(float wait, float fade);

    // The first wet drop whose place lies in `box`, -1 for none: the one a towel wipes.
    int firstWetIn(const engine::Rect& box) const;
    // The first dry drop whose place lies in `box`, -1 for none.
    int firstDryIn(const engine::Rect& box) const;
    // The first dry drop whose own box meets `box`, -1 for none: where a passing shower leaves one.
    int firstDryMeeting(const engine::Rect& box) const;

private:
    std::vector<engine::Sprite*> sprites_;
    std::vector<bool> wet_;
};

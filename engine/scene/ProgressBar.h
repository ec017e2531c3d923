#pragma once
// A bar that shows part of its picture: the percentage (0 to 100) says how much. The midpoint is
// where the bar grows from, in fractions of the picture ((0, 0) the bottom-left corner, (0.5, 0.5)
// the centre, (1, 0) the right edge); the change rate says which axes grow: (1, 0) grows
// horizontally with the full height always shown, (0, 1) vertically, (1, 1) both. A rate between 0
// and 1 on an axis starts that axis at 1 - rate of the picture and grows the rest. The node has the
// picture's size and draws with its own opacity and colour and the picture sprite's blend function;
// the sprite itself is only the source of the picture (its flips do not apply).
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressBar : public Node {
public:
    // Grows from the bottom-left corner, horizontally, starting empty.
    static std::unique_ptr<ProgressBar> create(std::unique_ptr<Sprite> picture);

    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m);
    Vec2 barChangeRate() const { return rate_; }
    void setBarChangeRate(Vec2 r);
    float percentage() const { return percentage_; }
    // Held between 0 and 100 (anything that is not a number counts as 0).
    void setPercentage(float p);

    // The shown part, in the node's own space.
    Rect shownRect() const;

    Sprite* sprite() const { return sprite_.get(); }
    void draw(Canvas& canvas, const Affine& world, const DrawState& state) override;
    const char* kind() const override { return "ProgressBar"; }
    std::string picture() const override { return sprite_ ? sprite_->picture() : std::string(); }

private:
    std::unique_ptr<Sprite> sprite_;
    Vec2 midpoint_{0, 0};
    Vec2 rate_{1, 0};
    float percentage_ = 0;
};

}  // namespace engine

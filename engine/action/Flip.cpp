/*
 * The stored flag is set, not toggled; a null target_ also fails the cast harmlessly.
 */
#include "engine/action/Flip.h"

#include "engine/scene/Sprite.h"

namespace engine {

void FlipX::fire() {
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedX(on_);
}

void FlipY::fire() {
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedY(on_);
}

}  // namespace engine

/*
 * Steps a sprite through a list of pictures. start remembers what the sprite showed, and update
 * turns progress into a frame index and sets a picture when that index changes. A target that is
 * not a Sprite is left alone.
 */
#include "engine/fx/FrameAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

FrameAnimation::FrameAnimation(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginal)
    : IntervalAction(float(frames.size()) * std::max(0.0f, delayPerFrame)),
      frames_(std::move(frames)),
      delay_(std::max(0.0f, delayPerFrame)),
      restore_(restoreOriginal) {}

void FrameAnimation::start(Node* target) {
    IntervalAction::start(target);
    shown_ = -1;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        originalName_ = sprite->picture();
        originalTexture_ = sprite->texture();
        originalRect_ = sprite->textureRect();
    }
}

void FrameAnimation::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    if (t >= 1 && restore_) {
        // A sprite without a picture name gets its texture and rect back instead.
        if (!originalName_.empty()) {
            sprite->setPicture(originalName_);
        } else {
            sprite->setTexture(originalTexture_);
            sprite->setTextureRect(originalRect_);
        }
        // Forgets the frame, so a later update sets its picture again.
        shown_ = -1;
        return;
    }
    int n = int(frames_.size());
    // Rounding of summed frame times must not show a frame early: allow the usual epsilon.
    int index = duration_ > 0 ? int(std::floor((double(t) * duration_ + kTimeEpsilon) / delay_)) : n - 1;
    // Four frames of 0.1 s at t = 0.5 give index 2; t = 1 gives 4, held to 3.
    index = std::clamp(index, 0, n - 1);
    if (index == shown_) return;
    shown_ = index;
    sprite->setPicture(frames_[size_t(index)]);
}

}  // namespace engine

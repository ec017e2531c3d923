#pragma once
// Shows a list of pictures (bare file names) on a sprite, each for the same delay; its duration is
// frames x delay. Frame k shows from k x delay on; the last one stays at the end, or, when asked,
// the sprite gets back the picture it had when the animation started. Stopped early, the sprite
// keeps the frame it shows. For ever: RepeatForever::create(FrameAnimation::create(...)).
// On a node that is not a sprite it does nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/graphics/Texture.h"

namespace engine {

class FrameAnimation : public IntervalAction {
public:
    FrameAnimation(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginal = false);
    static std::unique_ptr<FrameAnimation> create(std::vector<std::string> frames, float delayPerFrame,
                                                  bool restoreOriginal = false) {
        return std::make_unique<FrameAnimation>(std::move(frames), delayPerFrame, restoreOriginal);
    }

    const std::vector<std::string>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }

    void start(Node* target) override;
    void update(float t) override;

private:
    std::vector<std::string> frames_;
    float delay_;
    bool restore_;
    int shown_ = -1;  // index of the frame on the sprite; -1 before the first
    // The sprite's picture when the animation started.
    std::string originalName_;
    TexturePtr originalTexture_;
    Rect originalRect_;
};

}  // namespace engine

#pragma once
// Draws the running scene into the frame: design units are frame pixels (768 x 1024 for the game),
// y up in design space, cleared to black each time. Rendering is synchronous and on demand: the
// desktop renders every tick, the headless runner only when a screenshot is asked for.
#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/graphics/Texture.h"

namespace engine {

class Compositor : public FrameRenderer {
public:
    explicit Compositor(Size frame = {768, 1024});

    void renderFrame(Scene& scene) override;

    // The last composed frame (row 0 at the top; Texture::pixelAt reads it in design coordinates).
    const Texture& frame() const { return *frame_; }
    // Writes the last frame as a PNG; false when it cannot be written.
    bool saveFrame(const std::filesystem::path& file) const;
    uint64_t framesRendered() const { return rendered_; }

private:
    TexturePtr frame_;
    uint64_t rendered_ = 0;
};

}  // namespace engine

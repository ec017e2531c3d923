#pragma once
// Draws the running scene into the frame: design units are frame pixels (768 x 1024 for the game),
// y up in design space, cleared to black each time. Rendering is synchronous and on demand: the
// desktop renders every tick, the headless runner only when a screenshot is asked for.
//
// The scene is visited once on the calling thread, which works out every draw into a list; the list
// is then played in bands of rows on the band pool's threads (one pass on the caller when the pool
// has one thread), with the same pixels either way.
#include <filesystem>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/graphics/Texture.h"

namespace engine {

class BandPool;
class DrawList;

class Compositor : public FrameRenderer {
public:
    // pool: the threads that share the frame's bands; null for BandPool::shared().
    explicit Compositor(Size frame = {768, 1024}, BandPool* pool = nullptr);
    ~Compositor() override;

    void renderFrame(Scene& scene) override;

    // The last composed frame (row 0 at the top; Texture::pixelAt reads it in design coordinates).
    const Texture& frame() const { return *frame_; }
    // Writes the last frame as a PNG; false when it cannot be written.
    bool saveFrame(const std::filesystem::path& file) const;
    uint64_t framesRendered() const { return rendered_; }

private:
    TexturePtr frame_;
    BandPool* pool_;
    std::unique_ptr<DrawList> draws_;
    uint64_t rendered_ = 0;
};

}  // namespace engine

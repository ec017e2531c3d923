/*
 * Records the scene's draws against the frame texture, then plays them into its pixels, which
 * saveFrame encodes on request.
 */
#include "engine/graphics/Compositor.h"

#include <cmath>

#include "engine/graphics/Bands.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/DrawList.h"
#include "engine/graphics/Image.h"

namespace engine {

Compositor::Compositor(Size frame, BandPool* pool)
    : frame_(Texture::create(int(std::lround(frame.width)), int(std::lround(frame.height)))),
      pool_(pool),
      draws_(std::make_unique<DrawList>()) {}

// Defined here because unique_ptr needs the complete DrawList, which the header only
// forward-declares.
Compositor::~Compositor() = default;

void Compositor::renderFrame(Scene& scene) {
    draws_->clear();
    Canvas canvas(*frame_, draws_.get());
    canvas.clear({0, 0, 0, 255});
    scene.visit(canvas, Affine::identity(), DrawState{});
    const DrawTarget target{frame_->pixels(), frame_->width(), frame_->height()};
    draws_->playInBands(target, pool_ ? *pool_ : BandPool::shared());
    // Releases the tinted copies the draws keep, and leaves no pointers into textures that may
    // change before the next frame.
    draws_->clear();
    ++rendered_;
}

bool Compositor::saveFrame(const std::filesystem::path& file) const {
    return Image::savePng(file, frame_->pixels(), frame_->width(), frame_->height());
}

}  // namespace engine

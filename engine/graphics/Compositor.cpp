/*
 * Keeps one texture, its size rounded to whole pixels, and repaints it from opaque black for each
 * renderFrame, so saveFrame writes whatever the last call left there.
 */
#include "engine/graphics/Compositor.h"

#include <cmath>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Image.h"

namespace engine {

Compositor::Compositor(Size frame)
    : frame_(Texture::create(int(std::lround(frame.width)), int(std::lround(frame.height)))) {}

void Compositor::renderFrame(Scene& scene) {
    Canvas canvas(*frame_);
    canvas.clear({0, 0, 0, 255});
    scene.visit(canvas, Affine::identity(), DrawState{});
    ++rendered_;
}

bool Compositor::saveFrame(const std::filesystem::path& file) const {
    return Image::savePng(file, frame_->pixels(), frame_->width(), frame_->height());
}

}  // namespace engine

/*
 * Keeps a texture, the part of it to show and the node's content size in step, and draws that part
 * stretched over the content size. A change of picture goes through setTexture(), which calls
 * setTextureRect(), so a new texture resets the shown part to the whole. A null texture is
 * replaced by an empty one, which draw() skips.
 */
#include "engine/scene/Sprite.h"

#include "engine/graphics/TextureCache.h"
#include "engine/scene/RenderTexture.h"

namespace engine {

Sprite::Sprite() : texture_(Texture::makeEmpty()) {}

std::unique_ptr<Sprite> Sprite::create(const std::string& picture) {
    auto s = std::make_unique<Sprite>();
    s->setPicture(picture);
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    auto s = std::make_unique<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithRenderTexture(const RenderTexture& rt) {
    return createWithTexture(rt.texture());
}

void Sprite::setPicture(const std::string& picture) {
    setTexture(TextureCache::current().get(picture));
    // Stored last, because setTexture() clears the name.
    picture_ = picture;
}

void Sprite::setTexture(TexturePtr texture) {
    texture_ = texture ? std::move(texture) : Texture::makeEmpty();
    picture_.clear();
    setTextureRect(Rect(Vec2{}, texture_->size()));
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Canvas& canvas, const Affine& world, const DrawState& state) {
    if (texture_->empty()) return;
    Size size = contentSize();
    // The two reasons to flip cancel out: a render-surface texture with flipY_ set is drawn
    // unmirrored.
    bool flipY = flipY_ != (texture_->isRenderSurface() && !surfaceUpright_);
    // The picture fills the content rectangle; flips mirror it inside that rectangle.
    float sx = rect_.size.width > 0 ? size.width / rect_.size.width : 1;
    float sy = rect_.size.height > 0 ? size.height / rect_.size.height : 1;
    // A negative scale mirrors about the origin and the translation brings the picture back:
    // unstretched at width 100, x 30 lands at 70.
    Affine local = Affine::translate(flipX_ ? size.width : 0, flipY ? size.height : 0) *
                   Affine::scale(flipX_ ? -sx : sx, flipY ? -sy : sy);
    canvas.drawTexture(*texture_, rect_, world * local,
                       {.opacity = state.opacity, .tint = state.color, .blend = blend_, .filter = filter_});
}

}  // namespace engine

#pragma once
// A node that shows a picture (or a part of one) as a quad of the picture's size, placed by its
// anchor. Colour tints it (Node::color), opacity fades it; flips mirror it about its centre.
#include <memory>
#include <string>

#include "engine/graphics/Canvas.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderTexture;

class Sprite : public Node {
public:
    Sprite();
    // A picture by bare file name, through the texture cache. A missing or damaged picture gives a
    // sprite of size 0 that shows nothing (the name is recorded as missing).
    static std::unique_ptr<Sprite> create(const std::string& picture);
    static std::unique_ptr<Sprite> createWithTexture(TexturePtr texture);
    // Shows the render texture's surface, sharing its pixels as they change. As with every
    // render-surface texture, it shows upside down unless flipped vertically.
    static std::unique_ptr<Sprite> createWithRenderTexture(const RenderTexture& rt);

    // Change of picture: keeps the position, anchor and the rest; the content size becomes the new
    // picture's size.
    void setPicture(const std::string& picture);
    void setTexture(TexturePtr texture);
    // Shows the part `rect` (texture pixels, origin top-left) and takes its size.
    void setTextureRect(const Rect& rect);
    const TexturePtr& texture() const { return texture_; }
    Rect textureRect() const { return rect_; }

    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    Filter filter() const { return filter_; }
    void setFilter(Filter f) { filter_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setFlippedX(bool on) { flipX_ = on; }
    void setFlippedY(bool on) { flipY_ = on; }

    void draw(Canvas& canvas, const Affine& world, const DrawState& state) override;
    const char* kind() const override { return "Sprite"; }
    std::string picture() const override { return picture_; }

private:
    friend class RenderTexture;

    TexturePtr texture_;
    Rect rect_;
    std::string picture_;
    BlendFunc blend_;
    Filter filter_ = Filter::Bilinear;
    bool flipX_ = false, flipY_ = false;
    // Set on a render texture's own sprite, which shows its surface the right way up.
    bool surfaceUpright_ = false;
};

}  // namespace engine

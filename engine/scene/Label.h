#pragma once
// Text in a TrueType font, found by bare file name through the asset folders ("arial.ttf"). The text
// is rasterised in white whenever it or its font, size or box changes; Node::color tints it.
// With a text box (dimensions) the text wraps at the box's width and is aligned inside the box,
// and the box is the content size; without one the content size is the text's own size.
#include <memory>
#include <string>

#include "engine/graphics/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    Label() = default;
    // A box of width 0 means no wrapping; height 0 means as tall as the text.
    static std::unique_ptr<Label> create(const std::string& text, const std::string& font, float size,
                                         Size box = {}, HAlign h = HAlign::Left, VAlign v = VAlign::Top);

    const std::string& text() const { return text_; }
    void setString(const std::string& text);
    const std::string& font() const { return font_; }
    void setFont(const std::string& font);
    float fontSize() const { return size_; }
    void setFontSize(float size);
    Size dimensions() const { return box_; }
    void setDimensions(Size box);
    HAlign horizontalAlignment() const { return hAlign_; }
    VAlign verticalAlignment() const { return vAlign_; }
    void setAlignment(HAlign h, VAlign v);

    // The rasterised text (empty while there is nothing to show).
    const TexturePtr& texture() const { return texture_; }

    void draw(Canvas& canvas, const Affine& world, const DrawState& state) override;
    const char* kind() const override { return "Label"; }

private:
    void rasterise();

    std::string text_, font_;
    float size_ = 12;
    Size box_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    TexturePtr texture_ = Texture::makeEmpty();
};

}  // namespace engine

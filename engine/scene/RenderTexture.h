#pragma once
// A node with a surface of its own. Nodes drawn into it keep their world transform (through their
// parents), world coordinates mapping one to one onto surface pixels with the origin at the surface's
// bottom-left corner; a node without a parent draws with its own transform. In the scene the node
// shows its surface: its content size is the surface's and its anchor its centre, so it is centred
// on its position.
//
// Nodes drawn between begin() and end() are worked out at once and carried out together at end(),
// in bands of rows on the band pool's threads (a rub's stamps, say). Anything that reads the surface
// before end() (its pixels, a sprite showing it, a save) has them carried out first, so to callers
// every call still leaves the surface complete and there is nothing to flush (flushRenderer() is a
// no-op kept so that code which needs the surface finished can say so). Outside begin/end, drawNode
// draws at once. Draw into the surface only through these methods: the node shows just the part
// drawn on since the last clear.
#include <memory>
#include <string>

#include "engine/graphics/Canvas.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class RenderTexture : public Node {
public:
    RenderTexture(int width, int height);
    ~RenderTexture() override;
    // A transparent surface of width x height pixels, 32-bit RGBA.
    static std::unique_ptr<RenderTexture> create(int width, int height);

    // Starts drawing, keeping what the surface holds.
    void begin();
    // Starts drawing on a surface cleared to the colour (components 0..1).
    void beginWithClear(float r, float g, float b, float a);
    // Draws the node and its subtree into the surface.
    void drawNode(Node& node);
    void end();
    bool isDrawing() const { return drawing_; }
    // Fills the surface with the colour (components 0..1), inside or outside begin/end.
    void clear(float r, float g, float b, float a);
    // Drawing is synchronous; see the note at the top.
    static void flushRenderer() {}

    // Writes the surface as a PNG with alpha into the writable folder under the bare file name.
    bool saveToFile(const std::string& name);

    const TexturePtr& texture() const { return surface_; }
    // The sprite that shows the surface in the scene: its blend function and filter apply; the
    // node's own colour and opacity tint and fade it.
    Sprite& sprite() { return sprite_; }

    void draw(Canvas& canvas, const Affine& world, const DrawState& state) override;
    const char* kind() const override { return "RenderTexture"; }

private:
    struct Batch;
    TexturePtr surface_;
    std::unique_ptr<Batch> batch_;
    Canvas canvas_;
    Sprite sprite_;
    bool drawing_ = false;
};

}  // namespace engine

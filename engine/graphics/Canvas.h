#pragma once
// The target nodes draw themselves into: the frame or a render texture's surface. Canvas
// coordinates are design units, one per target pixel, origin at the bottom-left corner, y up; the
// canvas maps them onto the target's rows (row 0 at the top). Everything is premultiplied alpha.
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/graphics/Texture.h"

namespace engine {

struct Draw;
class DrawList;

// Blend factors by their GL numbers, as content files (particle descriptions) and game code give them.
namespace blend {
inline constexpr uint32_t kZero = 0;
inline constexpr uint32_t kOne = 1;
inline constexpr uint32_t kSrcColor = 0x300;
inline constexpr uint32_t kOneMinusSrcColor = 0x301;
inline constexpr uint32_t kSrcAlpha = 0x302;
inline constexpr uint32_t kOneMinusSrcAlpha = 0x303;
inline constexpr uint32_t kDstAlpha = 0x304;
inline constexpr uint32_t kOneMinusDstAlpha = 0x305;
inline constexpr uint32_t kDstColor = 0x306;
inline constexpr uint32_t kOneMinusDstColor = 0x307;
}  // namespace blend

// A (source factor, destination factor) pair. Pairs the compositor knows:
//   (one, one-minus-src-alpha), (src-alpha, one-minus-src-alpha)  over (the default)
//   (zero, one-minus-src-alpha)   out-reverse: the eraser, removes what the source covers
//   (one, zero)                   src: replaces what the quad covers
//   (dst-alpha, zero)             in: the source kept where the target has alpha
//   (src-alpha, one), (one, one)  add
//   (one-minus-dst-alpha, one)    over-reverse: the source goes under the target
// Any other pair draws as over.
struct BlendFunc {
    uint32_t src = blend::kOne;
    uint32_t dst = blend::kOneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;

    static constexpr BlendFunc normal() { return {blend::kOne, blend::kOneMinusSrcAlpha}; }
    static constexpr BlendFunc eraser() { return {blend::kZero, blend::kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {blend::kSrcAlpha, blend::kOne}; }
    static constexpr BlendFunc replace() { return {blend::kOne, blend::kZero}; }
};

// Bilinear smooths where a transform scales or turns (an unscaled, unturned picture on whole pixels
// is copied exactly either way); nearest keeps hard pixels.
enum class Filter { Bilinear, Nearest };

// How a picture is laid onto the target.
struct Paint {
    uint8_t opacity = 255;              // multiplies colour and alpha
    Color3B tint = Color3B::white();    // multiplies colour
    BlendFunc blend;
    Filter filter = Filter::Bilinear;
};

class Canvas {
public:
    // Draws into `target`, which must outlive the canvas. The clip starts as the whole target. With
    // a list, draws are only worked out and added to it, to be played later (the compositor plays a
    // frame's list in bands on several threads).
    explicit Canvas(Texture& target, DrawList* record = nullptr);

    // Records into `list` from now on (null: draws at once again). With `batch` the list holds a
    // render texture's pending draws: the canvas keeps the pictures they read alive and marks them
    // and the target (Texture::markReadBy, markWrittenBy), and a draw from a render surface (the
    // target itself included) has what is pending carried out and is itself drawn at once.
    void record(DrawList* list, PendingDraws* batch = nullptr);

    Texture& target() { return target_; }
    int width() const { return target_.width(); }
    int height() const { return target_.height(); }

    // Draws the part `source` of the texture (texture pixels, origin at its top-left corner, as
    // atlases give frames) as a quad of source.size design units whose local origin is its
    // bottom-left corner; `world` maps that local space onto the canvas. Flips and atlas rotation
    // are part of `world`. An empty texture or source draws nothing.
    void drawTexture(const Texture& texture, const Rect& source, const Affine& world, const Paint& paint = {});
    // The whole texture.
    void drawTexture(const Texture& texture, const Affine& world, const Paint& paint = {});

    // Fills `rect` (local coordinates) mapped by `world` with a straight-alpha colour.
    void fillRect(const Rect& rect, const Affine& world, Color4B color, BlendFunc blend = {});

    // Sets every pixel of the target (clip and blending do not apply).
    void clear(Color4B color);

    // Limits drawing to a canvas-space rectangle, within the current clip, until the matching popClip.
    void pushClip(const Rect& canvasRect);
    void popClip();

    struct PixelBox {
        int x0, y0, x1, y1;  // target pixels, rows from the top; x1 and y1 exclusive
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    // The target pixels drawn on since the last clear: a clear to a transparent colour empties it, to
    // any other colour fills it. Outside it this canvas has left the target transparent (if it was
    // cleared first), so a render texture shows only this part.
    PixelBox drawnArea() const { return drawn_; }

private:
    struct Placement;
    PixelBox pixelBoxOf(const Rect& canvasRect) const;
    PixelBox currentClip() const;
    Placement place(double width, double height, const Affine& world) const;
    // Plays the draw at once, or adds it to the list; `source` is the texture it reads.
    void submit(Draw&& draw, const Texture* source = nullptr, bool atOnce = false);
    // The target's pixels for a draw (taken once while recording a batch, which marks the target).
    uint32_t* targetPixels() { return batch_ ? batchTarget_ : target_.pixels(); }

    Texture& target_;
    DrawList* record_;
    PendingDraws* batch_ = nullptr;
    uint32_t* batchTarget_ = nullptr;
    void markDrawn(const PixelBox& box);

    std::vector<PixelBox> clips_;
    PixelBox drawn_{0, 0, 0, 0};
};

}  // namespace engine

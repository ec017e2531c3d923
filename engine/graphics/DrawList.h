#pragma once
// Draws a canvas has worked out (where a picture lands, which loop draws it, what it reads), ready
// to be carried out on any band of the target's rows. A canvas that draws as it goes carries out
// each draw on all rows at once; the compositor keeps a whole frame's draws and has the bands of
// the frame drawn on several threads. Every draw works out each target row on its own, so a band
// gets exactly the pixels a single pass gives there.
//
// A list holds plain pointers into the textures it draws from (their pixels and the outlines and
// planes they keep): it must be played before any of them changes or goes away.
#include <pixman.h>

#include <memory>
#include <vector>

#include "engine/graphics/Raster.h"
#include "engine/graphics/Texture.h"

namespace engine {

class BandPool;

// The pixels a list draws into: a texture's, taken once on the thread that owns it.
struct DrawTarget {
    uint32_t* pixels;
    int width, height;
};

struct Draw {
    enum class Kind {
        Raster,     // the compositor's own loops
        Composite,  // pixman: whole-pixel copies, nearest filtering, fills and the rarer operators
        Clear,      // every pixel set to one word
    } kind = Kind::Raster;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the target pixels it may change, rows from the top

    raster::AffineDraw raster{};

    // Composite: `op` over the box, from a picture (bits) or a solid colour, faded by the opacity.
    pixman_op_t op = PIXMAN_OP_OVER;
    const uint32_t* bits = nullptr;  // null: the solid colour
    int srcWidth = 0, srcHeight = 0, srcStride = 0;
    uint32_t solid = 0;  // premultiplied; also the word a Clear sets
    bool transformed = false;
    pixman_transform_t transform{};
    pixman_filter_t filter = PIXMAN_FILTER_BILINEAR;
    pixman_repeat_t repeat = PIXMAN_REPEAT_NONE;
    uint8_t opacity = 255;
    // The source position of target pixel (x, y) is (x - srcOffsetX, y - srcOffsetY) before the
    // transform.
    int srcOffsetX = 0, srcOffsetY = 0;
    // Limited to the quad's own antialiased shape (a turned quad with an unbounded operator, or a
    // turned fill): its corners in 16.16 pixels from the box's top-left corner (x0, y0).
    bool shaped = false;
    pixman_point_fixed_t corner[4]{};
    bool unbounded = false;
    // A tinted copy the draw reads from.
    std::shared_ptr<const Texture> keep;
    // The texture it reads, kept alive while it waits in a render texture's batch.
    std::shared_ptr<const Texture> source;

    // Carries the draw out on rows y0..y1 of the target (`band` is a pixman image of just those rows).
    void play(const DrawTarget& target, int bandY0, int bandY1, pixman_image_t* band) const;
};

class DrawList {
public:
    void add(Draw d) { draws_.push_back(std::move(d)); }
    void clear() { draws_.clear(); }
    bool empty() const { return draws_.empty(); }
    size_t size() const { return draws_.size(); }
    const std::vector<Draw>& draws() const { return draws_; }

    // Carries out every draw, in order, on rows y0..y1 of the target.
    void play(const DrawTarget& target, int y0, int y1) const;
    // Carries out every draw on all the rows it touches, in bands that the pool's threads share
    // (three for each thread, so that they finish together), each band going through just the draws
    // that reach it. A list whose work is small is played in one pass on the caller: waking threads
    // would cost more processor time than it saves.
    void playInBands(const DrawTarget& target, BandPool& pool) const;
    // Roughly how long one thread takes to play the list, in microseconds; from how much a list is
    // played in bands.
    double estimatedMicroseconds() const;
    static constexpr double kWorthThreadsMicroseconds = 1500;

private:
    void playBand(const DrawTarget& target, int y0, int y1, const std::vector<uint32_t>* only) const;

    std::vector<Draw> draws_;
};

// A pixman image of rows y0..y1 of the target (row y0 is its row 0), to be unreferenced.
pixman_image_t* bandImage(const DrawTarget& target, int y0, int y1);

}  // namespace engine

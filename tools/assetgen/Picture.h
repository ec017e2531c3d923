#pragma once
// SVG to pixels (librsvg and cairo), and pictures to PNG with alpha or to JPEG.
#include "Util.h"

#include <memory>
#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace assetgen {

// A cairo image surface (premultiplied ARGB32), released with its owner.
using Surface = std::shared_ptr<cairo_surface_t>;

struct ViewBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// Gives the root <svg> element the pixel size and, when set, the view box; the template's own
// view box stays otherwise. Throws SourceError when there is no <svg> element or no view box.
std::string fitSvgRoot(const std::string& svg, int width, int height, const std::optional<ViewBox>& view);

Surface renderSvg(const std::string& svg, int width, int height);
// Draws `svg` into the rectangle of an existing surface (atlas pages).
void renderSvgInto(cairo_surface_t* target, const std::string& svg, double x, double y, double width, double height);
Surface newSurface(int width, int height);

// By the name's extension: .jpg/.jpeg as JPEG (over ivory where transparent), otherwise PNG.
void savePicture(const Surface& surface, const fs::path& path, int jpegQuality = 92);
Surface loadPicture(const fs::path& path);

// Reads only the header of a PNG or JPEG file. False when it is neither or is damaged.
bool pictureSize(const std::string& bytes, int& width, int& height);

// Renders one line of SVG text once on this thread, so font set-up happens before the workers start.
void warmUpFonts();

}  // namespace assetgen

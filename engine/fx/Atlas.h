#pragma once
// A texture atlas in the line-based text format: pages (a picture file each) holding regions.
//
//   page.png                 a page: its picture's bare file name, after a blank line or at the top
//   size: 256, 256           page properties (size, format, filter, repeat, pma) are read and ignored
//   head                     a region of that page
//     rotate: false          true (or 90): stored turned 90 degrees counter-clockwise
//     xy: 2, 4               top-left corner in the page, pixels
//     size: 60, 80           the stored picture, before turning (whitespace stripped)
//     orig: 64, 84           the picture before stripping (default: size)
//     offset: 2, 1           where the stored part sits in the original, from its bottom-left corner
//
// The newer spelling (bounds: x, y, w, h; offsets: x, y, origW, origH; rotate: degrees) is read too.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/graphics/Texture.h"

namespace engine {

struct AtlasRegion {
    std::string name;
    size_t page = 0;
    float x = 0, y = 0;           // top-left corner in the page
    float width = 0, height = 0;  // the stored picture upright (before turning)
    int degrees = 0;              // 0, 90, 180 or 270, counter-clockwise as stored
    float origWidth = 0, origHeight = 0;
    float offsetX = 0, offsetY = 0;

    // The rectangle the region covers in its page (turned pictures swap width and height).
    Rect source() const;
    // Maps the quad the canvas draws for source() (its bottom-left corner at the origin) onto the
    // original picture upright, (0, 0)..(origWidth, origHeight).
    Affine storedToOriginal() const;
};

struct AtlasPage {
    std::string name;
    TexturePtr texture;  // set by loadPages; empty when the page could not be loaded
};

class Atlas {
public:
    // Nothing when the text is not an atlas: no page, a property before any page, a number that
    // does not read, a negative size.
    static std::optional<Atlas> parse(const std::string& text);

    // Loads every page's picture through the texture cache. A page name that is not a bare file
    // name loads nothing and is recorded as missing, as a missing picture is.
    void loadPages();

    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    const AtlasRegion* findRegion(const std::string& name) const;
    // The page picture of a region; empty when it did not load.
    TexturePtr textureOf(const AtlasRegion& region) const;

private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace engine

/*
 * Turns atlas text into pages and regions, then fetches the page pictures and answers lookups by
 * region. Parsing is one pass over trimmed lines: a line without a colon names a page or a region,
 * and a line with one sets a property of the region opened last. A region refers to its page by
 * index, so the link survives growth of the page list. loadPages has to run after parse, which
 * leaves the textures null; until then textureOf answers null.
 */
#include "engine/fx/Atlas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/graphics/TextureCache.h"
#include "engine/storage/FileSearch.h"

namespace engine {

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// "a, b, c": exactly `count` numbers that a float holds, or nothing.
std::optional<std::vector<float>> numbers(const std::string& value, size_t count) {
    std::vector<float> out;
    std::stringstream ss(value);
    std::string part;
    while (std::getline(ss, part, ',')) {
        part = trim(part);
        char* end = nullptr;
        double d = std::strtod(part.c_str(), &end);
        // strtod gives 0 for an empty part and stops at its end, so emptiness is tested apart:
        // "1,,2" fails instead of reading as 1, 0, 2.
        if (part.empty() || *end != '\0' || !std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
        out.push_back(float(d));
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

}  // namespace

Rect AtlasRegion::source() const {
    // A 60 by 80 picture stored at 90 degrees covers 80 by 60 in the page; at 180 it still covers
    // 60 by 80.
    bool sideways = degrees == 90 || degrees == 270;
    return {x, y, sideways ? height : width, sideways ? width : height};
}

Affine AtlasRegion::storedToOriginal() const {
    // The picture was stored turned counter-clockwise; turning it clockwise by as much stands it
    // up again, and a shift brings its corner back to the origin.
    Rect s = source();
    Affine turn = Affine::rotate(float(degrees));
    // Turning about the origin moves the box off it: at 90 degrees an 80 by 60 rectangle lands on
    // 0..60 by -80..0, so the shift below is (0, 80).
    Rect upright = turn.apply(Rect(0, 0, s.size.width, s.size.height));
    return Affine::translate(offsetX, offsetY) * Affine::translate(-upright.minX(), -upright.minY()) * turn;
}

std::optional<Atlas> Atlas::parse(const std::string& text) {
    Atlas atlas;
    std::stringstream in(text);
    std::string raw;
    bool pageNext = true;  // the next name line starts a page
    // Points into regions_, where push_back may move the elements, so it is set again after each
    // one. It is null while a page's own properties are read.
    AtlasRegion* region = nullptr;
    // Runs parallel to regions_ and tells an absent original size from one given as 0, 0.
    std::vector<bool> hasOrig;
    while (std::getline(in, raw)) {
        std::string line = trim(raw);
        if (line.empty()) {
            pageNext = true;
            region = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (pageNext || atlas.pages_.empty()) {
                atlas.pages_.push_back({line, nullptr});
                pageNext = false;
                region = nullptr;
            } else {
                atlas.regions_.push_back({});
                hasOrig.push_back(false);
                region = &atlas.regions_.back();
                region->name = line;
                region->page = atlas.pages_.size() - 1;
            }
            continue;
        }
        if (atlas.pages_.empty()) return std::nullopt;
        std::string key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (!region) continue;  // page properties: nothing we need
        if (key == "rotate") {
            if (value == "true") region->degrees = 90;
            else if (value == "false") region->degrees = 0;
            else if (auto v = numbers(value, 1)) {
                int deg = int(std::lround((*v)[0]));
                if (deg % 90 != 0 || float(deg) != (*v)[0]) return std::nullopt;
                // Brings any multiple of 90 into 0..270: -90 becomes 270 and 450 becomes 90.
                // Values such as 45 or 90.2 were refused above.
                region->degrees = ((deg % 360) + 360) % 360;
            } else {
                return std::nullopt;
            }
            continue;
        }
        // A count of 0 marks a key that is skipped with its value unread, so odd text there cannot
        // fail the atlas.
        size_t count = key == "xy" || key == "size" || key == "orig" || key == "offset" ? 2
                       : key == "bounds" || key == "offsets"                          ? 4
                                                                                      : 0;
        if (count == 0) continue;  // index, split, pad and the like
        auto v = numbers(value, count);
        if (!v) return std::nullopt;
        const std::vector<float>& n = *v;
        if (key == "xy") {
            region->x = n[0], region->y = n[1];
        } else if (key == "size") {
            region->width = n[0], region->height = n[1];
        } else if (key == "bounds") {
            region->x = n[0], region->y = n[1], region->width = n[2], region->height = n[3];
        } else if (key == "orig") {
            region->origWidth = n[0], region->origHeight = n[1];
            hasOrig.back() = true;
        } else if (key == "offset") {
            region->offsetX = n[0], region->offsetY = n[1];
        } else {  // offsets
            region->offsetX = n[0], region->offsetY = n[1], region->origWidth = n[2], region->origHeight = n[3];
            hasOrig.back() = true;
        }
    }
    if (atlas.pages_.empty()) return std::nullopt;
    for (size_t i = 0; i < atlas.regions_.size(); ++i) {
        AtlasRegion& r = atlas.regions_[i];
        // Waits for the end of the text, because a region's size may follow its other properties.
        if (!hasOrig[i]) r.origWidth = r.width, r.origHeight = r.height;
        if (r.width < 0 || r.height < 0 || r.origWidth < 0 || r.origHeight < 0) return std::nullopt;
    }
    return atlas;
}

void Atlas::loadPages() {
    Engine* engine = Engine::current();
    for (AtlasPage& page : pages_) {
        if (!FileSearch::isBareName(page.name)) {
            // A page may not name a file outside the asset folders.
            if (engine) engine->files().reportMissing(page.name);
            page.texture = nullptr;
            continue;
        }
        page.texture = TextureCache::current().get(page.name);
    }
}

// The first of several regions with one name wins. The pointer leads into regions_, so it lasts no
// longer than the atlas.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& r : regions_)
        if (r.name == name) return &r;
    return nullptr;
}

TexturePtr Atlas::textureOf(const AtlasRegion& region) const {
    if (region.page >= pages_.size()) return nullptr;
    const TexturePtr& t = pages_[region.page].texture;
    // A texture that is there but empty counts as not loaded, so callers need only test for null.
    return t && !t->empty() ? t : nullptr;
}

}  // namespace engine

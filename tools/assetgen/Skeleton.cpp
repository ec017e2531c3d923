/*
 * Builds a skeleton from a JSON description in two stages. prepareSkeleton merges the description
 * with its bases, checks bones, attachments, slots and animations against each other, packs the
 * drawings onto one page, and produces the atlas and skeleton texts. renderSkeletonPage then draws
 * that page from the prepared parts. The positions and SVG texts in PreparedSkeleton are shared by
 * both, so the page must be drawn from the same object whose atlas is written. Faults found by
 * these checks are thrown as SourceError.
 */
#include "Skeleton.h"

#include "Picture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace assetgen {

using nlohmann::json;

namespace {

// Clear pixels around and between regions on the page. The atlas asks for linear filtering, which
// blends neighbouring pixels, so touching regions would bleed into each other.
constexpr int kPadding = 2;

// A member list or object, or an empty one when it is absent.
const json& member(const json& object, const char* key, bool list) {
    // Static, so that a reference to them can be returned. When the key is present the reference
    // leads into `object`, which must therefore outlive it.
    static const json emptyArray = json::array(), emptyObject = json::object();
    const auto found = object.find(key);
    return found != object.end() ? *found : list ? emptyArray : emptyObject;
}

json readDescription(TemplateExpander& expander, const std::string& path, const Params& params, int depth) {
    // Depth starts at 0, so a file may stand on a chain of up to four bases. The limit also ends a
    // chain that leads back to itself. Every base is expanded with the same params.
    if (depth > 4) throw SourceError(path + ": bases nest too deeply");
    const std::string text = expander.expandFile(path, params);
    json description;
    try {
        description = json::parse(text);
    } catch (const json::exception& e) {
        throw SourceError(path + ": " + e.what());
    }
    if (!description.is_object()) throw SourceError(path + ": the description is a JSON object");
    if (!description.contains("base")) return description;
    // A base (a shared rig) gives bones, slots, attachments and animations; this file adds to or
    // replaces them by name.
    json merged = readDescription(expander, description["base"].get<std::string>(), params, depth + 1);
    // An entry with a known name replaces the base's entry whole, not field by field, and keeps
    // its position; new ones go to the end. Position matters later: parents must precede their
    // children, and slots are listed in draw order.
    for (const char* list : {"bones", "slots"}) {
        for (const auto& item : member(description, list, true)) {
            auto& items = merged[list];
            if (!items.is_array()) items = json::array();
            auto same = std::find_if(items.begin(), items.end(), [&](const json& o) { return o.value("name", "") == item.value("name", ""); });
            if (same != items.end()) *same = item;
            else items.push_back(item);
        }
    }
    // Attachments merge one by one within a slot, so a file can swap a single drawing and keep the
    // rest. An animation of the same name is replaced as a whole.
    for (const auto& [slot, attachments] : member(description, "attachments", false).items())
        for (const auto& [name, attachment] : attachments.items()) merged["attachments"][slot][name] = attachment;
    for (const auto& [name, animation] : member(description, "animations", false).items())
        merged["animations"][name] = animation;
    return merged;
}

// Missing, non-string and empty values are all refused, so callers can use the result as a name at
// once.
std::string need(const json& object, const char* key, const std::string& what) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string() || object[key].get<std::string>().empty())
        throw SourceError(what + " needs a \"" + key + "\"");
    return object[key].get<std::string>();
}

// The fallback covers only a missing key; a value of the wrong type is an error and is not quietly
// replaced.
double number(const json& object, const char* key, double fallback) {
    if (!object.contains(key)) return fallback;
    if (!object[key].is_number()) throw SourceError(std::string("\"") + key + "\" must be a number");
    return object[key].get<double>();
}

// A 2D transform: a, b, c, d form the matrix, and x, y are the shift added afterwards. The default
// changes nothing, which is what the root bone starts from.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, x = 0, y = 0;  // x' = a x + b y + x0
    // Applies `local` first and this transform second, so it is called on the parent. With a
    // parent at (10, 0) turned by 90 degrees, a child at (5, 0) lands on (10, 5).
    Affine then(const Affine& local) const {
        return {a * local.a + b * local.c, a * local.b + b * local.d, c * local.a + d * local.c, c * local.b + d * local.d,
                a * local.x + b * local.y + x, c * local.x + d * local.y + y};
    }
    // Scales first, then rotates, then moves, so the shift itself is neither scaled nor turned.
    static Affine of(double x, double y, double degrees, double sx, double sy) {
        const double r = degrees * 3.14159265358979323846 / 180, cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
    }
};

void checkTimes(const json& keys, const std::string& what) {
    if (!keys.is_array()) throw SourceError(what + " is a list of keys");
    // Starting below 0 lets the first key sit at 0. Equal times pass. A key without "time" counts
    // as 0, so it is refused after any later key.
    double last = -1;
    for (const auto& key : keys) {
        const double time = number(key, "time", 0);
        if (time < last) throw SourceError(what + ": key times go backwards");
        last = time;
    }
}

}  // namespace

PreparedSkeleton prepareSkeleton(TemplateExpander& expander, const std::string& description, const Params& params,
                                 const std::string& pageName) {
    const json source = readDescription(expander, description, params, 0);
    PreparedSkeleton out;

    // Bones: each parent comes before its children.
    json bones = json::array();
    // Each bone's transform from its own space to that of the skeleton. It needs the parent's
    // finished entry, which is why bones must come in order.
    std::map<std::string, Affine> world;
    for (const auto& bone : member(source, "bones", true)) {
        const std::string name = need(bone, "name", "a bone");
        if (world.count(name)) throw SourceError("bone '" + name + "' appears twice");
        json b = {{"name", name}};
        Affine parent;
        if (bone.contains("parent")) {
            const std::string p = need(bone, "parent", "bone '" + name + "'");
            // Only earlier bones are in the map at this point, so a bone naming itself or one
            // further down is refused too, and no cycle can form.
            if (!world.count(p)) throw SourceError("bone '" + name + "': parent '" + p + "' is not defined before it");
            b["parent"] = p;
            parent = world[p];
        } else if (!bones.empty()) {
            throw SourceError("bone '" + name + "' has no parent; only the first bone is the root");
        }
        // All six values are written even when they equal the default. The length is passed on but
        // takes no part in the transform.
        for (const auto& [key, fallback] : std::vector<std::pair<const char*, double>>{
                 {"x", 0}, {"y", 0}, {"rotation", 0}, {"scaleX", 1}, {"scaleY", 1}, {"length", 0}})
            b[key] = number(bone, key, fallback);
        world[name] = parent.then(Affine::of(b["x"].get<double>(), b["y"].get<double>(), b["rotation"].get<double>(), b["scaleX"].get<double>(), b["scaleY"].get<double>()));
        bones.push_back(b);
    }
    if (bones.empty()) throw SourceError("the skeleton has no bones");

    // Attachments: every one is an SVG drawing of a given size; its name is its atlas region.
    const json attachments = member(source, "attachments", false);
    // Names must be unique across all slots, not just within one, because the atlas identifies a
    // region by its name alone.
    std::set<std::string> regions;
    // Filled while attachments are read; the slot and animation checks further down rely on it
    // being complete.
    std::map<std::string, std::set<std::string>> slotAttachments;
    json skin = json::object();
    // Starts inside out, so the first corner sets all four limits.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    std::map<std::string, std::string> slotBone;
    for (const auto& slot : member(source, "slots", true)) slotBone[need(slot, "name", "a slot")] = need(slot, "bone", "a slot");
    // This JSON type keeps object keys sorted, so parts follow slot and attachment names whatever
    // order the description uses, and the atlas comes out the same each time.
    for (const auto& [slot, items] : attachments.items()) {
        if (!slotBone.count(slot)) throw SourceError("attachments for slot '" + slot + "', which is not defined");
        for (const auto& [name, item] : items.items()) {
            const std::string what = "attachment '" + name + "'";
            if (!regions.insert(name).second) throw SourceError(what + " appears twice (region names are unique)");
            slotAttachments[slot].insert(name);
            if (!item.contains("size") || !item["size"].is_array() || item["size"].size() != 2)
                throw SourceError(what + " needs \"size\": [width, height]");
            SkeletonPart part;
            part.region = name;
            part.width = item["size"][0].get<int>();
            part.height = item["size"][1].get<int>();
            if (part.width < 1 || part.height < 1 || part.width > 2000 || part.height > 2000)
                throw SourceError(what + ": size out of range");
            // The attachment's own params override the caller's. Strings are taken without quotes;
            // other values keep their JSON text, so 3 becomes "3" and true becomes "true".
            Params art = params;
            for (const auto& [key, value] : member(item, "params", false).items())
                art[key] = value.is_string() ? value.get<std::string>() : value.dump();
            // Unless params already set "part", it is the attachment's name, so several
            // attachments can share one template and still be told apart in it.
            art["part"] = art.count("part") ? art["part"] : name;
            const std::string artPath = need(item, "art", what);
            try {
                // With no view box passed, the drawing must bring its own, which is then fitted to
                // the part's pixel size.
                part.svg = fitSvgRoot(expander.expandFile(artPath, art), part.width, part.height, std::nullopt);
            } catch (const SourceError& e) {
                throw SourceError(what + ": " + e.what());
            }
            out.parts.push_back(part);
            json a = {{"x", number(item, "x", 0)}, {"y", number(item, "y", 0)}, {"rotation", number(item, "rotation", 0)},
                      {"width", part.width}, {"height", part.height}, {"scaleX", number(item, "scaleX", 1)},
                      {"scaleY", number(item, "scaleY", 1)}};
            skin[slot][name] = a;
            const Affine place = world[slotBone[slot]].then(Affine::of(a["x"].get<double>(), a["y"].get<double>(), a["rotation"].get<double>(), a["scaleX"].get<double>(), a["scaleY"].get<double>()));
            for (int corner = 0; corner < 4; ++corner) {
                // The drawing is centred on its attachment point: a 40 x 20 part has corners at 20
                // and 10 to either side. Bit 0 of `corner` picks the side along x, bit 1 along y.
                // All four are needed, since rotation can make any of them the outermost.
                const double cx = (corner & 1 ? 0.5 : -0.5) * part.width, cy = (corner & 2 ? 0.5 : -0.5) * part.height;
                const double wx = place.a * cx + place.b * cy + place.x, wy = place.c * cx + place.d * cy + place.y;
                minX = std::min(minX, wx); maxX = std::max(maxX, wx);
                minY = std::min(minY, wy); maxY = std::max(maxY, wy);
            }
        }
    }
    if (out.parts.empty()) throw SourceError("the skeleton has no attachments");

    // Slots, in draw order.
    json slots = json::array();
    for (const auto& slot : member(source, "slots", true)) {
        const std::string name = slot["name"];
        if (!world.count(slotBone[name])) throw SourceError("slot '" + name + "': bone '" + slotBone[name] + "' is not defined");
        json s = {{"name", name}, {"bone", slotBone[name]}, {"color", slot.value("color", std::string("ffffffff"))}};
        // A slot without an attachment, or with null, is valid and starts out showing nothing.
        if (slot.contains("attachment") && !slot["attachment"].is_null()) {
            const std::string a = slot["attachment"];
            if (!slotAttachments[name].count(a)) throw SourceError("slot '" + name + "' shows '" + a + "', which it does not hold");
            s["attachment"] = a;
        }
        slots.push_back(s);
    }

    // Animations: the skeleton format's own, checked against the bones, slots and attachments.
    const json animations = member(source, "animations", false);
    if (!animations.is_object() || animations.empty()) throw SourceError("the skeleton has no animations");
    for (const auto& [name, animation] : animations.items()) {
        const std::string what = "animation '" + name + "'";
        for (const auto& [bone, timelines] : member(animation, "bones", false).items()) {
            if (!world.count(bone)) throw SourceError(what + " moves bone '" + bone + "', which is not defined");
            for (const auto& [kind, keys] : timelines.items()) {
                if (kind != "rotate" && kind != "translate" && kind != "scale" && kind != "shear")
                    throw SourceError(what + ": unknown bone timeline '" + kind + "'");
                checkTimes(keys, what + " " + bone + "." + kind);
            }
        }
        for (const auto& [slot, timelines] : member(animation, "slots", false).items()) {
            if (!slotBone.count(slot)) throw SourceError(what + " changes slot '" + slot + "', which is not defined");
            for (const auto& [kind, keys] : timelines.items()) {
                if (kind != "attachment" && kind != "color") throw SourceError(what + ": unknown slot timeline '" + kind + "'");
                checkTimes(keys, what + " " + slot + "." + kind);
                // A key whose name is null or absent passes, as it refers to no attachment that
                // could be missing from the slot.
                if (kind == "attachment")
                    for (const auto& key : keys)
                        if (key.contains("name") && !key["name"].is_null() && !slotAttachments[slot].count(key["name"].get<std::string>()))
                            throw SourceError(what + ": slot '" + slot + "' does not hold '" + key["name"].get<std::string>() + "'");
            }
        }
    }

    // Shelf packing, tallest first, on the smallest page that takes everything.
    std::vector<size_t> order(out.parts.size());
    // Sorts indices and not the parts, so parts keep their order for the atlas and the page, and
    // places[i] belongs to parts[i].
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return out.parts[a].height > out.parts[b].height; });
    int bestArea = 0;
    // Tries every power of two up to 4096, since a wider page can have a smaller area. On equal
    // area the earlier, narrower one stays.
    for (int width = 64; width <= 4096; width *= 2) {
        int x = kPadding, y = kPadding, shelf = 0;
        bool fits = true;
        std::vector<std::pair<int, int>> places(out.parts.size());
        for (size_t i : order) {
            const auto& p = out.parts[i];
            // A part wider than the page rules out this width; the next one is tried.
            if (p.width + 2 * kPadding > width) { fits = false; break; }
            // Opens a new shelf below the tallest part of the current one. On a 64-pixel page two
            // parts of 30 x 20 and 30 x 10 do not fit side by side (34 + 30 + 2 = 66), so the
            // second goes to x 2, y 2 + 20 + 2 = 24.
            if (x + p.width + kPadding > width) { x = kPadding; y += shelf + kPadding; shelf = 0; }
            places[i] = {x, y};
            x += p.width + kPadding;
            shelf = std::max(shelf, p.height);
        }
        if (!fits) continue;
        // Rounds up to a multiple of 4. The example above needs 24 + 10 + 2 = 36 and stays 36; 37
        // would become 40.
        const int height = (y + shelf + kPadding + 3) / 4 * 4;
        if (height > 4096) continue;
        if (bestArea == 0 || width * height < bestArea) {
            bestArea = width * height;
            out.pageWidth = width;
            out.pageHeight = height;
            // Positions are stored only for the best page so far, so they agree with pageWidth and
            // pageHeight at the end.
            for (size_t i = 0; i < places.size(); ++i) std::tie(out.parts[i].x, out.parts[i].y) = places[i];
        }
    }
    if (bestArea == 0) throw SourceError("the attachments do not fit on one 4096 x 4096 page");

    std::ostringstream atlas;
    atlas << pageName << "\nsize: " << out.pageWidth << "," << out.pageHeight
          << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // Packing never turns or trims a part, so rotate is false, orig equals size and the offset is
    // zero.
    for (const auto& p : out.parts)
        atlas << p.region << "\n  rotate: false\n  xy: " << p.x << ", " << p.y << "\n  size: " << p.width << ", " << p.height
              << "\n  orig: " << p.width << ", " << p.height << "\n  offset: 0, 0\n  index: -1\n";
    out.atlas = atlas.str();

    Hash hash;
    // Covers the merged description after expansion, so a change in a base or in params that reach
    // it changes the hash. The contents of the art files are not part of it.
    hash.add(source.dump());
    // Written in the format's usual order: skeleton, bones, slots, skins, animations.
    using ordered = nlohmann::ordered_json;
    ordered skeleton;
    skeleton["skeleton"] = {{"hash", hash.hex()}, {"spine", "3.8.99"}, {"x", std::floor(minX)}, {"y", std::floor(minY)},
                            {"width", std::ceil(maxX - minX)}, {"height", std::ceil(maxY - minY)}, {"images", ""}, {"audio", ""}};
    // Goes through text to move from the sorting JSON type to the one that keeps insertion order.
    // Keys inside these sections stay sorted.
    skeleton["bones"] = ordered::parse(bones.dump());
    skeleton["slots"] = ordered::parse(slots.dump());
    skeleton["skins"] = ordered::array({{{"name", "default"}, {"attachments", ordered::parse(skin.dump())}}});
    skeleton["animations"] = ordered::parse(animations.dump());
    out.json = skeleton.dump(1, '\t') + "\n";
    return out;
}

void renderSkeletonPage(const PreparedSkeleton& skeleton, const fs::path& pagePath) {
    // A new surface is fully transparent, so the padding between parts stays clear.
    Surface page = newSurface(skeleton.pageWidth, skeleton.pageHeight);
    for (const auto& p : skeleton.parts) {
        try {
            // Uses the same rectangle the atlas text names for this region, so the two must not be
            // changed separately.
            renderSvgInto(page.get(), p.svg, p.x, p.y, p.width, p.height);
        } catch (const SourceError& e) {
            throw SourceError("attachment '" + p.region + "': " + e.what());
        }
    }
    savePicture(page, pagePath);
}

}  // namespace assetgen

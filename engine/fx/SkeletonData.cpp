/*
 * Turns a skeleton's JSON text into checked data whose parts refer to each other by index, and
 * samples timelines at a given time. parse() reads bones, then slots, the skin and the animations,
 * because each step looks up names that earlier steps stored. The readers throw Damaged at a fault
 * and parse() turns that into an empty result, so a caller gets a complete skeleton or none.
 * Timelines leave here non-empty and sorted by time, which sampleTimeline() relies on.
 */
#include "engine/fx/SkeletonData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

using json = nlohmann::json;

// Any fault in the file's shape; caught once in parse().
struct Damaged {};

// A missing key and an explicit null both give the fallback, but a value of another type, such as
// "12" in quotes, is damage.
float number(const json& obj, const char* key, float fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw Damaged{};
    double v = it->get<double>();
    // The range is checked before the cast, since converting a double beyond float's range is
    // undefined: 1e39 throws here.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) throw Damaged{};
    return float(v);
}

// A length or position, multiplied by the skeleton's scale; a product beyond a float is damage too.
float scaled(const json& obj, const char* key, float scale) {
    float v = number(obj, key, 0) * scale;
    if (!std::isfinite(v)) throw Damaged{};
    return v;
}

std::string text(const json& obj, const char* key, const std::string& fallback = {}) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw Damaged{};
    return it->get<std::string>();
}

const json& objectAt(const json& obj, const char* key) {
    static const json empty = json::object();
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return empty;
    if (!it->is_object()) throw Damaged{};
    return *it;
}

// "rrggbbaa" or "rrggbb".
Color4F hexColor(const std::string& s) {
    if (s.size() != 8 && s.size() != 6) throw Damaged{};
    // Alpha starts at 1 and the loop overwrites only the pairs present, so a six-digit colour is
    // opaque.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        unsigned v = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[i * 2 + k];
            int d = ch >= '0' && ch <= '9' ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) throw Damaged{};
            // Two digits make one byte: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about
            // 0.502.
            v = v * 16 + unsigned(d);
        }
        c[i] = float(v) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

Color4F colorAt(const json& obj, const char* key) {
    std::string s = text(obj, key);
    return s.empty() ? Color4F{} : hexColor(s);
}

// Checks the whole list before a key is read. find() on a JSON value that is not an object just
// finds nothing, so a stray number would otherwise pass as a key made of defaults.
const json& keyList(const json& v) {
    if (!v.is_array()) throw Damaged{};
    for (const json& k : v)
        if (!k.is_object()) throw Damaged{};
    return v;
}

// Time and curve of a key; the values are the caller's.
TimelineKey keyBase(const json& k) {
    TimelineKey key;
    key.time = number(k, "time", 0);
    auto curve = k.find("curve");
    // A curve of another type, such as an array of Bezier numbers, is no damage; the key simply
    // stays linear.
    key.stepped = curve != k.end() && curve->is_string() && curve->get<std::string>() == "stepped";
    return key;
}

template <class Key>
void sortByTime(std::vector<Key>& keys) {
    // Stable, so keys with equal times keep their file order. sampleTimeline() takes the last key
    // at or before the time, so the one written later wins.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Needs d.slots filled and d.skin already resized to match, as the slot's index is used directly
// on d.skin.
void readSkinAttachments(SkeletonData& d, const json& slots, float scale) {
    for (auto& [slotName, attachments] : slots.items()) {
        int slot = d.findSlot(slotName);
        if (slot < 0 || !attachments.is_object()) throw Damaged{};
        for (auto& [attachmentName, a] : attachments.items()) {
            if (!a.is_object()) throw Damaged{};
            // Meshes, bounding boxes and the other kinds are not drawn by this engine.
            if (text(a, "type", "region") != "region") continue;
            RegionAttachment r;
            r.name = attachmentName;
            // The region is "path", else "name", else the attachment's key in the skin. The inner
            // call is evaluated first, so a "name" that is not a string is damage even beside a
            // good "path".
            r.path = text(a, "path", text(a, "name", attachmentName));
            r.x = scaled(a, "x", scale);
            r.y = scaled(a, "y", scale);
            r.rotation = number(a, "rotation", 0);
            r.scaleX = number(a, "scaleX", 1);
            r.scaleY = number(a, "scaleY", 1);
            r.width = scaled(a, "width", scale);
            r.height = scaled(a, "height", scale);
            r.color = colorAt(a, "color");
            d.skin[size_t(slot)][attachmentName] = r;
        }
    }
}

// The default skin, as an array of named skins or (older files) an object of skins by name.
void readSkins(SkeletonData& d, const json& root, float scale) {
    auto it = root.find("skins");
    if (it == root.end() || it->is_null()) return;
    if (it->is_array()) {
        for (const json& skin : *it) {
            if (!skin.is_object()) throw Damaged{};
            // Skins with other names are passed over without looking at their attachments, so
            // faults in those do not refuse the file.
            if (text(skin, "name") == "default") readSkinAttachments(d, objectAt(skin, "attachments"), scale);
        }
    } else if (it->is_object()) {
        readSkinAttachments(d, objectAt(*it, "default"), scale);
    } else {
        throw Damaged{};
    }
}

AnimationData readAnimation(const SkeletonData& d, const std::string& name, const json& a, float scale) {
    if (!a.is_object()) throw Damaged{};
    AnimationData anim;
    anim.name = name;
    // The duration becomes the latest key time over the bone, colour and attachment timelines that
    // are read; skipped kinds do not lengthen it.
    auto grow = [&](float t) { anim.duration = std::max(anim.duration, t); };

    for (auto& [boneName, timelines] : objectAt(a, "bones").items()) {
        int bone = d.findBone(boneName);
        // One unknown bone refuses the whole file, not just this timeline.
        if (bone < 0 || !timelines.is_object()) throw Damaged{};
        for (auto& [kindName, keys] : timelines.items()) {
            BoneTimeline tl;
            tl.bone = bone;
            if (kindName == "rotate") tl.kind = BoneTimeline::Kind::Rotate;
            else if (kindName == "translate") tl.kind = BoneTimeline::Kind::Translate;
            else if (kindName == "scale") tl.kind = BoneTimeline::Kind::Scale;
            else continue;  // shear and the like
            for (const json& k : keyList(keys)) {
                TimelineKey key = keyBase(k);
                if (tl.kind == BoneTimeline::Kind::Rotate) {
                    // "angle" wins when both spellings are present; with neither, the key adds no
                    // rotation.
                    key.v[0] = number(k, "angle", number(k, "value", 0));
                } else if (tl.kind == BoneTimeline::Kind::Translate) {
                    key.v[0] = scaled(k, "x", scale);
                    key.v[1] = scaled(k, "y", scale);
                } else {
                    // A missing axis defaults to 1, since scale keys multiply the setup pose,
                    // where translate keys add and default to 0. These are factors, so the
                    // skeleton's scale is not applied to them.
                    key.v[0] = number(k, "x", 1);
                    key.v[1] = number(k, "y", 1);
                }
                grow(key.time);
                tl.keys.push_back(key);
            }
            sortByTime(tl.keys);
            if (!tl.keys.empty()) anim.bones.push_back(std::move(tl));
        }
    }

    for (auto& [slotName, timelines] : objectAt(a, "slots").items()) {
        int slot = d.findSlot(slotName);
        if (slot < 0 || !timelines.is_object()) throw Damaged{};
        for (auto& [kindName, keys] : timelines.items()) {
            if (kindName == "attachment") {
                AttachmentTimeline tl{slot, {}};
                for (const json& k : keyList(keys)) {
                    // A missing or null name becomes an empty one, so the key takes the attachment
                    // away from that time on.
                    AttachmentKey key{number(k, "time", 0), text(k, "name")};
                    grow(key.time);
                    tl.keys.push_back(key);
                }
                sortByTime(tl.keys);
                if (!tl.keys.empty()) anim.attachments.push_back(std::move(tl));
            } else if (kindName == "color" || kindName == "rgba") {
                ColorTimeline tl{slot, {}};
                for (const json& k : keyList(keys)) {
                    TimelineKey key = keyBase(k);
                    Color4F c = hexColor(text(k, "color", "ffffffff"));
                    key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b, key.v[3] = c.a;
                    grow(key.time);
                    tl.keys.push_back(key);
                }
                sortByTime(tl.keys);
                if (!tl.keys.empty()) anim.colors.push_back(std::move(tl));
            }
        }
    }
    return anim;
}

}  // namespace

std::optional<SkeletonData> SkeletonData::parse(const std::string& source, float scale) {
    // With exceptions turned off by the last argument, malformed text comes back as a discarded
    // value, tested next.
    json root = json::parse(source, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    try {
        SkeletonData d;
        auto bones = root.find("bones");
        if (bones == root.end() || !bones->is_array() || bones->empty()) return std::nullopt;
        for (const json& b : *bones) {
            if (!b.is_object()) return std::nullopt;
            BoneData bone;
            bone.name = text(b, "name");
            // Duplicates are refused because findBone() returns the first match, so a second bone
            // of that name could never be referred to.
            if (bone.name.empty() || d.findBone(bone.name) >= 0) return std::nullopt;
            std::string parent = text(b, "parent");
            if (!parent.empty()) {
                // Only the bones already stored are searched, so a parent's index is lower than
                // its child's. A bone that names itself or a later bone is refused, which rules
                // out cycles and lets a single pass in order meet parents first.
                bone.parent = d.findBone(parent);
                if (bone.parent < 0) return std::nullopt;  // parents come first
            }
            bone.length = scaled(b, "length", scale);
            bone.x = scaled(b, "x", scale);
            bone.y = scaled(b, "y", scale);
            bone.rotation = number(b, "rotation", 0);
            bone.scaleX = number(b, "scaleX", 1);
            bone.scaleY = number(b, "scaleY", 1);
            bone.inheritsRotationAndScale = text(b, "transform", "normal") != "onlyTranslation";
            d.bones.push_back(bone);
        }

        auto slots = root.find("slots");
        if (slots != root.end() && !slots->is_null()) {
            if (!slots->is_array()) return std::nullopt;
            for (const json& s : *slots) {
                if (!s.is_object()) return std::nullopt;
                SlotData slot;
                slot.name = text(s, "name");
                slot.bone = d.findBone(text(s, "bone"));
                // A slot without a bone fails here too: nameless bones were refused above, so the
                // lookup gives -1.
                if (slot.name.empty() || slot.bone < 0 || d.findSlot(slot.name) >= 0) return std::nullopt;
                slot.color = colorAt(s, "color");
                slot.attachment = text(s, "attachment");
                std::string blend = text(s, "blend", "normal");
                // Source and target are summed at full weight; other blend names keep the slot's
                // default.
                if (blend == "additive") slot.blend = {blend::kOne, blend::kOne};
                d.slots.push_back(slot);
            }
        }
        // Done even when the file has no skins, so that a slot's index is valid in d.skin as well.
        d.skin.resize(d.slots.size());
        readSkins(d, root, scale);

        for (auto& [name, a] : objectAt(root, "animations").items())
            d.animations.push_back(readAnimation(d, name, a, scale));
        return d;
    } catch (const Damaged&) {
        return std::nullopt;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

// The result points into this object's own vector and is usable only while that vector lives
// unchanged.
const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const AnimationData& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Null also covers attachments that are not regions, as readSkinAttachments() leaves them out.
const RegionAttachment* SkeletonData::attachment(int slot, const std::string& name) const {
    if (slot < 0 || size_t(slot) >= skin.size()) return nullptr;
    auto it = skin[size_t(slot)].find(name);
    return it == skin[size_t(slot)].end() ? nullptr : &it->second;
}

// Keys must be sorted by time and count at most 4. On false, out is left untouched, so the
// caller's values stand.
bool sampleTimeline(const std::vector<TimelineKey>& keys, float time, int count, float out[4]) {
    if (keys.empty() || time < keys.front().time) return false;
    // The last key at or before `time`.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const TimelineKey& k) { return t < k.time; });
    // The first key is not after `time`, so next is beyond begin() and has a key before it.
    const TimelineKey& a = *(next - 1);
    // Past the last key its value holds. The time comparison keeps the divisor below positive.
    if (next == keys.end() || a.stepped || next->time <= a.time) {
        std::copy(a.v, a.v + count, out);
        return true;
    }
    // Keys of 10 at 1 s and 30 at 3 s give f = 0.25 and a value of 15 at 1.5 s. Angles get no
    // shortest way round: halfway from 350 to 10 is 180.
    float f = (time - a.time) / (next->time - a.time);
    for (int i = 0; i < count; ++i) out[i] = a.v[i] + (next->v[i] - a.v[i]) * f;
    return true;
}

}  // namespace engine

#pragma once
// A skeleton as its JSON file describes it: the setup pose (bones, slots, the default skin's region
// attachments) and the animations. Stateless; a Skeleton node poses an instance of it.
//
// Units follow the file: y up, rotations in degrees counter-clockwise. Timeline values are relative
// to the setup pose: rotate adds to the bone's rotation, translate adds to its position, scale
// multiplies its scale. Keys interpolate linearly ("stepped" holds a key until the next; Bezier
// curves are taken as linear); rotations interpolate on the values as written.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/graphics/Canvas.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;  // always an earlier bone
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // False for bones that take only their parent's position ("onlyTranslation").
    bool inheritsRotationAndScale = true;
};

struct RegionAttachment {
    std::string name;
    std::string path;  // the atlas region it shows
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color4F color;
    std::string attachment;  // empty: none in the setup pose
    BlendFunc blend;
};

// One key of a timeline: up to four values (angle; x, y; r, g, b, a).
struct TimelineKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
    bool stepped = false;
};

struct BoneTimeline {
    enum class Kind { Rotate, Translate, Scale } kind;
    int bone;
    std::vector<TimelineKey> keys;
};

struct ColorTimeline {
    int slot;
    std::vector<TimelineKey> keys;
};

struct AttachmentKey {
    float time = 0;
    std::string name;  // empty: no attachment
};

struct AttachmentTimeline {
    int slot;
    std::vector<AttachmentKey> keys;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // the time of the last key
    std::vector<BoneTimeline> bones;
    std::vector<ColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
};

struct SkeletonData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    // The default skin: per slot, its region attachments by name.
    std::vector<std::map<std::string, RegionAttachment>> skin;
    std::vector<AnimationData> animations;

    // Parses the JSON text; lengths and positions are multiplied by `scale`. Nothing when the text is
    // not a skeleton: bad JSON, no bones, a value of the wrong type, a parent, bone or slot name
    // that does not exist, a colour that is not hex.
    static std::optional<SkeletonData> parse(const std::string& text, float scale = 1);

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
    const RegionAttachment* attachment(int slot, const std::string& name) const;
};

// Reads the value of a timeline at `time`: before the first key nothing (false), then the keys
// interpolated.
bool sampleTimeline(const std::vector<TimelineKey>& keys, float time, int count, float out[4]);

}  // namespace engine

#pragma once
// A skeletal animation: a skeleton from a JSON file, pictures from a text atlas, both found by bare
// name. The node's origin is the skeleton's origin; y is up. Bone and attachment rotations in the
// files are counter-clockwise degrees, and are turned into the engine's clockwise ones when the
// pose is composed, so a skeleton node turned by R degrees turns its whole pose clockwise by R.
//
// Animations play on numbered tracks, higher tracks over lower ones. setAnimation replaces what a
// track plays (and drops what was queued); addAnimation queues one after it:
//   delay > 0   it starts `delay` seconds after the animation before it started;
//   delay <= 0  it starts when the animation before it ends (for a looping one, at the end of the
//               loop under way when it was queued), `delay` earlier for a negative delay.
// A queued animation on an empty track starts after `delay` (at once for 0). An animation that does
// not loop holds its last pose until something follows it.
//
// Each update poses the bones from the setup pose and the tracks. Slot colours and attachments are
// state: the game may set them (setSlotAlpha) and they stay until a timeline of the playing
// animation keys them. Regions are drawn in slot order, tinted by their slot's colour and the
// attachment's, faded by the slot's alpha and the node's displayed opacity.
//
// A missing or damaged JSON gives a node with no bones that shows nothing; a missing or damaged
// atlas gives one that poses but shows nothing. Each such file is recorded as missing, and so are
// names the files should hold but do not: "<atlas>:<region>", "<json>:<animation or slot>".
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/fx/Atlas.h"
#include "engine/fx/SkeletonData.h"
#include "engine/scene/Node.h"

namespace engine {

class Skeleton : public Node {
public:
    // A bone's pose: local values (file units) and its transform into the skeleton's space.
    struct Bone {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
        Affine world;
        Vec2 worldPosition() const { return world.apply(Vec2{}); }
        // Counter-clockwise degrees in the skeleton's space, as the files count them.
        float worldRotation() const;
    };
    struct Slot {
        std::string name;
        Color4F color;           // 0..1; an alpha of 0 hides the slot
        std::string attachment;  // empty: shows nothing
    };

    Skeleton(const std::string& jsonName, const std::string& atlasName, float scale = 1);
    static std::unique_ptr<Skeleton> create(const std::string& jsonName, const std::string& atlasName,
                                            float scale = 1) {
        return std::make_unique<Skeleton>(jsonName, atlasName, scale);
    }

    // The JSON loaded (the skeleton has bones); the atlas loaded.
    bool isLoaded() const { return !bones_.empty(); }
    bool hasAtlas() const { return atlas_.has_value(); }

    // ---- animation; false (and nothing changes) for a name the skeleton does not have
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track);
    void clearTracks();
    // The animation a track plays now (also while it waits out its delay); empty for none.
    std::string currentAnimation(int track) const;
    // Seconds since the track's current animation started (negative while it waits).
    float trackTime(int track) const;
    size_t queuedAnimations(int track) const;
    std::vector<std::string> animationNames() const;
    // Seconds; 0 for a name the skeleton does not have.
    float animationDuration(const std::string& name) const;

    // ---- pose
    const Bone* findBone(const std::string& name) const;
    Slot* findSlot(const std::string& name);
    const std::vector<Slot>& slots() const { return slots_; }
    // Sets a slot's colour alpha (0..1); false when there is no such slot.
    bool setSlotAlpha(const std::string& slot, float alpha);

    void update(float dt) override;
    void draw(Canvas& canvas, const Affine& world, const DrawState& state) override;
    const char* kind() const override { return "Skeleton"; }
    std::string picture() const override { return jsonName_; }

private:
    struct Entry {
        const AnimationData* animation;
        bool loop;
        float time = 0;     // seconds since it started
        float startAt = 0;  // for a queued entry: the time of the entry before it when it starts
    };
    struct Track {
        std::optional<Entry> current;
        std::deque<Entry> queue;
    };
    // What a region attachment draws: its page, the part of it, and the map from that quad into
    // the slot's bone space.
    struct Drawable {
        TexturePtr texture;
        Rect source;
        Affine toBone;
        Color4F color;
    };

    const AnimationData* animationNamed(const std::string& name);
    void applyPose();
    void applyAnimation(const AnimationData& anim, float time);
    void buildDrawables(const std::string& atlasName);

    std::string jsonName_;
    std::optional<SkeletonData> data_;
    std::optional<Atlas> atlas_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::map<int, Track> tracks_;
    // Per slot, by attachment name.
    std::vector<std::map<std::string, Drawable>> drawables_;
};

}  // namespace engine

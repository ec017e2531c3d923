/*
 * Poses a bone hierarchy from animation tracks and draws the pictures hung on it. The constructor
 * loads the skeleton and the atlas independently and, when both are there, prepares one drawable
 * for each usable attachment. update advances the track clocks and moves on to queued entries;
 * applyPose then rebuilds the bones from the setup pose, and draw only reads the result. bones_,
 * slots_ and drawables_ share their indexes with the lists in data_, so their order must not
 * change. Bones are reset for each pose, while slot colours and attachments carry over.
 */
#include "engine/fx/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/graphics/Canvas.h"

namespace engine {

namespace {

// Files count rotations counter-clockwise; Affine::rotate turns clockwise.
Affine turnCounterClockwise(float degrees) { return Affine::rotate(-degrees); }

// Scales first, then turns, then moves. Bones and attachments both use it, so they read their file
// values alike.
Affine boneLocal(float x, float y, float rotation, float sx, float sy) {
    return Affine::translate(x, y) * turnCounterClockwise(rotation) * Affine::scale(sx, sy);
}

// Holding the factor to 0..1 keeps the product from exceeding a and wrapping: 200 with 0.5 gives
// 100, with 1.5 it stays 200.
uint8_t mul8(uint8_t a, float f) { return uint8_t(std::lround(float(a) * std::clamp(f, 0.0f, 1.0f))); }

}  // namespace

// atan2 gives -180..180, so a bone turned by 270 degrees reports -90.
float Skeleton::Bone::worldRotation() const { return std::atan2(world.b, world.a) * 180.0f / float(M_PI); }

Skeleton::Skeleton(const std::string& jsonName, const std::string& atlasName, float scale) : jsonName_(jsonName) {
    FileSearch& files = Engine::get().files();
    std::string text;
    if (files.read(jsonName, text)) data_ = SkeletonData::parse(text, scale);
    if (!data_) {
        files.reportMissing(jsonName);
    } else {
        bones_.resize(data_->bones.size());
        for (const SlotData& s : data_->slots) slots_.push_back({s.name, s.color, s.attachment});
    }
    text.clear();
    if (files.read(atlasName, text)) atlas_ = Atlas::parse(text);
    if (!atlas_) files.reportMissing(atlasName);
    if (data_ && atlas_) buildDrawables(atlasName);
    // Poses at once, so that bone transforms are usable before the first update.
    applyPose();
    scheduleUpdate();
}

void Skeleton::buildDrawables(const std::string& atlasName) {
    atlas_->loadPages();
    drawables_.resize(data_->slots.size());
    FileSearch& files = Engine::get().files();
    // The skin is indexed by slot, so it must not have more entries than there are slots.
    for (size_t slot = 0; slot < data_->skin.size(); ++slot) {
        for (const auto& [name, a] : data_->skin[slot]) {
            const AtlasRegion* region = atlas_->findRegion(a.path);
            if (!region) {
                files.reportMissing(atlasName + ":" + a.path);
                continue;
            }
            TexturePtr texture = atlas_->textureOf(*region);
            // The original size is a divisor below, so a region without one is passed over.
            if (!texture || region->origWidth <= 0 || region->origHeight <= 0) continue;
            // The original picture, (0, 0)..(orig), stretched over the attachment's width and height
            // and centred on its position.
            Affine toBone = boneLocal(a.x, a.y, a.rotation, a.scaleX, a.scaleY) *
                            Affine::translate(-a.width / 2, -a.height / 2) *
                            Affine::scale(a.width / region->origWidth, a.height / region->origHeight) *
                            region->storedToOriginal();
            // Stored under the attachment's name, which is what a slot holds, though the region
            // was found by path. The matrix does not depend on the pose, so draw only has to put
            // the bone's transform before it.
            drawables_[slot][name] = {texture, region->source(), toBone, a.color};
        }
    }
}

// Track entries keep the returned pointer, so data_ must stay unchanged while tracks play.
const AnimationData* Skeleton::animationNamed(const std::string& name) {
    if (!data_) return nullptr;  // the file itself is already recorded
    const AnimationData* anim = data_->findAnimation(name);
    if (!anim) Engine::get().files().reportMissing(jsonName_ + ":" + name);
    return anim;
}

// The name is looked up before tracks_[track] can create a track, so an unknown one changes
// nothing. The new pose shows at once, without blending from the old one.
bool Skeleton::setAnimation(int track, const std::string& name, bool loop) {
    const AnimationData* anim = animationNamed(name);
    if (!anim) return false;
    Track& t = tracks_[track];
    t.queue.clear();
    t.current = Entry{anim, loop};
    applyPose();
    return true;
}

bool Skeleton::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const AnimationData* anim = animationNamed(name);
    if (!anim) return false;
    Track& t = tracks_[track];
    Entry entry{anim, loop};
    if (!t.current) {
        // A negative time is the wait: a delay of 0.5 starts at -0.5, and the animation has no
        // effect until the clock reaches 0. A negative delay counts as 0 here.
        entry.time = -std::max(0.0f, delay);
        t.current = entry;
        applyPose();
        return true;
    }
    // When it starts, counted on the clock of the entry before it (a queued one has not started).
    const Entry& before = t.queue.empty() ? *t.current : t.queue.back();
    // A current entry that is still waiting has a negative clock, which counts as 0.
    float beforeTime = t.queue.empty() ? std::max(0.0f, t.current->time) : 0.0f;
    if (delay > 0) {
        entry.startAt = delay;
    } else {
        float d = before.animation->duration;
        // A 2 s loop at 3.5 s ends its round at 4, so a delay of -0.5 gives 3.5. A 2 s animation
        // that does not loop and already stands at 3 s ends now, at 3. The test of d avoids
        // dividing by zero for a loop without length.
        float end = before.loop ? (d > 0 ? d * (std::floor(beforeTime / d) + 1) : 0) : std::max(d, beforeTime);
        entry.startAt = end + delay;
    }
    t.queue.push_back(entry);
    return true;
}

void Skeleton::clearTrack(int track) {
    // Bones fall back to the setup pose or the other tracks, but slots keep the colour and
    // attachment they last had.
    tracks_.erase(track);
    applyPose();
}

void Skeleton::clearTracks() {
    tracks_.clear();
    applyPose();
}

std::string Skeleton::currentAnimation(int track) const {
    auto it = tracks_.find(track);
    return it != tracks_.end() && it->second.current ? it->second.current->animation->name : std::string();
}

float Skeleton::trackTime(int track) const {
    auto it = tracks_.find(track);
    return it != tracks_.end() && it->second.current ? it->second.current->time : 0.0f;
}

size_t Skeleton::queuedAnimations(int track) const {
    auto it = tracks_.find(track);
    return it != tracks_.end() ? it->second.queue.size() : 0;
}

std::vector<std::string> Skeleton::animationNames() const {
    std::vector<std::string> out;
    if (data_)
        for (const AnimationData& a : data_->animations) out.push_back(a.name);
    return out;
}

float Skeleton::animationDuration(const std::string& name) const {
    const AnimationData* a = data_ ? data_->findAnimation(name) : nullptr;
    return a ? a->duration : 0.0f;
}

const Skeleton::Bone* Skeleton::findBone(const std::string& name) const {
    int i = data_ ? data_->findBone(name) : -1;
    return i < 0 ? nullptr : &bones_[size_t(i)];
}

Skeleton::Slot* Skeleton::findSlot(const std::string& name) {
    for (Slot& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Skeleton::setSlotAlpha(const std::string& slot, float alpha) {
    Slot* s = findSlot(slot);
    if (!s) {
        // Without a skeleton the JSON itself was already recorded, so the slot is not reported as
        // well.
        if (data_) Engine::get().files().reportMissing(jsonName_ + ":" + slot);
        return false;
    }
    s->color.a = std::clamp(alpha, 0.0f, 1.0f);
    return true;
}

void Skeleton::update(float dt) {
    for (auto& [number, t] : tracks_) {
        if (!t.current) continue;
        t.current->time += dt;
        // Several short queued animations may end within one step.
        while (!t.queue.empty() && t.current->time >= t.queue.front().startAt) {
            // Copied before pop_front destroys it.
            Entry next = t.queue.front();
            t.queue.pop_front();
            // The overshoot carries over: a clock of 1.02 and a start at 1.0 begin the next entry
            // at 0.02. The following entry's start counts on this new clock, so the loop can
            // simply test again.
            next.time = t.current->time - next.startAt;
            t.current = next;
        }
    }
    applyPose();
}

void Skeleton::applyAnimation(const AnimationData& anim, float time) {
    float v[4];
    for (const BoneTimeline& tl : anim.bones) {
        // Without a sample the bone keeps what the setup pose or a lower track gave it.
        if (!sampleTimeline(tl.keys, time, tl.kind == BoneTimeline::Kind::Rotate ? 1 : 2, v)) continue;
        const BoneData& setup = data_->bones[size_t(tl.bone)];
        Bone& b = bones_[size_t(tl.bone)];
        switch (tl.kind) {
            // Values build on the setup pose, not on the bone's current one, so a higher track
            // replaces a lower one: setup 30 and a key of 10 give 40, even if a lower track had
            // made 50. Scale multiplies: setup 2 and a key of 1.5 give 3.
            case BoneTimeline::Kind::Rotate: b.rotation = setup.rotation + v[0]; break;
            case BoneTimeline::Kind::Translate: b.x = setup.x + v[0], b.y = setup.y + v[1]; break;
            case BoneTimeline::Kind::Scale: b.scaleX = setup.scaleX * v[0], b.scaleY = setup.scaleY * v[1]; break;
        }
    }
    for (const ColorTimeline& tl : anim.colors) {
        Slot& s = slots_[size_t(tl.slot)];
        if (sampleTimeline(tl.keys, time, 4, v)) s.color = {v[0], v[1], v[2], v[3]};
        else s.color = data_->slots[size_t(tl.slot)].color;
    }
    for (const AttachmentTimeline& tl : anim.attachments) {
        Slot& s = slots_[size_t(tl.slot)];
        if (tl.keys.empty() || time < tl.keys.front().time) {
            s.attachment = data_->slots[size_t(tl.slot)].attachment;
            continue;
        }
        // Finds the first key later than time; the one before it is in force. With keys at 0, 0.5
        // and 1, time 0.5 takes the second. The keys must be sorted, and the test above makes sure
        // that next - 1 exists.
        auto next = std::upper_bound(tl.keys.begin(), tl.keys.end(), time,
                                     [](float t, const AttachmentKey& k) { return t < k.time; });
        s.attachment = (next - 1)->name;
    }
}

void Skeleton::applyPose() {
    if (!data_) return;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& d = data_->bones[i];
        bones_[i].x = d.x, bones_[i].y = d.y, bones_[i].rotation = d.rotation;
        bones_[i].scaleX = d.scaleX, bones_[i].scaleY = d.scaleY;
    }
    // The map runs through track numbers upwards, which lets higher tracks overwrite lower ones.
    for (auto& [number, t] : tracks_) {
        if (!t.current || t.current->time < 0) continue;
        const Entry& e = *t.current;
        float d = e.animation->duration;
        // For a duration of 2 and a clock of 5, a loop samples at 1 and a single run holds at 2.
        float time = e.loop && d > 0 ? std::fmod(e.time, d) : std::min(e.time, d);
        applyAnimation(*e.animation, time);
    }
    // Parents must come before their children in the list, because a child reads the world
    // transform its parent got in this same pass.
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& d = data_->bones[i];
        Bone& b = bones_[i];
        Affine local = boneLocal(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        if (d.parent < 0) {
            b.world = local;
        } else if (d.inheritsRotationAndScale) {
            b.world = bones_[size_t(d.parent)].world * local;
        } else {
            // The position follows the parent, but rotation and scale are the bone's own: under a
            // parent at the origin turned by 90 degrees, a bone at x = 10 sits at (0, 10) and is
            // not turned.
            Vec2 at = bones_[size_t(d.parent)].world.apply(Vec2{b.x, b.y});
            b.world = boneLocal(at.x, at.y, b.rotation, b.scaleX, b.scaleY);
        }
    }
}

void Skeleton::draw(Canvas& canvas, const Affine& world, const DrawState& state) {
    if (drawables_.empty() || state.opacity == 0) return;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.attachment.empty() || slot.color.a <= 0) continue;
        auto it = drawables_[i].find(slot.attachment);
        if (it == drawables_[i].end()) continue;
        const Drawable& d = it->second;
        const Bone& bone = bones_[size_t(data_->slots[i].bone)];
        Paint paint;
        // The alphas multiply: node opacity 200, slot 0.5 and attachment 0.5 give 50.
        paint.opacity = mul8(state.opacity, slot.color.a * d.color.a);
        paint.tint = {mul8(state.color.r, slot.color.r * d.color.r), mul8(state.color.g, slot.color.g * d.color.g),
                      mul8(state.color.b, slot.color.b * d.color.b)};
        paint.blend = data_->slots[i].blend;
        if (paint.opacity == 0) continue;
        // From right to left: picture to bone, bone to skeleton, skeleton to the node's world.
        canvas.drawTexture(*d.texture, d.source, world * bone.world * d.toBone, paint);
    }
}

}  // namespace engine

// The skeleton JSON: bones, slots, the default skin and the animations.
#include <cmath>

#include "engine/fx/SkeletonData.h"
#include "fuzz/FuzzTarget.h"

// Parses the input as a skeleton and checks the result from the bottom up: bones first, then the
// slots and skin lists, then each animation's timelines, whose bone and slot indexes must fall
// inside those lists. Input that does not parse ends the run at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto d = engine::SkeletonData::parse(fuzz::text(data, size), 2.0f);  // a scale that can overflow
    if (!d) return 0;
    // Every index points at something that exists; parents come first; keys are finite and in order.
    FUZZ_CHECK(!d->bones.empty());
    for (size_t i = 0; i < d->bones.size(); ++i) {
        const auto& b = d->bones[i];
        // For bone 0 this leaves only -1; bone 3 may name -1, 0, 1 or 2, so one forward pass meets
        // a parent before its children.
        FUZZ_CHECK(b.parent >= -1 && b.parent < int(i));
        FUZZ_CHECK(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.rotation) && std::isfinite(b.scaleX) &&
                   std::isfinite(b.scaleY) && std::isfinite(b.length));
    }
    // The skin runs parallel to the slots: one set of named attachments for each slot.
    FUZZ_CHECK(d->skin.size() == d->slots.size());
    for (const auto& s : d->slots) FUZZ_CHECK(s.bone >= 0 && size_t(s.bone) < d->bones.size());
    for (const auto& attachments : d->skin)
        for (const auto& [name, a] : attachments)
            FUZZ_CHECK(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.width) && std::isfinite(a.height) &&
                       std::isfinite(a.rotation) && std::isfinite(a.scaleX) && std::isfinite(a.scaleY));
    // True for an empty list and for equal neighbouring times: 0, 1, 1 passes, 0, 2, 1 does not.
    auto sorted = [](const auto& keys) {
        for (size_t i = 0; i < keys.size(); ++i) {
            if (!std::isfinite(keys[i].time)) return false;
            if (i > 0 && keys[i].time < keys[i - 1].time) return false;
        }
        return true;
    };
    for (const auto& anim : d->animations) {
        FUZZ_CHECK(std::isfinite(anim.duration) && anim.duration >= 0);
        for (const auto& tl : anim.bones) {
            FUZZ_CHECK(tl.bone >= 0 && size_t(tl.bone) < d->bones.size() && sorted(tl.keys));
            float out[4];
            // Sampling anywhere, before, between and after the keys, stays finite.
            for (float t : {-1.0f, 0.0f, anim.duration / 3, anim.duration, anim.duration + 1}) {
                // A false return is skipped because out has no initial value and may not have been
                // written.
                if (!engine::sampleTimeline(tl.keys, t, 2, out)) continue;
                FUZZ_CHECK(std::isfinite(out[0]) && std::isfinite(out[1]));
            }
        }
        for (const auto& tl : anim.colors) FUZZ_CHECK(tl.slot >= 0 && size_t(tl.slot) < d->slots.size() && sorted(tl.keys));
        for (const auto& tl : anim.attachments)
            FUZZ_CHECK(tl.slot >= 0 && size_t(tl.slot) < d->slots.size() && sorted(tl.keys));
    }
    return 0;
}

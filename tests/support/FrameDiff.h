#pragma once
// Comparing what the player sees before and after something happens.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/graphics/Texture.h"

namespace velmora::test {

// A copy of a frame's pixels, to compare with a later frame.
inline std::vector<uint32_t> pixelsOf(const engine::Texture& frame) {
    return {frame.pixels(), frame.pixels() + size_t(frame.width()) * size_t(frame.height())};
}

// How many pixels of the top `rows` rows differ between `before` and `after` by more than
// `tolerance` in any channel.
inline int changedPixels(const std::vector<uint32_t>& before, const engine::Texture& after, int rows,
                         int tolerance = 24) {
    int changed = 0;
    const size_t width = size_t(after.width());
    for (size_t i = 0; i < size_t(rows) * width && i < before.size(); ++i) {
        uint32_t a = before[i], b = after.pixels()[i];
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) {
                ++changed;
                break;
            }
    }
    return changed;
}

}  // namespace velmora::test

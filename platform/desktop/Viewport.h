#pragma once
// Where the frame goes in a window of any shape: as large as fits at the frame's own aspect,
// centred, with bars beside or above it (a resized window, a full screen).
#include <algorithm>
#include <cmath>

#include "engine/base/Geometry.h"

namespace velmora {

struct Viewport {
    int x = 0, y = 0, w = 1, h = 1;
};

inline Viewport fitFrame(engine::Size frame, int w, int h) {
    const double fw = std::max(1.0f, frame.width), fh = std::max(1.0f, frame.height);
    const double scale = std::min(std::max(w, 1) / fw, std::max(h, 1) / fh);
    const int vw = std::max(1, int(std::lround(fw * scale))), vh = std::max(1, int(std::lround(fh * scale)));
    return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

// A window point in frame pixels; a press on a bar counts at the picture's nearest edge.
inline engine::Vec2 windowToFrame(const Viewport& v, engine::Size frame, int x, int y) {
    const float cx = std::clamp(float(x - v.x), 0.0f, float(v.w)), cy = std::clamp(float(y - v.y), 0.0f, float(v.h));
    return {cx * frame.width / float(v.w), cy * frame.height / float(v.h)};
}

}  // namespace velmora

#pragma once
// Readers of pictures and layouts, for tests that check what a player sees or what a shared
// picture holds.
#include <algorithm>
#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "platform/headless/Session.h"

namespace velmora::test {

// Where two pictures of the same size differ, in design units (origin bottom-left, y up).
struct Extent {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    bool empty() const { return right < left; }
};
inline Extent difference(const uint32_t* a, const uint32_t* b, int width, int height) {
    Extent e;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            if (a[row * width + x] == b[row * width + x]) continue;
            e.left = std::min(e.left, float(x));
            e.right = std::max(e.right, float(x + 1));
            e.bottom = std::min(e.bottom, float(height - 1 - row));
            e.top = std::max(e.top, float(height - row));
        }
    return e;
}

// The layout of a subtree as a player sees it (running actions and particle effects aside).
inline nlohmann::json layout(engine::Node& node) {
    nlohmann::json j = velmora::describeNode(node);
    std::function<void(nlohmann::json&)> strip = [&](nlohmann::json& n) {
        n.erase("actions");
        auto& kids = n["children"];
        for (auto it = kids.begin(); it != kids.end();) {
            if ((*it)["kind"] == "ParticleSystem") it = kids.erase(it);
            else strip(*it++);
        }
    };
    strip(j);
    return j;
}

}  // namespace velmora::test

#pragma once
#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// Root of a screen. It covers the design size and is placed by its bottom-left corner.
class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
    const char* kind() const override { return "Scene"; }
};

// A full-screen node that scales and turns about its centre but sits by its bottom-left corner:
// a layer scaled 0.8 vertically keeps (384, 512) where it is.
class Layer : public Node {
public:
    Layer();
    static std::unique_ptr<Layer> create() { return std::make_unique<Layer>(); }
    const char* kind() const override { return "Layer"; }
};

}  // namespace engine

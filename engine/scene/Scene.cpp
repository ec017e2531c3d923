/*
 * Gives scenes and layers the design size, or 768 x 1024 without a current engine, and a central
 * anchor that placement ignores.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Engine.h"

namespace engine {

namespace {
void fillScreen(Node& n) {
    n.setIgnoreAnchorForPosition(true);
    n.setAnchorPoint({0.5f, 0.5f});
    Engine* e = Engine::current();
    n.setContentSize(e ? e->designSize() : Size{768, 1024});
}
}  // namespace

Scene::Scene() { fillScreen(*this); }
Layer::Layer() { fillScreen(*this); }

}  // namespace engine

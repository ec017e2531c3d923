/*
 * Holds one route table, which SetRoutes overwrites whole and the other functions read at each
 * call; a null route yields an empty scene, or false from StartLevel.
 */
#include "app/Navigation.h"

#include "app/SceneKit.h"
#include "engine/scene/Scene.h"

namespace {
Routes routes;

std::unique_ptr<engine::Scene> make(SceneFactory factory) {
    return factory ? factory() : engine::Scene::create();
}
}  // namespace

void SetRoutes(const Routes& r) { routes = r; }

std::unique_ptr<engine::Scene> TitleScreenScene() { return make(routes.titleScreen); }
std::unique_ptr<engine::Scene> LevelMapScene() { return make(routes.levelMap); }

void ShowTitleScreen() { changeScene(TitleScreenScene()); }
void ShowLevelMap() { changeScene(LevelMapScene()); }
bool StartLevel(int level) { return routes.startLevel && routes.startLevel(level); }

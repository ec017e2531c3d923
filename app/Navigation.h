#pragma once
// Where a screen can send the player. The title screen, the map and the levels live in layers above
// the one that asks for them (the application starts on the title screen, the map starts levels),
// so they are asked for here and the game's start fills in the routes before the first scene.
#include <memory>

namespace engine {
class Scene;
}

using SceneFactory = std::unique_ptr<engine::Scene> (*)();

struct Routes {
    SceneFactory titleScreen = nullptr;
    SceneFactory levelMap = nullptr;
    // Starts level N (1 to 21) and says whether it did; a level not in the game starts nothing.
    bool (*startLevel)(int level) = nullptr;
};

void SetRoutes(const Routes& routes);

// The scenes themselves (an empty scene where no route is set, as in a bare engine test).
std::unique_ptr<engine::Scene> TitleScreenScene();
std::unique_ptr<engine::Scene> LevelMapScene();

// Scene changes along the routes.
void ShowTitleScreen();
void ShowLevelMap();
bool StartLevel(int level);

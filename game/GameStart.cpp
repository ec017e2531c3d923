/*
 * Sets the routes to the title screen, the map and the levels first, so they are in place when the
 * application starts.
 */
#include "game/GameStart.h"

#include "app/GameApplication.h"
#include "app/Navigation.h"
#include "app/SceneFrame.h"
#include "game/LevelRegistry.h"
#include "screens/HomeScreen.h"
#include "screens/LevelScroll.h"

void velmoraNativeStart() {
    SetRoutes({
        .titleScreen = &SceneFrame::createScene<HomeScreen>,
        .levelMap = &SceneFrame::createScene<LevelScroll>,
        .startLevel = &LaunchLevel,
    });
    StartGameApplication();
}

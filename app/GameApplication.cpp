#include "app/GameApplication.h"

#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/Progress.h"
#include "app/SceneFrame.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"

using namespace engine;

namespace {
std::unique_ptr<GameApplication> application;
}

void StartGameApplication() {
    auto fresh = std::make_unique<GameApplication>();
    // The old instance goes only after the new one is stored.
    std::unique_ptr<GameApplication> old = std::move(application);
    application = std::move(fresh);
    old.reset();
}

GameApplication* velmoraApplication() { return application.get(); }
void velmoraNativeStop() { application.reset(); }

GameApplication::~GameApplication() = default;

void GameApplication::requestContextAttributes() {
    Application::setContextAttributes({8, 8, 8, 8, 24, 8, 0});
}

bool GameApplication::launch() {
    Engine& engine = Engine::get();
    if (!engine.view()) engine.setView(std::make_unique<View>("Velmora", engine.frameSizeHint()));
    engine.setDisplayStats(false);
    engine.setAnimationInterval(1.0 / 60);

    // Device class: exact comparisons of the frame size, before any design size is set.
    Size frame = engine.view()->frameSize();
    if ((frame.width == 1125 && frame.height == 2436) || (frame.width == 2436 && frame.height == 1125)) {
        isIphoneX = true;
        iWidthX = 200;
    }
    isIphone = true;
    iWidth = 132;
    BtnX = 0.8f;

    engine.setProjection2D();
    engine.view()->setDesignResolutionExactFit({768, 1024});
    for (const char* folder : kAssetFolders) engine.files().addSearchFolder(folder);

    MaintainedItem[1] = 0;
    for (int slot = 11; slot <= 15; ++slot) MaintainedItem[slot] = 1;
    for (int slot = 21; slot <= 26; ++slot) MaintainedItem[slot] = 0;

    WriteFirstRunProgress();
    isHandView = false;
    engine.runWithScene(TitleScreenScene());
    return true;
}

// Away from the screen the game stands still and is silent; back, it goes on where it was.
void GameApplication::enterBackground() {
    Engine::get().pause();
    if (auto* audio = Engine::get().audio()) audio->setPaused(true);
}

void GameApplication::enterForeground() {
    Engine::get().resume();
    if (auto* audio = Engine::get().audio()) audio->setPaused(false);
}

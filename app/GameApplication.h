#pragma once
#include <memory>

#include "engine/app/Application.h"

// The game's one application object.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override;

    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    void requestContextAttributes() override;
};

// Creates the application object; a second call replaces the first instance (which is destroyed
// after the new one is stored). The host's native start entry (game/GameStart.h) calls it.
void StartGameApplication();
// The live application object, or null before the first start.
GameApplication* velmoraApplication();
// Destroys the application object (the platform does this when the process winds down).
void velmoraNativeStop();

// The asset folders, in search order.
inline constexpr const char* kAssetFolders[] = {
    "Resources", "Other",    "common",   "GirlDress",    "HairSpa",     "HairStyle", "HaldiRasam",
    "LevelScreen", "MainScreen", "Makeup ", "ManDress",   "ManView",     "MehndiDesign", "NailArtView",
    "Particles", "PhotoGraph", "Shringar", "Sounds",     "spa view",    "WaxView",   "WeddingRituals",
};

#include "screens/LevelLauncher.h"

#include <iterator>
#include <memory>

#include "app/Globals.h"
#include "app/SceneFrame.h"
#include "app/SceneKit.h"

// Level scenes: each level that joins the game adds its header here.
#include "levels/spa/SpaView.h"
#include "levels/studio/DressupMan.h"

using engine::Scene;

namespace {
// What a two-variant level is told through isHandView; levels with one variant leave it alone.
enum class Variant { Keep, Hand, Foot };

struct LevelRow {
    Variant variant;
    bool clearsDesign;  // SeletedDesign = 0 before the mehndi levels
    // The scene's factory; nullptr for a level that is not in the game yet (it starts nothing).
    std::unique_ptr<Scene> (*scene)();
};

using enum Variant;

// One row per level, level 1 first. A level joins the game by naming its factory in its row,
// e.g. SceneFrame::createScene<SpaView>.
constexpr LevelRow kLevels[] = {
    /*  1 */ {Keep, false, SceneFrame::createScene<SpaView>},  // bride's face spa
    /*  2 */ {Hand, false, nullptr},  // HairSalon (bride's hair spa): not built yet
    /*  3 */ {Hand, false, nullptr},  // LegWexing (hand waxing): not built yet
    /*  4 */ {Hand, false, nullptr},  // HandCleanView (hand cleaning): not built yet
    /*  5 */ {Hand, false, nullptr},  // NailArt (hand nails): not built yet
    /*  6 */ {Foot, false, nullptr},  // LegWexing (leg waxing): not built yet
    /*  7 */ {Foot, false, nullptr},  // HandCleanView (foot cleaning): not built yet
    /*  8 */ {Foot, false, nullptr},  // NailArt (foot nails): not built yet
    /*  9 */ {Hand, false, nullptr},  // HaldiRasam (bride's haldi): not built yet
    /* 10 */ {Hand, true, nullptr},   // MehndiRasam (mehndi on the hand): not built yet
    /* 11 */ {Foot, true, nullptr},   // MehndiRasam (mehndi on the foot): not built yet
    /* 12 */ {Keep, false, nullptr},  // MakeOver (makeup and adornments): not built yet
    /* 13 */ {Keep, false, nullptr},  // HairPopup (hairstyle cards): not built yet
    /* 14 */ {Keep, false, nullptr},  // DressupGirl (bride's dress): not built yet
    /* 15 */ {Keep, false, nullptr},  // MenBarber (groom's barber): not built yet
    /* 16 */ {Keep, false, SceneFrame::createScene<MenSpaView>},  // groom's face spa
    /* 17 */ {Keep, false, nullptr},  // MenHairSpa (groom's hair spa): not built yet
    /* 18 */ {Foot, false, nullptr},  // HaldiRasam (groom's haldi): not built yet
    /* 19 */ {Keep, false, SceneFrame::createScene<DressupMan>},  // groom's outfit
    /* 20 */ {Keep, false, nullptr},  // WeddingRasam (the wedding): not built yet
    /* 21 */ {Keep, false, nullptr},  // Photograph (photo studio): not built yet
};
constexpr int kLevelCount = int(std::size(kLevels));
}  // namespace

bool LaunchLevel(int level) {
    if (level < 1 || level > kLevelCount) return false;
    const LevelRow& row = kLevels[level - 1];
    if (row.variant != Keep) isHandView = row.variant == Hand;
    if (row.clearsDesign) SeletedDesign = 0;
    if (!row.scene) return false;
    changeScene(row.scene());
    return true;
}

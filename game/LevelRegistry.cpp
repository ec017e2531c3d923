/*
 * Keeps the fixed table of levels and turns a level number into a running scene. FindLevel does
 * the range check for the other lookups, and LaunchLevel writes the globals before it calls the
 * row's factory, so the new scene can read them while it is built. Rows 3 and 6, for example,
 * share a scene class and differ in isHandView and the level number.
 */
#include "game/LevelRegistry.h"

#include <iterator>

#include "app/Globals.h"
#include "app/LevelPictures.h"
#include "app/SceneKit.h"
#include "levels/common/LevelScene.h"

// Level scenes: each level that joins the game adds its header here and names it in its row.
#include "levels/rituals/HaldiRasam.h"
#include "levels/rituals/MehndiRasam.h"
#include "levels/rituals/WeddingRasam.h"
#include "levels/spa/HairSalon.h"
#include "levels/spa/HandCleanView.h"
#include "levels/spa/LegWexing.h"
#include "levels/spa/MenBarber.h"
#include "levels/spa/SpaView.h"
#include "levels/studio/DressupGirl.h"
#include "levels/studio/DressupMan.h"
#include "levels/studio/HairPopup.h"
#include "levels/studio/MakeOver.h"
#include "levels/studio/NailArt.h"
#include "levels/studio/Photograph.h"

using enum LevelVariant;

namespace {
// Names the factory of a scene class as a constant function pointer, so the table can be constexpr
// and no scene is made until a row's pointer is called.
template <class T>
constexpr auto scene = &LevelScene::createScene<T>;

// clang-format off
constexpr LevelEntry kLevels[] = {
    /*  1 */ {"the bride's face spa",       Keep, false, scene<SpaView>},
    /*  2 */ {"the bride's hair spa",       Hand, false, scene<HairSalon>},
    /*  3 */ {"waxing the bride's arms",    Hand, false, scene<LegWexing>},
    /*  4 */ {"cleaning the bride's hand",  Hand, false, scene<HandCleanView>},
    /*  5 */ {"nail art on her hand",       Hand, false, scene<NailArt>},
    /*  6 */ {"waxing the bride's legs",    Foot, false, scene<LegWexing>},
    /*  7 */ {"cleaning the bride's foot",  Foot, false, scene<HandCleanView>},
    /*  8 */ {"nail art on her foot",       Foot, false, scene<NailArt>},
    /*  9 */ {"the bride's haldi",          Hand, false, scene<HaldiRasam>},
    /* 10 */ {"mehndi on her hand",         Hand, true,  scene<MehndiRasam>},
    /* 11 */ {"mehndi on her foot",         Foot, true,  scene<MehndiRasam>},
    /* 12 */ {"the bride's makeup",         Keep, false, scene<MakeOver>},
    /* 13 */ {"the bride's hairstyle",      Keep, false, scene<HairPopup>},
    /* 14 */ {"the bride's dress",          Keep, false, scene<DressupGirl>},
    /* 15 */ {"the groom at the barber",    Keep, false, scene<MenBarber>},
    /* 16 */ {"the groom's face spa",       Keep, false, scene<MenSpaView>},
    /* 17 */ {"the groom's hair spa",       Keep, false, scene<MenHairSpa>},
    /* 18 */ {"the groom's haldi",          Foot, false, scene<HaldiRasam>},
    /* 19 */ {"the groom's outfit",         Keep, false, scene<DressupMan>},
    /* 20 */ {"the wedding",                Keep, false, scene<WeddingRasam>},
    /* 21 */ {"the photo studio",           Keep, false, scene<Photograph>},
};
// clang-format on
static_assert(std::size(kLevels) == 21);
}  // namespace

// The span views static storage, so callers may keep it for the life of the program.
std::span<const LevelEntry> LevelTable() { return kLevels; }

const LevelEntry* FindLevel(int level) {
    // The range is tested before the array is indexed: level 1 gives kLevels[0] and 21 gives
    // kLevels[20], while 0 and 22 give null.
    return level >= 1 && level <= int(std::size(kLevels)) ? &kLevels[level - 1] : nullptr;
}

bool IsPlayable(int level) {
    const LevelEntry* row = FindLevel(level);
    return row && row->scene;
}

bool LaunchLevel(int level) {
    const LevelEntry* row = FindLevel(level);
    if (!row) return false;
    // Keep leaves the value set by an earlier level in place; Hand stores true and Foot stores
    // false.
    if (row->variant != Keep) isHandView = row->variant == Hand;
    if (row->clearsDesign) SeletedDesign = 0;
    // Tested after the globals are written, so a row with a null scene would still change them
    // while the running scene stays.
    if (!row->scene) return false;
    DecodeLevelPicturesNow(level);  // in the window: what the map did not decode ahead
    changeScene(row->scene(level));
    return true;
}

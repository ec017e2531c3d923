/*
 * Builds the groom's layer from the outfit slot and leaves its position to the caller; the outfit
 * sprite is returned so that a scene can change its picture later.
 */
#include "levels/studio/GroomDressed.h"

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "levels/studio/DressupManData.h"

using namespace engine;
using namespace dressupman;

int SlotOutfit() {
    const int n = MaintainedItem[kOutfitSlot];
    // Slot values 1 to 10 pass unchanged; 0 or 12, for example, gives outfit 1.
    return n >= 1 && n <= kOutfits ? n : kDefaultOutfit;
}

std::string OutfitPicture(int n) { return "ManDress_Use1" + std::to_string(n) + ".png"; }

GroomDressed BuildGroomDressed(Node* parent) {
    GroomDressed groom;
    groom.layer = named(parent->addChild(Layer::create(), kGroomZ), "groom");
    groom.outfit = named(createSprite(groom.layer, OutfitPicture(SlotOutfit()), kOutfitAt), "outfit");
    groom.face = named(createSprite(groom.layer, "ManDress_Face.png", kFaceAt), "face");
    return groom;
}

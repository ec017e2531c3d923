/*
 * Assembles the bride from the look slots in two sibling layers, one for the dress and one for the
 * shrunken head, and hands back pointers to nodes that stay children of the caller's parent.
 */
#include "levels/studio/BrideDressed.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "app/SceneKit.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "levels/studio/DressupGirlData.h"

using namespace engine;
using namespace dressupgirl;

int WornDress() { return MaintainedItem[kDressSlot] == 0 ? kDefaultDress : MaintainedItem[kDressSlot]; }

// LookItem would answer 1 for an empty dress slot although dress 10 is on show, so the dress goes
// through WornDress.
int WornItem(int slot) { return slot == kDressSlot ? WornDress() : LookItem(slot); }

BrideDressed BuildBrideDressed(Node* parent) {
    BrideDressed bride;
    bride.body = named(parent->addChild(Layer::create()), "body");
    char picture[64];
    std::snprintf(picture, sizeof picture, kDressPicture, WornDress());
    bride.dress = named(createSprite(bride.body, picture, kDressAt), "dress");
    bride.head = named(parent->addChild(Layer::create()), "head");
    bride.head->setPosition(kHeadAt);
    bride.head->setScale(kHeadScale);
    bride.look = BuildBrideLook(bride.head, kLook);
    return bride;
}

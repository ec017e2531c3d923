#pragma once
// The groom as the outfit level shows him, for every scene that shows him whole: the groom's
// dress-up itself and the photo studio. One plain layer ("groom") added to `parent` at z 2, holding
// his outfit ("outfit", "ManDress_Use1%d.png" with the outfit of look slot 11) at (375.31, 492.71)
// and his head ("face", "ManDress_Face.png") at (376, 950), both at scale 1. The scene places the
// layer as it needs:
//
//   GroomDressed groom = BuildGroomDressed(this);
//   groom.layer->setPosition(...);
#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

struct GroomDressed {
    engine::Node* layer = nullptr;     // "groom"
    engine::Sprite* outfit = nullptr;  // "outfit"
    engine::Sprite* face = nullptr;    // "face"
};
GroomDressed BuildGroomDressed(engine::Node* parent);

// The outfit look slot 11 gives him; a slot holding no outfit number (0 after a fresh launch)
// gives outfit 1.
int SlotOutfit();
// Outfit n's picture ("ManDress_Use1%d.png").
std::string OutfitPicture(int n);

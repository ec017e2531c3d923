#pragma once
// The bride as the dress-up level leaves her, for every scene that shows her whole: the dress-up
// itself and the photo studio. Two plain layers added to `parent` at z 0, body first:
//  - the body layer at (0, 0), scale 1, holding her dress ("GirlDress_Dress%d.png" with slot 1, dress
//    10 while it holds 0) at (388, 424);
//  - the head layer at (11, 262), scaled 0.27 about its centre, holding her look (BrideLook.h: the
//    makeup level's face, makeup, saved lips and all six adornments, item 1 where none was chosen).
//
//   BrideDressed bride = BuildBrideDressed(this);
//   bride.body->setPosition(...); bride.head->setPosition(...);   // the studio places her as it needs
//
// Both layers keep their places relative to each other only if they are moved together (by the same
// offset) or put together under one node of the caller's that is moved or scaled.
#include "levels/studio/BrideLook.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

struct BrideDressed {
    engine::Node* body = nullptr;  // named "body"
    engine::Sprite* dress = nullptr;  // "dress"
    engine::Node* head = nullptr;  // "head"
    BrideLook look;  // the head's rows, named as LookRowName says
};
BrideDressed BuildBrideDressed(engine::Node* parent);

// The dress she wears: slot 1's number, or dress 10 while it holds 0.
int WornDress();
// The item of look slot `slot` she wears: what LookItem gives, and for the dress WornDress().
int WornItem(int slot);

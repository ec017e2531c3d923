/*
 * Drives one sprite by turning a HandPath into a single action sequence that repeats for ever.
 * attach must come first, since showing, stopping and hiding all go through the pointer it stores.
 */
#include "levels/common/HandPointer.h"

#include <vector>

#include "app/SceneKit.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;

void HandPointer::attach(Node& layer, int z) {
    hand_ = named(createSprite(&layer, "HandIndication.png", {10000, 10000}, z), "handPointer");
}

void HandPointer::stopAndShow() {
    hand_->stopAllActions();
    hand_->setVisible(true);
}

void HandPointer::show(const HandPath& path, Vec2 start) {
    stopAndShow();
    Sprite* hand = hand_;
    const float rotation = path.rotation;
    std::vector<ActionPtr> steps;
    // Part of every round, not done once before it, because a hop turns the hand: without this
    // step the second round would begin at hopRotation.
    steps.push_back(CallFunc::create([hand, rotation] { hand->setRotation(rotation); }));
    steps.push_back(Place::create(start));
    if (path.wait > 0) steps.push_back(DelayTime::create(path.wait));
    if (path.hop)
        steps.push_back(Spawn::create(JumpTo::create(path.hop->seconds, path.hop->to, 100, 1),
                                      RotateTo::create(path.hop->seconds, path.hopRotation)));
    for (const HandMove& m : path.moves)
        steps.push_back(m.height != 0 ? ActionPtr(JumpTo::create(m.seconds, m.to, m.height, 1))
                                      : ActionPtr(MoveTo::create(m.seconds, m.to)));
    if (path.backToStart) steps.push_back(Place::create(start));
    hand->runAction(RepeatForever::create(Sequence::create(std::move(steps))));
}

// Does not stop the running path; stopAndShow does that, and show goes through it.
void HandPointer::hide() { hand_->setVisible(false); }

#pragma once
// Level 12, second scene: the bride's adornments. Six categories (veil, bindi, earrings, nose ring,
// necklace, maang tikka), each put on by tapping a thumbnail and kept in the look slots. The back
// arrow returns to a fresh MakeOver; Done ends the level, after which the bride can be shared.
#include "levels/studio/MakeOverScene.h"

class MakeOver2 : public MakeOverScene {
public:
    const char* kind() const override { return "MakeOver2"; }

    void MainItemSelect(engine::Button* sender, engine::Button::TouchEventType type) override;
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type) override;
    // The completion check, run 2.0 s after every choice (the nose ring is not required).
    void ViewComplete();
    // Ends the level: progress (when level 12 is the one being played), Next and share shown, the
    // panels slide away.
    void DoneAction();

    bool done() const { return done_; }

protected:
    bool buildLevel() override;
    std::vector<const engine::Node*> topButtons() const override { return {doneButton_, backArrow_}; }
    bool onTouchBegan() override;

private:
    void tapShare();

    engine::Sprite* share_ = nullptr;
    engine::Sprite* backArrow_ = nullptr;
    engine::Sprite* doneButton_ = nullptr;

    bool done_ = false;      // Done was pressed
    bool goingBack_ = false;  // the back arrow was pressed
    unsigned checks_ = 0;
};

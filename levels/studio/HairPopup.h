#pragma once
// Level 13, first scene: the choice of the bride's hairstyle. Six finished styles are shown as
// cards; a tap on one stores its number (1 to 6) in SelectedHair and opens HairSetup 0.4 s later.
// The first pick counts: the scene takes no further pick while it leaves.
#include <array>

#include "levels/common/LevelScene.h"
#include "levels/studio/HairSetupData.h"

class HairPopup : public LevelScene {
public:
    const char* kind() const override { return "HairPopup"; }

    // The card of style n (1 to 6).
    engine::Sprite* choice(int style) const { return choices_[size_t(style - 1)]; }
    // The style picked, 0 until a card is tapped.
    int picked() const { return picked_; }
    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;

private:
    void pick(int style);

    std::array<engine::Sprite*, hairstyle::kStyles> choices_{};
    int picked_ = 0;
};

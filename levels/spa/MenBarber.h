#pragma once
// The barber, level 15: the groom's shave in four rub steps. The scissors cut the long beard, the
// trimmer trims the rest, the foam brush lays foam over the stubble and the razor shaves it off.
// Each tool's pick takes a snapshot of the beard as the player sees it into the rub canvas and
// hides that beard below it, so that every stroke wipes the snapshot away and uncovers the next,
// shorter look; every point a stroke's hit box covers is struck off at once, with the tool's
// clippings or sound for each. The four tools take turns in one panel slot.
#include <vector>

#include "levels/common/HandPointer.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/spa/MenBarberData.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class MenBarber : public LevelScene {
public:
    MenBarber();

    const char* kind() const override { return "MenBarber"; }

    // The snapshot for the tool in hand: the points of its step, then the background, the groom,
    // his hair and the beards he shows now drawn into the canvas; the beard the tool takes off is
    // hidden below it (and the foam laid on for the brush).
    void visitCharacter();
    // One stroke of the tool in hand: the stamps with the working point's offset, the points struck
    // off, and the step's end when few are left.
    void MaskAction(int dx, int dy);
    // A finished step: its thumbnail goes out and the next tool comes in, or after the razor the
    // level ends.
    void nextTools(int tool);
    // The pointing hand from `start` onto the beard and along it, for ever.
    void HandHint(engine::Vec2 start);

    // ---- state, for tests
    RubToClear& rub() { return rub_; }
    ToolPanel& panel() { return panel_; }
    const ToolPanel& panel() const { return panel_; }
    int heldTool() const { return heldTool_; }
    engine::Sprite* beard(barber::Beard b) const { return beards_[size_t(b)]; }

    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    // What the tool in hand does for each point a stroke strikes off.
    void struck();
    void finishStep();
    // A point of the hint row near the panel: lowered as the panel is.
    engine::Vec2 nearPanel(engine::Vec2 at) const { return at - engine::Vec2{0, panel_.drop()}; }

    RubToClear rub_;
    ToolPanel panel_;
    HandPointer hand_;

    engine::Sprite* body_ = nullptr;
    engine::Sprite* hair_ = nullptr;
    std::vector<engine::Sprite*> beards_;
    engine::Sprite* panelBack_ = nullptr;
    engine::ParticleSystem* sparkle_ = nullptr;

    int heldTool_ = barber::kNoTool;
};

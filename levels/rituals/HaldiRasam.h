#pragma once
// The haldi ceremony (level 9 the bride, level 18 the groom; isHandView picks the character). The
// paste is made first in a popup over the level (HaldiPreparation); then the player spreads it
// over the character with a leaf in one continuous stroke (the rub-to-clear mechanic: the haldi
// picture lies under a snapshot of the plain character, and the leaf uncovers it; lifting the
// finger starts the step again), waits out a clock, and washes it off with a sponge, which fades
// the haldi a step for each drag over the character and keeps what it did over lifts.
#include <vector>

#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/WaitClock.h"
#include "levels/rituals/HaldiRasamData.h"

namespace engine {
class Sprite;
}  // namespace engine
class HaldiPreparation;

class HaldiRasam : public LevelScene {
public:
    // The leaf's and the sponge's state; the dump's tags (0, 10, 1000) are derived from it.
    enum class Tool { Idle, InHand, Done };

    HaldiRasam();

    const char* kind() const override { return "HaldiRasam"; }
    const haldi::Variant& variant() const { return variant_; }

    // Takes the paste step back to its start: the canvas shows the plain character again (no haldi
    // is seen) and every target point is back.
    void ResetTexture();
    // Brings the tools up once the paste is made.
    void StartScreen();

    // ---- state, for tests
    HaldiPreparation* popup() const { return popup_; }
    RubToClear& rub() { return rub_; }
    Tool leafState() const { return leafState_; }
    Tool spongeState() const { return spongeState_; }
    int haldiOpacity() const { return haldiOpacity_; }
    engine::Sprite* leaf() const { return leaf_; }
    engine::Sprite* sponge() const { return sponge_; }
    engine::Sprite* haldi() const { return haldi_; }
    engine::Sprite* character() const { return character_; }
    engine::Sprite* eyeBalls() const { return eyeBalls_; }
    engine::Vec2 eyeRest() const { return eyeRest_; }
    engine::Sprite* shareButton() const { return share_; }
    engine::Sprite* clock() const { return clock_.clock(); }
    int clockSound() const { return clock_.sound(); }

    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    void buildTools();
    void buildCharacter();

    void setLeafState(Tool state);
    void setSpongeState(Tool state);
    void setHaldiOpacity(int opacity);
    // Where a tool rests on this frame: `at` lowered by the panel's drop.
    engine::Vec2 onPanel(engine::Vec2 at) const { return {at.x, at.y - drop_}; }

    void followEyes();
    void spread();
    void pasteSpread();
    void runClock();
    void wash();
    void washed();
    void tapShare();

    const haldi::Variant& variant_;
    RubToClear rub_;
    float drop_ = 0;

    HaldiPreparation* popup_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Sprite* pasteBowl_ = nullptr;
    engine::Sprite* leaf_ = nullptr;
    engine::Sprite* sponge_ = nullptr;
    engine::Sprite* character_ = nullptr;
    engine::Sprite* haldi_ = nullptr;
    engine::Sprite* eyeBalls_ = nullptr;
    engine::Sprite* eyeLids_ = nullptr;
    WaitClock clock_;

    Tool leafState_ = Tool::Idle;
    Tool spongeState_ = Tool::Idle;
    int haldiOpacity_ = 255;
    engine::Vec2 eyeRest_;
    bool eyeLock_ = false;
};

#pragma once
// Level 12, first scene: the bride's makeup. Five categories in the panel along the bottom; four
// are put on by tapping a thumbnail (lenses, eyeliner, eyeshadow, blush), the fifth, lipstick, is
// chosen by colour and then painted onto the lips with the lipstick. Every choice goes straight into
// the look slots; the next arrow saves the painted lips as "FinalLip.png" and opens MakeOver2.
//
// The lips: the lips overlay, a window-size render texture over the bride, holds the lips as they
// looked before the current colour; the lips row under it holds the new colour. Painting erases
// the overlay under the lipstick's tip and uncovers the new colour.
#include <memory>

#include "levels/common/HandPointer.h"
#include "levels/studio/MakeOverScene.h"

namespace engine {
class RenderTexture;
}

class MakeOver : public MakeOverScene {
public:
    // Where the lipstick is: resting in the panel (or at its rest point), in the player's hand, or
    // flying back to the rest point after being let go.
    enum class Lipstick { Resting, Held, FlyingBack };

    const char* kind() const override { return "MakeOver"; }

    void MainItemSelect(engine::Button* sender, engine::Button::TouchEventType type) override;
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type) override;
    // The completion check, run 2.0 s after every choice.
    void ViewComplete();
    // Saves the painted lips: the lips row and the overlay, cut to the lips' shape, as "FinalLip.png".
    void Masking();

    Lipstick lipstick() const { return lipstick_; }
    // Eraser stamps drawn into the overlay so far in this visit.
    int stampsDrawn() const { return stampsDrawn_; }
    engine::RenderTexture* lipsOverlay() const { return lipsOverlay_; }

protected:
    bool buildLevel() override;
    std::vector<const engine::Node*> topButtons() const override { return {nextArrow_}; }
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;
    void update(float dt) override;

private:
    void chooseMakeup(engine::Button* sender, int category, int n);
    void chooseLipstick(engine::Button* sender, int n);
    // Bakes the lips as they look now into the overlay, so that a new colour starts unpainted.
    void bakeLips();
    void pickUpLipstick();
    // Draws `stamps` eraser stamps under the lipstick's tip.
    void paintStroke(int stamps);
    void putLipstickBack();
    void leave();
    void setLipstick(Lipstick state);
    void saveFinalLips();
    engine::Button* lipstickButton() const;

    engine::Sprite* nextArrow_ = nullptr;
    engine::Sprite* lipsMask_ = nullptr;
    engine::RenderTexture* lipsOverlay_ = nullptr;
    engine::Sprite* pickUp_ = nullptr;
    engine::Sprite* held_ = nullptr;
    HandPointer hintHand_;

    Lipstick lipstick_ = Lipstick::Resting;
    bool leaving_ = false;  // the next arrow was pressed
    engine::Vec2 lastDrag_;  // the touch's previous place on the screen
    int stampsDrawn_ = 0;
    unsigned checks_ = 0;
};

// The textured sprite cut to the mask's shape: a new sprite of the mask's size holding the
// textured sprite's colours where the mask is opaque, transparent elsewhere. The mask's position
// picks the part of the textured sprite (as if both lay in one space), moved by (x, y).
std::unique_ptr<engine::Sprite> maskedSpriteWithSprite(engine::Sprite& textured, engine::Sprite& mask, float x, float y);

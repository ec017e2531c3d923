#pragma once
// Level 13, second scene: the hairstyle chosen in HairPopup (SelectedHair) set stroke by stroke.
// For each step an arrow lies over the bride's hair; the player puts a finger on its start marker
// and traces it to its end without leaving it. The traced stroke shows on the arrow, and when the
// end is reached the hair picture takes its next stage (hairstyle::stageAfter) and, 1 s later, the
// next arrow shows. The level is complete 3 s after the last step.
//
// The arrow is a sprite of the hair layer; its children work in its own coordinates: the stroke
// texture (the arrow's size, where the trace is drawn), the start marker, the grip (invisible; it
// follows the finger, and its box is what is tested against the path) and the hidden path pieces.
// Leaving the path or lifting the finger wipes the stroke, and the player starts that arrow again.
#include <array>

#include "levels/common/LevelScene.h"
#include "levels/studio/HairSetupData.h"

namespace engine {
class Layer;
class RenderTexture;
}  // namespace engine

class HairSetup : public LevelScene {
public:
    const char* kind() const override { return "HairSetup"; }

    // Shows the arrow of the current step.
    void StepForward();
    // The arrow of `kind` at `position` of the hair layer, turned by `rotation`; grip and start
    // marker at the kind's start point.
    void EnableArrow(int kind, engine::Vec2 position, float rotation);
    // Draws the stroke up to the finger and ends the step when the arrow's end is reached.
    void DrawStart();
    // Wipes the stroke; grip and marker back to the start.
    void DrawEnd();
    // One step done.
    void DoneAction();

    // ---- state, for the tests
    int style() const { return style_; }
    int step() const { return step_; }
    int arrowKind() const { return arrowKind_; }
    bool tracing() const { return tracing_; }
    bool complete() const { return complete_; }
    engine::Sprite* hair() const { return hair_; }
    engine::Sprite* arrow() const { return arrow_; }
    engine::Sprite* grip() const { return grip_; }
    engine::Sprite* startMarker() const { return marker_; }
    engine::RenderTexture* stroke() const { return stroke_; }
    engine::Sprite* piece(hairstyle::Piece p) const { return pieces_[p]; }
    // Stamps drawn into the stroke texture since it was last wiped.
    int stampsDrawn() const { return stamps_; }
    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    void storeTouch();
    void toStart();
    bool gripTouches(hairstyle::Piece p) const;
    void wipeStroke();
    void showStage(int stage);

    engine::Sprite* body_ = nullptr;
    engine::Layer* hairLayer_ = nullptr;
    engine::Sprite* hair_ = nullptr;
    engine::Sprite* arrow_ = nullptr;
    engine::RenderTexture* stroke_ = nullptr;
    engine::Sprite* marker_ = nullptr;
    engine::Sprite* grip_ = nullptr;
    std::array<engine::Sprite*, hairstyle::kPieces> pieces_{};

    int style_ = 1;
    int step_ = 1;
    int arrowKind_ = hairstyle::kStraight;
    bool tracing_ = false;
    bool strokeSoundPlaying_ = false;
    int strokeSoundId_ = 0;
    bool complete_ = false;
    int stamps_ = 0;
    // The touch in the arrow's own coordinates, and the last point drawn to.
    engine::Vec2 arrowTouch_;
    engine::Vec2 lastDrawn_;
};

#pragma once
// Levels 5 and 8, nail art: the bride's five fingernails (isHandView 1) or toenails (0), in three
// steps with a scrolling panel each: a nail shape (with its own glitter), a colour that the finger
// paints on, a pattern. Arrows move between the steps, Done ends the level, share sends a picture.
//
// How the painting works: the nails always show the colour that painting will reveal; the paint
// layer above them, a render texture, holds a copy of the nails as they looked before, and each
// stroke wipes that copy away under the finger. Choosing a colour bakes a new paint layer (the nails
// in their last colour, the older copy over them wherever nothing was painted) and tints the nails
// with the new colour. The hand picture, a render texture above everything at the nails' level,
// shows the background and the limb with nail-shaped holes cut by the masks, so paint, patterns and
// glitter only ever show inside the nails.
#include <array>
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Button.h"
#include "levels/common/LevelScene.h"
#include "levels/studio/NailArtData.h"

namespace engine {
class ParticleSystem;
class RenderTexture;
class ScrollView;
class Sprite;
}  // namespace engine

class NailArt : public LevelScene {
public:
    NailArt() : LevelScene(nailart::kFit) {}
    const char* kind() const override { return "NailArt"; }

    // The current colour becomes colour `number` (1 to 10); any other number keeps it. Changes
    // nothing on screen by itself.
    void setNailColor(int number);
    // Bakes a new paint layer from the nails as they look now and tints the nails with the current
    // colour.
    void VisitAll();
    // Handlers of the colour, shape and pattern buttons; each acts on a completed tap (Ended) and
    // reads the item from the sender's tag.
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type);
    void SelectShape(engine::Button* sender, engine::Button::TouchEventType type);
    void SelectPattern(engine::Button* sender, engine::Button::TouchEventType type);
    // The end of the level, after Done.
    void DoneAction();

    int step() const { return step_; }
    engine::Color3B currentColour() const { return currentColour_; }
    bool colourHintShown() const { return colourHintShown_; }
    bool finished() const { return finished_; }
    engine::RenderTexture* paintLayer() const { return paintLayer_; }

    // The buttons the current step shows and the items its panel shows without scrolling.
    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;

private:
    const nailart::Variant& variant() const;
    void buildLimb();
    engine::Sprite* addOnNail(const std::string& picture, const nailart::NailPlace& place, int z, const std::string& name);
    void buildButtons();
    void buildPanels();
    void drawHandPicture();
    void restartSparkles();
    void paint();
    void turnStep(int by);
    void showStep();
    void tapShare();
    engine::ScrollView* panelOf(int step) const { return panels_[step - 1]; }

    // ---- state
    int step_ = nailart::kFirstStep;
    // The drag handler paints only while this is on; nothing turns it off, so painting works at
    // every step (and after Done).
    bool paintingOn_ = true;
    bool colourHintShown_ = false;
    bool finished_ = false;
    engine::Color3B currentColour_ = nailart::kColourTable[nailart::kStartColourNumber];
    // The drag's previous and current positions on screen.
    engine::Vec2 dragFrom_, dragTo_;

    // ---- nodes
    engine::Sprite* shadow_ = nullptr;
    engine::Sprite* limb_ = nullptr;
    std::array<engine::Sprite*, nailart::kNails> masks_{};
    std::array<engine::Sprite*, nailart::kNails> nails_{};
    std::array<engine::Sprite*, nailart::kNails> patterns_{};
    std::array<engine::Sprite*, nailart::kNails> glitter_{};
    std::array<engine::ParticleSystem*, nailart::kNails> sparkles_{};
    engine::RenderTexture* paintLayer_ = nullptr;
    engine::RenderTexture* handPicture_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* previous_ = nullptr;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* done_ = nullptr;
    std::array<engine::ScrollView*, nailart::kLastStep> panels_{};
};

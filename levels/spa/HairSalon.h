#pragma once
// The hair spa: a hair wash on one character (level 2 the bride, HairSalon; level 17 the groom,
// MenHairSpa). Tools come from the panel one group at a time: shampoo lathers bubbles over the hair,
// the shower washes them away, the conditioner is rubbed in and the shower rinses it out (both rub
// steps on the rub-to-clear mechanic), and the drier dries the hair. The bride then works one of six
// hairstyle tools over her hair until it takes that style; the groom has his hair combed and cut
// first and at the end picks a hairstyle from a strip of thumbnails. The first finished hairstyle
// ends the level; later ones change the hair only. Each tool's pick, drag and release is one row of
// the steps table in HairSalon.cpp.
#include <vector>

#include "engine/ui/Button.h"
#include "levels/common/HandPointer.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/common/ToolSteps.h"
#include "levels/spa/HairSalonData.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class ThumbnailPanel;

class HairSalon : public LevelScene {
public:
    HairSalon() : HairSalon(hairspa::kBride) {}

    const char* kind() const override { return variant_.scene; }
    const hairspa::Variant& variant() const { return variant_; }

    // Slides the finished group out and the next one in, by tool stage (5: to the conditioner,
    // 6: to the drier); any other stage does nothing.
    void nextTools();
    // Restarts the pointing hand from `start`: type 3 onto the head and across it, type 4 up to the
    // hair's side and down it; any other type only stops and shows it.
    void HandHint(engine::Vec2 start, int type);
    // The snapshot of the hair for the conditioner, or for the rinse (the shower after the wash).
    void visitCharacter();
    // The work of one drag event of each tool.
    void ShampooAction();
    void ShowerAciton();
    void MaskAction();
    void DrierAction();
    // The groom's hairstyle strip: a finished tap on thumbnail n (its tag) gives him hairstyle n.
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type);

    // How far a bubble has come: clear, lathered by the shampoo, washed off by the shower.
    enum class Bubble { Clear, Lathered, Washed };

    // ---- state, for tests
    RubToClear& rub() { return rub_; }
    ToolPanel& panel() { return panel_; }
    const ToolPanel& panel() const { return panel_; }
    int toolStage() const { return stage_; }
    int heldTool() const { return heldTool_; }
    int heldStyle() const { return heldStyle_; }
    int counter() const { return counter_; }
    bool firstWashPending() const { return firstWashPending_; }
    bool rinsePending() const { return rinsePending_; }
    bool styleFinished() const { return styleDone_; }
    Bubble bubble(int i) const { return bubbleState_[size_t(i)]; }
    int bubbles() const { return int(bubbles_.size()); }
    engine::Sprite* bubbleSprite(int i) const { return bubbles_[size_t(i)]; }
    engine::Sprite* styleTool(int n) const { return styles_[size_t(n - 1)]; }

    std::vector<const engine::Node*> touchables() const override;

protected:
    explicit HairSalon(const hairspa::Variant& variant);

    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    // Each tool's own pick, drag and release (its finished step is its own too: see finish*()).
    static const ToolSteps<HairSalon> kSteps[hairspa::kGroomTools];
    void run(ToolSteps<HairSalon>::Step step) { ToolSteps<HairSalon>::run(this, step); }

    void buildCharacter();
    void buildWaterAndBubbles();
    void buildPanel();
    void buildStyleTools();
    void buildStyleStrip();

    bool pickStyle(engine::Vec2 touch);
    bool pickTool(engine::Vec2 touch);
    // The bride's hairstyle tool in hand, on each drag event.
    void cutStyle(engine::Vec2 touch);
    void finishStyle();
    // The hairstyle tool goes back to its place and shows its resting picture.
    void returnStyle(int n);
    void hairstyleChosen();

    // ---- the tools' own steps (rows of kSteps)
    void pickShower();
    void pickConditioner();
    void pickDrier();
    void pickScissors();
    void rubShower();
    void rubConditioner();
    void CombAction();
    void ScissorAction();
    void releaseShower();

    void finishShampoo();
    void finishWash();
    void finishRub();
    void finishDrier();
    void finishCut(hairspa::Tool tool);
    void showHairstyles();

    // One step of a fading layer (the drier's wet hair, the comb's long hair, the scissors' untrimmed
    // hair): true once it has faded far enough, else one step fainter.
    bool fadeStep(engine::Sprite* layer, int& level);
    void setWet(int level);
    void praise(engine::Vec2 sparkle);
    void slideIn(std::span<const int> tools);
    // A point of the hint row near the panel: `y` lowered as the panel is.
    engine::Vec2 nearPanel(engine::Vec2 at) const;

    const hairspa::Variant& variant_;
    RubToClear rub_;
    ToolPanel panel_;
    HandPointer hand_;

    engine::Sprite* body_ = nullptr;
    engine::Sprite* faceOverlay_ = nullptr;
    std::vector<engine::Sprite*> eyebrows_;
    engine::Sprite* hair_ = nullptr;
    engine::Sprite* styledHair_ = nullptr;
    engine::Sprite* longHair_ = nullptr;
    engine::Sprite* untrimmedHair_ = nullptr;
    engine::Sprite* wetHair_ = nullptr;
    engine::Sprite* conditioned_ = nullptr;
    engine::Sprite* closedEyes_ = nullptr;
    engine::Sprite* water_ = nullptr;
    std::vector<engine::Sprite*> bubbles_;
    std::vector<Bubble> bubbleState_;
    engine::Sprite* panelBack_ = nullptr;
    engine::ParticleSystem* spray_ = nullptr;
    std::vector<engine::Sprite*> styles_;
    ThumbnailPanel* strip_ = nullptr;

    int stage_ = hairspa::kStageWash;
    int heldTool_ = hairspa::kNoTool;
    int heldStyle_ = 0;       // the bride's hairstyle tool in hand, 1 to 6; 0 for none
    engine::Vec2 styleHome_;  // where it was taken from
    // Bubbles lathered (the shampoo), bubbles left (the first wash), strokes on the hair (a style).
    int counter_ = 0;
    bool firstWashPending_ = true;
    bool rinsePending_ = false;
    // How wet the hair looks (the wet hair's opacity), and the groom's long and untrimmed hair.
    int wetLevel_ = 0;
    int longLevel_ = 255;
    int untrimmedLevel_ = 255;
    bool styleDone_ = false;
};

// The groom's hair spa, level 17: the same scene with the groom's pictures, his comb and scissors
// before the wash, and the strip of hairstyles after it.
class MenHairSpa : public HairSalon {
public:
    MenHairSpa() : HairSalon(hairspa::kGroom) {}
};

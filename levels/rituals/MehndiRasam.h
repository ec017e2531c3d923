#pragma once
// The mehndi: the bride's hand (level 10) or foot (level 11, chosen by isHandView), in two scenes.
// With no design chosen yet (SeletedDesign 0) the scene shows a strip of ten designs: a tap
// previews the design's colour on the limb, and the level's own Next starts a fresh MehndiRasam.
// With a design chosen, the design shows faintly and is captured into a trace surface over the
// limb; the cone wipes the surface along its strokes so the fresh paste shows (the rub-to-clear
// mechanic), lemon is rubbed over it, a clock dries it, and the shower turns it to its red stain.
// Then the level is done and the share button shows.
#include <vector>

#include "engine/ui/Button.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/common/ToolSteps.h"
#include "levels/common/WaitClock.h"
#include "levels/rituals/MehndiRasamData.h"

namespace engine {
class ParticleSystem;
class ScrollView;
class Sprite;
}  // namespace engine

class MehndiRasam : public LevelScene {
public:
    // Where the decoration stands; the steps of the design choice are Choosing alone.
    enum class Step { Choosing, Guide, Cone, Lemon, Drying, Shower, Done };

    MehndiRasam();

    const char* kind() const override { return "MehndiRasam"; }
    const mehndi::Variant& variant() const { return variant_; }

    // A design thumbnail's handler: a completed tap previews design `tag` and, once, brings Next.
    void SelectItem(engine::Button* sender, engine::Button::TouchEventType type);
    // Appends the limb's target points to the list.
    void DummyPushBack();

    // ---- state, for tests
    Step step() const { return step_; }
    int heldTool() const { return held_; }
    bool nextShown() const { return nextShown_; }
    // How far the rinse has gone: the red design's opacity (the green one's is 255 less).
    int rinsed() const { return rinse_; }
    RubToClear& rub() { return rub_; }
    ToolPanel& panel() { return panel_; }
    const ToolPanel& panel() const { return panel_; }
    engine::Sprite* limb() const { return limb_; }
    engine::Sprite* preview() const { return preview_; }
    engine::Sprite* greenDesign() const { return green_; }
    engine::Sprite* redDesign() const { return guide_; }
    engine::Sprite* designNext() const { return designNext_; }
    engine::Sprite* shareButton() const { return share_; }
    engine::ScrollView* strip() const { return strip_; }
    engine::Button* thumbnail(int n) const { return thumbnails_[size_t(n - 1)]; }
    const WaitClock& clock() const { return clock_; }

    std::vector<const engine::Node*> touchables() const override;

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    // Each tool's own steps, one row per panel slot.
    static const ToolSteps<MehndiRasam> kSteps[mehndi::kTools];
    void run(ToolSteps<MehndiRasam>::Step step) { ToolSteps<MehndiRasam>::run(this, step); }

    // A y of the tables with iWidth added where they say so.
    engine::Vec2 placed(const mehndi::Placed& p) const;
    void buildCommon();
    void buildLimb();
    void buildChoice();
    void buildDecoration();
    void buildClock();

    void showNext();
    void captureGuide();
    void pick(int tool);
    void pickLemon();
    void pickShower();
    void trace();
    void rubLemon();
    void rinse();
    // The tool in hand flies off by `by` in 0.2 s, is parked, and its icon shows again.
    engine::ActionPtr flyOff(int tool, engine::Vec2 by);
    void finishStep();
    void finishRinse();
    void finishLevel();
    void setRinse(int red);
    void tapShare();
    void stopShowerSound();

    const mehndi::Variant& variant_;
    RubToClear rub_;
    ToolPanel panel_;
    WaitClock clock_;
    Step step_ = Step::Choosing;
    int held_ = -1;  // the tool in the hand, -1 for none
    bool nextShown_ = false;
    int choices_ = 0;  // taps on the strip so far
    int rinse_ = 0;
    int showerSound_ = 0;
    float drop_ = 0;

    engine::Sprite* designNext_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* limb_ = nullptr;
    engine::Sprite* preview_ = nullptr;
    engine::Sprite* green_ = nullptr;
    engine::Sprite* guide_ = nullptr;  // the faint guide, later the red design
    engine::Sprite* toolPanel_ = nullptr;
    engine::ParticleSystem* spray_ = nullptr;
    engine::ScrollView* strip_ = nullptr;
    std::vector<engine::Button*> thumbnails_;
};

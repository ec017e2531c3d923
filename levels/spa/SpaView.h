#pragma once
// The face spa: a twelve-step facial on one character (level 1 the bride, level 16 the groom). The
// panel at the bottom shows one group of tools at a time; rub steps (soap, shower, masks, cream)
// use the rub-to-clear mechanic, the steamer and powder are held over the face, pimples and
// eyebrow hairs are touched one by one, and lemon slices are dropped on the eyes. Each tool's pick,
// drag, release and finished step is one row of the steps table in SpaView.cpp.
#include <vector>

#include "engine/action/Action.h"
#include "levels/common/HandPointer.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/common/ToolSteps.h"
#include "levels/common/WaterDrops.h"
#include "levels/spa/SpaViewData.h"

namespace engine {
class Layer;
class ParticleSystem;
class ProgressBar;
class Sprite;
}  // namespace engine

class SpaView : public LevelScene {
public:
    SpaView() : SpaView(spa::kBride) {}

    const char* kind() const override { return variant_.scene; }
    const spa::Variant& variant() const { return variant_; }

    // Slides the finished tool group out and the next one in.
    void nextTools();
    // Restarts the pointing hand: kind 0 shows a tool and the rubbing, 1 the rubbing alone, 2 the
    // jar's way onto the face; any other kind only stops and shows it.
    void HandHint(engine::Vec2 position, int kind);
    void eyeBlink(bool shown);
    // The snapshot of the look the tool in hand will change.
    void visitCharacter();
    void addDummyPoint();
    void MaskAction();
    void PimpleAction();
    void TwizzerAction();
    void LemonAction();
    // The hold test of the steamer and the powder, every frame while one is in hand.
    void SteamerAction();

    // Where the cream jar is: on the panel (or in the hand), set down on the face, opened.
    enum class Jar { OnPanel, SetDown, Opened };

    // ---- state, for tests
    RubToClear& rub() { return rub_; }
    ToolPanel& panel() { return panel_; }
    const ToolPanel& panel() const { return panel_; }
    int toolPage() const { return toolPage_; }
    bool creamMode() const { return creamMode_; }
    Jar jar() const { return jar_; }
    int removalCounter() const { return counter_; }
    engine::Sprite* thumbnail(int index) const { return panel_.thumbnail(index); }
    engine::Sprite* toolInHand(int index) const { return panel_.tool(index); }
    engine::ProgressBar* progressBar() const { return progress_; }

    std::vector<const engine::Node*> touchables() const override { return panel_.onPanel(); }

protected:
    explicit SpaView(const spa::Variant& variant);

    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    // Each tool's own steps, one row per panel slot.
    static const ToolSteps<SpaView> kSteps[spa::kPanelSize];
    void run(ToolSteps<SpaView>::Step step) { ToolSteps<SpaView>::run(this, step); }

    void buildCharacter();
    void buildPanel();
    void buildTools();
    void buildClock();
    void addDrop(engine::Vec2 at);

    bool tapCreamJar(engine::Vec2 touch);
    bool pick(engine::Vec2 touch);
    void startCream();
    void rubCream();

    // ---- the tools' own steps (rows of kSteps)
    void pickRub();
    void pickShower();
    void pickHold();
    void pickSteamer();
    void pickPimpleRemover();
    void pickTweezer();
    void pickLemon();
    void rubSoap();
    void rubShower();
    void rubMask();
    void dropCreamJar();
    void releaseShower();
    void releaseHold();
    void releaseRings();
    void releaseLemon();
    void soapDone();
    void showerDone();
    void mask1Done();
    void mask2Done();

    // The rub steps' completion: the mechanic's common part, then the tool's own continuation.
    void finishRub();
    void finishHold();
    // The first pimple or hair under the tool's hit box not yet taken; -1 for none.
    int targetUnderTool(const std::vector<engine::Sprite*>& targets, const std::vector<bool>& taken) const;
    void finishPimples();
    void finishHairs();
    void startClock();

    void praise();
    void flashDrops(float wait, float fade);
    void setMask(const char* picture);
    // A row of the hand pointer near the panel: `y` lowered as the panel is.
    engine::Vec2 nearPanel(engine::Vec2 at) const;

    const spa::Variant& variant_;
    RubToClear rub_;
    ToolPanel panel_;
    HandPointer hand_;

    std::vector<engine::Sprite*> character_;
    engine::Sprite* dirt_ = nullptr;
    std::vector<engine::Sprite*> pimples_, rings_, hairs_;
    WaterDrops drops_;
    std::vector<bool> pimpleTaken_, hairTaken_;
    engine::Sprite* eyeBlink_ = nullptr;
    engine::Sprite* eyeDark_ = nullptr;
    engine::Sprite* eyeLemons_[2] = {};
    bool lemonOnEye_[2] = {};
    engine::Sprite* creamDab_ = nullptr;
    engine::Sprite* panelBack_ = nullptr;
    engine::ParticleSystem* spray_ = nullptr;
    engine::ParticleSystem* pimplePop_ = nullptr;
    engine::Sprite* progressBack_ = nullptr;
    engine::ProgressBar* progress_ = nullptr;
    engine::Layer* clock_ = nullptr;
    engine::Sprite* minuteHand_ = nullptr;
    engine::Sprite* hourHand_ = nullptr;

    int toolPage_ = 1;
    int counter_ = 0;
    bool creamMode_ = false;
    Jar jar_ = Jar::OnPanel;
};

// The groom's facial, level 16: the same scene with the groom's pictures and coordinates.
class MenSpaView : public SpaView {
public:
    MenSpaView() : SpaView(spa::kGroom) {}
};

#pragma once
// Hand and foot cleaning: a manicure and a pedicure for the bride (level 4 her hand, level 7 her
// foot, chosen by isHandView). Soap the dirt off, rinse, towel off the drops, paint on a soothing
// mask, rinse and towel again, then file five dirty nails clean. The soap, the shower and the mask
// brush use the rub-to-clear mechanic; the towel wipes water drops one by one; the nail file works
// on the nail under it. Each tool's pick, drag, release and finished step is one row of the steps
// table in HandCleanView.cpp.
#include <vector>

#include "levels/common/HandPointer.h"
#include "levels/common/LevelScene.h"
#include "levels/common/RubToClear.h"
#include "levels/common/ToolPanel.h"
#include "levels/common/ToolSteps.h"
#include "levels/common/WaterDrops.h"
#include "levels/spa/HandCleanViewData.h"

namespace engine {
class ParticleSystem;
class Sprite;
}  // namespace engine

class HandCleanView : public LevelScene {
public:
    HandCleanView();

    const char* kind() const override { return "HandCleanView"; }
    const handclean::Variant& variant() const { return variant_; }

    // Slides the finished tool group out and the next one in.
    void nextTools();
    // Restarts the pointing hand from `position`: kind 0 shows a tool and the sweep over the limb,
    // 1 the filing of a nail; any other kind only stops and shows it.
    void HandHint(engine::Vec2 position, int kind);
    // The snapshot of the look the tool in hand will change.
    void visitCharacter();
    void addDummyPoint();
    void MaskAction();

    // ---- state, for tests
    RubToClear& rub() { return rub_; }
    ToolPanel& panel() { return panel_; }
    const ToolPanel& panel() const { return panel_; }
    int toolPage() const { return toolPage_; }
    int dropsWiped() const { return dropsWiped_; }
    int nailsFiled() const { return nailsFiled_; }
    bool dropWet(int i) const { return drops_.wet(i); }
    // How much dirt is left on nail i: 255 at the start, 0 when filed clean; its picture's opacity.
    int nailDirt(int i) const { return nailDirt_[size_t(i)]; }
    engine::Sprite* drop(int i) const { return drops_.sprite(i); }
    engine::Sprite* nailDirtSprite(int i) const { return nailDirtSprites_[size_t(i)]; }
    engine::Sprite* thumbnail(int index) const { return panel_.thumbnail(index); }
    engine::Sprite* toolInHand(int index) const { return panel_.tool(index); }

    std::vector<const engine::Node*> touchables() const override { return panel_.onPanel(); }

protected:
    bool buildLevel() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    // Each tool's own steps, one row per panel slot.
    static const ToolSteps<HandCleanView> kSteps[handclean::kPanelSize];
    void run(ToolSteps<HandCleanView>::Step step) { ToolSteps<HandCleanView>::run(this, step); }

    void buildLimb();
    void buildPanel();
    void addDrop(engine::Vec2 at);

    // ---- the tools' own steps (rows of kSteps)
    void pickRub();
    void pickShower();
    void pickTowel();
    void rubSoap();
    void rubShower();
    void rubMask();
    void wipeDrop();
    void fileNail();
    void releaseShower();
    void soapDone();
    void showerDone();
    void maskDone();

    // The rub steps' completion: the mechanic's common part, then the tool's own continuation.
    void finishRub();
    void finishTowel();
    void finishNails();
    void setNailDirt(int nail, int dirt);
    void rubSound(const handclean::RubSound& sound);
    // A row of the hand pointer near the panel: `at` lowered as the panel is.
    engine::Vec2 nearPanel(engine::Vec2 at) const;

    const handclean::Variant& variant_;
    RubToClear rub_;
    ToolPanel panel_;
    HandPointer hand_;

    engine::Sprite* shadow_ = nullptr;
    engine::Sprite* limb_ = nullptr;
    engine::Sprite* scratches_ = nullptr;
    engine::Sprite* dirt_ = nullptr;
    engine::Sprite* nails_ = nullptr;
    std::vector<engine::Sprite*> nailDirtSprites_;
    std::vector<int> nailDirt_;
    WaterDrops drops_;
    engine::ParticleSystem* spray_ = nullptr;

    int toolPage_ = 1;
    int dropsWiped_ = 0;
    int nailsFiled_ = 0;
};

#pragma once
// The face spa: a twelve-step facial on one character (level 1 the bride, level 16 the groom). The
// panel at the bottom shows one group of tools at a time; rub steps (soap, shower, masks, cream)
// use the rub-to-clear mechanic, the steamer and powder are held over the face, pimples and
// eyebrow hairs are touched one by one, and lemon slices are dropped on the eyes.
#include <vector>

#include "app/SceneFrame.h"
#include "engine/action/Action.h"
#include "levels/spa/RubToClear.h"
#include "levels/spa/SpaViewData.h"

namespace engine {
class Layer;
class ParticleSystem;
class ProgressBar;
class Sprite;
}  // namespace engine
class HintAnimation;

class SpaView : public SceneFrame {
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

    // ---- state, for tests
    RubToClear& rub() { return rub_; }
    int toolPage() const { return toolPage_; }
    bool creamMode() const { return creamMode_; }
    int removalCounter() const { return counter_; }
    engine::Sprite* thumbnail(int index) const { return thumbnails_[index]; }
    engine::Sprite* toolInHand(int index) const { return tools_[index]; }
    engine::ProgressBar* progressBar() const { return progress_; }
    HintAnimation* overlay() const { return overlay_; }

protected:
    explicit SpaView(const spa::Variant& variant);

    bool build() override;
    bool onTouchBegan() override;
    void onTouchMoved() override;
    void onTouchEnded() override;

private:
    void buildCharacter();
    void buildPanel();
    void buildTools();
    void buildClock();
    void addDrop(engine::Vec2 at);

    bool tapCreamJar(engine::Vec2 touch);
    bool pick(engine::Vec2 touch);
    void dropCreamJar();
    void startCream();

    // The rub steps' completion: the mechanic's common part, then the step's continuation.
    void finishRub();
    void finishHold();
    // The first pimple or hair under the tool's hit box not yet taken (opacity 255); -1 for none.
    int targetUnderTool(const std::vector<engine::Sprite*>& targets) const;
    void finishPimples();
    void finishHairs();
    void startClock();
    // Next, the celebration and the progress write, 2 s after the powder.
    void levelDone();

    void praise();
    // The tool in hand flies back onto the panel in 0.3 s and is parked; `then` runs after.
    void flyHome(int tool, engine::ActionPtr then = nullptr);
    // The thumbnail of `tool` shows again 0.3 s from now.
    void showThumbnailSoon(int tool);
    void setMask(const char* picture);
    void flashDrops(float wait, float fade);
    bool isRubTool(int tool) const;
    engine::Vec2 rest(int index) const;
    engine::Vec2 thumbnailHome(int tool) const;

    const spa::Variant& variant_;
    RubToClear rub_;
    HintAnimation* overlay_ = nullptr;

    engine::Sprite* background_ = nullptr;
    std::vector<engine::Sprite*> character_;
    engine::Sprite* dirt_ = nullptr;
    std::vector<engine::Sprite*> pimples_, rings_, hairs_, drops_;
    engine::Sprite* eyeBlink_ = nullptr;
    engine::Sprite* eyeDark_ = nullptr;
    engine::Sprite* eyeLemons_[2] = {};
    engine::Sprite* creamDab_ = nullptr;
    engine::Sprite* handPointer_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Sprite* thumbnails_[spa::kPanelSize] = {};
    engine::Sprite* tools_[spa::kPanelSize] = {};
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
};

// The groom's facial, level 16: the same scene with the groom's pictures and coordinates.
class MenSpaView : public SpaView {
public:
    MenSpaView() : SpaView(spa::kGroom) {}
};
